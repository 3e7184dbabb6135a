/*
 * Reads one pedal's hidraw node through a socket notifier. Each time the notifier fires,
 * readReports() drains every pending report, decodes it, and compares it with the previous state
 * to emit presses and releases. End of file or a read error releases any held pedals, closes the
 * node and emits unplugged(). open() must succeed before any report arrives.
 */
#include "core/playback/pedal_reader.h"

#include <QByteArray>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pv {

PedalReader::PedalReader(const PedalNode& node, QObject* parent) : QObject(parent), m_node(node) {}

PedalReader::~PedalReader() {
    closeNode();
}

bool PedalReader::open() {
    // Opening non-blocking lets the read loop end on EAGAIN instead of stalling the event loop.
    // O_CLOEXEC keeps the descriptor out of launched programs.
    m_fd = ::open(QFile::encodeName(m_node.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_openError = errno;
        return false;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PedalReader::readReports);
    return true;
}

void PedalReader::readReports() {
    QByteArray report(m_node.model->reportSize, '\0');
    for (;;) {
        const ssize_t got = ::read(m_fd, report.data(), report.size());
        if (got > 0) {
            // Only the bytes actually read are decoded, so a short read that lacks the button byte
            // counts as all pedals up.
            change(decodePedalReport(*m_node.model, QByteArrayView(report.constData(), got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // EAGAIN means the node is drained for now; the notifier will fire again when more reports
        // arrive.
        if (got < 0 && errno == EAGAIN)
            return;
        // On end of file or any other error, held pedals are released before the node closes and
        // unplugged() is emitted.
        change({});
        closeNode();
        emit unplugged();
        return;
    }
}

void PedalReader::change(const PedalsDown& now) {
    const QList<PedalChange> changes = pedalChanges(m_down, now);
    m_down = now;
    for (const PedalChange& change : changes) {
        if (change.pressed)
            emit pedalPressed(change.pedal);
        else
            emit pedalReleased(change.pedal);
    }
}

void PedalReader::closeNode() {
    // Reached from the notifier's own signal, so it goes once that has returned.
    if (m_notifier) {
        // Disabling the notifier stops any further activation before the deferred delete happens.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    // Setting the descriptor to -1 makes a second call, such as the destructor after an unplug,
    // close nothing.
    m_fd = -1;
}

} // namespace pv
