/*
 * Parses the job-type list one character at a time: spaces are skipped, digits build a number of
 * at most two digits, "-" sends the following digits to the range's end, and any other character
 * closes the pending entry. MaxJobType keeps the largest closed number, while walkJobTypeList
 * passes each single number, or each number of a range, to the caller's folder lister once.
 */
#include "core/transfer/job_type_list.h"

namespace pv {

namespace {

constexpr qsizetype kListChars = 48;
constexpr qsizetype kNumberDigits = 2;

// The list as it is walked: the terminating "." ends the last entry.
QString walkedText(const QString& list) {
    // Truncating first and then appending "." means the last entry is always closed, so "1,3" is
    // walked as "1,3." and its 3 is counted.
    return list.left(kListChars) + u'.';
}

// Further digits of a number that has two already are dropped.
void appendDigit(QString& number, QChar digit) {
    if (number.size() < kNumberDigits)
        number += digit;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

int MaxJobType(const QString& list, int floor) {
    int result = floor;
    QString number;
    for (const QChar c : walkedText(list)) {
        if (c == u' ')
            continue;
        if (isDigit(c)) {
            appendDigit(number, c);
            continue;
        }
        // An empty number converts to 0, so repeated separators never raise the result. For
        // MaxJobType("12,305", 9): "12" gives 12, "305" is cut to "30", and the closing "." gives
        // 30.
        result = std::max(result, number.toInt());
        number.clear();
    }
    return result;
}

void walkJobTypeList(const QString& list, QString& connectedFolders,
                     const std::function<bool(int number)>& listFolder) {
    // Lists one folder unless it was listed already; true when the walk was cancelled.
    const auto listOnce = [&](int number) {
        // The leading space and trailing comma stop " 1," from matching inside " 12,".
        const QString entry = u' ' + QString::number(number) + u',';
        if (connectedFolders.contains(entry))
            return false;
        const bool cancelled = listFolder(number);
        // The entry is recorded even when the lister reports a cancel, so the number counts as
        // listed.
        connectedFolders += entry;
        return cancelled;
    };

    QString start;
    QString end;
    bool inRange = false;
    for (const QChar c : walkedText(list)) {
        if (c == u' ')
            continue;
        if (c == u'-') {
            inRange = true;
            continue;
        }
        if (isDigit(c)) {
            appendDigit(inRange ? end : start, c);
            continue;
        }
        const int first = start.toInt();
        const int last = end.toInt();
        if (inRange) {
            // A range with a missing or zero end lists nothing, as does a reversed one, such as
            // "5-" or "8-3".
            if (first > 0 && last > 0) {
                for (int number = first; number <= last; ++number) {
                    if (listOnce(number))
                        break;
                }
            }
        } else if (first > 0 && listOnce(first)) {
            return;
        }
        start.clear();
        end.clear();
        inRange = false;
    }
}

} // namespace pv
