/*
 * Replaces mail-merge fields in the XML of one WordprocessingML part. DocxFieldMerger first walks
 * the runs in document order and pairs the begin, separate and end marks on a stack into
 * ComplexField records, collecting instruction text only before the separator. It then applies the
 * outermost fields only: a lone MERGEFIELD becomes a value run, and other merge-related fields
 * lose their codes but keep their shown result. A second walk handles fldSimple elements.
 * insertValueRun writes all new text, and notes gets a line for each field that was not simply
 * filled.
 */
#include "core/documents/docx_fields.h"

#include "core/documents/field_instruction.h"
#include "core/documents/xml_walk.h"

#include <vector>

namespace pv {

namespace {

const char* const WordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const WordMainStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// One complex field: its begin, separator and end marks (w:fldChar) and its own instruction.
struct ComplexField {
    pugi::xml_node begin;
    pugi::xml_node separate;
    pugi::xml_node end;
    QString instruction;
    bool holdsFields = false;
    bool holdsMergeField = false;
};

QString textOf(pugi::xml_node node) {
    return QString::fromUtf8(node.text().get());
}

// Writes the value as one run with the given formatting; tabs and line feeds become the
// word processor's tab and line break.
void insertValueRun(const XmlNames& w, pugi::xml_node parent, pugi::xml_node before,
                    pugi::xml_node format, const QString& value) {
    // An empty value adds no run at all.
    if (value.isEmpty())
        return;
    pugi::xml_node run = before ? parent.insert_child_before(w("r").c_str(), before)
                                : parent.append_child(w("r").c_str());
    if (format)
        run.append_copy(format);
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        pugi::xml_node text = run.append_child(w("t").c_str());
        // xml:space="preserve" keeps the value's leading and trailing blanks when the XML is read.
        text.append_attribute("xml:space") = "preserve";
        text.text().set(pending.toUtf8().constData());
        pending.clear();
    };
    // "A\tB\nC" becomes t "A", tab, t "B", br, t "C", all in one run.
    for (const QChar c : value) {
        if (c == u'\t' || c == u'\n') {
            flush();
            run.append_child(w(c == u'\t' ? "tab" : "br").c_str());
        } else {
            pending += c;
        }
    }
    flush();
}

class DocxFieldMerger {
public:
    DocxFieldMerger(const XmlNames& names, const MergeValues& values, QStringList& notes)
        : w(names), m_values(values), m_notes(notes) {}

    void mergeComplexFields(pugi::xml_node root) {
        // open holds the fields whose begin has been seen but not their end. Fields still open
        // when the walk ends are never applied.
        std::vector<ComplexField> open;
        std::vector<ComplexField> outermost;
        collect(root, open, outermost);
        // Nested fields are never applied on their own; only the outermost field decides what
        // happens to all of them.
        for (ComplexField& field : outermost)
            apply(field);
    }

    // What a kept field showed takes its place and is walked there, so fields in it merge too.
    void mergeSimpleFields(pugi::xml_node root) {
        // The node after a simple field is found before the field is changed, because applySimple
        // removes it.
        for (pugi::xml_node node = root.first_child(); node;) {
            if (!w.is(node, "fldSimple")) {
                // The third argument says whether to enter the node's children. collect passes
                // false for runs, as a run holds marks, not further runs.
                node = nextInDocument(node, root, true);
                continue;
            }
            const pugi::xml_node after = nextInDocument(node, root, false);
            const pugi::xml_node shown = applySimple(node);
            // After a control field the walk resumes at its first shown child, so simple fields in
            // its result merge too. Any other simple field is stepped over whole.
            node = shown ? shown : after;
        }
    }

private:
    // The fields' marks in document order; a run holds marks, not further runs.
    void collect(pugi::xml_node root, std::vector<ComplexField>& open,
                 std::vector<ComplexField>& outermost) {
        for (pugi::xml_node node = root.first_child(); node;) {
            const bool run = w.is(node, "r");
            if (run)
                collectMarks(node, open, outermost);
            node = nextInDocument(node, root, !run);
        }
    }

