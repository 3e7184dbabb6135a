#pragma once
// One instance per desktop: the first start holds a lock file and listens on a local socket;
// a later start asks it to restore and raise its window, then ends. When the lock is held but
// nobody answers, the later start runs normally.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

namespace pv {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // True when this process is the first instance (it then listens for restore requests).
    bool becomeFirstInstance();
    // Asks the running instance to restore its window; true when it acknowledged.
    bool askRunningInstanceToRestore();

signals:
    void restoreRequested();

private:
    void answerRestoreRequest();

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace pv
