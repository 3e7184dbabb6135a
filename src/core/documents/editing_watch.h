#pragma once
// Follows documents started in the word processor for editing: opened when their lock file
// appears, closed when it goes away or turns stale (the editor was killed). A document whose
// lock never appears (opened read-only, or the editor failed) counts as closed after a while.

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace pv {

class EditingWatch : public QObject {
    Q_OBJECT
public:
    explicit EditingWatch(QObject* parent = nullptr);

    void watch(const QString& document);
    void setOpeningTimeout(std::chrono::milliseconds timeout) { m_openingTimeout = timeout; }

signals:
    void opened(const QString& document);
    void closed(const QString& document);

private:
    void check();

    struct Watched {
        bool open = false;
        QElapsedTimer since;
    };
    QHash<QString, Watched> m_documents;
    QFileSystemWatcher m_folders;
    QTimer m_timer;
    std::chrono::milliseconds m_openingTimeout{std::chrono::minutes(3)};
};

} // namespace pv
