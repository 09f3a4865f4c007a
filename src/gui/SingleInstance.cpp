#include "gui/SingleInstance.h"

#include "core/workspace/Workspace.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {
// What happens between starts, shown with QT_LOGGING_RULES="morvex.instance.info=true".
Q_LOGGING_CATEGORY(instanceLog, "morvex.instance", QtWarningMsg)

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
// How long a later start waits for the first to listen: the first takes the
// lock before it listens, a moment before.
constexpr int AnswerMilliseconds = 5000;

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}
} // namespace

QString SingleInstance::nameFor(const Workspace& workspace)
{
    const QDir folder(workspace.baseDir());
    const QString canonical = folder.canonicalPath().isEmpty() ? folder.absolutePath() : folder.canonicalPath();
    // Short enough for a socket's path, which the system limits to about
    // a hundred bytes.
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("morvex-") + QString::fromLatin1(hash.left(32));
}

SingleInstance::SingleInstance(const Workspace& workspace, QObject* parent)
    : QObject(parent)
{
    const QString base = runtimeFolder() + u'/' + nameFor(workspace);
    const QString socketPath = base + QStringLiteral(".socket");
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Held as long as the program runs: only a lock whose process is gone
    // is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen(socketPath);
        return;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // No lock can be made here (a runtime folder we cannot write): the
        // window opens as it would without this.
        qCWarning(instanceLog, "cannot lock %s; a second start on this folder will open a second window",
            qPrintable(m_lock->fileName()));
        return;
    }
    m_role = askToRaise(socketPath) ? Role::Forwarded : Role::Unanswered;
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::listen(const QString& socketPath)
{
    // A socket left by a start that crashed: the lock says it is no one's.
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        qCWarning(instanceLog, "cannot listen on %s: %s", qPrintable(socketPath), qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64) == RaiseRequest)
                    raise();
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askToRaise(const QString& socketPath)
{
    const QDeadlineTimer deadline(AnswerMilliseconds);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            // Once written, the request waits in the socket for the first
            // to read it, also after this end has closed.
            if (socket.write(RaiseRequest) != RaiseRequest.size())
                return false;
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                    return false;
            socket.disconnectFromServer();
            return true;
        }
        // The first holds the lock but is not listening yet.
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::bringForward(QWidget* window)
{
    m_window = window;
    if (std::exchange(m_raisePending, false))
        raise();
}

void SingleInstance::raise()
{
    qCInfo(instanceLog, "a later start on this folder asks for the window");
    emit raiseRequested();
    if (!m_window) {
        m_raisePending = true;
        return;
    }
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
