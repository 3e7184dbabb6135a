/*
 * Turns one raw report into the set of pedals held down, and turns two such sets into the presses
 * and releases between them.
 */
#include "core/playback/pedal_report.h"

#include <array>
#include <tuple>

namespace pv {

PedalsDown decodePedalReport(const PedalModel& model, QByteArrayView report) {
    // With buttonByte 0, at least one byte is needed; an empty report reads as all pedals up.
    if (report.size() <= model.buttonByte)
        return {};
    // A byte of 0x05 with masks 0x01, 0x02 and 0x04 gives left and right down, middle up.
    const auto bits = static_cast<quint8>(report[model.buttonByte]);
    return {(bits & model.leftMask) != 0, (bits & model.middleMask) != 0,
            (bits & model.rightMask) != 0};
}

QList<PedalChange> pedalChanges(const PedalsDown& before, const PedalsDown& after) {
    const std::array pedals{std::tuple{Pedal::Left, before.left, after.left},
                            std::tuple{Pedal::Middle, before.middle, after.middle},
                            std::tuple{Pedal::Right, before.right, after.right}};
    QList<PedalChange> changes;
    // Moving from left held to right held gives Left released, then Right pressed.
    for (const auto& [pedal, wasDown, isDown] : pedals)
        if (wasDown && !isDown)
            changes.append({pedal, false});
    for (const auto& [pedal, wasDown, isDown] : pedals)
        if (!wasDown && isDown)
            changes.append({pedal, true});
    return changes;
}

} // namespace pv
