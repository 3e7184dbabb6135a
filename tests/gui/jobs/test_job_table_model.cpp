/*
 * Drives a JobList through its change routines and checks that a JobTableModel built over it
 * passes each change on with the matching Qt model signals. It also checks that the model serves
 * the list's images, alignment and sort arrows, and that JobSelectionSync keeps a
 * QItemSelectionModel and the list's selection flags in step in both directions. Each test fills a
 * list, then wraps a model around it, and changes rows only through the list. The screenshot test
 * saves a picture of a tree view over the model and a sheet of every status and state image.
 */
#include "core/ui/job_columns.h"
#include "gui/jobs/job_images.h"
#include "gui/jobs/job_selection_sync.h"
#include "gui/jobs/job_table_model.h"
#include "support/gui/screenshot.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

using namespace pv;

namespace {

// Fills all ten column texts, with the name, size and small and state images chosen by the caller;
// name.mid(2, 8) takes the eight characters after the two-character prefix, so "N 07240015_..."
// gives "07240015".
JobRow makeRow(const QString& name, const QString& size, int smallImage = NoImage,
               int stateImage = NoImage) {
    JobRow row;
    row.texts = QStringList{name,  "New", name.mid(2, 8), "type3",   "Dr Lee",
                            "Kim", "07",  size,           "1.20min", "3/1/2024 10:00:00 AM"};
    row.smallImage = smallImage;
    row.stateImage = stateImage;
    return row;
}

// Six rows with six different sizes, so a sort by size has one result; row 1 carries both a small
// image and a state image, which showsImagesAndAlignment reads back.
std::vector<JobRow> sampleRows() {
    return {
        makeRow("N 07240015_100210045107.wav", "72KB", NewImage),
        makeRow("N~07240016_100210045107.wav", "1200KB", StatNewImage, OneAttachmentImage),
        makeRow("D 07240017_100210045107.dss", "15KB", DownloadedImage, SeveralAttachmentsImage),
        makeRow("L 07240018_100210045107.wav", "480KB", LockedImage),
        makeRow("M 07240019_100210045107.wav", "96KB", LaterStageImage, MarkedForQaImage),
        makeRow("E 07240020_100210045107.wav", "64KB", LaterStageImage, SignedImage)};
}

// Compares pixels by turning both sides into QImage, which has an equality operator.
bool sameImage(const QVariant& decoration, const QPixmap& expected) {
    return decoration.value<QPixmap>().toImage() == expected.toImage();
}

} // namespace

