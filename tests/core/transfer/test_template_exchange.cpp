// Sharing templates and name lists through the server's templates folder, against a real
// server: what is offered, downloads that replace, deletes, uploads that arrive whole, and the
// message alone when there is no connection.

#include "core/ftp/ftp_facade.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/jobs/remote_listing.h"
#include "core/settings/data_folder.h"
#include "core/settings/template_folder.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/template_exchange.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using namespace pv::test;

namespace {

// Each template entry point shows this text when there is no session;
// withoutConnectionOnlyTheMessage expects it exactly four times, once for each of its four calls.
const QString NotConnected =
    QStringLiteral("You must be connected to the FTP site in order to use this function.");

// A data folder and a session whose listings go through the program's own listing handlers.
struct ExchangeRig {
    // C++ initialises members in declaration order, and several initialisers below use members
    // declared above them (listing uses settings, permissions and ui; facade calls handlers(),
    // which reaches listing; context uses almost everything), so new members must go where their
    // dependencies already exist.
    QTemporaryDir data;
    ScriptedUi ui;
    Settings settings;
    CancelFlags cancelFlags;
    Permissions permissions;
    ServerAttachmentList attachments;
    JobList serverList{serverColumnCaptions()};
    JobList localList{localColumnCaptions()};
    // Receives the names the listing offers as templates; listServerTemplates fills it, and the
    // tests sort it before comparing because the server's listing order is not fixed.
    QStringList offered;
    RemoteListing listing{settings, permissions.list, {serverList, attachments, offered}, ui, {}};
    LocalStore localStore{data.path(), settings, permissions.list, localList, ui, 9, {}};
    FtpFacade facade{settings, ui, serverList, handlers()};
    // The one object every template_exchange call takes: data folder, settings, scripted screen,
    // FTP session, cancel flags and the lists.
    ConnectionContext context{data.path(), settings,    ui,         facade,     cancelFlags,
                              permissions, attachments, serverList, localStore, {}};

    // The local subfolders exist before any test writes into Templates, and the short response
    // timeout keeps a server that stops answering from holding a test long;
    // serverStopsMidListUpload lowers it to 2 after logon.
    ExchangeRig() {
        createLocalFolders(data.path());
        settings.ResponseTimeout = 5;
    }

    // Routes the facade's three listing callbacks into the RemoteListing above. The lambdas
    // capture this, so the rig has to stay where it was built: a copy would keep calling into the
    // original.
    FtpFacadeHandlers handlers() {
        FtpFacadeHandlers h;
        h.dirList = [this](const QString& folder, const FtpListEntry& entry) {
            return listing.ipsFTPS1DirList(folder, entry);
        };
        h.fileFound = [this](const QString& folder, const FtpFileEntry& entry) {
            return listing.WinInetFileFound(folder, entry);
        };
        h.listingEnded = [this](const QString& folder) { return listing.listingEnded(folder); };
        return h;
    }

    // Path inside the temporary data folder, for example local("Templates/Consult.docx").
    QString local(const QString& relative) const { return data.filePath(relative); }
};

// Files only, hidden ones included and sorted by name, so an upload that leaves a temporary name
// behind shows up in the comparison.
QStringList serverFiles(const FtpServerFixture& server) {
    return QDir(server.root() + QStringLiteral("/templates"))
        .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TemplateExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Without FtpLogon every call returns false. The merge callback fails the test if it is ever
    // reached, which shows that the download stops before anything is fetched. The progress window
    // is never shown and never names a file.
    void withoutConnectionOnlyTheMessage() {
        ExchangeRig rig;
        QVERIFY(!listServerTemplates(rig.context, rig.offered));
        QVERIFY(!requireConnection(rig.context));
        QVERIFY(!uploadSharedList(rig.context, sharedPhysicianList()));
        QVERIFY(!downloadSharedList(rig.context, sharedAccountList(), [](const QString&) {
            QTest::qFail("merged without a connection", __FILE__, __LINE__);
            return ListMerge{true, 0};
        }));
        QCOMPARE(rig.ui.messageTexts(), QStringList(4, NotConnected));
        QVERIFY(!rig.ui.progressVisible && rig.ui.progressFileNames.isEmpty());
    }

    // The same scenario runs over plain FTP and explicit TLS; the mode travels as an int and is
    // cast back with FtpServerMode(mode).
    void templates_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("plain") << int(FtpServerMode::Plain);
        QTest::newRow("explicit TLS") << int(FtpServerMode::Explicit);
    }

