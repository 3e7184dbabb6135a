#include "core/jobs/job_name.h"

#include "core/ui/job_list.h"

#include <algorithm>
#include <array>

namespace pv {

namespace {

const QString StatMarker = QStringLiteral("~");
const QString SpecialHost = QStringLiteral("tundrafox");

// Positions of the job identity and of the transcriptionist code in a job name.
constexpr int IdentityStart = 3;
constexpr int IdentityLength = 14;
constexpr int TranscriptionistStart = 17;
constexpr int CodeLength = 5;
constexpr int RemainderStart = 22;
constexpr int NameStart = 6;
constexpr int NameLength = 25;

struct LetterStatus {
    QChar letter;
    const char* text;
    int image;
};

// Letters after N and S, in the order they are tested; each first with its STAT form.
const std::array<LetterStatus, 10> LaterLetters{{
    {u'D', "Downloaded", 2},
    {u'C', "Completed", 3},
    {u'U', "Uploaded", 3},
    {u'Q', "Sent for QA", 3},
    {u'R', "Being Reviewed", 3},
    {u'A', "Attachment", 3},
    {u'M', "Marked for QA", 3},
    {u'T', "Transferred", 2},
    {u'e', "Signature Pending", 3},
    {u'E', "Signed Electronically", 3},
}};

bool ignoresRemainder(const QString& host) {
    return host.toLower().contains(SpecialHost);
}

// The UTF-16 index of the character at 1-based `position`, counting a surrogate pair as one
// character; past the end gives more than the text's size.
qsizetype characterIndex(const QString& text, int position) {
    qsizetype index = 0;
    int character = 1;
    for (; character < position && index < text.size(); ++character) {
        const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size() &&
                          text.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index + (position - character);
}

// Replaces whole characters, so a name outside the 8-bit range never gets half a surrogate pair.
void replaceCharacters(QString& text, int position, int count, const QString& with) {
    const qsizetype start = characterIndex(text, position);
    if (start > text.size())
        return;
    const qsizetype end = std::min(text.size(), characterIndex(text, position + count));
    text.replace(start, end - start, with);
}

QString derivedStem(const QString& voiceName, QChar first, const QString& userCode) {
    QString stem = nameWithoutExtension(voiceName);
    if (!stem.endsWith(u' '))
        stem += u' ';
    replaceCharacters(stem, 1, 1, first);
    replaceCharacters(stem, 2, 1, QStringLiteral(" "));
    if (characterIndex(stem, TranscriptionistStart) < stem.size())
        replaceCharacters(stem, TranscriptionistStart, CodeLength, userCode);
    return stem;
}

} // namespace

QString mid(const QString& text, int position, int length) {
    return text.mid(position - 1, length);
}

bool isJobShaped(const QString& fileName) {
    return nameWithoutExtension(fileName).size() >= TranscriptionistStart + CodeLength - 1;
}

QString nameWithoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString StatusText(const QString& firstTwo) {
    const QChar first = firstTwo.isEmpty() ? QChar() : firstTwo.at(0);
    const bool stat = mid(firstTwo, 2, 1) == StatMarker;
    if (first == u'N')
        return stat ? QStringLiteral("Stat") : QStringLiteral("New");
    if (first == u'S')
        return QStringLiteral("Stat");
    for (const auto& status : LaterLetters) {
        if (first != status.letter)
            continue;
        const QString text = QString::fromLatin1(status.text);
        // The STAT text of R was always cut short; it is kept as users know it.
        if (stat)
            return status.letter == u'R' ? QStringLiteral("Stat Being Review")
                                         : QStringLiteral("Stat ") + text;
        return text;
    }
    if (first == u'L')
        return QStringLiteral("Locked");
    return QStringLiteral("Other");
}

int StatusImage(const QString& firstTwo) {
    const QChar first = firstTwo.isEmpty() ? QChar() : firstTwo.at(0);
    if (first == u'N')
        return mid(firstTwo, 2, 1) == StatMarker ? 0 : 1;
    if (first == u'S')
        return 0;
    if (first == u'L')
        return 4;
    for (const auto& status : LaterLetters)
        if (first == status.letter)
            return status.image;
    return NoImage;
}

QString DigitsOnly(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return {};
    return text;
}

QString jobIdentity(const QString& name) {
    return mid(name, IdentityStart, IdentityLength);
}

bool SameJob(const QString& a, const QString& b, const QString& host) {
    if (jobIdentity(a) != jobIdentity(b))
        return false;
    if (ignoresRemainder(host))
        return true;
    const int c = int(nameWithoutExtension(a).size());
    if (c < RemainderStart)
        return true;
    const int remainderLength = c - (RemainderStart - 1);
    return mid(a, RemainderStart, remainderLength) == mid(b, RemainderStart, remainderLength);
}

QString JobFilePattern(const QString& name, const QString& host) {
    QString key = jobIdentity(name);
    const int c = int(nameWithoutExtension(name).size());
    if (c > RemainderStart - 1) {
        key += QString(CodeLength, u'?');
        if (!ignoresRemainder(host))
            key += mid(name, RemainderStart, c - (RemainderStart - 1));
    }
    return key;
}

QString derivedFilePattern(const QString& voiceName, const QString& host) {
    if (ignoresRemainder(host) && nameWithoutExtension(voiceName).size() > RemainderStart - 1)
        return JobFilePattern(voiceName, host);
    // The stem's positions 1 and 2 are one character each, whatever the name held there.
    return derivedStem(voiceName, u'?', QString(CodeLength, u'?')).mid(2);
}

QString LookupUserName(const QString& code, const QStringList& permissionList) {
    // An empty code (a short name) would match every record and name the first user.
    if (code.isEmpty())
        return code;
    for (const QString& record : permissionList)
        if (record.startsWith(code))
            return mid(record, NameStart, NameLength).trimmed();
    return code;
}

QString DerivedHeaderName(const QString& voiceName, const QString& userCode,
                          const QString& suffix) {
    return derivedStem(voiceName, u'_', userCode) + suffix + QStringLiteral(".hdr");
}

QString DerivedDocumentName(const QString& voiceName, const QString& userCode, bool markQA,
                            const QString& suffix, const QString& extension) {
    return derivedStem(voiceName, markQA ? u'P' : u'U', userCode) + suffix + extension;
}

} // namespace pv
