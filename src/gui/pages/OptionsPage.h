#pragma once

#include "core/settings/Options.h"

#include <QPointer>
#include <QWidget>
#include <map>

class ErrorLogWindow;
class LinesEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The Options tab: the report branding, the proxy, the mail settings, the
// sounds, the automatic reports, the custom mail message and the time-out,
// each control kept in step with the options; and the error-log buttons.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(Options& options, QWidget* parent = nullptr);

    // Which sound a file button picks.
    enum class SoundEvent { Submission, SiteRun, Completion, Failure };
    void pickSound(SoundEvent event);
    void viewErrorLog();
    void clearErrorLog();

signals:
    void updateRequested();

private:
    void build();
    void bindText(QLineEdit* edit, Options::Key key);
    void bindFlag(QCheckBox* box, Options::Key key);
    void showOption(Options::Key key);
    void enableProxyEdits();

    Options& m_options;
    std::map<Options::Key, QWidget*> m_controls;
    QString m_lastSoundFile; // the one file dialog opens on the file chosen last in any row

    QLineEdit* m_proxyServerEdit = nullptr;
    QLineEdit* m_proxyPortEdit = nullptr;
    QComboBox* m_timeOutBox = nullptr;
    LinesEdit* m_customMessageEdit = nullptr;
    std::map<SoundEvent, QLineEdit*> m_soundEdits;
    QPointer<ErrorLogWindow> m_logWindow; // the newest viewer, the one "Clear Error Log" empties
};
