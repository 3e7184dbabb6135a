#pragma once
// All plugged-in pedals, found at start and whenever the device folder changes (a pedal plugged
// in while the player runs, or given access by udev a moment after it appeared), each read by
// its own reader. Their presses and releases come out as one pedal's would.

#include "core/playback/pedal_lookup.h"
#include "core/playback/pedal_report.h"

#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QSet>

namespace pv {

class PedalReader;

class PedalWatch : public QObject {
    Q_OBJECT

public:
    explicit PedalWatch(const PedalRoots& roots = {}, QObject* parent = nullptr);

    void start();
    // The nodes being read now.
    QStringList connectedPedals() const { return m_readers.keys(); }

signals:
    void pedalPressed(pv::Pedal pedal);
    void pedalReleased(pv::Pedal pedal);
    void pedalConnected(const QString& description);
    void pedalDisconnected(const QString& description);
    // A pedal is plugged in but its node cannot be opened: why, and what helps.
    void pedalUnreadable(const QString& message);

private:
    void rescan();
    void tryOpen(const PedalNode& node);
    void forget(const QString& path);

    PedalRoots m_roots;
    QFileSystemWatcher m_devWatch;
    QMap<QString, PedalReader*> m_readers;
    QSet<QString> m_unreadable; // told once until the node goes away or opens
};

QString pedalDescription(const PedalNode& node);
QString pedalUnreadableText(const PedalNode& node, int error);

} // namespace pv
