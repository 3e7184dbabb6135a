/*
 * Builds a fixed-size dialog that stays on top, lists the start-up hints, and lets the user choose
 * whether it appears at start-up. When a web site is configured, the last hint is completed by a
 * link to it. The constructor lays out every widget once. showEvent reads the stored choice into
 * the check box and centres the window each time the program shows it. btnContinueClick writes the
 * choice into the shared settings and through the store callback, then closes.
 */
#include "gui/companions/tips_window.h"

#include "core/ui/user_interface.h"
#include "gui/companions/link_label.h"
#include "gui/keyboard/mnemonics.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace pv {

namespace {
constexpr int Width = 480;

// Plain text makes characters such as angle brackets show as typed instead of as markup, and word
// wrap lets the fixed width decide the line breaks.
QLabel* makeHint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

// The last entry is an unfinished sentence that the constructor ends with the web-site link, so
// new hints belong before it.
QStringList TfrmTips::hints() {
    return {
        QStringLiteral("You can download voice files and upload documents to an FTP site using "
                       "Parlevox Client."),
        QStringLiteral("You can drag and drop files from one window into another to begin file "
                       "transfer."),
        QStringLiteral("You can double-click a file in Parlevox Client to launch it in Sounddeck."),
        QStringLiteral("You can attach a document to any local file by right-clicking on the file "
                       "and selecting \"Attach File\" from the popup menu that appears."),
        QStringLiteral("You can change the status of a job by right-clicking on the file and "
                       "selecting \"Change Status To\" from the popup menu that appears."),
        QStringLiteral("Files can be transferred securely using 256 bit high level encryption."),
        QStringLiteral("You can visit Corvantek's web site at"),
    };
}

TfrmTips::TfrmTips(Settings& settings, UserInterface& ui, std::function<void(bool)> storeShowTips,
                   QWidget* parent)
    : QDialog(parent), m_settings(settings), m_ui(ui), m_storeShowTips(std::move(storeShowTips)) {
    setWindowTitle(QStringLiteral("Parlevox Client Tips"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setBackgroundRole(QPalette::Light);
    setAutoFillBackground(true);

    auto* heading = new QLabel(QStringLiteral("Did you know..."), this);
    QFont headingFont = heading->font();
    // Doubling keeps fractional sizes, e.g. a 9 pt default becomes 18 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 2);
    headingFont.setBold(true);
    headingFont.setItalic(true);
    heading->setFont(headingFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(heading);

    const QStringList texts = hints();
    // Stops one short of the end, so every hint but the last is added here; an empty list adds
    // none.
    for (int i = 0; i + 1 < texts.size(); ++i)
        layout->addWidget(makeHint(texts[i], this));
    // Without a web site the last hint would be a sentence without its end.
    if (!m_settings.MakerWebSite.isEmpty()) {
        Label7 = new LinkLabel(this);
        Label7->setObjectName(QStringLiteral("Label7"));
        Label7->setText(m_settings.MakerWebSite);
        // The link reports the address it was released on, and the desktop handler opens it in the
        // web browser.
        connect(Label7, &LinkLabel::released, this, [this](const QString& address) {
            m_ui.openWithDesktop(address, DesktopHandler::WebBrowser);
        });
        auto* lastHint = new QHBoxLayout;
        auto* visit = new QLabel(texts.last(), this);
        // A fixed width keeps the sentence at its natural size so the link sits right after it,
        // with the stretch taking the rest of the row.
        visit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        lastHint->addWidget(visit);
        lastHint->addWidget(Label7);
        lastHint->addStretch();
        layout->addLayout(lastHint);
    }
    layout->addStretch();

    chkTips = new QCheckBox(QStringLiteral("Show this window at startup"), this);
    chkTips->setObjectName(QStringLiteral("chkTips"));
    btnContinue = new QPushButton(QStringLiteral("Continue..."), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnContinue->setDefault(true);
    connect(btnContinue, &QPushButton::clicked, this, &TfrmTips::btnContinueClick);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkTips);
    bottom->addStretch();
    bottom->addWidget(btnContinue);
    layout->addLayout(bottom);

    setFixedWidth(Width);
    // The height comes from the layout at the fixed width, so wrapped hints get the lines they
    // need.
    setFixedHeight(heightForWidth(Width));
    giveMnemonics(this);
    btnContinue->setFocus();
}

void TfrmTips::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, e.g. restoring from minimised; only a show
    // the program asks for re-reads the setting and re-centres, so a position the user chose is
    // kept.
    if (event->spontaneous())
        return;
    // ShowTips is text: any value starting with '1' checks the box, e.g. "1" or "10", while an
    // empty value leaves it unchecked.
    chkTips->setChecked(m_settings.ShowTips.startsWith(QLatin1Char('1')));
    if (const QScreen* screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                 screen->availableGeometry())
                 .topLeft());
}

void TfrmTips::btnContinueClick() {
    const bool show = chkTips->isChecked();
    // The settings text is updated first, so it holds the choice even when no store callback was
    // given.
    m_settings.ShowTips = show ? QStringLiteral("1") : QStringLiteral("0");
    if (m_storeShowTips)
        m_storeShowTips(show);
    accept();
}

} // namespace pv
