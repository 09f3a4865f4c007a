/*
 * Routes every user-facing service through instance(), which gives an installed replacement while
 * one is set and otherwise a static QtUiServices. The Qt implementation shows message boxes, runs
 * modal file dialogs that return an absolute path or the empty string, and opens addresses through
 * the desktop. It also plays a wave file before returning, spinning a local event loop bounded by
 * a timeout taken from the file's header.
 */
#include "gui/UiServices.h"

#include "core/io/MorvexError.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QtEndian>
#include <QUrl>

namespace {
UiServices* g_installed = nullptr;
}

UiServices& UiServices::instance()
{
    // Built on the first call and kept until the program ends; install() only changes which object
    // is handed out.
    static QtUiServices real;
    return g_installed ? *g_installed : real;
}

void UiServices::install(UiServices* services)
{
    g_installed = services;
}

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts are read two at a time, and a trailing part without patterns is dropped:
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)", and several pairs are joined with ";;".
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
    QFileDialog dlg(parent, r.title, r.folder, qtFileFilter(r.filter));
    dlg.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving accepts any name.
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    // A cancel and an accept with nothing selected both give the empty string.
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
    // fromUserInput turns a bare host name or local path into a full address before it is handed
    // on.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(url)))
        throw MorvexError(QStringLiteral("Couldn't launch default browser"));
}

namespace {
// The length of a wave file's sound from its header, or -1.
int waveMilliseconds(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(4096);
    if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    // Walks the chunks after the 12-byte RIFF header, each an id and a little-endian size; only
    // the first 4096 bytes are searched.
    for (qsizetype at = 12; at + 8 <= head.size();) {
        const QByteArray id = head.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + at + 4);
        if (id == "fmt " && at + 20 <= head.size())
            byteRate = qFromLittleEndian<quint32>(head.constData() + at + 16);
        if (id == "data")
            return byteRate ? int(qint64(size) * 1000 / byteRate) : -1;
        // Chunks of odd size carry one byte of padding.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return -1;
}
} // namespace

void QtUiServices::playSound(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (QMediaDevices::audioOutputs().isEmpty())
        return; // nothing to play it on
    // The sound plays to its end before the caller goes on; the user's input
    // waits meanwhile. A device that never reports the end cannot hold the
    // program longer than the sound lasts.
    QSoundEffect effect;
    QEventLoop loop;
    // Playing starts only once loading reports Ready, and a load error ends the wait at once.
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Ready)
            effect.play();
        else if (effect.status() == QSoundEffect::Error)
            loop.quit();
    });
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect.isPlaying() && effect.status() == QSoundEffect::Ready)
            loop.quit();
    });
    const int length = waveMilliseconds(path);
    // The sound's length plus two seconds, or 30 seconds when the header gives no length.
    QTimer::singleShot(length >= 0 ? length + 2000 : 30000, &loop, &QEventLoop::quit);
    effect.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Timers and other events still run while user input is held back.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
