#pragma once
// Reads one pedal's hidraw node as reports arrive and says which pedal went down or up. The end
// of the node (end of file or a read error: the device is gone) is an unplug, and a pedal held
// at that moment is released first, so nothing keeps playing or winding.

#include "core/playback/pedal_lookup.h"
#include "core/playback/pedal_report.h"

#include <QObject>

class QSocketNotifier;

namespace pv {

class PedalReader : public QObject {
    Q_OBJECT

public:
    explicit PedalReader(const PedalNode& node, QObject* parent = nullptr);
    ~PedalReader() override;

    // Opens the node without blocking; false with openError() the errno when it cannot.
    bool open();
    int openError() const { return m_openError; }
    const PedalNode& node() const { return m_node; }

signals:
    void pedalPressed(pv::Pedal pedal);
    void pedalReleased(pv::Pedal pedal);
    void unplugged();

private:
    void readReports();
    void change(const PedalsDown& now);
    void closeNode();

    PedalNode m_node;
    int m_fd = -1;
    int m_openError = 0;
    QSocketNotifier* m_notifier = nullptr;
    PedalsDown m_down;
};

} // namespace pv
