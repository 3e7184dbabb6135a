// Every dialog and window worked by the keyboard alone, opened as the user opens it: the focus
// starts on the first field the user needs, Enter does what the default button does with the
// values shown and changes none of them, Esc closes, Tab visits the fields in the order they
// are laid out, and every label, button, check box and tab has an Alt+letter of its own that
// takes the focus to its field.

#include "core/reports/custom_report_texts.h"
#include "core/settings/registry.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/companions/login_form.h"
#include "gui/companions/tips_window.h"
#include "gui/documents/attachments_form.h"
#include "gui/documents/new_doc_form.h"
#include "gui/reports/report_form.h"
#include "gui/reports/status_window.h"
#include "gui/settings/settings_form.h"
#include "support/desktop_launcher_stand_in.h"
#include "support/file_bytes.h"
#include "support/portal_server_fixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace pv;

namespace {

// Follows focus proxies to the widget that really takes the focus. Comparisons with
// QApplication::focusWidget need this for compound fields.
QWidget* focusTarget(QWidget* widget) {
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// Used in every problem message and as the key of valuesOf's entries. Two unnamed widgets of one
// class, without button text, get the same name.
QString nameOf(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("nothing");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().isEmpty())
        return button->text();
    return widget->objectName().isEmpty() ? QString(widget->metaObject()->className())
                                          : widget->objectName();
}

// Visible relative to the window. A field on a hidden tab page counts as not shown, even while the
// window is open.
bool shows(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window);
}

// The fields a user types into or chooses from (a combo box's or spin box's own editor is part
// of it).
QList<QWidget*> fieldsOf(QWidget* window) {
    QList<QWidget*> fields;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool editor = qobject_cast<QLineEdit*>(widget) &&
                            !qobject_cast<QComboBox*>(widget->parentWidget()) &&
                            !qobject_cast<QAbstractSpinBox*>(widget->parentWidget());
        // Disabled and hidden fields are left out, so they need neither a label nor a place in the
        // Tab chain.
        if ((editor || qobject_cast<QComboBox*>(widget) ||
             qobject_cast<QAbstractSpinBox*>(widget)) &&
            shows(widget, window) && widget->isEnabled())
            fields.append(widget);
    }
    return fields;
}

QList<QAbstractButton*> buttonsOf(QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!qobject_cast<QToolButton*>(button) && !button->text().isEmpty() &&
            shows(button, window))
            buttons.append(button);
    return buttons;
}

QList<QLabel*> fieldLabelsOf(QWidget* window) {
    QList<QLabel*> labels;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() && shows(label, window))
            labels.append(label);
    return labels;
}

// Every value the window shows in a field, a check box or a date.
QStringList valuesOf(QWidget* window) {
    QStringList values;
    // A spin box that is not a date edit is a field but gives no entry here.
    for (QWidget* field : fieldsOf(window)) {
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            values << nameOf(field) + '=' + edit->text();
        else if (auto* list = qobject_cast<QComboBox*>(field))
            values << nameOf(field) + '=' + list->currentText();
        else if (auto* date = qobject_cast<QDateTimeEdit*>(field))
            values << nameOf(field) + '=' + date->dateTime().toString(Qt::ISODate);
    }
    // Checkable buttons are taken from all children, hidden ones too, unlike the fields above.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isCheckable())
            values << nameOf(button) + '=' + (button->isChecked() ? "on" : "off");
    return values;
}

// Whether `b` comes after `a` as the window is read: in a lower row, or further right in the
// same row.
bool readsAfter(const QWidget* a, const QWidget* b) {
    // Pixel tolerance for widgets that touch or overlap slightly at row edges.
    constexpr int Slack = 4;
    const QRect first(a->mapToGlobal(QPoint()), a->size());
    const QRect second(b->mapToGlobal(QPoint()), b->size());
    // Lower row. Take a at y 100 with height 23, so its bottom is 122, and b with top 120: 120 >=
    // 118, so b reads after a despite two pixels of overlap.
    if (second.top() >= first.bottom() - Slack)
        return true;
    // The rows overlap vertically; b must then start at or right of a's right edge, less the
    // slack. A b that is higher, or left of a in the same row, reads before it.
    const bool sameRow = second.top() < first.bottom() && first.top() < second.bottom();
    return sameRow && second.left() >= first.right() - Slack;
}

