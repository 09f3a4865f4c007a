#pragma once

#include "gui/UiServices.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>

// Services for tests: every message is recorded and answered from a queue,
// file dialogs take the next scripted name, modal dialogs are handed to the
// next scripted handler instead of being shown. Nothing ever blocks. Made, it
// installs itself; destroyed, it restores the real services.
class ScriptedServices : public UiServices {
public:
    struct Message {
        QString kind; // "message", "box" or "error"
        QString title;
        QString text;
        QPointer<QWidget> parent; // the window the box would open over
    };

    ScriptedServices();
    ~ScriptedServices() override;

    void showMessage(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton messageBox(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override;
    void showError(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    int execDialog(QDialog* dialog) override;
    void openUrl(const QString& url) override;
    void playSound(const QString& path) override;

    // Scripts.
    std::deque<QMessageBox::StandardButton> answers; // default: the first offered button
    std::deque<QString> fileNames; // empty text = cancel; none left = cancel
    std::deque<std::function<int(QDialog*)>> dialogHandlers; // none left = the dialog is rejected
    bool browserFails = false;
    std::function<void(const QString&)> onSound; // runs while a sound "plays"
    std::function<void(const Message&)> onMessage; // runs while a message is "shown"

    // Records.
    std::vector<Message> messages;
    std::vector<FileDialogRequest> fileRequests;
    QStringList dialogTitles;
    QStringList urls;
    QStringList sounds;

    QStringList texts() const; // the texts of all messages, in order
    QStringList errors() const;

private:
    void record(const QString& kind, const QString& title, const QString& text, QWidget* parent);
};