    // Documents are offered, the two lists and other files are not; a download replaces the
    // local template; a delete removes the server's; an upload arrives under its name.
    void templates() {
        // Two documents, a plain text file and the physician list are put on the server, so the
        // offer can be seen to keep only the first two.
        QFETCH(int, mode);
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode(mode)), qPrintable(server.error()));
        const QString folder = server.root() + QStringLiteral("/templates");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + "/Consult.docx", "server consult"));
        QVERIFY(writeBytes(folder + "/Old.doc", "old"));
        QVERIFY(writeBytes(folder + "/notes.txt", "text"));
        QVERIFY(writeBytes(folder + "/DocList.txt", "Ann Lee\r\n"));
        ExchangeRig rig;
        server.applyTo(rig.settings);
        QVERIFY(rig.facade.FtpLogon());

        QVERIFY(listServerTemplates(rig.context, rig.offered));
        rig.offered.sort();
        QCOMPARE(rig.offered, QStringList({"Consult.docx", "Old.doc"}));

        QVERIFY(writeBytes(rig.local("Templates/Consult.docx"), "local consult"));
        // No to the replace question returns false and leaves the local bytes as they were; the
        // Yes that follows replaces them with the server's.
        rig.ui.answers = {No};
        QVERIFY(!downloadServerTemplate(rig.context, "Consult.docx"));
        QCOMPARE(readBytes(rig.local("Templates/Consult.docx")), QByteArray("local consult"));
        rig.ui.answers = {Yes};
        QVERIFY(downloadServerTemplate(rig.context, "Consult.docx"));
        QCOMPARE(readBytes(rig.local("Templates/Consult.docx")), QByteArray("server consult"));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Consult.docx was downloaded."));
        // A single template reports itself as file 1 of 1, and the progress window is hidden again
        // once the download ends.
        QCOMPARE(rig.ui.progressFileNames.last(), QStringLiteral("FileName:  Consult.docx"));
        QCOMPARE(rig.ui.progressFileNumbers.last(), QStringLiteral("Transferring File:  1 of 1"));
        QVERIFY(!rig.ui.progressVisible);

        rig.ui.answers = {Yes};
        // A name the server does not have fails under the title Error Downloading; the text is the
        // prefix joined directly to the name.
        QVERIFY(!downloadServerTemplate(rig.context, "Gone.docx"));
        QCOMPARE(rig.ui.messages.last().title, QStringLiteral("Error Downloading"));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Unable to downloadGone.docx"));

        rig.ui.answers = {Yes};
        // The second delete of Old.doc fails because the first one removed it; an empty name only
        // gets the no-selection message.
        QVERIFY(deleteServerTemplate(rig.context, "Old.doc"));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Template was deleted."));
        rig.ui.answers = {Yes};
        QVERIFY(!deleteServerTemplate(rig.context, "Old.doc"));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Unable to delete template."));
        QVERIFY(!deleteServerTemplate(rig.context, ""));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("No files have been selected."));

        QVERIFY(writeBytes(rig.local("Templates/Mine.docx"), "mine"));
        rig.ui.answers = {Yes};
        QVERIFY(uploadTemplate(rig.context, "Mine.docx"));
        // The confirmation is the second-last message and the result, under Export Templates, is
        // the last; the text is compared exactly as the code produces it.
        QCOMPARE(rig.ui.messages.at(rig.ui.messages.size() - 2).text,
                 QStringLiteral("Do you wish to upload \"Mine.docx for others to share?"));
        QCOMPARE(rig.ui.messages.last().title, QStringLiteral("Export Templates"));
        QCOMPARE(readBytes(folder + "/Mine.docx"), QByteArray("mine"));
        // After the upload, Old.doc is gone and Mine.docx has been added, and no other name is
        // left in the folder.
        QCOMPARE(serverFiles(server),
                 QStringList({"Consult.docx", "DocList.txt", "Mine.docx", "notes.txt"}));
    }

    // A name a server lists that a Windows peer could not store, or that leads elsewhere, is
    // refused before anything is written.
    void unsafeNamesRefused() {
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode::Plain), qPrintable(server.error()));
        ExchangeRig rig;
        server.applyTo(rig.settings);
        QVERIFY(rig.facade.FtpLogon());
        // A parent-directory step, a drive-style colon and a leading dash: each is refused with
        // the text templateNameProblem gives for that name.
        for (const QString& name :
             {QString("../x.docx"), QString("a:b.docx"), QString("-rf.docx")}) {
            rig.ui.answers = {Yes};
            QVERIFY(!downloadServerTemplate(rig.context, name));
            QCOMPARE(rig.ui.messages.last().text, templateNameProblem(name));
        }
        // Nothing reached the local Templates folder for any of the three names.
        QCOMPARE(QDir(templatesFolder(rig.data.path())).entryList(QDir::Files), QStringList());
    }

    // A missing folder is made; one holding only the two lists offers nothing.
    void noTemplatesFound() {
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode::Explicit), qPrintable(server.error()));
        ExchangeRig rig;
        server.applyTo(rig.settings);
        QVERIFY(rig.facade.FtpLogon());
        // With no templates folder on the server the first listing offers nothing and returns
        // false, yet leaves the folder created.
        QVERIFY(!listServerTemplates(rig.context, rig.offered));
        QVERIFY(QFileInfo(server.root() + "/templates").isDir());
        QVERIFY(writeBytes(server.root() + "/templates/DocList.txt", "A\r\n"));
        QVERIFY(writeBytes(server.root() + "/templates/AcctList.txt", "B\r\n"));
        // A folder holding only DocList.txt and AcctList.txt still offers nothing and says so
        // under Import Templates.
        QVERIFY(!listServerTemplates(rig.context, rig.offered));
        QCOMPARE(rig.ui.messages.last().title, QStringLiteral("Import Templates"));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("No templates were found."));
    }

    void lists() {
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode::Explicit), qPrintable(server.error()));
        ExchangeRig rig;
        server.applyTo(rig.settings);
        QVERIFY(rig.facade.FtpLogon());
        const SharedList& physicians = sharedPhysicianList();

        // Never saved: no file, so the upload fails.
        rig.ui.answers = {Yes};
        // No local DocList.txt has been saved yet, so there is nothing to send.
        QVERIFY(!uploadSharedList(rig.context, physicians));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Unable to upload physician list."));

        QVERIFY(writeBytes(rig.local("DocList.txt"), "Ann Lee\r\nBob Roy\r\n"));
        rig.ui.answers = {Yes};
        QVERIFY(uploadSharedList(rig.context, physicians));
        QCOMPARE(rig.ui.messages.last().text,
                 QStringLiteral("Physician list successfully uploaded."));
        // The CRLF line endings arrive unchanged, byte for byte.
        QCOMPARE(readBytes(server.root() + "/templates/DocList.txt"),
                 QByteArray("Ann Lee\r\nBob Roy\r\n"));
        QCOMPARE(rig.ui.progressFileNames.last(), QStringLiteral("FileName:  (Physician List)"));

        QString handed;
        rig.ui.answers = {Yes};
        // The download hands the merge the path of a temporary copy, DocList.tmp in the data
        // folder, and deletes that copy afterwards whether or not the merge used it.
        QVERIFY(downloadSharedList(rig.context, physicians, [&](const QString& copy) {
            handed = copy;
            return ListMerge{readBytes(copy) == "Ann Lee\r\nBob Roy\r\n", 0};
        }));
        QCOMPARE(handed, rig.local("DocList.tmp"));
        QVERIFY(!QFile::exists(handed));
        QCOMPARE(rig.ui.messages.last().text,
                 QStringLiteral("Physician list successfully downloaded."));

        // Lines the merge left out are counted, to the user and in the log.
        QStringList logged;
        rig.context.log = [&](const QString& line) { logged << line; };
        rig.ui.answers = {Yes};
        // ListMerge{true, 2} counts as a success with two skipped lines; the count is appended to
        // the success text and logged once through context.log.
        QVERIFY(downloadSharedList(rig.context, physicians, [](const QString&) {
            return ListMerge{true, 2};
        }));
        const QString skipped = "2 lines of the server's DocList.txt could not be taken as names "
                                "(a control character, more than 255 characters or a character "
                                "outside Windows-1252) and were left out.";
        QCOMPARE(rig.ui.messages.last().text,
                 "Physician list successfully downloaded.  " + skipped);
        QCOMPARE(logged, QStringList{skipped});

        // A copy the merge refuses is reported as a failed download; so is a missing one.
        rig.ui.answers = {Yes};
        // A default ListMerge counts as a refused merge and gives the failure message.
        QVERIFY(!downloadSharedList(rig.context, physicians,
                                    [](const QString&) { return ListMerge{}; }));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Unable to download physician list."));
        rig.ui.answers = {Yes};
        // The server holds no AcctList.txt, so the accounts download fails before any merge and
        // leaves no AcctList.tmp behind.
        QVERIFY(!downloadSharedList(rig.context, sharedAccountList(), [](const QString&) {
            return ListMerge{true, 0};
        }));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Unable to download accounts list."));
        QVERIFY(!QFile::exists(rig.local("AcctList.tmp")));
    }

    // The server stops in the middle of a list upload: no half list under its name.
    void serverStopsMidListUpload() {
        FtpServerFixture slow;
        FtpServerOptions throttled;
        // At 64 KiB a second the 1 MiB list needs about sixteen seconds, which leaves room to stop
        // the server while bytes are still moving.
        throttled.throttleBytesPerSecond = 64 * 1024;
        QVERIFY2(slow.start(FtpServerMode::Plain, throttled), qPrintable(slow.error()));
        ExchangeRig rig;
        slow.applyTo(rig.settings);
        QVERIFY(rig.facade.FtpLogon());
        rig.settings.ResponseTimeout = 2;
        const QString root = slow.root();
        QVERIFY(writeBytes(rig.local("AcctList.txt"), randomBytes(1024 * 1024)));
        // Stops the server once more than three progress updates have arrived; port() reads 0
        // after stop(), which keeps this from running twice.
        rig.ui.onProcessEvents = [&] {
            if (slow.port() != 0 && rig.ui.progressBytes.size() > 3)
                slow.stop();
        };
        rig.ui.answers = {Yes};
        QVERIFY(!uploadSharedList(rig.context, sharedAccountList()));
        QCOMPARE(slow.port(), 0);
        // The server is gone, so no partial list stands under AcctList.txt.
        QVERIFY(!QFile::exists(root + "/templates/AcctList.txt"));
        QCOMPARE(rig.ui.messages.last().text, QStringLiteral("Unable to upload accounts list."));
    }
};

QTEST_GUILESS_MAIN(TemplateExchangeTest)
#include "test_template_exchange.moc"