// The tab widget's pages one after another (the window as it is when it has none), each shown
// while `check` looks at the window.
void onEveryPage(QWidget* window, const std::function<void(const QString& page)>& check) {
    // Only the first tab widget found is paged through.
    auto* tabs = window->findChild<QTabWidget*>();
    if (!tabs) {
        check(QString());
        return;
    }
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        // The page name for messages: the tab text without its ampersands when it has a mnemonic,
        // otherwise as it stands.
        check(QKeySequence::mnemonic(tabs->tabText(page)).isEmpty()
                  ? tabs->tabText(page)
                  : QString(tabs->tabText(page)).remove(u'&'));
    }
}

QStringList tabOrderProblems(QWidget* window, const QString& page) {
    QStringList problems;
    // On a tabbed window the walk starts at the tab bar, so every page is walked from the same
    // place.
    if (auto* tabs = window->findChild<QTabWidget*>())
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
    QWidget* start = QApplication::focusWidget();
    QList<QWidget*> chain{start};
    QStringList backSteps;
    // At most 100 presses, so a chain that never comes back to its start still ends.
    for (int step = 0; step < 100; ++step) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* to = QApplication::focusWidget();
        // Once round, Tab goes from the last field back to the first, and only then.
        if (!readsAfter(from, to))
            backSteps
                << QString("%1: Tab goes from %2 back to %3").arg(page, nameOf(from), nameOf(to));
        if (to == start)
            break;
        chain << to;
    }
    // One backward step is the wrap from the last field to the first. A second one means the order
    // jumps back somewhere in the middle.
    if (backSteps.size() > 1)
        problems << backSteps;
    // Every enabled field, and every enabled text button that takes Tab focus, must appear in the
    // chain, compared through focusTarget.
    QList<QWidget*> reachable = fieldsOf(window);
    for (QAbstractButton* button : buttonsOf(window))
        if (button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
            reachable << button;
    for (QWidget* widget : reachable)
        if (!chain.contains(focusTarget(widget)))
            problems << QString("%1: Tab never reaches %2").arg(page, nameOf(widget));
    return problems;
}

// Missing and shared mnemonics, fields no label names, and labels whose Alt+letter does not
// take the focus to their field.
QStringList mnemonicProblems(QWidget* window, const QString& page) {
    QStringList problems;
    // Maps a mnemonic key to the first text that claimed it. Labels, buttons and tabs of the page
    // share it, so a label and a button with one letter clash.
    QMap<QString, QString> owners;
    const auto own = [&](const QString& text) {
        // Alt plus the letter after the first ampersand, or empty when the text marks none.
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty())
            problems << QString("%1: \"%2\" has no mnemonic").arg(page, text);
        else if (owners.contains(key))
            problems << QString("%1: \"%2\" and \"%3\" share %4").arg(page, owners[key], text, key);
        else
            owners[key] = text;
    };
    for (QLabel* label : fieldLabelsOf(window))
        own(label->text());
    for (QAbstractButton* button : buttonsOf(window))
        own(button->text());
    if (auto* tabs = window->findChild<QTabWidget*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            own(tabs->tabText(tab));

    // A label names its field, or a row of fields alone in their own box (two extensions).
    const auto rowOfFields = [](const QWidget* a, const QWidget* b) {
        // The two fields share a parent that holds no label, so a label whose buddy is one of them
        // names the whole row.
        return a->parentWidget() == b->parentWidget() &&
               a->parentWidget()->findChildren<QLabel*>().isEmpty();
    };
    for (QWidget* field : fieldsOf(window)) {
        bool named = false;
        for (QLabel* label : fieldLabelsOf(window))
            named = named || focusTarget(label->buddy()) == focusTarget(field) ||
                    rowOfFields(label->buddy(), field);
        if (!named)
            problems << QString("%1: no label names %2").arg(page, nameOf(field));
    }
    // Each Alt+letter is pressed from wherever the previous press left the focus, as a user would
    // press them in turn.
    for (QLabel* label : fieldLabelsOf(window)) {
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        if (key.isEmpty())
            continue;
        // Only the key of the sequence's first chord is sent, with Alt added.
        QTest::keyClick(QApplication::focusWidget(), key[0].key(), Qt::AltModifier);
        if (QApplication::focusWidget() != focusTarget(label->buddy()))
            problems << QString("%1: %2 goes to %3, not to the field of \"%4\"")
                            .arg(page, key.toString(), nameOf(QApplication::focusWidget()),
                                 label->text());
    }
    return problems;
}

} // namespace

// Each per-window case runs once for every row of m_windows. init builds a fresh main window,
// onWindow opens the row's window through its command, a timer answers message boxes throughout,
// and cleanup drops the main window and any report written.
class TestDialogKeys : public QObject {
    Q_OBJECT

