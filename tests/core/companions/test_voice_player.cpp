// Playing a dictation: the places searched for the player, in order, with stand-in players
// that record how they were started; a configured player by full path or by name, and one that
// is not found; the copy in Voice (and the source when the copy fails); a player that cannot
// start is logged; Voice emptied at the end.
#include "core/companions/voice_player.h"
#include "local_job_fixture.h"
#include "support/file_mode.h"
#include "support/scripted_ui.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace pv;

namespace {

const QString Job = QStringLiteral("D~07240015_100210045107.wav");

// Really starts what the command names, as the desktop port does.
class LaunchingUi : public test::ScriptedUi {
public:
    bool launchProgram(const QString& program, const QStringList& arguments) override {
        test::ScriptedUi::launchProgram(program, arguments);
        return QProcess::startDetached(program, arguments);
    }
};

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestVoicePlayer : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocalJobFixture> m_job;
    std::unique_ptr<QTemporaryDir> m_places;
    QString m_record;

    QString place(const QString& relative) const { return m_places->filePath(relative); }

    // A player that writes its own path and its arguments, one a line.
    void standIn(const QString& path, bool executable = true) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + m_record.toLocal8Bit() +
                     ".tmp' && mv '" + m_record.toLocal8Bit() + ".tmp' '" + m_record.toLocal8Bit() +
                     "'\n");
        script.close();
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            mode |= QFile::ExeOwner;
        QVERIFY(script.setPermissions(mode));
    }

    PlayerPlaces places() const { return {QString(), place("program"), {place("path")}}; }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_job = std::make_unique<test::LocalJobFixture>();
        m_job->addJob(Job, true, "RIFF dictation");
        m_places = std::make_unique<QTemporaryDir>();
        m_record = place("record.txt");
        QVERIFY(QDir(place("")).mkpath("path"));
    }

    void search_data() {
        QTest::addColumn<QStringList>("players");
        QTest::addColumn<QString>("configured"); // a place of the test, or a bare name
        QTest::addColumn<QString>("started");
        QTest::newRow("configured player first")
            << QStringList{"mine/player", "program/parlevox-player"} << "mine/player"
            << "mine/player";
        QTest::newRow("configured player by name on the search path")
            << QStringList{"path/mpv", "program/parlevox-player"} << "mpv"
            << "path/mpv";
        QTest::newRow("parlevox-player beside the program before the search path")
            << QStringList{"path/parlevox-player", "program/parlevox-player"} << ""
            << "program/parlevox-player";
        QTest::newRow("parlevox-player on the search path")
            << QStringList{"path/parlevox-player"} << ""
            << "path/parlevox-player";
        QTest::newRow("other players are not looked for")
            << QStringList{"program/sounddeck", "path/vlc", "path/parlevox-player"} << ""
            << "path/parlevox-player";
    }
    void search() {
        QFETCH(QStringList, players);
        QFETCH(QString, configured);
        QFETCH(QString, started);
        for (const QString& player : players)
            standIn(place(player));
        PlayerPlaces where = places();
        where.configuredPlayer = configured.contains('/') ? place(configured) : configured;
        LaunchingUi ui;
        QStringList log;
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, where,
                      [&](const QString& line) { log << line; });
        const QString copy = QFileInfo(m_job->path("Voice/" + Job)).absoluteFilePath();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 10000);
        QCOMPARE(QString::fromLocal8Bit(read(m_record)).split('\n', Qt::SkipEmptyParts),
                 QStringList({place(started), copy}));
        QCOMPARE(read(copy), QByteArray("RIFF dictation"));
        QCOMPARE(fileMode(copy), 0600);
        QVERIFY(log.isEmpty());
    }

    // A file that cannot run is no player, nor is any other audio player; with none at all the
    // desktop opens the copy.
    void noPlayerOpensWithTheDesktop() {
        standIn(place("program/parlevox-player"), false);
        standIn(place("path/vlc"));
        test::ScriptedUi ui;
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, places(), {});
        QVERIFY(ui.launches.isEmpty());
        QCOMPARE(ui.opened, QStringList{QFileInfo(m_job->path("Voice/" + Job)).absoluteFilePath()});
        QCOMPARE(ui.openedWith, QList<DesktopHandler>{DesktopHandler::AudioPlayer});
    }

    // A configured player is the user's choice: when it names nothing that runs, no other
    // player stands in, and the message names the setting's value.
    void configuredPlayerNotFoundIsNamed() {
        standIn(place("program/parlevox-player"));
        PlayerPlaces where = places();
        where.configuredPlayer = "mpvx";
        test::ScriptedUi ui;
        QStringList log;
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, where,
                      [&](const QString& line) { log << line; });
        QVERIFY(ui.launches.isEmpty() && ui.opened.isEmpty());
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, QString("Parlevox"));
        QCOMPARE(ui.messages[0].icon, MessageIcon::Warning);
        QVERIFY2(ui.messages[0].text.startsWith(
                     "The voice player \"mpvx\" set in the settings was not found: "),
                 qPrintable(ui.messages[0].text));
        QCOMPARE(log, ui.messageTexts());
    }

    // The copy replaces an older one; when it cannot be made, the job's own file is played.
    void copyAndItsFailure() {
        m_job->write("Voice/" + Job, "older copy");
        test::ScriptedUi ui;
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, places(), {});
        QCOMPARE(read(m_job->path("Voice/" + Job)), QByteArray("RIFF dictation"));

        QVERIFY(QDir(m_job->path("Voice")).removeRecursively());
        m_job->write("Voice", "a file where the folder belongs");
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, places(), {});
        QCOMPARE(ui.opened.last(), QFileInfo(m_job->path("Type1/" + Job)).absoluteFilePath());
    }

    void playerThatCannotStartIsLogged() {
        QFile broken(place("program/parlevox-player"));
        QVERIFY(QDir().mkpath(place("program")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("#!/nonexistent/interpreter\n");
        broken.close();
        QVERIFY(broken.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        LaunchingUi ui;
        QStringList log;
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, places(),
                      [&](const QString& line) { log << line; });
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].contains(place("program/parlevox-player")), qPrintable(log[0]));
    }

    void withoutSelectionNothingPlays() {
        m_job->list.setAllSelected(false);
        test::ScriptedUi ui;
        PlayVoiceFile(m_job->data.path(), m_job->list, ui, places(), {});
        QVERIFY(ui.launches.isEmpty() && ui.opened.isEmpty());
        QCOMPARE(ui.messageTexts(), QStringList{"No jobs have been selected."});
        QCOMPARE(ui.messages[0].title, QString("Parlevox"));
        QCOMPARE(ui.messages[0].icon, MessageIcon::Information);
    }

    void clearVoiceCopiesDeletesFilesOnly() {
        m_job->write("Voice/a.wav");
        m_job->write("Voice/.hidden");
        QVERIFY(QDir(m_job->path("Voice")).mkdir("folder"));
        ClearVoiceCopies(m_job->data.path());
        QCOMPARE(QDir(m_job->path("Voice"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"folder"});
    }
};

QTEST_GUILESS_MAIN(TestVoicePlayer)
#include "test_voice_player.moc"
