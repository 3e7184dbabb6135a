#pragma once
// The transport of the companion player: what its buttons, keys and foot pedals ask for (play,
// pause with a short rewind so the last words are heard again, stop, wind while held, speed,
// volume), turned into commands on one playback session.

#include "core/playback/playback_session.h"
#include "core/playback/voice_source.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace pv {

struct TransportTiming {
    double autoRewindSeconds = 1.0; // stepped back on every pause; 0 to 5
    double stepSeconds = 2.0;       // one rewind or fast-forward step
};

class TransportControl : public QObject {
    Q_OBJECT

public:
    static constexpr int MinSpeedPercent = 50;
    static constexpr int MaxSpeedPercent = 200;
    static constexpr int SpeedStepPercent = 10;
    static constexpr double MaxAutoRewindSeconds = 5.0;
    // While a wind key or pedal is held, one more step after this many milliseconds.
    static constexpr int WindRepeatMs = 400;

    explicit TransportControl(const PlaybackOptions& options = {}, QObject* parent = nullptr);

    // Opens a voice file paused at its start (a .vox is decoded first); loaded() or failed()
    // tells how it went. A seekTo() before it has loaded (also before this call) is where
    // playing begins.
    void load(const QString& path);
    QString currentFile() const { return m_file; }

    double position() const;
    double duration() const;
    bool isPlaying() const;
    int speedPercent() const { return m_speedPercent; }
    int volume() const { return m_volume; }

    TransportTiming timing() const { return m_timing; }
    void setTiming(const TransportTiming& timing);

public slots:
    void togglePlay();
    void play();
    void pauseWithRewind();
    void stop();
    void startRewind();
    void startForward();
    void stopWinding();
    void stepBackward(); // one wind step, as a tap
    void stepForward();
    void faster();
    void slower();
    void setSpeedPercent(int percent);
    void setVolume(int volume);
    void seekTo(double seconds);

signals:
    void loaded(const QString& path);
    void failed(const QString& message);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void playingChanged(bool playing);
    void speedChanged(int percent);
    void volumeChanged(int volume);

private:
    void windOneStep();
    void stepBy(double seconds);
    void startWinding(double direction);
    void startAsAsked();
    double stepBase() const;

    PlaybackSession m_session;
    VoiceSource m_source;
    TransportTiming m_timing;
    QTimer m_windRepeat;
    double m_windDirection = 0;
    int m_speedPercent = 100;
    int m_volume = 100;
    double m_pendingSeek = -1;     // asked for before the file had loaded
    bool m_playWhenLoaded = false; // play() while the file loads: after the pending seek
    // Where the last seek went. Steps count from it while paused (libmpv reports a paused
    // position a little before it, which would add up step by step) and right after it (libmpv
    // reports the old position until it gets there, and quick steps must add up).
    std::optional<double> m_seekTarget;
    QElapsedTimer m_seekAge;
    QString m_file;
};

} // namespace pv
