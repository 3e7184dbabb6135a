#pragma once
// Dialogic (OKI) ADPCM, the headerless .vox format of dictation recorders: 4 bits a sample,
// the high nibble of each byte first, a 12-bit signal predicted through the 49-step table.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace pv {

inline constexpr int VoxSampleRate = 6000;

// Two 16-bit samples for each byte.
std::vector<int16_t> decodeDialogicAdpcm(const QByteArray& vox);

// Decodes the .vox file at voxPath into a 6 kHz mono WAV at wavPath; false with a reason.
bool decodeVoxToWav(const QString& voxPath, const QString& wavPath, QString* error = nullptr);

} // namespace pv
