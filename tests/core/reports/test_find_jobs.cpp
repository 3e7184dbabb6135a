// Find and Find Next over the local list with a scripted user: the questions, the answers, the
// walk of Find Next, the count at the end and the row selected afterwards.

#include "core/reports/find_jobs.h"
#include "report_rows.h"

#include <QTest>

using namespace pv;
using namespace pv::test;

namespace {

// Row 1's name holds "alpha" and so does its account; row 3 holds it in three columns (each job
// is reported once); row 4 holds text with "%", quotes and regex characters.
void fillList(JobList& list) {
    // Rows 0 and 2 hold "General" in the first header column, which findNextWalksDown searches
    // for. Row 3 has "Dr. Alphonse" as its dictator, "alphabet" in the first header column and
    // "ALP" in the thirteenth.
    std::vector<JobRow> rows;
    rows.push_back(localRow({"N_00000001_1002100000 01.wav", "New"}, "", {"General"}));
    rows.push_back(localRow({"D_ALPHA_0002_10021000000.wav", "Downloaded"}, "", {"Alpha Care"}));
    rows.push_back(localRow({"D_00000003_1002100000 01.wav", "Downloaded"}, "", {"General"}));
    rows.push_back(localRow({"D_00000004_1002100000 01.wav", "Downloaded", "", "", "Dr. Alphonse"},
                            "", {"alphabet", "", "", "", "", "", "", "", "", "", "", "", "ALP"}));
    rows.push_back(
        localRow({"A_00000005_1002100000 01.wav", "Attachment"}, "", {"100% \"sure\" (a.c)"}));
    list.setRows(std::move(rows));
}

// The question asked when the word is in the job's file name. Note the two spaces before "Do".
QString foundInName(const QString& name) {
    return "Item \"" + name + "\" found.  Do you wish to continue search?";
}

// The question asked when the word is in some other column: that column's whole text, then the
// job's file name.
QString foundInColumn(const QString& text, const QString& name) {
    return "Item \"" + text + "\" found in record \"" + name +
           "\".  Do you wish to continue search?";
}

// The selection is copied into a QList<int> so QCOMPARE can check it against the QList<int> test
// data.
QList<int> selectedRows(const JobList& list) {
    QList<int> rows;
    for (const int row : list.selectedRows())
        rows << row;
    return rows;
}

// Records only the rows the find code asks to have shown; every other list notification is
// ignored.
struct ScrollWatcher : JobListObserver {
    QList<int> shown;
    void jobListReset() override {}
    void jobRowsInserted(int, int) override {}
    void jobRowsRemoved(int, int) override {}
    void jobRowChanged(int) override {}
    void jobSelectionChanged() override {}
    void jobHeaderChanged() override {}
    void jobRowToBeShown(int row) override { shown << row; }
};

} // namespace

class TestFindJobs : public QObject {
    Q_OBJECT

    JobList m_list{localColumnCaptions()};
    Settings m_settings;
    ScriptedUi m_ui;
    FindState m_state;

    // newSearch true is Find, which asks for the word first. False is Find Next, which reuses
    // m_state.word and asks only when it is empty.
    void find(bool newSearch) { FindJobs(newSearch, m_state, m_list, m_settings, m_ui); }

private slots:
    // Runs before each test function. It refills the rows and resets the scripted UI and find
    // state, so answers, messages and matches do not carry over between tests.
    void init() {
        fillList(m_list);
        m_ui = ScriptedUi();
        m_state = FindState();
    }

