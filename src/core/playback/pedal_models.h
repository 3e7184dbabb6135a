#pragma once
// The foot pedals the player knows: one row per model, saying how it is recognised (its USB
// vendor and product) and which bits of its input report are the left, middle and right pedal.

#include <QString>
#include <QtGlobal>
#include <span>

namespace pv {

struct PedalModel {
    QString name;
    quint16 vendorId;
    quint16 productId;
    int reportSize; // bytes; one read of the node gives one report
    int buttonByte; // the report byte that holds the pedals' bits
    quint8 leftMask;
    quint8 middleMask;
    quint8 rightMask;
};

// Every known model, for the device lookup and the udev rule's check.
std::span<const PedalModel> pedalModels();

// The row for a vendor and product, or nullptr when it is no pedal the player knows.
const PedalModel* findPedalModel(quint16 vendorId, quint16 productId);

} // namespace pv
