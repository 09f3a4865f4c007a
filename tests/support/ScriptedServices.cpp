/*
 * Records every call into the public vectors and answers it from the scripted queues, so UI code
 * runs in tests without showing or waiting on anything. Making the object installs it as the
 * active services and destroying it installs nullptr, so only one should live at a time. The three
 * message kinds all pass through record, which stores the entry before running onMessage. File
 * dialogs and modal dialogs each consume the front of their own queue and report a cancel or a
 * rejection once that queue is empty.
 */
#include "ScriptedServices.h"

#include "core/io/MorvexError.h"

ScriptedServices::ScriptedServices()
{
    // From here on, the code under test calls this object until the destructor runs.
    UiServices::install(this);
}

ScriptedServices::~ScriptedServices()
{
    UiServices::install(nullptr);
}

void ScriptedServices::record(const QString& kind, const QString& title, const QString& text, QWidget* parent)
{
    messages.push_back({kind, title, text, parent});
    // The handler runs after the push, so messages.back() is the new entry and the message already
    // counts as shown.
    if (onMessage)
        onMessage(messages.back());
}

void ScriptedServices::showMessage(QWidget* parent, const QString& text)
{
    record(QStringLiteral("message"), QStringLiteral("Morvex"), text, parent);
}

QMessageBox::StandardButton ScriptedServices::messageBox(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::Icon, QMessageBox::StandardButtons buttons)
{
    record(QStringLiteral("box"), title, text, parent);
    if (!answers.empty()) {
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no scripted answer, the lowest offered bit wins. For example, with Yes|No the loop
    // returns Yes (0x4000) before it reaches No (0x10000).
    for (unsigned b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (buttons.testFlag(QMessageBox::StandardButton(b)))
            return QMessageBox::StandardButton(b);
    // Reached only when no standard button bit is set, as with NoButton.
    return QMessageBox::Ok;
}

void ScriptedServices::showError(QWidget* parent, const QString& text)
{
    record(QStringLiteral("error"), QStringLiteral("Morvex"), text, parent);
}

QString ScriptedServices::openFileName(QWidget*, const FileDialogRequest& request)
{
    fileRequests.push_back(request);
    if (fileNames.empty())
        return QString();
    const QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString ScriptedServices::saveFileName(QWidget* parent, const FileDialogRequest& request)
{
    // Save dialogs share the open queue and its records, so one script covers both kinds in call
    // order.
    return openFileName(parent, request);
}

int ScriptedServices::execDialog(QDialog* dialog)
{
    // The title is recorded even when no handler is left, so a rejected dialog still shows up in
    // dialogTitles.
    dialogTitles << dialog->windowTitle();
    if (dialogHandlers.empty())
        return QDialog::Rejected;
    auto h = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    return h(dialog);
}

void ScriptedServices::openUrl(const QString& url)
{
    // Throws before recording, so a failed launch leaves urls unchanged.
    if (browserFails)
        throw MorvexError(QStringLiteral("Couldn't launch default browser"));
    urls << url;
}

void ScriptedServices::playSound(const QString& path)
{
    sounds << path;
    if (onSound)
        onSound(path);
}

QStringList ScriptedServices::texts() const
{
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

QStringList ScriptedServices::errors() const
{
    QStringList out;
    for (const auto& m : messages)
        if (m.kind == QLatin1String("error"))
            out << m.text;
    return out;
}
