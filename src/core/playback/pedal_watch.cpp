/*
 * Watches the device folder and rescans on each change. A reader is opened for each new pedal
 * node, and its signals are forwarded as this object's own. start() must be called to add the
 * watch and do the first scan. A node that cannot be opened is reported once, unless the error is
 * ENOENT, until it opens or disappears. An unplugged reader is removed so that a later rescan can
 * open the node again.
 */
#include "core/playback/pedal_watch.h"

#include "core/playback/pedal_reader.h"

#include <cerrno>
#include <cstring>

namespace pv {

QString pedalDescription(const PedalNode& node) {
    return QStringLiteral("%1 (%2)").arg(node.model->name, node.path);
}

QString pedalUnreadableText(const PedalNode& node, int error) {
    QString text = QStringLiteral("The foot pedal %1 is plugged in but cannot be read: %2.")
                       .arg(pedalDescription(node), QString::fromLocal8Bit(std::strerror(error)));
    // Permission errors get a hint about the udev rule; other errors get only the system's text.
    if (error == EACCES || error == EPERM)
        text += QStringLiteral(" The player's package installs a udev rule that gives the user at "
                               "the computer access to it: plug the pedal in again once the "
                               "package is installed.");
    return text;
}

PedalWatch::PedalWatch(const PedalRoots& roots, QObject* parent) : QObject(parent), m_roots(roots) {
    connect(&m_devWatch, &QFileSystemWatcher::directoryChanged, this, &PedalWatch::rescan);
}

void PedalWatch::start() {
    m_devWatch.addPath(m_roots.dev);
    rescan();
}

void PedalWatch::rescan() {
    const QList<PedalNode> nodes = findPedalNodes(m_roots);
    QSet<QString> present;
    for (const PedalNode& node : nodes) {
        present.insert(node.path);
        // Any change in the device folder triggers a rescan, so nodes that already have a reader
        // are skipped rather than reopened.
        if (!m_readers.contains(node.path))
            tryOpen(node);
    }
    // Paths no longer present are dropped, so a pedal that is unplugged and plugged in again is
    // reported afresh.
    m_unreadable.intersect(present);
}

void PedalWatch::tryOpen(const PedalNode& node) {
    auto* reader = new PedalReader(node, this);
    if (!reader->open()) {
        // Not there yet (udev makes the node after the sysfs entry): the next change retries.
        if (reader->openError() != ENOENT && !m_unreadable.contains(node.path)) {
            m_unreadable.insert(node.path);
            emit pedalUnreadable(pedalUnreadableText(node, reader->openError()));
        }
        // The failed reader never created a notifier, so it can be deleted at once.
        delete reader;
        return;
    }
    m_unreadable.remove(node.path);
    m_readers.insert(node.path, reader);
    connect(reader, &PedalReader::pedalPressed, this, &PedalWatch::pedalPressed);
    connect(reader, &PedalReader::pedalReleased, this, &PedalWatch::pedalReleased);
    connect(reader, &PedalReader::unplugged, this, [this, path = node.path] { forget(path); });
    emit pedalConnected(pedalDescription(node));
}

void PedalWatch::forget(const QString& path) {
    // Removing the reader from the map lets a later rescan reopen the path. Deletion is deferred
    // because this runs from the reader's own signal.
    PedalReader* reader = m_readers.take(path);
    emit pedalDisconnected(pedalDescription(reader->node()));
    reader->deleteLater();
}

} // namespace pv
