/*
 * Builds the player window's controls, then wires them both ways to the TransportControl: buttons,
 * slider, spin box and keys call into the control, and the control's signals update the slider,
 * time text, Play button, speed and volume. The constructor must call buildControls before
 * connectTransport, addKeys and applySettings, because those use the widget pointers it sets.
 * Settings are read once into m_settings, pushed into the control by applySettings, and written
 * back from the control's values when the window closes. m_failure holds the last failure text, so
 * the next successful load hides only that message.
 */
#include "gui/player/player_window.h"

#include "core/playback/job_details.h"
#include "core/playback/transport_control.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace pv {

namespace {

// The slider counts tenths of a second. A position of 12.34 s becomes value 123, and releasing the
// knob at 123 seeks to 12.3 s.
constexpr int SliderStepsPerSecond = 10;

// Drops the fraction and treats negatives as zero: 125.9 gives 2:05, and -3 gives 0:00. Minutes do
// not wrap into hours, so 3725 s gives 62:05.
QString minutesSeconds(double seconds) {
    const int whole = int(std::floor(std::max(seconds, 0.0)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The accessible name is given apart from the text, so the & marker is not read out and the spoken
// name can differ, as Forward's does.
QPushButton* transportButton(const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

// The settings are read in the initializer list, so they are ready before applySettings runs at
// the end of the body.
PlayerWindow::PlayerWindow(TransportControl& control, const QString& settingsPath, QWidget* parent)
    : QWidget(parent), m_control(control), m_settingsPath(settingsPath),
      m_settings(loadPlayerSettings(settingsPath)) {
    setWindowTitle(PlayerTitle);
    buildControls();
    connectTransport();
    addKeys();
    applySettings();
}

void PlayerWindow::buildControls() {
    lblJob = new QLabel(this);
    lblJob->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDictator = new QLabel(this);
    lblLength = new QLabel(this);
    auto* details = new QFormLayout;
    details->addRow(tr("Job:"), lblJob);
    details->addRow(tr("Dictator:"), lblDictator);
    details->addRow(tr("Length:"), lblLength);

    sldPosition = new QSlider(Qt::Horizontal, this);
    sldPosition->setAccessibleName(tr("Position"));
    sldPosition->setFocusPolicy(Qt::NoFocus); // Left and Right step through the window's keys
    // Shows 0:00 / 0:00 until the control reports a duration and a position.
    lblTime = new QLabel(minutesSeconds(0) + " / " + minutesSeconds(0), this);
    lblTime->setAccessibleName(tr("Elapsed and total time"));
    auto* position = new QHBoxLayout;
    position->addWidget(sldPosition, 1);
    position->addWidget(lblTime);

    btnRewind = transportButton(tr("&Rewind"), tr("Rewind"), this);
    btnPlay = transportButton(tr("&Play"), tr("Play"), this);
    btnStop = transportButton(tr("&Stop"), tr("Stop"), this);
    btnForward = transportButton(tr("&Forward"), tr("Fast forward"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnRewind, btnPlay, btnStop, btnForward})
        buttons->addWidget(button);

    spnSpeed = new QSpinBox(this);
    // The range and step come from the control, so the spin box offers only speeds the control
    // defines.
    spnSpeed->setRange(TransportControl::MinSpeedPercent, TransportControl::MaxSpeedPercent);
    spnSpeed->setSingleStep(TransportControl::SpeedStepPercent);
    spnSpeed->setSuffix(QStringLiteral(" %"));
    spnSpeed->setAccessibleName(tr("Speed"));
    auto* speedLabel = new QLabel(tr("Spee&d:"), this);
    speedLabel->setBuddy(spnSpeed);
    sldVolume = new QSlider(Qt::Horizontal, this);
    // The slider's 0 to 100 goes to setVolume unchanged.
    sldVolume->setRange(0, 100);
    sldVolume->setAccessibleName(tr("Volume"));
    auto* volumeLabel = new QLabel(tr("&Volume:"), this);
    volumeLabel->setBuddy(sldVolume);
    chkOnTop = new QCheckBox(tr("Stay on &top"), this);
    chkOnTop->setAccessibleName(tr("Stay on top"));
    auto* options = new QHBoxLayout;
    options->addWidget(speedLabel);
    options->addWidget(spnSpeed);
    options->addWidget(volumeLabel);
    options->addWidget(sldVolume, 1);
    options->addWidget(chkOnTop);

    lblMessage = new QLabel(this);
    lblMessage->setWordWrap(true);
    lblMessage->setAccessibleName(tr("Message"));
    // Hidden until showMessageLine or a failure shows it; clearFailure can hide it again.
    lblMessage->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(details);
    layout->addLayout(position);
    layout->addLayout(buttons);
    layout->addLayout(options);
    layout->addWidget(lblMessage);
    btnPlay->setFocus();
}

void PlayerWindow::connectTransport() {
    // Play and Stop act on a click. Rewind and Forward start on press and stop on release, so
    // winding lasts only while the button is held.
    connect(btnPlay, &QPushButton::clicked, &m_control, &TransportControl::togglePlay);
    connect(btnStop, &QPushButton::clicked, &m_control, &TransportControl::stop);
    connect(btnRewind, &QPushButton::pressed, &m_control, &TransportControl::startRewind);
    connect(btnRewind, &QPushButton::released, &m_control, &TransportControl::stopWinding);
    connect(btnForward, &QPushButton::pressed, &m_control, &TransportControl::startForward);
    connect(btnForward, &QPushButton::released, &m_control, &TransportControl::stopWinding);
    // Seeks only when the knob is let go. While it is held, showPosition leaves the slider alone,
    // so playback does not pull the knob away from the mouse.
    connect(sldPosition, &QSlider::sliderReleased, this,
            [this] { m_control.seekTo(double(sldPosition->value()) / SliderStepsPerSecond); });
    // Speed and volume go both ways, since speedChanged and volumeChanged set these widgets below.
    // Setting a spin box or slider to the value it already has emits no valueChanged, which ends
    // the round trip.
    connect(spnSpeed, &QSpinBox::valueChanged, &m_control, &TransportControl::setSpeedPercent);
    connect(sldVolume, &QSlider::valueChanged, &m_control, &TransportControl::setVolume);
    connect(chkOnTop, &QCheckBox::toggled, this, &PlayerWindow::setStayOnTop);

    connect(&m_control, &TransportControl::positionChanged, this, &PlayerWindow::showPosition);
    connect(&m_control, &TransportControl::durationChanged, this, &PlayerWindow::showDuration);
    connect(&m_control, &TransportControl::playingChanged, this, &PlayerWindow::showPlaying);
    connect(&m_control, &TransportControl::speedChanged, spnSpeed, &QSpinBox::setValue);
    connect(&m_control, &TransportControl::volumeChanged, sldVolume, &QSlider::setValue);
    // A failure shows its text, and the next successful load hides that text if the message line
    // still holds it.
    connect(&m_control, &TransportControl::failed, this, &PlayerWindow::showFailure);
    connect(&m_control, &TransportControl::loaded, this, &PlayerWindow::clearFailure);
}

void PlayerWindow::addKeys() {
    // Each key becomes a QShortcut on this window that calls a control slot. Auto-repeat is off,
    // so holding a key fires it once rather than once per repeat.
    const auto key = [this](QKeySequence sequence, auto slot) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, &m_control, slot);
    };
    key(Qt::Key_Space, &TransportControl::togglePlay);
    key(Qt::Key_Left, &TransportControl::stepBackward);
    key(Qt::Key_Right, &TransportControl::stepForward);
    key(Qt::Key_Plus, &TransportControl::faster);
    key(Qt::Key_Equal, &TransportControl::faster); // "+" unshifted on many keyboards
    key(Qt::Key_Minus, &TransportControl::slower);
}

// Timing, speed and volume go to the control first. The widgets are then set from the control's
// own values rather than from the settings.
void PlayerWindow::applySettings() {
    m_control.setTiming(m_settings.timing);
    m_control.setSpeedPercent(m_settings.speedPercent);
    m_control.setVolume(m_settings.volume);
    spnSpeed->setValue(m_control.speedPercent());
    sldVolume->setValue(m_control.volume());
    chkOnTop->setChecked(m_settings.stayOnTop);
    // setChecked emits toggled only when the state changes, so the flag is also set directly here.
    // This covers the unticked case too.
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.stayOnTop);
    // An empty or unreadable stored geometry falls back to the natural size, widened to at least
    // 420 pixels.
    if (m_settings.windowGeometry.isEmpty() || !restoreGeometry(m_settings.windowGeometry))
        resize(sizeHint().expandedTo(QSize(420, 0)));
}

// The job name and dictator come from the path's job details. The length stays empty until the
// control reports a duration to showDuration.
void PlayerWindow::openVoiceFile(const QString& path) {
    const JobDetails details = jobDetails(path);
    lblJob->setText(details.jobName);
    lblDictator->setText(details.dictator);
    lblLength->clear();
    setWindowTitle(details.jobName + QStringLiteral(" – ") + PlayerTitle);
    m_control.load(path);
    m_control.play();
}

void PlayerWindow::showPosition(double seconds) {
    // While the knob is held down, only the time text follows playback. At 65.27 s the slider goes
    // to 652 and the text starts with 1:05.
    if (!sldPosition->isSliderDown())
        sldPosition->setValue(int(seconds * SliderStepsPerSecond));
    lblTime->setText(minutesSeconds(seconds) + " / " + minutesSeconds(m_duration));
}

void PlayerWindow::showDuration(double seconds) {
    m_duration = seconds;
    // The end of the range is rounded up so the last fraction still fits: 90.04 s gives 900.4,
    // which becomes 901.
    sldPosition->setRange(0, int(std::ceil(seconds * SliderStepsPerSecond)));
    lblLength->setText(minutesSeconds(seconds));
    // Refreshes the time text with the new total at once, without waiting for the next position
    // update.
    showPosition(m_control.position());
}

void PlayerWindow::showPlaying(bool playing) {
    btnPlay->setText(playing ? tr("&Pause") : tr("&Play"));
    btnPlay->setAccessibleName(playing ? tr("Pause") : tr("Play"));
}

void PlayerWindow::showMessageLine(const QString& text) {
    lblMessage->setText(text);
    lblMessage->show();
    // A wrapped message needs more height than a remembered size may have: grow the window
    // rather than squeeze the rows above the message.
    layout()->activate();
    // activate() makes the layout count the label that has just been shown before the height is
    // asked for. This only grows the window, never shrinks it.
    if (const int needed = layout()->totalHeightForWidth(width()); height() < needed)
        resize(width(), needed);
}

void PlayerWindow::showFailure(const QString& message) {
    m_failure = message;
    showMessageLine(message);
    // open() returns at once instead of running a loop of its own as exec() does. With
    // WA_DeleteOnClose the box deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, PlayerTitle, message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PlayerWindow::clearFailure() {
    // Only the failure of the file before: other notices in the window stay.
    if (lblMessage->text() == m_failure)
        lblMessage->hide();
    m_failure.clear();
}

void PlayerWindow::setStayOnTop(bool onTop) {
    m_settings.stayOnTop = onTop;
    // Visibility is read before the flag changes, because changing the flag hides a window that is
    // shown.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show(); // changing the flag hides the window
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    // Speed and volume come from the control, not the widgets, and are saved with the geometry and
    // stay-on-top. The close is accepted whatever the save does.
    m_settings.speedPercent = m_control.speedPercent();
    m_settings.volume = m_control.volume();
    m_settings.windowGeometry = saveGeometry();
    savePlayerSettings(m_settings, m_settingsPath);
    event->accept();
}

} // namespace pv
