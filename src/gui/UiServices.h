#pragma once

#include "core/io/FileDialogRequest.h"

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

// Everything that waits for the user or reaches outside the window: message
// boxes, file dialogs, modal dialogs, the browser, sounds. The program uses
// the real ones; tests install scripted ones so nothing blocks on a window.
class UiServices {
public:
    virtual ~UiServices() = default;

    // A plain message with an OK button under the program's title "Morvex".
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A message box with a caption and buttons; gives back the button pressed.
    virtual QMessageBox::StandardButton messageBox(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
        = 0;
    // The standard error box: title "Morvex", the error's text.
    virtual void showError(QWidget* parent, const QString& text) = 0;

    // A chosen file's full path, or the empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;

    // Shows a modal dialog and gives back its result.
    virtual int execDialog(QDialog* dialog) = 0;

    // Opens an address in the default browser; throws MorvexError("Couldn't
    // launch default browser") when none can be started.
    virtual void openUrl(const QString& url) = 0;

    // Plays a wave file to its end before returning; a missing or unplayable
    // file plays nothing.
    virtual void playSound(const QString& path) = 0;

    static UiServices& instance();
    // Installs other services (not owned); nullptr restores the real ones.
    static void install(UiServices* services);
};

// The real services: Qt's dialogs, QDesktopServices and Qt Multimedia.
class QtUiServices : public UiServices {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton messageBox(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override;
    void showError(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    int execDialog(QDialog* dialog) override;
    void openUrl(const QString& url) override;
    void playSound(const QString& path) override;
};

// Converts a "text|patterns|text|patterns" filter into Qt's form.
QString qtFileFilter(const QString& filter);
