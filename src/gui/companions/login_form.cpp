/*
 * Login dialog laid out with fixed geometry. It opens 106 high with the user and password fields
 * and grows to 300 to show a progress memo and a two-panel status bar once a login starts. On its
 * first paint after each opening it reloads the remembered user and password from ftpb.ini in the
 * data folder and, when both are filled, queues btnRunClick. btnRunClick runs portalLogin in
 * place, passing a callback that pumps events and answers whether the dialog is still open. A
 * single-shot timer started at construction rejects the dialog after 30 seconds.
 */
#include "gui/companions/login_form.h"

#include "core/companions/portal_host.h"
#include "core/companions/portal_login.h"
#include "core/settings/settings_store.h"
#include "gui/keyboard/mnemonics.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace pv {
namespace {

constexpr int ClientWidth = 323;
constexpr int FirstHeight = 106;
constexpr int GrownHeight = 300;
constexpr int StatusBarHeight = 22;
constexpr int SelfCloseMs = 30000;

} // namespace

TfrmLogin::TfrmLogin(Settings& settings, const QString& dataFolder, const SecretStore& secrets,
                     QWidget* owner)
    : QDialog(owner), m_settings(settings), m_dataFolder(dataFolder), m_secrets(secrets) {
    setWindowTitle(QStringLiteral("Netferry Login"));
    setFixedSize(ClientWidth, FirstHeight);

    auto* userLabel = new QLabel(QStringLiteral("User name"), this);
    userLabel->setGeometry(12, 14, 70, 20);
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setGeometry(88, 12, 140, 24);
    userLabel->setBuddy(edtUser);

    auto* passLabel = new QLabel(QStringLiteral("Password"), this);
    passLabel->setGeometry(12, 50, 70, 20);
    edtPass = new QLineEdit(this);
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setGeometry(88, 48, 140, 24);
    edtPass->setEchoMode(QLineEdit::Password);
    edtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    passLabel->setBuddy(edtPass);

    btnRun = new QPushButton(QStringLiteral("Login"), this);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    // Beside the password, so Tab reaches it after both fields, as they stand.
    btnRun->setGeometry(240, 47, 75, 26);
    btnRun->setDefault(true);
    connect(btnRun, &QPushButton::clicked, this, &TfrmLogin::btnRunClick);
    giveMnemonics(this);

    memoTrack = new QPlainTextEdit(this);
    memoTrack->setObjectName(QStringLiteral("memoTrack"));
    memoTrack->setReadOnly(true);
    // Placed from y 84 to 270, just above where the status bar sits (278 to 300) once the dialog
    // has grown to 300.
    memoTrack->setGeometry(12, FirstHeight - 22, ClientWidth - 24, GrownHeight - FirstHeight - 8);
    memoTrack->setAccessibleName(tr("Login Progress"));
    memoTrack->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Taken by reference so each array slot receives its new label.
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(StatusBar1);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panel, 1);
    }
    // Starts at the bottom of the 106-high dialog and stays hidden until a login begins.
    StatusBar1->setGeometry(0, FirstHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    StatusBar1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(SelfCloseMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmLogin::Timer1Timer);
    Timer1->start();
}

QStringList TfrmLogin::trackLines() const {
    const QString text = memoTrack->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QString TfrmLogin::panelText(int panel) const {
    return m_panels[panel]->text();
}

void TfrmLogin::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // m_painted makes FormPaint run once per opening; FormClose clears it so the next opening's
    // first paint runs it again.
    if (!m_painted) {
        m_painted = true;
        FormPaint();
    }
}

void TfrmLogin::FormPaint() {
    // Cleared so a reopened dialog can log in again.
    m_closing = false;
    StatusBar1->hide();
    discardPortalAnswer(m_dataFolder);
    const Settings remembered =
        loadSettings(QDir(m_dataFolder).filePath(QStringLiteral("ftpb.ini")), m_secrets);
    edtUser->setText(remembered.WebUser);
    edtPass->setText(remembered.WebPass);
    // The first field the user has to fill.
    (edtUser->text().isEmpty() ? edtUser : edtPass)->setFocus();
    // Clears both status panels.
    setPanels({}, {});
    // Queued, so the dialog is fully drawn before the login starts.
    if (!edtUser->text().isEmpty() && !edtPass->text().isEmpty())
        QTimer::singleShot(0, this, &TfrmLogin::btnRunClick);
}

void TfrmLogin::btnRunClick() {
    // m_running blocks a second login started from inside the event pumping below, whether by a
    // click or by the queued call. m_closing blocks a start after the dialog has been closed.
    if (m_running || m_closing)
        return;
    m_running = true;
    growToShowTrack();
    btnRun->setEnabled(false);
    StatusBar1->show();
    memoTrack->clear();
    // The second panel shows the host that portalHostFor picks for the entered user.
    setPanels(QStringLiteral("Logging in..."), portalHostFor(edtUser->text(), m_settings));

    const PortalLoginOutcome outcome =
        portalLogin(m_settings, m_dataFolder, m_secrets, edtUser->text(), edtPass->text(), [this] {
            QCoreApplication::processEvents();
            return !m_closing;
        });

    m_running = false;
    btnRun->setEnabled(true);
    // Once the dialog has been closed during the login, the outcome is left unshown.
    if (m_closing)
        return;
    if (outcome.success) {
        setPanels(QStringLiteral("Logged in"), {});
        accept();
        return;
    }
    setPanels(QStringLiteral("Login failed"), {});
    // Cleared so the memo holds only the failure and its reason.
    memoTrack->clear();
    memoTrack->appendPlainText(QStringLiteral("Login failed"));
    memoTrack->appendPlainText(outcome.reason);
}

void TfrmLogin::Timer1Timer() {
    reject();
}

void TfrmLogin::done(int result) {
    // FormClose runs before the base done(), so m_closing is already set when control returns to a
    // login waiting in processEvents.
    FormClose();
    QDialog::done(result);
}

void TfrmLogin::FormClose() {
    m_painted = false;
    m_closing = true;
    Timer1->stop();
}

void TfrmLogin::growToShowTrack() {
    // Grows the dialog and moves the status bar to the new bottom before the memo appears above
    // it.
    setFixedSize(ClientWidth, GrownHeight);
    StatusBar1->setGeometry(0, GrownHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    memoTrack->show();
}

void TfrmLogin::setPanels(const QString& first, const QString& second) {
    m_panels[0]->setText(first);
    m_panels[1]->setText(second);
}

} // namespace pv
