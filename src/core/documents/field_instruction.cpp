/*
 * Parses a field instruction into its keyword, first plain argument and switches, and applies a
 * merge field's case switches and \b/\f texts to a value. tokens() splits the code while honouring
 * quotes. parseFieldInstruction walks the tokens after the keyword, and a switch that takes an
 * argument consumes the token after it.
 */
#include "core/documents/field_instruction.h"

namespace pv {

namespace {

// Splits at blanks; a double-quoted token may hold blanks, \" and \\ inside it.
QStringList tokens(const QString& code) {
    QStringList result;
    qsizetype p = 0;
    const qsizetype end = code.size();
    while (p < end) {
        while (p < end && code[p].isSpace())
            ++p;
        if (p == end)
            break;
        QString token;
        if (code[p] == u'"') {
            // An unterminated quote runs to the end of the code. A backslash escapes only a
            // following quote or backslash, so "a\b" keeps a\b as it is.
            for (++p; p < end && code[p] != u'"'; ++p) {
                if (code[p] == u'\\' && p + 1 < end &&
                    (code[p + 1] == u'"' || code[p + 1] == u'\\'))
                    ++p;
                token += code[p];
            }
            // Steps over the closing quote, or just past the end when there is none.
            ++p;
        } else {
            while (p < end && !code[p].isSpace())
                token += code[p++];
        }
        result.append(token);
    }
    return result;
}

QString capitalised(const QString& text, bool everyWord) {
    QString result = text;
    bool atWordStart = true;
    // With everyWord, "ann  lee" becomes "Ann  Lee". Without it the loop stops after the first
    // letter it raised, giving "Ann  lee". Leading blanks never count as the first letter.
    for (QChar& c : result) {
        if (c.isSpace()) {
            atWordStart = true;
            continue;
        }
        if (atWordStart) {
            c = c.toUpper();
            if (!everyWord)
                break;
        }
        atWordStart = false;
    }
    return result;
}

} // namespace

FieldInstruction parseFieldInstruction(const QString& code) {
    FieldInstruction field;
    const QStringList parts = tokens(code);
    if (parts.isEmpty())
        return field;
    field.keyword = parts.first().toUpper();
    bool argumentTaken = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // next() moves i onto the following token so the loop skips it; past the last token it
        // yields an empty string and leaves i alone.
        auto next = [&]() { return i + 1 < parts.size() ? parts[++i] : QString(); };
        // A lone \* takes the next token as its format, while a glued \*Upper is split here. Other
        // switches, such as \m, are ignored without consuming anything.
        if (part == QLatin1String("\\*"))
            field.formats.append(next());
        else if (part.startsWith(QLatin1String("\\*")))
            field.formats.append(part.mid(2));
        else if (part.compare(QLatin1String("\\b"), Qt::CaseInsensitive) == 0)
            field.textBefore = next();
        else if (part.compare(QLatin1String("\\f"), Qt::CaseInsensitive) == 0)
            field.textAfter = next();
        else if (part.startsWith(u'\\') && part.size() == 2 && (part[1] == u'@' || part[1] == u'#'))
            next(); // date and number pictures do not apply to header texts
        else if (!argumentTaken && !part.startsWith(u'\\')) {
            // Only the first token that is not a switch is kept; any later plain tokens are
            // ignored.
            field.argument = part;
            argumentTaken = true;
        }
    }
    return field;
}

QString formatMergeValue(const QString& value, const FieldInstruction& field) {
    QString text = value;
    // Later switches override earlier ones, so \* Upper \* Lower gives lower case.
    for (const QString& format : field.formats) {
        if (format.compare(QLatin1String("Upper"), Qt::CaseInsensitive) == 0)
            text = text.toUpper();
        else if (format.compare(QLatin1String("Lower"), Qt::CaseInsensitive) == 0)
            text = text.toLower();
        else if (format.compare(QLatin1String("Caps"), Qt::CaseInsensitive) == 0)
            text = capitalised(text, true);
        else if (format.compare(QLatin1String("FirstCap"), Qt::CaseInsensitive) == 0)
            text = capitalised(text, false);
    }
    // An empty value gets neither \b nor \f text, so a label never appears with nothing after it.
    if (text.isEmpty())
        return text;
    return field.textBefore + text + field.textAfter;
}

bool isMergeField(const FieldInstruction& field) {
    return field.keyword == QLatin1String("MERGEFIELD");
}

bool isMergeControlField(const FieldInstruction& field) {
    static const QStringList keywords = {"IF",       "NEXT", "NEXTIF", "SKIPIF", "MERGEREC",
                                         "MERGESEQ", "ASK",  "FILLIN", "SET"};
    // Compared as is, since the parser has already put the keyword in upper case.
    return keywords.contains(field.keyword);
}

} // namespace pv
