#pragma once
// A text report in the data folder (summary.txt, report3.txt, status_summary.txt, report1.txt):
// lines in UTF-8 without a byte-order mark, each ended by CR LF, readable by the owner only.
// The lines go to a temporary file beside the report, which replaces the earlier report only
// when everything was written, so a failure or a cancel never leaves half a report. Publishing
// opens the report in the text viewer.

#include "core/reports/report_format.h"

#include <QSaveFile>
#include <QString>

namespace pv {

struct Settings;
class UserInterface;

// What every report routine works with.
struct ReportContext {
    QString dataFolder; // absolute
    const Settings& settings;
    UserInterface& ui;
};

class ReportFile {
public:
    // `fileName` in the data folder; `errorTitle` titles "Error opening file" when the report
    // cannot be written.
    ReportFile(const ReportContext& context, const QString& fileName, const QString& errorTitle);

    QString path() const { return m_file.fileName(); }

    // Starts the report; tells the user and gives false when it cannot be written.
    bool open();
    void writeLine(const QString& line = {});
    void WriteCenteredLine(const QString& text) { writeLine(centeredLine(text)); }
    template <typename... Fields> void writeFormatted(QStringView format, const Fields&... fields) {
        writeLine(reportLine(format, fields...));
    }
    // Puts the report in place of the earlier one and opens it in the text viewer; tells the
    // user why and gives false when it could not be written (a full disk, say). Without
    // publishing, the earlier report stays as it was.
    bool publish();

private:
    void showWriteError();

    ReportContext m_context;
    QString m_errorTitle;
    QSaveFile m_file;
};

} // namespace pv
