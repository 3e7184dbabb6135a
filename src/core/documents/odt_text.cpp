/*
 * Writes a string as ODF nodes at one place in a parent: ordinary characters gather into one text
 * node, tabs and newlines become text:tab and text:line-break, and runs of blanks become text:s
 * with a c count.
 */
#include "core/documents/odt_text.h"

namespace pv {

XmlNames odfTextNames(pugi::xml_node root) {
    return XmlNames(root, {"urn:oasis:names:tc:opendocument:xmlns:text:1.0"}, "text");
}

void insertOdfText(const XmlNames& text, pugi::xml_node parent, pugi::xml_node before,
                   const QString& value) {
    auto add = [&](pugi::xml_node_type type, const char* name) {
        pugi::xml_node node =
            before ? parent.insert_child_before(type, before) : parent.append_child(type);
        if (name)
            node.set_name(name);
        return node;
    };
    QString pending;
    // Pending text is flushed before each element, so the characters stay in order around it.
    auto flush = [&] {
        if (!pending.isEmpty())
            add(pugi::node_pcdata, nullptr).set_value(pending.toUtf8().constData());
        pending.clear();
    };
    for (qsizetype i = 0; i < value.size();) {
        const QChar c = value[i];
        if (c == u' ') {
            qsizetype count = 0;
            while (i + count < value.size() && value[i + count] == u' ')
                ++count;
            i += count;
            // A blank right after text stays a character; readers fold any further or leading
            // blanks, so those are counted in a text:s.
            const qsizetype previous = i - count - 1;
            // Example: "a   b" gives the text "a ", then text:s with c=2, then "b"; a single blank
            // after a tab gives text:s with no c, which counts as one.
            if (previous >= 0 && value[previous] != u'\t' && value[previous] != u'\n') {
                pending += u' ';
                --count;
            }
            if (count > 0) {
                flush();
                pugi::xml_node blanks = add(pugi::node_element, text("s").c_str());
                if (count > 1)
                    blanks.append_attribute(text("c").c_str()) = int(count);
            }
            continue;
        }
        if (c == u'\t' || c == u'\n') {
            flush();
            add(pugi::node_element, text(c == u'\t' ? "tab" : "line-break").c_str());
        } else {
            pending += c;
        }
        ++i;
    }
    flush();
}

} // namespace pv
