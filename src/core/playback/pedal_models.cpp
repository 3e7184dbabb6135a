/*
 * Holds the table of known pedal models and looks rows up by USB vendor and product with a linear
 * search. The pointers it returns point into a static array, so a PedalNode can keep one for as
 * long as the program runs.
 */
#include "core/playback/pedal_models.h"

#include <array>

namespace pv {

namespace {

// The fields are a 2-byte report with the pedals in byte 0: bit 0x01 is left, 0x02 middle and 0x04
// right.
const std::array PedalModels{
    PedalModel{QStringLiteral("Infinity IN-USB-1/2/3"), 0x05f3, 0x00ff, 2, 0, 0x01, 0x02, 0x04},
};

} // namespace

std::span<const PedalModel> pedalModels() {
    return PedalModels;
}

const PedalModel* findPedalModel(quint16 vendorId, quint16 productId) {
    for (const PedalModel& model : pedalModels())
        if (model.vendorId == vendorId && model.productId == productId)
            return &model;
    return nullptr;
}

} // namespace pv
