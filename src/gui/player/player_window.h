#pragma once
// The companion player's small window: the job (name, dictator, length), a position slider
// with elapsed and total time, the transport buttons, speed and volume, and "stay on top". Keys
// in the window: Space play/pause, Left/Right one step, +/- speed. It keeps its settings (place
// and size among them) in the player's settings file when it closes, and shows every failure
// in the window and in a message box that does not hold playback up.

#include "core/playback/player_settings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace pv {

class TransportControl;

inline const QString PlayerTitle = QStringLiteral("Parlevox Player");

class PlayerWindow : public QWidget {
    Q_OBJECT

public:
    PlayerWindow(TransportControl& control, const QString& settingsPath, QWidget* parent = nullptr);

    // Shows the job and starts playing it (from where a seekTo() before this asks).
    void openVoiceFile(const QString& path);
    // Shows a text in the window's message line, growing the window to hold it.
    void showMessageLine(const QString& text);

    QLabel* lblJob;
    QLabel* lblDictator;
    QLabel* lblLength;
    QSlider* sldPosition;
    QLabel* lblTime;
    QPushButton* btnRewind;
    QPushButton* btnPlay;
    QPushButton* btnStop;
    QPushButton* btnForward;
    QSpinBox* spnSpeed;
    QSlider* sldVolume;
    QCheckBox* chkOnTop;
    QLabel* lblMessage;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectTransport();
    void addKeys();
    void applySettings();
    void showPosition(double seconds);
    void showDuration(double seconds);
    void showPlaying(bool playing);
    void showFailure(const QString& message);
    void clearFailure();
    void setStayOnTop(bool onTop);

    TransportControl& m_control;
    QString m_settingsPath;
    PlayerSettings m_settings;
    double m_duration = 0;
    QString m_failure; // shown in lblMessage until a file loads
};

} // namespace pv
