#pragma once
// Finding plugged-in pedals: every hidraw device the kernel lists under sysfs names its bus,
// vendor and product in its uevent file (HID_ID=0003:000005F3:000000FF); those in the model
// table are pedals, read through the node of the same name under /dev.

#include "core/playback/pedal_models.h"

#include <QList>
#include <QString>

namespace pv {

struct PedalRoots {
    QString sysfs = QStringLiteral("/sys");
    QString dev = QStringLiteral("/dev");
};

struct PedalNode {
    QString path; // e.g. /dev/hidraw3
    const PedalModel* model;

    bool operator==(const PedalNode&) const = default;
};

// The uevent file's vendor and product as a model row, or nullptr when it names none.
const PedalModel* pedalModelOfUevent(const QByteArray& uevent);

QList<PedalNode> findPedalNodes(const PedalRoots& roots);

} // namespace pv