    // How the user opens one window, and what its keys should do.
    struct Window {
        // Runs the command that shows it; returns once it is closed when it is modal.
        std::function<void()> open;
        // The window once it shows; null until then.
        std::function<QWidget*()> find;
        // The widget the focus should start on in the shown window; it is compared after
        // focusTarget.
        std::function<QWidget*(QWidget*)> firstField;
        // What the user has typed before Enter (nothing when left out).
        std::function<void(QWidget*)> fill;
        // Whether Enter did what the default button does; left out where Enter has no default
        // (it opens the job or document the list shows).
        std::function<bool(QWidget*)> enterDone;
    };

    // A data folder holding one job file in Type1, set up in initTestCase.
    QTemporaryDir m_data;
    // Gives the login rows their settings through applyTo and their user name and password.
    test::PortalServerFixture m_portal;
    // Made and checked ready in initTestCase and kept for the whole run.
    std::unique_ptr<test::DesktopLauncherStandIn> m_launcher;
    // A new main window per case: made in init, destroyed in cleanup.
    std::unique_ptr<TfrmMainForm> m_form;
    // Owned here so that its timer keeps running across every case.
    std::unique_ptr<QTimer> m_messageAnswers;
    // Keyed by row name; QMap gives addRows its rows in name order.
    QMap<QString, Window> m_windows;

