/*
 * Finds plugged-in pedals by reading the uevent file of each hidraw entry in sysfs. Its HID_ID
 * line is matched against the model table, and each match is paired with the device node of the
 * same name.
 */
#include "core/playback/pedal_lookup.h"

#include <QDir>
#include <QFile>

namespace pv {

const PedalModel* pedalModelOfUevent(const QByteArray& uevent) {
    static const QByteArray Key = QByteArrayLiteral("HID_ID=");
    for (const QByteArray& line : uevent.split('\n')) {
        if (!line.startsWith(Key))
            continue;
        // For "HID_ID=0003:000005F3:000000FF" this gives three fields. The bus is ignored, and the
        // other two parse as hex to vendor 0x05F3 and product 0x00FF.
        const QList<QByteArray> fields = line.mid(Key.size()).trimmed().split(':');
        // Only the first HID_ID line is consulted; if it is malformed, the result is nullptr
        // without looking further.
        if (fields.size() != 3)
            return nullptr;
        bool vendorOk = false;
        bool productOk = false;
        const uint vendor = fields[1].toUInt(&vendorOk, 16);
        const uint product = fields[2].toUInt(&productOk, 16);
        // Values wider than 16 bits are rejected before they are narrowed to quint16.
        if (!vendorOk || !productOk || vendor > 0xffff || product > 0xffff)
            return nullptr;
        return findPedalModel(quint16(vendor), quint16(product));
    }
    return nullptr;
}

QList<PedalNode> findPedalNodes(const PedalRoots& roots) {
    const QDir hidraw(QDir(roots.sysfs).filePath(QStringLiteral("class/hidraw")));
    QList<PedalNode> nodes;
    // Entries are listed sorted by name, so the nodes come back in name order.
    for (const QString& name : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile uevent(hidraw.filePath(name + QStringLiteral("/device/uevent")));
        if (!uevent.open(QIODevice::ReadOnly))
            continue;
        if (const PedalModel* model = pedalModelOfUevent(uevent.readAll()))
            nodes.append({QDir(roots.dev).filePath(name), model});
    }
    return nodes;
}

} // namespace pv
