/*
 * Tracks documents started for editing by polling isOpenInOffice. watch() registers a document,
 * restarts its clock and arms both a folder watcher and a one-second timer, and either of these
 * runs check(). check() compares each document's current state with what it last saw. It emits
 * opened on the first sighting, and closed when an open document is open no longer or a
 * never-opened one outlasts the opening timeout. Once nothing is watched, the timer stops and
 * every watched folder is dropped.
 */
#include "core/documents/editing_watch.h"

#include "core/jobs/office_lock.h"

#include <QFileInfo>

namespace pv {

EditingWatch::EditingWatch(QObject* parent) : QObject(parent) {
    connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, &EditingWatch::check);
    // The lock file stays when the editor is killed, so its process must be looked for too.
    m_timer.setInterval(std::chrono::seconds(1));
    connect(&m_timer, &QTimer::timeout, this, &EditingWatch::check);
}

void EditingWatch::watch(const QString& document) {
    Watched& watched = m_documents[document];
    watched.since.start();
    // A document already seen open only has its clock restarted; no check is run for it.
    if (watched.open)
        return;
    const QString folder = QFileInfo(document).absolutePath();
    if (!m_folders.directories().contains(folder))
        m_folders.addPath(folder);
    m_timer.start();
    check();
}

void EditingWatch::check() {
    // Collected first: a receiver may start watching another document.
    QStringList openedNow;
    QStringList closedNow;
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        const bool open = isOpenInOffice(it.key());
        if (open && !it->open) {
            it->open = true;
            openedNow.append(it.key());
        } else if (!open && (it->open || it->since.elapsed() > m_openingTimeout.count())) {
            closedNow.append(it.key());
        }
    }
    // Removed before any signal goes out, so a receiver that calls watch() again for a closed
    // document starts a fresh entry.
    for (const QString& document : closedNow)
        m_documents.remove(document);
    if (m_documents.isEmpty()) {
        m_timer.stop();
        if (!m_folders.directories().isEmpty())
            m_folders.removePaths(m_folders.directories());
    }
    for (const QString& document : openedNow)
        emit opened(document);
    for (const QString& document : closedNow)
        emit closed(document);
}

} // namespace pv