class TestJobTableModel : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so nothing touches the user's real
    // directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void followsTheListsChanges() {
        JobList list(serverColumnCaptions());
        JobTableModel model(list);
        // Held in a unique_ptr so it can be destroyed before the removal step.
        auto tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // Replacing all rows is announced as one model reset, not as an insertion.
        list.setRows(sampleRows());
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.columnCount(), 10);

        // Views must see the old row count until the insertion is announced as done.
        int countBeforeInsert = -1;
        // The lambda reads the count while the insertion is still being announced; 6 shows the new
        // row is not yet visible.
        connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [&] { countBeforeInsert = model.rowCount(); });
        list.appendRow(makeRow("N 07240021_100210045107.wav", "10KB"));
        QCOMPARE(countBeforeInsert, 6);
        QCOMPARE(inserted.size(), 1);
        // Argument 1 of rowsInserted is the first new row, so 6 is the index the appended row
        // gets.
        QCOMPARE(inserted[0][1].toInt(), 6);
        QCOMPARE(model.index(6, ColFileName).data().toString(),
                 QString("N 07240021_100210045107.wav"));

        // The list tells of a removal after the fact, so the rows being removed can no longer
        // be read while the removal is announced; the tester would read them.
        tester.reset();
        int countBeforeRemove = -1;
        // Seven rows are expected here: the six sample rows plus the one just appended.
        connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [&] { countBeforeRemove = model.rowCount(); });
        // Removing row 2 shifts the later rows up by one, leaving six.
        list.removeRow(2);
        QCOMPARE(countBeforeRemove, 7);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 2);
        QCOMPARE(model.rowCount(), 6);

        // One cell's change gives one dataChanged whose top-left and bottom-right indexes are both
        // on row 3.
        list.setText(3, ColStatus, "Marked for QA");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 3);
        QCOMPARE(changed[0][1].toModelIndex().row(), 3);
        QCOMPARE(model.index(3, ColStatus).data().toString(), QString("Marked for QA"));

        // Clearing the list is a second reset, not a removal.
        list.clear();
        QCOMPARE(resets.size(), 2);
        QCOMPARE(model.rowCount(), 0);
    }

    void showsImagesAndAlignment() {
        JobList list(serverColumnCaptions());
        list.setRows(sampleRows());
        JobTableModel model(list);
        // The small image and the state image come as one decoration in the file name column; the
        // status column of the same row has none.
        QVERIFY(sameImage(model.index(1, ColFileName).data(Qt::DecorationRole),
                          jobRowDecoration(StatNewImage, OneAttachmentImage)));
        QVERIFY(!model.index(1, ColStatus).data(Qt::DecorationRole).isValid());
        for (int column : {int(ColSize), int(ColLength)})
            QCOMPARE(model.index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(model.index(0, ColType).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignLeft | Qt::AlignVCenter);
    }

    void imagesAreDistinct() {
        // Works for both statusImage and stateImage: every index below count must give a non-null
        // image unlike all earlier ones, while count itself and NoImage must give null pixmaps, so
        // each set ends exactly at its count.
        auto checkSet = [](auto image, int count) {
            QList<QImage> seen;
            for (int index = 0; index < count; ++index) {
                const QImage drawn = image(index).toImage();
                QVERIFY2(!drawn.isNull(), qPrintable(QString("image %1").arg(index)));
                QVERIFY2(!seen.contains(drawn), qPrintable(QString("image %1").arg(index)));
                seen << drawn;
            }
            QVERIFY(image(count).isNull());
            QVERIFY(image(NoImage).isNull());
        };
        checkSet(statusImage, StatusImageCount);
        checkSet(stateImage, StateImageCount);
    }

    void headerArrowFollowsTheSort() {
        JobList list(serverColumnCaptions());
        list.setRows(sampleRows());
        JobTableModel model(list);
        QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);
        // chopped(2) drops "KB" before the number is compared, so 15 < 72 < 1200; compared as
        // text, "1200KB" would come before "15KB".
        auto bySize = [](const JobRow& a, const JobRow& b) {
            return a.texts[ColSize].chopped(2).toInt() < b.texts[ColSize].chopped(2).toInt();
        };

        // Ascending puts the smallest size, 15KB, first; descending below puts 1200KB first.
        list.sortRows(ColSize, true, bySize);
        QVERIFY(!headerChanged.isEmpty());
        QVERIFY(sameImage(model.headerData(ColSize, Qt::Horizontal, Qt::DecorationRole),
                          statusImage(SortAscendingImage)));
        QCOMPARE(model.index(0, ColSize).data().toString(), QString("15KB"));

        list.sortRows(ColSize, false, bySize);
        QVERIFY(sameImage(model.headerData(ColSize, Qt::Horizontal, Qt::DecorationRole),
                          statusImage(SortDescendingImage)));
        QCOMPARE(model.index(0, ColSize).data().toString(), QString("1200KB"));

        // A sort on another column moves the arrow away from Size, while the Size caption stays.
        list.sortRows(ColFileName, true,
                      [](const JobRow& a, const JobRow& b) { return a.texts[0] < b.texts[0]; });
        QVERIFY(!model.headerData(ColSize, Qt::Horizontal, Qt::DecorationRole).isValid());
        QVERIFY(model.headerData(ColFileName, Qt::Horizontal, Qt::DecorationRole).isValid());
        QCOMPARE(model.headerData(ColSize, Qt::Horizontal).toString(), QString("Size"));

        // Rows of a new listing in the server's order: no arrow until the next sort.
        headerChanged.clear();
        std::vector<JobRow> listing = sampleRows();
        std::reverse(listing.begin(), listing.end());
        // A clear followed by appends brings rows in the server's order; the header must drop its
        // arrow and say so.
        list.clear();
        for (JobRow& row : listing)
            list.appendRow(std::move(row));
        QVERIFY(!headerChanged.isEmpty());
        QVERIFY(!model.headerData(ColFileName, Qt::Horizontal, Qt::DecorationRole).isValid());
    }

    void selectionFollowsBothWays() {
        JobList list(serverColumnCaptions());
        std::vector<JobRow> rows = sampleRows();
        // The flag is set before the model and the sync exist, so the sync must pick up flags
        // already in the list.
        rows[4].selected = true;
        list.setRows(std::move(rows));
        JobTableModel model(list);
        QItemSelectionModel selection(&model);
        JobSelectionSync sync(model, selection);
        QVERIFY(selection.isRowSelected(4));

        // A click in the view marks the list's rows.
        selection.select(model.index(1, 0),
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // ClearAndSelect drops row 4, so the list keeps only row 1.
        QCOMPARE(list.selectedRows(), std::vector<int>{1});

        // A routine that selects rows in the list shows in the view.
        list.setSelected(2, true);
        list.setSelected(3, true);
        // QTRY_VERIFY lets the event loop run in case the list's changes reach the selection model
        // later; once row 3 shows, the earlier rows are checked directly.
        QTRY_VERIFY(selection.isRowSelected(3));
        QVERIFY(selection.isRowSelected(1));
        QVERIFY(selection.isRowSelected(2));
        QVERIFY(!selection.isRowSelected(0));
        QCOMPARE(selection.selectedRows().size(), 3);

        // Rows brought by a reset come with their own flags.
        std::vector<JobRow> fresh = sampleRows();
        fresh[5].selected = true;
        // A reset replaces the whole selection with the new rows' flags: only row 5 stays
        // selected.
        list.setRows(std::move(fresh));
        QCOMPARE(selection.selectedRows().size(), 1);
        QVERIFY(selection.isRowSelected(5));

        // Removing a selected row keeps the flags of the rows after it.
        list.setSelected(2, true);
        QTRY_VERIFY(selection.isRowSelected(2));
        // Row 2 is selected when it is removed; the old row 5 moves to 4 and keeps its flag.
        list.removeRow(2);
        QCOMPARE(list.selectedRows(), std::vector<int>{4});
        QCOMPARE(selection.selectedRows().size(), 1);
        QVERIFY(selection.isRowSelected(4));

        JobRow added = makeRow("N 07240030_100210045107.wav", "8KB");
        added.selected = true;
        list.appendRow(added);
        // An appended row that carries its own flag joins the selection as row 5.
        QCOMPARE(list.selectedRows(), (std::vector<int>{4, 5}));
        QVERIFY(selection.isRowSelected(5));
    }

    void screenshot() {
        JobList list(serverColumnCaptions());
        list.setRows(sampleRows());
        // The comparator treats every row as equal; the call is here to mark Date modified as the
        // sorted column, descending.
        list.sortRows(ColDateModified, false, [](const JobRow&, const JobRow&) { return false; });
        list.setSelected(1, true);
        JobTableModel model(list);
        QTreeView view;
        view.setRootIsDecorated(false);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setModel(&model);
        JobSelectionSync sync(model, *view.selectionModel());
        // Each column gets its width from columnWidths(), and the first one 40 pixels more.
        const QList<int> widths = columnWidths();
        for (int column = 0; column < model.columnCount(); ++column)
            view.setColumnWidth(column, widths[column] + (column == 0 ? 40 : 0));
        view.resize(900, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(test::saveScreenshot(view, "job_list.png"));

        // One 20-pixel cell per status image and one 16-pixel cell per state image, 20 pixels
        // tall; each image is drawn 2 pixels in from its cell's corner.
        QPixmap sheet(StatusImageCount * 20 + StateImageCount * 16, 20);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int i = 0; i < StatusImageCount; ++i)
            p.drawPixmap(i * 20 + 2, 2, statusImage(i));
        for (int i = 0; i < StateImageCount; ++i)
            p.drawPixmap(StatusImageCount * 20 + i * 16 + 2, 2, stateImage(i));
        p.end();
        // Scaled up four times before saving.
        QVERIFY(sheet.scaled(sheet.size() * 4).save(test::screenshotPath("job_images.png")));
    }
};

QTEST_MAIN(TestJobTableModel)
#include "test_job_table_model.moc"