    // Finds the window as the active modal widget of the given class. It is null while no modal
    // widget, or one of another class, is up.
    template <typename Dialog> static std::function<QWidget*()> modal() {
        return [] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()); };
    }

    // Enter counts as done once the dialog has closed with Accepted.
    static bool accepted(QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        return dialog && !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    }

    void describeWindows() {
        Settings loginSettings;
        m_portal.applyTo(loginSettings);
        m_windows["login"] = {
            [this, loginSettings]() mutable {
                // A data folder of its own each time: a login remembered would log in at once.
                QTemporaryDir data;
                SecretStore secrets(data.filePath("key"), KeyringUse::Skip);
                TfrmLogin login(loginSettings, data.path(), secrets, m_form.get());
                // exec blocks until the dialog closes, and onWindow's polling timer runs the steps
                // meanwhile.
                login.exec();
            },
            modal<TfrmLogin>(), [](QWidget* w) { return static_cast<TfrmLogin*>(w)->edtUser; },
            [](QWidget* w) {
                auto* login = static_cast<TfrmLogin*>(w);
                QTest::keyClicks(login->edtUser, test::PortalServerFixture::User);
                QTest::keyClicks(login->edtPass, test::PortalServerFixture::Password);
            },
            accepted};
        // The same dialog, with the user name saved to ftpb.ini first, so the focus is expected to
        // start on the password field.
        m_windows["login, user name remembered"] = {
            [this, loginSettings]() mutable {
                QTemporaryDir data;
                SecretStore secrets(data.filePath("key"), KeyringUse::Skip);
                Settings remembered;
                remembered.WebUser = test::PortalServerFixture::User;
                saveSettingFields(data.filePath("ftpb.ini"), remembered, {&Settings::WebUser},
                                  secrets);
                TfrmLogin login(loginSettings, data.path(), secrets, m_form.get());
                login.exec();
            },
            modal<TfrmLogin>(), [](QWidget* w) { return static_cast<TfrmLogin*>(w)->edtPass; },
            [](QWidget* w) {
                QTest::keyClicks(static_cast<TfrmLogin*>(w)->edtPass,
                                 test::PortalServerFixture::Password);
            },
            accepted};
        // There is no fill here: Enter must accept the settings exactly as shown.
        m_windows["settings"] = {[this] { m_form->mnuSettingsClick(); },
                                 modal<TfrmSettings>(),
                                 [](QWidget* w) { return static_cast<TfrmSettings*>(w)->edtHost; },
                                 {},
                                 accepted};
        m_windows["file properties"] = {
            [this] {
                // Every local row is selected first, so the command has the job file to show.
                m_form->localView()->selectAll();
                m_form->findChild<QAction*>("mnuProperties")->trigger();
            },
            modal<TfrmNewDoc>(),
            [](QWidget* w) { return static_cast<TfrmNewDoc*>(w)->cboAccount; },
            {},
            accepted};
        // Enter is done once the custom report file appears in the data folder. cleanup removes
        // it, so the next case starts without it.
        m_windows["custom report"] = {
            [this] { m_form->mnuCustomReportClick(); },
            modal<TfrmReport>(),
            [](QWidget* w) { return static_cast<TfrmReport*>(w)->cboRepFormat; },
            {},
            [this](QWidget*) { return QDir(m_data.path()).exists(CustomReportFileName); }};
        m_windows["tips"] = {[this] { m_form->mnuShowTipsClick(); },
                             modal<TfrmTips>(),
                             [](QWidget* w) { return static_cast<TfrmTips*>(w)->btnContinue; },
                             {},
                             accepted};
        m_windows["attachments"] = {
            [this] {
                m_form->localView()->selectAll();
                m_form->ShowJobAttachments();
            },
            modal<TfrmAttachments>(),
            [](QWidget* w) { return static_cast<TfrmAttachments*>(w)->ListView1; },
            {},
            {}};
        // This window is not modal: it is found through the main window while it is visible, and
        // its first field is the current tab page.
        m_windows["status summary"] = {[this] { m_form->mnuStatusSummaryClick(); },
                                       [this]() -> QWidget* {
                                           return m_form->statusWindow()->isVisible()
                                                      ? m_form->statusWindow()
                                                      : nullptr;
                                       },
                                       [](QWidget* w) {
                                           auto* status = static_cast<TfrmStatus*>(w);
                                           return status->PageControl1->currentWidget();
                                       },
                                       {},
                                       {}};
        // One letter is typed so that Enter has a search to run. Enter is done once the input
        // dialog has closed.
        m_windows["find"] = {[this] { m_form->mnuFindClick(); }, modal<QInputDialog>(),
                             [](QWidget* w) { return w->findChild<QLineEdit*>(); },
                             [](QWidget* w) { QTest::keyClicks(w->findChild<QLineEdit*>(), "x"); },
                             [](QWidget* w) { return !w->isVisible(); }};
    }

    // A data row holds only the window's name, and the case looks the rest up in m_windows.
    // withEnterOnly keeps the windows that have an enterDone check.
    void addRows(bool withEnterOnly = false) {
        QTest::addColumn<QString>("window");
        for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
            if (!withEnterOnly || it->enterDone)
                QTest::newRow(qPrintable(it.key())) << it.key();
    }

    // Opens the window of the current row as the user does, runs `steps` on it while it is
    // active, and closes it if the steps left it open.
    void onWindow(const std::function<void(QWidget*)>& steps) {
        QFETCH(QString, window);
        const Window& row = m_windows[window];
        // Set once the steps have run and the window was closed; the wait below watches it.
        bool ran = false;
        // The poll fires inside the event loop that a modal open() runs, because such an open()
        // returns only after its window closes.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* shown = row.find();
            // Not shown yet: the next tick tries again.
            if (!shown || !shown->isVisible())
                return;
            // Stopped first, because the steps spin the event loop and must not be entered a
            // second time.
            poll.stop();
            shown->activateWindow();
            // The steps run only on an active window, since their keys go to the focused widget.
            if (QTest::qWaitFor([shown] { return QApplication::activeWindow() == shown; }))
                steps(shown);
            else
                qWarning("the window never became active");
            // Closing ends a modal exec, so open() can return.
            if (shown->isVisible())
                shown->close();
            ran = true;
        });
        poll.start(20);
        row.open();
        // For a window that is not modal, open() returns at once, and this wait spins the loop
        // until the poll has run.
        QTRY_VERIFY2(ran, qPrintable(window + " never showed"));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_portal.start(), qPrintable(m_portal.error()));
        m_launcher = std::make_unique<test::DesktopLauncherStandIn>();
        QVERIFY(m_launcher->isReady());
        // Written before any main window is built in init.
        QVERIFY(registry::writeAppDataDir(m_data.path()));
        QVERIFY(registry::writeUseInstallDir(false));
        QVERIFY(QDir(m_data.path()).mkpath("Type1"));
        // A job file of 61440 bytes gives the local list a row for the properties and attachments
        // commands.
        QVERIFY(test::writeBytes(m_data.filePath("Type1/D_07240001_100210045101.wav"),
                                 QByteArray(61440, 'x')));
        describeWindows();
        // Messages the commands show on the way (nothing found, a report opened) are answered
        // with their default.
        m_messageAnswers = std::make_unique<QTimer>();
        connect(m_messageAnswers.get(), &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
        });
        m_messageAnswers->start(50);
    }

    void init() {
        m_form = std::make_unique<TfrmMainForm>(enterDataFolder().path);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form.reset();
        // Removed so that the custom report row's check cannot be met by a file an earlier case
        // left.
        QFile::remove(m_data.filePath(CustomReportFileName));
    }

    // Room for the whole title beside the window manager's icon and buttons (about eight lines of
    // its text).
    void titleIsWhole_data() { addRows(); }
    void titleIsWhole() {
        onWindow([](QWidget* window) {
            // Measured in a bold form of the window's font: the title's width plus eight line
            // heights. A 200 px title with 15 px lines needs a window at least 320 px wide.
            QFont bold = window->font();
            bold.setBold(true);
            const QFontMetrics title(bold);
            QVERIFY2(
                window->width() >=
                    title.horizontalAdvance(window->windowTitle()) + 8 * title.height(),
                qPrintable(
                    QString("%1 px for \"%2\"").arg(window->width()).arg(window->windowTitle())));
        });
    }

    void focusStartsOnTheFirstField_data() { addRows(); }
    void focusStartsOnTheFirstField() {
        QFETCH(QString, window);
        QString expected, focused;
        onWindow([&](QWidget* shown) {
            // Names are compared rather than pointers, so a failure shows which widget had the
            // focus.
            expected = nameOf(focusTarget(m_windows[window].firstField(shown)));
            focused = nameOf(QApplication::focusWidget());
        });
        QCOMPARE(focused, expected);
    }

    void enterAcceptsWithTheValuesShown_data() { addRows(true); }
    void enterAcceptsWithTheValuesShown() {
        QFETCH(QString, window);
        const Window& row = m_windows[window];
        QStringList before, after;
        bool done = false;
        onWindow([&](QWidget* shown) {
            if (row.fill)
                row.fill(shown);
            before = valuesOf(shown);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Gives the command up to ten seconds to finish.
            done = QTest::qWaitFor([&] { return row.enterDone(shown); }, 10000);
            // Read while still inside the callback. The dialog is only hidden, since a modal exec
            // cannot return before this callback does, so its widgets still exist.
            after = valuesOf(shown);
        });
        QVERIFY(done);
        // Same entries in the same order: Enter must leave every shown value as it was.
        QCOMPARE(after, before);
    }

    void escapeCloses_data() { addRows(); }
    void escapeCloses() {
        bool closed = false;
        onWindow([&](QWidget* shown) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Checked right after the key with no wait, so the close must happen while the key
            // press is handled.
            closed = !shown->isVisible();
        });
        QVERIFY(closed);
    }

    void tabFollowsTheLayout_data() { addRows(); }
    void tabFollowsTheLayout() {
        QStringList problems;
        onWindow([&](QWidget* shown) {
            // Tab order is checked on each page separately, since the fields of hidden pages are
            // left out.
            onEveryPage(shown,
                        [&](const QString& page) { problems << tabOrderProblems(shown, page); });
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The main window's menus: each opens by its own Alt+letter, and each item has a letter of
    // its own within its menu.
    void menusOpenByTheirOwnLetters() {
        // Alt+letter goes to the active window, so the main window must be active first.
        m_form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
        QStringList problems;
        for (QAction* title : m_form->menuBar()->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(title->text());
            QMap<QString, QString> owners;
            for (QAction* item : title->menu()->actions()) {
                if (item->isSeparator() || !item->isVisible())
                    continue;
                const QString letter = QKeySequence::mnemonic(item->text()).toString();
                if (letter.isEmpty())
                    problems
                        << QString("%1: \"%2\" has no mnemonic").arg(title->text(), item->text());
                else if (owners.contains(letter))
                    problems << QString("%1: \"%2\" and \"%3\" share %4")
                                    .arg(title->text(), owners[letter], item->text(), letter);
                // Written even on a clash, so a third item with the same letter is reported
                // against the second.
                owners[letter] = item->text();
            }
            // A title without a mnemonic still has its items checked; only opening the menu by key
            // is skipped.
            if (key.isEmpty()) {
                problems << QString("\"%1\" has no mnemonic").arg(title->text());
                continue;
            }
            QTest::keyClick(m_form.get(), key[0].key(), Qt::AltModifier);
            auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (opened != title->menu())
                problems << QString("%1 opens %2, not %3")
                                .arg(key.toString(), opened ? opened->title() : "nothing",
                                     title->text());
            // A second Escape closes any popup still up, so the next title starts from a closed
            // menu bar.
            if (opened)
                QTest::keyClick(opened, Qt::Key_Escape);
            if (QApplication::activePopupWidget())
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void everyNameHasItsOwnMnemonic_data() { addRows(); }
    void everyNameHasItsOwnMnemonic() {
        QStringList problems;
        onWindow([&](QWidget* shown) {
            // Tab texts are claimed on every page, so a tab's letter may not clash with a label or
            // button on any page. Labels on different pages may share a letter.
            onEveryPage(shown,
                        [&](const QString& page) { problems << mnemonicProblems(shown, page); });
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TestDialogKeys)
#include "test_dialog_keys.moc"
