#include "core/settings/name_list_edit.h"

#include "core/settings/code_page.h"

#include <QCoreApplication>

namespace pv {

namespace {

// Longer than any name of a person or an account; such a line is not one.
constexpr qsizetype maxNameLength = 255;

bool holdsControl(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

} // namespace

QString listNameProblem(const QString& name) {
    if (!holdsControl(name) && name.size() <= maxNameLength)
        return {};
    return QCoreApplication::translate("pv::NameListEdit",
                                       "A name must be one line of at most 255 characters without "
                                       "control characters.");
}

bool listHolds(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

QStringList mergedNames(const QStringList& names, const QStringList& downloaded, int* skipped) {
    QStringList merged = names;
    int notNames = 0;
    for (QString name : downloaded) {
        if (name.startsWith(QChar(0xfeff)))
            name.remove(0, 1);
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        // A name the code page cannot hold would make the whole list unsavable.
        if (!listNameProblem(name).isEmpty() || !fitsCodePage(name))
            ++notNames;
        else if (!listHolds(merged, name))
            merged.append(name);
    }
    if (skipped)
        *skipped = notNames;
    return merged;
}

} // namespace pv
