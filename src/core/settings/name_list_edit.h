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
// dropped, and blank, over-long or control-character lines are skipped. Nothing is removed.
QStringList mergedNames(const QStringList& names, const QStringList& downloaded);

} // namespace pv
