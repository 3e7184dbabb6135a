// Dialogic ADPCM (.vox) decoding against a reference signal: a tone encoded here by the
// standard OKI encoder comes back as that tone (within the format's quantisation), two samples
// a byte, high nibble first; the decoded WAV is 6 kHz mono 16-bit and private.
#include "audio_signal.h"
#include "core/playback/vox_decoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace pv;

namespace {

// The OKI step table and index shifts, as published with the format.
constexpr int Steps[49] = {16,  17,  19,  21,  23,  25,   28,   31,   34,   37,  41,  45,  50,
                           55,  60,  66,  73,  80,  88,   97,   107,  118,  130, 143, 157, 173,
                           190, 209, 230, 253, 279, 307,  337,  371,  408,  449, 494, 544, 598,
                           658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
constexpr int Shifts[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Encodes 12-bit samples: each nibble is the quantised difference from the prediction, which
// follows what a decoder will reconstruct.
QByteArray okiEncode(const std::vector<int>& samples) {
    int predicted = 0;
    int index = 0;
    QByteArray vox;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int step = Steps[index];
        int difference = samples[i] - predicted;
        int nibble = difference < 0 ? 8 : 0;
        difference = std::abs(difference);
        int reconstructed = step >> 3;
        for (const auto& [bit, part] : {std::pair{4, step}, {2, step >> 1}, {1, step >> 2}})
            if (difference >= part) {
                nibble |= bit;
                difference -= part;
                reconstructed += part;
            }
        predicted =
            std::clamp(predicted + ((nibble & 8) ? -reconstructed : reconstructed), -2048, 2047);
        index = std::clamp(index + Shifts[nibble & 7], 0, 48);
        if (i % 2 == 0)
            vox.append(char(nibble << 4));
        else
            vox.back() = char(vox.back() | nibble);
    }
    return vox;
}

std::vector<int> tone12Bit(double frequency, int count) {
    std::vector<int> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = int(std::lround(1200 * std::sin(2 * M_PI * frequency * i / VoxSampleRate)));
    return samples;
}

} // namespace

class TestVoxDecoder : public QObject {
    Q_OBJECT

private slots:
    void decodesTheReferenceTone() {
        const std::vector<int> reference = tone12Bit(440, VoxSampleRate);
        const std::vector<int16_t> decoded = decodeDialogicAdpcm(okiEncode(reference));
        QCOMPARE(decoded.size(), reference.size());
        // After the predictor's first few steps have grown to the signal, the error stays
        // within a few per cent of its amplitude.
        double squaredError = 0;
        for (size_t i = 100; i < reference.size(); ++i)
            squaredError += std::pow(decoded[i] / 16.0 - reference[i], 2);
        const double rmsError = std::sqrt(squaredError / (reference.size() - 100));
        QVERIFY2(rmsError < 0.05 * 1200, qPrintable(QString::number(rmsError)));
    }

    void decodesAFileIntoAPlayableWav() {
        QTemporaryDir folder;
        const QString vox = folder.filePath(QStringLiteral("dictation.vox"));
        const QString wav = folder.filePath(QStringLiteral("dictation.wav"));
        const QByteArray encoded = okiEncode(tone12Bit(1000, 3 * VoxSampleRate));
        QFile file(vox);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(encoded) == encoded.size());
        file.close();
        QVERIFY(decodeVoxToWav(vox, wav));
        QVERIFY(!(QFile::permissions(wav) & (QFile::ReadGroup | QFile::ReadOther)));
        const auto audio = test::readCapturedWav(wav);
        QVERIFY(audio);
        QCOMPARE(audio->sampleRate, VoxSampleRate);
        QCOMPARE(audio->samples.size(), size_t(encoded.size() * 2));
        QVERIFY(qAbs(test::dominantFrequency(*audio, 400, 2500) - 1000) < 10);
    }
};

QTEST_GUILESS_MAIN(TestVoxDecoder)
#include "test_vox_decoder.moc"
