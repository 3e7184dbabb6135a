#pragma once
// Job rows as the two lists show them, for the report tests, and the data folder a report
// test writes into.

#include "core/reports/report_file.h"
#include "core/settings/settings.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/file_bytes.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QTemporaryDir>

namespace pv::test {

// A name from its fields: status letter and marker, job number, dictator, transcriptionist,
// location and extension (position 11 is "_").
inline QString jobFileName(const QString& firstTwo, int number, const QString& dictator,
                           const QString& transcriptionist, const QString& location,
                           const QString& extension = QStringLiteral(".wav")) {
    return firstTwo + QStringLiteral("%1_").arg(number, 8, 10, QLatin1Char('0')) + dictator +
           transcriptionist + location + extension;
}

// Columns left out are empty.
struct ServerRowTexts {
    QString name{}, status{}, job{}, type{}, dictator{}, transcriptionist{}, location{}, size{},
        length{}, modified{};
};

inline JobRow serverRow(const ServerRowTexts& t, bool selected = false) {
    JobRow row;
    row.texts =
        QStringList{t.name,     t.status, t.job,    t.type,    t.dictator, t.transcriptionist,
                    t.location, t.size,   t.length, t.modified};
    row.selected = selected;
    return row;
}

// A local row: the server columns, "Date Created", then the header columns in order.
inline JobRow localRow(const ServerRowTexts& t, const QString& created,
                       const QStringList& headerColumns = {}, bool selected = false) {
    JobRow row = serverRow(t, selected);
    row.texts << created << headerColumns;
    while (row.texts.size() < LocalColumnCount)
        row.texts << QString();
    return row;
}

struct ReportRig {
    QTemporaryDir data;
    Settings settings;
    ScriptedUi ui;
    ReportContext context{data.path(), settings, ui};

    QString path(const QString& fileName) const { return data.filePath(fileName); }
    QByteArray report(const QString& fileName) const { return readBytes(path(fileName)); }
};

// An expected report from tests/core/reports/expected.
inline QByteArray expectedReport(const QString& fileName) {
    return readBytes(qEnvironmentVariable("PARLEVOX_SOURCE_DIR") +
                     QStringLiteral("/tests/core/reports/expected/") + fileName);
}

} // namespace pv::test
