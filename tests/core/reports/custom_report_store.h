#pragma once
// A data folder the custom report tests build job by job: voice files of chosen sizes and file
// dates, header files, and .docx documents with a chosen body and creation time. The local list
// is then filled by the real scan, and the reports run on it as the dialog runs them.

#include "core/documents/libreoffice_writer.h"
#include "core/reports/custom_report_form.h"
#include "core/reports/report_row_loop.h"
#include "core/settings/settings.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace pv::test {

struct StoredJob {
    QString name;                  // the voice file's name
    int type = 1;                  // its job-type folder
    qint64 kilobytes = 60;         // the voice file's size
    QDateTime modified;            // its file date (local time)
    QStringList header;            // the 13 header values; none: no header file
    QStringList paragraphs = {};   // the document's body; with `created` unset: no document
    QDateTime created = {};        // the document's creation time
    QByteArray documentBytes = {}; // instead of a .docx: these bytes (a damaged document)
    QString documentExtension = QStringLiteral(".docx");
    bool creationDate = true; // false: the .docx has no creation date
};

// Header values in file order; the ones left out are empty.
QStringList headerValues(const QString& account, const QString& reportType, const QString& first,
                         const QString& last, const QString& medRecNo = {},
                         const QString& patientNo = {}, const QString& dictating = {},
                         const QString& attending = {}, const QString& misc1 = {},
                         const QString& misc2 = {}, const QString& initials = {});

// A .docx: one paragraph per text, docProps/core.xml with `created` in UTC (none when it is
// invalid).
bool writeReportDocx(const QString& path, const QStringList& paragraphs, const QDateTime& created);

// The expected report from tests/core/reports/expected; a report that differs is kept in the
// build folder's report-actual/ for review.
QByteArray expectedCustomReport(const QByteArray& actual, const QString& fileName);

class CustomReportStore {
public:
    CustomReportStore();

    QTemporaryDir data;
    Settings settings;
    QStringList permissions;
    JobList list{localColumnCaptions()};
    ScriptedUi ui;
    bool busyCancel = false;
    std::unique_ptr<LibreOfficeWriter> writer;

    bool add(const StoredJob& job);
    // The real local scan over the folder; the busy window's record starts afresh after it.
    void load();
    CustomReportContext context();
    QString path(const QString& relative) const { return data.filePath(relative); }
    QByteArray report() const;
    // The file names of the report's job lines (the first field of each line between the
    // heading's hyphens and the next blank line).
    QStringList reportedNames() const;
};

} // namespace pv::test
