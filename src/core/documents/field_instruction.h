#pragma once
// A field's instruction as a word processor stores it, e.g. ` MERGEFIELD "Last Name" \* Upper
// \b "Patient: " \* MERGEFORMAT `, and how a merge field's switches shape its value.

#include <QString>
#include <QStringList>

namespace pv {

struct FieldInstruction {
    QString keyword;     // upper case: MERGEFIELD, PAGE, IF, ...
    QString argument;    // the first argument without its quotation marks: the field name
    QStringList formats; // the \* switches in order: "Upper", "MERGEFORMAT", ...
    QString textBefore;  // \b: put before a value that is not empty
    QString textAfter;   // \f: put after a value that is not empty
};

FieldInstruction parseFieldInstruction(const QString& code);

// The value with the case switches (Upper, Lower, Caps, FirstCap) and \b, \f applied;
// MERGEFORMAT and CHARFORMAT only concern formatting and change nothing.
QString formatMergeValue(const QString& value, const FieldInstruction& field);

bool isMergeField(const FieldInstruction& field);
// The fields that steer a mail merge (IF, NEXT, SKIPIF, ASK, ...): a merged document keeps
// what they showed, as there is no merge left for them to steer.
bool isMergeControlField(const FieldInstruction& field);

} // namespace pv