    void collectMarks(pugi::xml_node run, std::vector<ComplexField>& open,
                      std::vector<ComplexField>& outermost) {
        for (pugi::xml_node item : run.children()) {
            // Instruction text belongs to the innermost open field, and only until its separator.
            // Text after the separator is the shown result.
            if (w.is(item, "instrText") && !open.empty() && !open.back().separate)
                open.back().instruction += textOf(item);
            if (!w.is(item, "fldChar"))
                continue;
            const std::string type = item.attribute(w("fldCharType").c_str()).value();
            if (type == "begin") {
                open.push_back({item, {}, {}, {}});
            } else if (type == "separate" && !open.empty()) {
                open.back().separate = item;
            } else if (type == "end" && !open.empty()) {
                ComplexField field = open.back();
                open.pop_back();
                field.end = item;
                // A field that closes with nothing else open is outermost and is queued to be
                // applied.
                if (open.empty()) {
                    outermost.push_back(field);
                    continue;
                }
                open.back().holdsFields = true;
                // A merge field nested at any depth marks each enclosing field as holding one,
                // because the flag is passed up as each field closes.
                if (field.holdsMergeField || isMergeField(parseFieldInstruction(field.instruction)))
                    open.back().holdsMergeField = true;
            }
        }
    }

    void apply(const ComplexField& field) {
        const FieldInstruction instruction = parseFieldInstruction(field.instruction);
        const bool merge = isMergeField(instruction);
        // A merge field with no nested fields is replaced by its value. A merge field with nested
        // fields, any field holding a merge field, and a merge control field keep their shown
        // result. Every other field, such as PAGE, stays untouched.
        if (merge && !field.holdsFields)
            replace(field, instruction);
        else if (merge || field.holdsMergeField || isMergeControlField(instruction))
            keepShown(field, instruction);
    }

    bool sameParent(std::initializer_list<pugi::xml_node> marks, const FieldInstruction& field) {
        // Marks sit inside runs, so parent().parent() is the paragraph or other element holding
        // the run. A null mark, such as a missing separator, is not compared.
        const pugi::xml_node parent = marks.begin()->parent().parent();
        for (pugi::xml_node mark : marks) {
            if (mark && mark.parent().parent() != parent) {
                m_notes.append(QStringLiteral("Field %1 %2 spans paragraphs; left unchanged")
                                   .arg(field.keyword, field.argument));
                return false;
            }
        }
        return true;
    }

    // Makes the mark the first thing in its run, moving what precedes it into a run before.
    void splitBefore(pugi::xml_node mark) {
        pugi::xml_node run = mark.parent();
        pugi::xml_node moved;
        // The rPr stays in the original run, and newRunBeside copies it, so both halves keep the
        // formatting.
        for (pugi::xml_node item = run.first_child(); item != mark;) {
            const pugi::xml_node next = item.next_sibling();
            if (!w.is(item, "rPr")) {
                if (!moved)
                    moved = newRunBeside(run, true);
                moved.append_move(item);
            }
            item = next;
        }
    }

    // Makes the mark the last thing in its run, moving what follows it into a run after.
    void splitAfter(pugi::xml_node mark) {
        pugi::xml_node run = mark.parent();
        pugi::xml_node moved;
        for (pugi::xml_node item = mark.next_sibling(); item;) {
            const pugi::xml_node next = item.next_sibling();
            if (!moved)
                moved = newRunBeside(run, false);
            moved.append_move(item);
            item = next;
        }
    }

    pugi::xml_node newRunBeside(pugi::xml_node run, bool before) {
        pugi::xml_node created = before ? run.parent().insert_child_before(w("r").c_str(), run)
                                        : run.parent().insert_child_after(w("r").c_str(), run);
        if (pugi::xml_node format = run.child(w("rPr").c_str()))
            created.append_copy(format);
        return created;
    }

    // The formatting of the first run of the shown result, else of the field's begin.
    pugi::xml_node resultFormat(const ComplexField& field) {
        if (field.separate) {
            // Walks siblings from the separator's run up to the end's run. It looks at each run
            // and at runs directly inside other siblings, such as a hyperlink, and stops at the
            // first one holding text.
            for (pugi::xml_node node = field.separate.parent(); node; node = node.next_sibling()) {
                pugi::xml_node run =
                    w.is(node, "r") ? node : node.find_child([&](pugi::xml_node n) {
                        return w.is(n, "r") && n.child(w("t").c_str());
                    });
                if (run && run.child(w("t").c_str()))
                    return run.child(w("rPr").c_str());
                if (node == field.end.parent())
                    break;
            }
        }
        // The result may be null when the begin's run has no rPr; the value run is then written
        // without formatting.
        return field.begin.parent().child(w("rPr").c_str());
    }

    // Removes the runs from first to last; bookmark and comment anchors stay.
    void removeRange(pugi::xml_node first, pugi::xml_node last) {
        for (pugi::xml_node node = first; node;) {
            const pugi::xml_node next = node.next_sibling();
            // Bookmark and comment anchors are kept so that both ends of a bookmark or comment
            // survive. Removal walks siblings, so first and last must share a parent, which
            // sameParent ensures.
            const bool anchor = w.is(node, "bookmarkStart") || w.is(node, "bookmarkEnd") ||
                                w.is(node, "commentRangeStart") || w.is(node, "commentRangeEnd");
            if (!anchor)
                removeNode(node);
            if (node == last)
                break;
            node = next;
        }
    }

