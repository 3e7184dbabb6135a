#pragma once
// The Basic module that reads laid-out statistics inside LibreOffice, many documents per start.
// It is installed in the adapter's own profiles; the documents and the result file are named
// through the environment, which carries any file name unchanged.

#include <QString>

namespace pv {

inline const QString StatisticsMacroUrl =
    QStringLiteral("macro:///Standard.Module1.DocumentStatistics");
inline const QString StatisticsListVariable = QStringLiteral("PARLEVOX_STATISTICS_LIST");
inline const QString StatisticsResultVariable = QStringLiteral("PARLEVOX_STATISTICS_RESULT");

// The module's source. List lines: document URL, tab, URL for a .docx copy or "-", tab, "1" to
// lay the document out (pages and lines) or "0". Result lines, appended one by one: index, tab,
// "OK", tab, pages, tab, lines ("-" when not laid out), or index, tab, "FAILED", tab, reason;
// "END" when all are done, or "ABORTED", tab, reason.
QString statisticsMacroSource();

} // namespace pv
