// The settings dialog opened from the real main window, by the Settings command and by the
// new-document dialog's Edit List buttons: the same steps follow it either way, and the window
// shows what the dialog saved even when the dialog was then cancelled.

#include "core/settings/registry.h"
#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/documents/new_doc_form.h"
#include "gui/settings/name_list_tab.h"
#include "gui/settings/settings_form.h"
#include "support/file_bytes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace pv;

namespace {

// Runs `steps` once on the first modal dialog of this kind that shows.
template <typename Dialog> void whenShown(QObject* owner, std::function<void(Dialog&)> steps) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, steps] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        steps(*dialog);
    });
    poll->start(20);
}

// Types into a field of the settings dialog as the user does: its tab, the field, the keys.
void typeInto(TfrmSettings& dialog, QLineEdit* field, const QString& text) {
    dialog.focusField(field);
    field->selectAll();
    QTest::keyClicks(field, text);
}

QString connectToolTip(TfrmMainForm& form) {
    for (const QAction* action : form.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Connect"))
            return action->toolTip();
    return {};
}

} // namespace

class TestMainWindowSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(registry::writeAppDataDir(m_data.path()));
        QVERIFY(registry::writeUseInstallDir(false));
        QVERIFY(QDir(m_data.path()).mkpath("Type1"));
        QVERIFY(test::writeBytes(m_data.filePath("Type1/N_07240001_100210045101.wav"),
                                 QByteArray(61440, 'x')));
    }

    // A wider job-type range typed in the dialog the new-document dialog opened makes its
    // folders and rescans the local store, as after the Settings command.
    void editListRunsTheStepsAfterTheDialog() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QCOMPARE(form.localList().count(), 1);
        form.localView()->selectAll();
        bool edited = false;
        whenShown<TfrmNewDoc>(&form, [&](TfrmNewDoc& newDoc) {
            whenShown<TfrmSettings>(&form, [&](TfrmSettings& settings) {
                QCOMPARE(settings.PageControl1->currentWidget(),
                         static_cast<QWidget*>(settings.tabAccounts));
                typeInto(settings, settings.edtJobRange, "1-12");
                QTest::keyClick(settings.edtJobRange, Qt::Key_Return);
                edited = !settings.isVisible();
            });
            newDoc.findChild<QPushButton*>("bbtnEditAccts")->click();
            newDoc.reject();
        });

        form.findChild<QAction*>("mnuProperties")->trigger();

        QVERIFY(edited);
        QCOMPARE(form.settings().UserType, QStringLiteral("1-12"));
        for (const char* folder : {"Type10", "Type11", "Type12"})
            QVERIFY2(QFileInfo(m_data.filePath(folder)).isDir(), folder);
        QCOMPARE(form.jobTypeFolderCount(), 12);
        QCOMPARE(form.localList().count(), 1);
    }

    // OK saves, the data folder move is declined (the dialog stays), then Cancel: the window
    // shows the saved host and column names.
    void savedSettingsShowAfterADeclinedMoveAndCancel() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QTemporaryDir elsewhere;
        QStringList questions;
        whenShown<TfrmSettings>(&form, [&](TfrmSettings& settings) {
            typeInto(settings, settings.edtHost, "ftp.changed.example");
            typeInto(settings, settings.edtMiscFld1, "Ward");
            settings.edtAppData->setText(elsewhere.path());
            whenShown<QMessageBox>(&form, [&](QMessageBox& box) {
                questions << box.text();
                box.button(QMessageBox::No)->click();
            });
            QTest::keyClick(settings.edtMiscFld1, Qt::Key_Return);
            QVERIFY(settings.isVisible());
            QTest::keyClick(settings.edtMiscFld1, Qt::Key_Escape);
        });

        form.findChild<QAction*>("mnuSettings")->trigger();

        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().endsWith("Do you with to proceed?"));
        QCOMPARE(form.settings().MiscField1, QStringLiteral("Ward"));
        QCOMPARE(form.localView()->model()->headerData(ColMiscField1, Qt::Horizontal).toString(),
                 QStringLiteral("Ward"));
        QCOMPARE(connectToolTip(form), QStringLiteral("Connect to ftp.changed.example"));
        QCOMPARE(form.dataFolder(), enterDataFolder().path);
    }
};

QTEST_MAIN(TestMainWindowSettings)
#include "test_main_window_settings.moc"