    QString valueFor(const FieldInstruction& field) {
        const std::optional<QString> value = m_values.value(field.argument);
        // An unknown name still goes through formatMergeValue, with an empty value.
        if (!value)
            m_notes.append(QStringLiteral("Merge field \"%1\" is not in the header; left empty")
                               .arg(field.argument));
        return formatMergeValue(value.value_or(QString()), field);
    }

    void replace(const ComplexField& field, const FieldInstruction& instruction) {
        if (!sameParent({field.begin, field.end}, instruction))
            return;
        // After the splits, the begin's run starts with begin and the end's run ends with end.
        // Removing the runs from one to the other removes exactly the field, shown result
        // included, and the value run takes their place.
        splitBefore(field.begin);
        splitAfter(field.end);
        const pugi::xml_node first = field.begin.parent();
        const pugi::xml_node last = field.end.parent();
        insertValueRun(w, first.parent(), first, resultFormat(field), valueFor(instruction));
        removeRange(first, last);
    }

    void keepShown(const ComplexField& field, const FieldInstruction& instruction) {
        if (!sameParent({field.begin, field.separate, field.end}, instruction))
            return;
        m_notes.append(QStringLiteral("Field %1 kept as it was shown").arg(instruction.keyword));
        splitBefore(field.begin);
        splitAfter(field.end);
        // A field without a separator shows nothing, so it is removed whole.
        if (!field.separate) {
            removeRange(field.begin.parent(), field.end.parent());
            return;
        }
        // These splits give the codes from begin to separator, and the end mark, runs of their
        // own. Removing those runs leaves only the shown result's runs in place.
        splitAfter(field.separate);
        splitBefore(field.end);
        removeRange(field.begin.parent(), field.separate.parent());
        removeRange(field.end.parent(), field.end.parent());
    }

    // Replaces a merge field by its value and a merge control field by what it shows; returns
    // the first node of what was shown, now in the field's place (null: nothing more to walk).
    pugi::xml_node applySimple(pugi::xml_node simple) {
        const FieldInstruction instruction =
            parseFieldInstruction(QString::fromUtf8(simple.attribute(w("instr").c_str()).value()));
        pugi::xml_node parent = simple.parent();
        if (isMergeField(instruction)) {
            const pugi::xml_node run =
                simple.find_child([&](pugi::xml_node n) { return w.is(n, "r"); });
            // The formatting comes from the field's first run. If there is no run, the null node
            // gives a null rPr and the value is written unformatted.
            insertValueRun(w, parent, simple, run.child(w("rPr").c_str()), valueFor(instruction));
            removeNode(simple);
            return {};
        }
        if (!isMergeControlField(instruction))
            return {};
        m_notes.append(QStringLiteral("Field %1 kept as it was shown").arg(instruction.keyword));
        const pugi::xml_node shown = simple.first_child();
        // The children move out in order before the element, which is then removed. shown was
        // taken before the move, so the walk restarts at the first moved child.
        while (pugi::xml_node child = simple.first_child())
            parent.insert_move_before(child, simple);
        parent.remove_child(simple);
        return shown;
    }

    const XmlNames& w;
    const MergeValues& m_values;
    QStringList& m_notes;
};

} // namespace

XmlNames wordNames(pugi::xml_node root) {
    // Both the transitional and the strict main namespace are accepted, with "w" as the prefix.
    return XmlNames(root, {WordMain, WordMainStrict}, "w");
}

void mergeDocxFields(pugi::xml_node root, const MergeValues& values, QStringList& notes) {
    const XmlNames w = wordNames(root);
    DocxFieldMerger merger(w, values, notes);
    merger.mergeComplexFields(root);
    merger.mergeSimpleFields(root);
}

void insertDocxParagraphs(pugi::xml_node body, const XmlNames& w, const QString& text) {
    // Each line's paragraph goes before the same anchor, the first element child of the body, so
    // the lines keep their order. With no element child they are appended.
    const pugi::xml_node anchor =
        body.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    for (const QString& line : paragraphLines(text)) {
        pugi::xml_node paragraph = anchor ? body.insert_child_before(w("p").c_str(), anchor)
                                          : body.append_child(w("p").c_str());
        // An empty line gives an empty paragraph, because insertValueRun writes nothing for an
        // empty value.
        insertValueRun(w, paragraph, {}, {}, line);
    }
}

} // namespace pv
