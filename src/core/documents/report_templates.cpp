/*
 * Lists report templates and corrects a file's .doc or .docx extension from its first two bytes.
 * Only names whose extension contains ".doc" are checked, and any rename happens on disk while
 * listing, so the returned names are the ones the files have afterwards.
 */
#include "core/documents/report_templates.h"

#include "core/jobs/job_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace pv {

namespace {

const QByteArray CompoundDocumentMark("\xD0\xCF", 2);
const QByteArray ZipPackageMark("PK");
const QString OldExtension = QStringLiteral(".doc");
const QString NewExtension = QStringLiteral(".docx");

// The last dot and what follows, lowercased; e.g. "Report.DOCX" gives ".docx", and a name without
// a dot gives an empty string.
QString lowerExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// An unreadable file or one shorter than two bytes gives a mark that matches neither kind, so
// nothing is renamed.
QByteArray firstTwoBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(2) : QByteArray();
}

} // namespace

QString FixDocExtension(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString extension = lowerExtension(name);
    const QByteArray mark = firstTwoBytes(dir.filePath(name));
    QString fixed;
    if (mark == CompoundDocumentMark && extension == NewExtension)
        fixed = nameWithoutExtension(name) + OldExtension;
    else if (mark == ZipPackageMark && extension == OldExtension)
        fixed = nameWithoutExtension(name) + NewExtension;
    // An existing file under the new name is never overwritten; the old name is kept instead.
    if (fixed.isEmpty() || QFileInfo::exists(dir.filePath(fixed)) ||
        !QFile::rename(dir.filePath(name), dir.filePath(fixed)))
        return name;
    return fixed;
}

QStringList listReportTemplates(const QString& dataFolder) {
    const QString folder = templatesFolder(dataFolder);
    QStringList names;
    // Hidden and system entries are listed too, and then every name beginning with a dot is
    // dropped.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(u'.'))
            continue;
        // contains() rather than equality: ".doc", ".docx" and also e.g. ".docm" hold ".doc", and
        // FixDocExtension leaves ".docm" as it is.
        names.append(lowerExtension(name).contains(OldExtension) ? FixDocExtension(folder, name)
                                                                 : name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace pv
