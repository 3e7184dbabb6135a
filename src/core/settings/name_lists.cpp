#include "core/settings/name_lists.h"

#include "core/settings/code_page.h"
#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace pv {

namespace {

// Far more than any list of names; a larger file is not one.
constexpr qint64 MaxListBytes = 4 << 20;

QString listPath(const QString& dataFolder, const NameListKind& kind) {
    return QDir(dataFolder).filePath(kind.fileName);
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xef\xbb\xbf");

// A text editor that saves UTF-8 may begin the file with a byte-order mark; the names are UTF-8
// then, unless the bytes after the mark are no UTF-8 (a mark put before code-page text).
QString listText(QByteArray bytes) {
    if (!bytes.startsWith(Utf8ByteOrderMark))
        return fromCodePage(bytes);
    bytes.remove(0, Utf8ByteOrderMark.size());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromCodePage(bytes) : text;
}

// Lines end in CR LF, LF or a CR alone (as older editors save them).
QStringList namesOf(const QByteArray& bytes) {
    QStringList names;
    for (const QString& line : listText(bytes).replace(u'\r', u'\n').split(u'\n')) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

const NameListKind& PhysicianList() {
    static const NameListKind kind{QStringLiteral("DocList.txt"), QStringLiteral("Physician List")};
    return kind;
}

const NameListKind& AccountList() {
    static const NameListKind kind{QStringLiteral("AcctList.txt"), QStringLiteral("Account List")};
    return kind;
}

NameList readNameList(const QString& dataFolder, const NameListKind& kind) {
    const QString path = listPath(dataFolder, kind);
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QFile file(path);
    QString problem;
    if (!info.isFile())
        problem = QStringLiteral("it is not a file");
    else if (info.size() > MaxListBytes)
        problem = QStringLiteral("it is too large to be a list of names");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    if (!problem.isEmpty())
        return {{}, false, problem};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, false, file.errorString()};
    // Saved as "Unicode" by a text editor: a byte-order mark and NULs in the text. The mark's
    // two bytes alone are "ÿþ" in the code page, a name like any other.
    const bool byteOrderMark = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    if (byteOrderMark && bytes.contains('\0'))
        return {{},
                false,
                QStringLiteral("it is UTF-16 text, and a list must be 8-bit text (Windows-1252)")};
    // Text lists never hold a NUL byte; a file that does is some other kind of file.
    if (bytes.contains('\0'))
        return {{}, false, QStringLiteral("it is not a text file")};
    return {namesOf(bytes), true, {}};
}

bool saveNameList(const QString& dataFolder, const NameListKind& kind, const QStringList& names,
                  QString* error) {
    if (const QString problem = readNameList(dataFolder, kind).problem; !problem.isEmpty()) {
        setError(error, QStringLiteral("%1 cannot be read (%2), and it is not written over")
                            .arg(kind.fileName, problem));
        return false;
    }
    QByteArray content;
    for (const QString& name : names) {
        const std::optional<QByteArray> line = toCodePage(name);
        if (!line) {
            setError(error, QStringLiteral("\"%1\" holds a character the list's code page "
                                           "(Windows-1252) cannot hold")
                                .arg(name));
            return false;
        }
        content += *line + "\r\n";
    }
    // A first name whose code-page bytes are those of the mark ("ï»¿...") would read back
    // without them; a blank first line keeps it a name.
    if (content.startsWith(Utf8ByteOrderMark))
        content.prepend("\r\n");
    return savePrivateFile(listPath(dataFolder, kind), content, error);
}

bool appendToNameList(const QString& dataFolder, const NameListKind& kind, const QString& name,
                      QString* error) {
    const NameList list = readNameList(dataFolder, kind);
    if (!list.problem.isEmpty()) {
        setError(error, list.problem);
        return false;
    }
    return saveNameList(dataFolder, kind, list.names + QStringList{name.trimmed()}, error);
}

bool setAsideNameList(const QString& dataFolder, const NameListKind& kind, QString* keptAs,
                      QString* error) {
    const QFileInfo list(listPath(dataFolder, kind));
    for (int number = 1;; ++number) {
        const QString suffix = number == 1 ? QStringLiteral(" (unreadable)")
                                           : QStringLiteral(" (unreadable %1)").arg(number);
        const QString name = list.completeBaseName() + suffix + u'.' + list.suffix();
        const QString target = QDir(dataFolder).filePath(name);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // QDir renames a folder in the list's place as well as a file.
        if (!QDir().rename(list.filePath(), target)) {
            setError(error, QStringLiteral("it cannot be renamed to %1").arg(name));
            return false;
        }
        if (keptAs)
            *keptAs = name;
        return true;
    }
}

} // namespace pv
