/*
 * Provides the UI services singleton: instance returns the object given to install, or else a
 * function-static QtUiServices. QtUiServices shows message boxes, runs modal file dialogs, opens
 * URLs in the desktop's handler and plays sounds. Sound playback blocks in a local event loop
 * until it finishes.
 */
#include "UiServices.h"

#include "MorvexError.h"

#include <QAudioOutput>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {
UiServices* g_installed = nullptr;
}

UiServices& UiServices::instance()
{
    static QtUiServices real;
    // install(nullptr) goes back to the built-in implementation. The installed object is not owned
    // here.
    return g_installed ? *g_installed : real;
}

void UiServices::install(UiServices* services)
{
    g_installed = services;
}

QString qtFileFilter(const QString& filter)
{
    // Parts come in description|patterns pairs. For example, "Text|*.txt;*.log|All|*.*" gives
    // "Text (*.txt *.log);;All (*.*)", and a trailing unpaired part is dropped.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        out << parts.at(i) + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}

void QtUiServices::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Morvex"), text);
}

QMessageBox::StandardButton QtUiServices::messageBox(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void QtUiServices::showError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Morvex"), text);
}

namespace {
QString runFileDialog(QWidget* parent, const FileDialogRequest& r, QFileDialog::AcceptMode mode)
{
    QFileDialog dlg(parent, r.title, r.initialDir, qtFileFilter(r.filter));
    dlg.setAcceptMode(mode);
    // Opening requires an existing file, while saving accepts any name.
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (!r.initialFile.isEmpty())
        dlg.selectFile(r.initialFile);
    // Cancelling, or selecting nothing, gives an empty string; otherwise the absolute path is
    // returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return QFileInfo(dlg.selectedFiles().constFirst()).absoluteFilePath();
}
} // namespace

QString QtUiServices::openFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString QtUiServices::saveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

int QtUiServices::execDialog(QDialog* dialog)
{
    return dialog->exec();
}

void QtUiServices::openUrl(const QString& url)
{
    // fromUserInput also turns bare host names and local paths into URLs. A failed launch throws.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(url)))
        throw MorvexError(QStringLiteral("Couldn't launch default browser"));
}

void QtUiServices::playSound(const QString& path)
{
    // A missing path, or one that is not a file, plays nothing and raises no error.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    QEventLoop loop;
    // The loop ends when playback reaches its end, the media is invalid or absent, or an error
    // occurs.
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::NoMedia)
            loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] { loop.quit(); });
    player.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    player.play();
    // Playback that has already ended or failed skips the loop, which no signal would otherwise
    // end.
    if (player.mediaStatus() != QMediaPlayer::EndOfMedia && player.error() == QMediaPlayer::NoError)
        loop.exec();
}
