#pragma once
// Editing the physician and account lists: what a typed name must be (one entry per line of the
// list file) and how a list downloaded from the server joins the local one.

#include <QString>
#include <QStringList>

namespace pv {

// Why a typed name cannot be an entry, or empty: a line break or control character would split
// it or spoil the file. Commas and quotes are fine.
QString listNameProblem(const QString& name);

// Whether the list holds the name already (compared without regard to case, as the lists are).
bool listHolds(const QStringList& names, const QString& name);

// `names` with every downloaded name it does not hold yet appended: a byte-order mark is
// dropped, and lines that are no name the list can keep (over-long, with a control character or
// with a character outside the list's code page) are skipped and counted in `skipped`. Blank
// lines are no names to count. Nothing is removed.
QStringList mergedNames(const QStringList& names, const QStringList& downloaded,
                        int* skipped = nullptr);

} // namespace pv
