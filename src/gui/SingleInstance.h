#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;
class Workspace;

// One window per working folder. The first start on a folder holds it (a
// lock file that a crashed start leaves behind is taken over) and listens on
// a local socket named from the folder's canonical path; a later start on
// the same folder asks that one to bring its window to the front and ends.
// Both live in the user's runtime folder, which no other user can enter.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First, // this start holds the folder: it opens the window
        Forwarded, // another start holds it and was asked to come forward
        Unanswered, // another start holds it but did not take the request
    };

    explicit SingleInstance(const Workspace& workspace, QObject* parent = nullptr);
    ~SingleInstance() override;

    Role role() const { return m_role; }

    // Brings the window to the front whenever a later start asks, also for a
    // request that came before it was given.
    void bringForward(QWidget* window);

    // The socket's and the lock's name, without ending, for a folder.
    static QString nameFor(const Workspace& workspace);

signals:
    // A later start on the same folder asked for the window.
    void raiseRequested();

private:
    void listen(const QString& socketPath);
    static bool askToRaise(const QString& socketPath);
    void raise();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_window;
    bool m_raisePending = false;
    Role m_role = Role::First;
};
