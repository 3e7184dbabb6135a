/*
 * Turns transport requests into calls on one PlaybackSession and re-emits the session's signals in
 * transport terms. Requests made before a file has loaded are held in m_pendingSeek and
 * m_playWhenLoaded, and startAsAsked carries them out when the session reports the file loaded.
 * Every seek records its target and its start time. stepBase then counts the next step from that
 * target, not libmpv's reported position, while paused or right after the seek. Winding repeats
 * one step on a timer until stopWinding.
 */
#include "core/playback/transport_control.h"

#include <algorithm>
#include <utility>

namespace pv {

TransportControl::TransportControl(const PlaybackOptions& options, QObject* parent)
    : QObject(parent), m_session(options) {
    // Only startWinding starts it; each timeout is one more step in m_windDirection.
    m_windRepeat.setInterval(WindRepeatMs);
    connect(&m_windRepeat, &QTimer::timeout, this, &TransportControl::windOneStep);
    // startAsAsked runs before loaded(), so listeners get the signal with the pending seek and
    // play already sent.
    connect(&m_session, &PlaybackSession::fileLoaded, this, [this] {
        startAsAsked();
        emit loaded(m_file);
        emit playingChanged(isPlaying());
    });
    connect(&m_session, &PlaybackSession::endFailed, this,
            [this](const QString& reason, EndFailure failure) {
                const QString why =
                    failure == EndFailure::SoundOutput
                        ? QStringLiteral("no sound output could be opened (%1); check that the "
                                         "computer has a sound device and that the desktop's "
                                         "sound service is running")
                        : QStringLiteral("it is not audio this player can decode, or it is "
                                         "damaged (%1)");
                emit failed(voiceFileFailure(m_file, why.arg(reason)));
                // libmpv's pause flag stays off with nothing loaded: nothing plays.
                emit playingChanged(false);
            });
    connect(&m_session, &PlaybackSession::positionChanged, this,
            &TransportControl::positionChanged);
    connect(&m_session, &PlaybackSession::durationChanged, this,
            &TransportControl::durationChanged);
    connect(&m_session, &PlaybackSession::pausedChanged, this,
            [this](bool paused) { emit playingChanged(!paused && m_session.isLoaded()); });
}

// m_pendingSeek is not reset here, so a seekTo() made before this call still applies once the new
// file loads.
void TransportControl::load(const QString& path) {
    m_file = path;
    m_seekTarget.reset();
    m_playWhenLoaded = false;
    stopWinding();
    // A session that failed setup reports its error for every file, through the same failed()
    // signal.
    if (!m_session.setupError().isEmpty()) {
        emit failed(voiceFileFailure(path, m_session.setupError()));
        return;
    }
    // For a .vox, voice.path is the decoded WAV, while m_file keeps the path the user gave.
    const PlayableVoice voice = m_source.prepare(path);
    if (!voice.failure.isEmpty()) {
        emit failed(voice.failure);
        return;
    }
    // Always opened paused; playing starts through startAsAsked or play().
    m_session.open(voice.path, true);
}

double TransportControl::position() const {
    return m_session.position();
}

double TransportControl::duration() const {
    return m_session.duration();
}

bool TransportControl::isPlaying() const {
    return m_session.isLoaded() && !m_session.isPaused();
}

void TransportControl::setTiming(const TransportTiming& timing) {
    // Same range as when read from the settings; the step only gets a floor of 0.1 s so it is
    // never zero.
    m_timing.autoRewindSeconds = std::clamp(timing.autoRewindSeconds, 0.0, MaxAutoRewindSeconds);
    m_timing.stepSeconds = std::max(timing.stepSeconds, 0.1);
}

void TransportControl::togglePlay() {
    if (isPlaying())
        pauseWithRewind();
    else
        play();
}

void TransportControl::play() {
    m_seekTarget.reset(); // from here on the position moves
    // Before loading finishes, the request is held and carried out after the pending seek.
    if (m_session.isLoaded())
        m_session.setPaused(false);
    else
        m_playWhenLoaded = true;
}

void TransportControl::pauseWithRewind() {
    m_playWhenLoaded = false;
    // Both are read before pausing, since isPlaying() turns false once the flag is set.
    const bool wasPlaying = isPlaying();
    const double pausedAt = stepBase();
    m_session.setPaused(true);
    // Only pausing something that played rewinds, e.g. paused at 42.0 s with a 1 s rewind seeks to
    // 41.0; pausing again while paused steps back no further.
    if (wasPlaying && m_timing.autoRewindSeconds > 0)
        seekTo(std::clamp(pausedAt - m_timing.autoRewindSeconds, 0.0, duration()));
}

void TransportControl::stop() {
    stopWinding();
    m_playWhenLoaded = false;
    m_session.setPaused(true);
    // With nothing loaded this sets m_pendingSeek to 0, which startAsAsked does not send, since a
    // freshly opened file starts there.
    seekTo(0);
}

void TransportControl::startRewind() {
    startWinding(-1);
}

void TransportControl::startForward() {
    startWinding(1);
}

void TransportControl::startWinding(double direction) {
    m_windDirection = direction;
    // One step at once, so a tap moves right away; the timer adds one every WindRepeatMs while
    // held, and calling again restarts it with the new direction.
    windOneStep();
    m_windRepeat.start();
}

void TransportControl::stopWinding() {
    m_windRepeat.stop();
}

void TransportControl::stepBackward() {
    stepBy(-m_timing.stepSeconds);
}

void TransportControl::stepForward() {
    stepBy(m_timing.stepSeconds);
}

void TransportControl::windOneStep() {
    stepBy(m_windDirection * m_timing.stepSeconds);
}

void TransportControl::stepBy(double seconds) {
    // libmpv would seek before the start (to a negative time) if asked to.
    seekTo(std::clamp(stepBase() + seconds, 0.0, duration()));
}

double TransportControl::stepBase() const {
    constexpr qint64 SeekUnderWayMs = 300;
    // The target counts while paused, or for 300 ms after the seek while playing. E.g. two
    // back-steps 100 ms apart from 30 s land on 28 and then 26, not on 28 twice.
    if (m_seekTarget && (!isPlaying() || m_seekAge.elapsed() < SeekUnderWayMs))
        return *m_seekTarget;
    return position();
}

void TransportControl::faster() {
    setSpeedPercent(m_speedPercent + SpeedStepPercent);
}

void TransportControl::slower() {
    setSpeedPercent(m_speedPercent - SpeedStepPercent);
}

void TransportControl::setSpeedPercent(int percent) {
    // Sent to libmpv even when unchanged; only a real change emits. E.g. from 190, faster()
    // reaches 200, and a second faster() sends 2.0 again without a signal.
    const int clamped = std::clamp(percent, MinSpeedPercent, MaxSpeedPercent);
    m_session.setSpeed(clamped / 100.0);
    if (clamped == m_speedPercent)
        return;
    m_speedPercent = clamped;
    emit speedChanged(clamped);
}

void TransportControl::setVolume(int volume) {
    const int clamped = std::clamp(volume, 0, 100);
    m_session.setVolume(clamped);
    if (clamped == m_volume)
        return;
    m_volume = clamped;
    emit volumeChanged(clamped);
}

void TransportControl::seekTo(double seconds) {
    // Negative targets become 0. With nothing loaded the target waits in m_pendingSeek, where the
    // last request wins.
    const double target = std::max(seconds, 0.0);
    if (m_session.isLoaded()) {
        m_session.seekAbsolute(target);
        m_seekTarget = target;
        m_seekAge.start();
    } else
        m_pendingSeek = target;
}

void TransportControl::startAsAsked() {
    // Seek first: libmpv starts playing at the place asked for, nothing of the start before.
    if (m_pendingSeek > 0)
        m_session.seekAbsolute(m_pendingSeek);
    m_pendingSeek = -1;
    // std::exchange clears the flag as it reads it, so one play() request starts playback at most
    // once.
    if (std::exchange(m_playWhenLoaded, false))
        m_session.setPaused(false);
}

} // namespace pv