    void find_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<MessageButton>>("answers");
        QTest::addColumn<QStringList>("messages"); // after the input box
        QTest::addColumn<QList<int>>("selected");
        const QString row1 = "D_ALPHA_0002_10021000000.wav";
        const QString row3 = "D_00000004_1002100000 01.wav";
        // Four Yes answers are more than any row below uses, so no search runs out of scripted
        // answers.
        const QList<MessageButton> allYes{Yes, Yes, Yes, Yes};
        // "alp" matches without regard to case. Row 1 is found by its name (ALPHA), and row 3 by
        // its dictator column before its header columns, and only once. The count is 2, and row 3
        // is selected at the end.
        QTest::newRow("each job once, by its name or first matching column; the last match "
                      "comes back")
            << "alp" << allYes
            << QStringList{foundInName(row1), foundInColumn("Dr. Alphonse", row3),
                           "2 records found."}
            << QList<int>{3};
        // Answering No ends the search on row 3 with no count message.
        QTest::newRow("No stops at the match with the row selected")
            << "ALP" << QList<MessageButton>{Yes, No}
            << QStringList{foundInName(row1), foundInColumn("Dr. Alphonse", row3)} << QList<int>{3};
        QTest::newRow("regex and format characters are plain text")
            << "% \"sure\" (a.c" << allYes
            << QStringList{foundInColumn("100% \"sure\" (a.c)", "A_00000005_1002100000 01.wav"),
                           "1 records found."}
            << QList<int>{4};
        // "a.p" would match "alp" if the dot were a wildcard. As plain text it matches nothing, so
        // the count is 0 and nothing is selected.
        QTest::newRow("a dot is no wildcard")
            << "a.p" << allYes << QStringList{"0 records found."} << QList<int>{};
    }

    void find() {
        QFETCH(QString, word);
        QFETCH(QList<MessageButton>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, selected);
        // Row 2 is selected beforehand, and none of the expected selections include it, so the
        // search replaces any earlier selection rather than adding to it.
        m_list.setSelected(2, true);
        m_ui.textAnswers = {word};
        m_ui.answers.assign(answers.begin(), answers.end());
        find(true);
        // The first message is always the input prompt. The rest are the questions and the count,
        // compared separately.
        QCOMPARE(m_ui.messages.value(0).title, QString("Search Criteria"));
        QCOMPARE(m_ui.messages.value(0).text, QString("Enter search word."));
        QCOMPARE(m_ui.messageTexts().mid(1), messages);
        for (const RecordedMessage& message : m_ui.messages.mid(1)) {
            QCOMPARE(message.title, QString("Parlevox"));
            QCOMPARE(message.icon, MessageIcon::Information);
            // Questions (text ending "search?") offer Yes and No; the final count offers only Ok.
            QCOMPARE(message.buttons,
                     message.text.endsWith("search?") ? Yes | No : MessageButtons(Ok));
        }
        QCOMPARE(selectedRows(m_list), selected);
        if (!selected.isEmpty())
            QCOMPARE(m_ui.statusPanels.value(0), QString("1 job(s) selected (5 Total)"));
    }

    // Find Next stops at each match without asking, counts across the steps, and at the end
    // reports the count and goes back to the row it started after.
    void findNextWalksDown() {
        // "general" is in rows 0 and 2. Answering No stops at row 0 with that row shown.
        ScrollWatcher watcher;
        m_list.addObserver(&watcher);
        m_ui.textAnswers = {"general"};
        m_ui.answers = {No};
        find(true);
        QCOMPARE(selectedRows(m_list), QList<int>{0});

        // The step moves to row 2 and the count reaches 2, counting row 0 from the Find and row 2
        // from this step.
        find(false);
        QCOMPARE(selectedRows(m_list), QList<int>{2});
        QCOMPARE(m_state.matches, 2);
        // Nothing matches below row 2: the count of 2 is reported, the counter goes back to 0, and
        // row 2 is selected and shown again, giving the shown rows 0, 2, 2.
        find(false);
        QCOMPARE(m_ui.messageTexts().last(), QString("2 records found."));
        QCOMPARE(selectedRows(m_list), QList<int>{2});
        QCOMPARE(m_state.matches, 0);
        QCOMPARE(watcher.shown, (QList<int>{0, 2, 2}));
        m_list.removeObserver(&watcher);

        find(false); // from row 2 again: nothing below, nothing counted
        QCOMPARE(m_ui.messageTexts().last(), QString("0 records found."));
        QVERIFY(selectedRows(m_list).isEmpty());
    }

    // With no stored word, Find Next asks for one, keeps it in the state and finds row 4, whose
    // status is "Attachment" (case ignored). No question follows the prompt.
    void findNextWithoutAWordAsksForOne() {
        m_ui.textAnswers = {"attachment"};
        find(false);
        QCOMPARE(m_ui.messageTexts(), QStringList{"Enter search word."});
        QCOMPARE(selectedRows(m_list), QList<int>{4});
        QCOMPARE(m_state.word, QString("attachment"));
    }

    // Cancelling gives no value, while accepting an empty box gives an empty string. The find code
    // must treat both the same.
    void cancelledOrEmptyInput_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }

    // A stored word and a selected row are set first. Either answer must clear both and show
    // nothing after the prompt.
    void cancelledOrEmptyInput() {
        QFETCH(std::optional<QString>, answer);
        m_state.word = "general";
        m_list.setSelected(1, true);
        m_ui.textAnswers = {answer};
        find(true);
        QCOMPARE(m_ui.messageTexts(), QStringList{"Enter search word."});
        QVERIFY(selectedRows(m_list).isEmpty());
        QVERIFY(m_state.word.isEmpty());
    }

    // With no rows, the search goes straight to a count of zero.
    void emptyList() {
        m_list.clear();
        m_ui.textAnswers = {"x"};
        find(true);
        QCOMPARE(m_ui.messageTexts(), (QStringList{"Enter search word.", "0 records found."}));
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestFindJobs)
#include "test_find_jobs.moc"
