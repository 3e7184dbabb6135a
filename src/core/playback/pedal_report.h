#pragma once
// A pedal's input report turned into which pedals are down, and two such states into the
// presses and releases between them (a report says what is held, not what changed).

#include "core/playback/pedal_models.h"

#include <QByteArrayView>
#include <QList>

namespace pv {

enum class Pedal { Left, Middle, Right };

struct PedalsDown {
    bool left = false;
    bool middle = false;
    bool right = false;

    bool operator==(const PedalsDown&) const = default;
};

struct PedalChange {
    Pedal pedal;
    bool pressed;

    bool operator==(const PedalChange&) const = default;
};

// A report too short to hold the model's button byte reads as no pedal down.
PedalsDown decodePedalReport(const PedalModel& model, QByteArrayView report);

// Releases first, then presses, each in the order left, middle, right.
QList<PedalChange> pedalChanges(const PedalsDown& before, const PedalsDown& after);

} // namespace pv
