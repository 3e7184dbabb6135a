/*
 * Steps through and takes apart pugixml trees one node at a time, so the stack stays flat however
 * deep they nest.
 */
#include "core/documents/xml_walk.h"

namespace pv {

pugi::xml_node nextInDocument(pugi::xml_node node, pugi::xml_node root, bool enter) {
    if (enter && node.first_child())
        return node.first_child();
    // The climb stops at root, so a node beyond root is never returned.
    for (; node && node != root; node = node.parent()) {
        if (const pugi::xml_node next = node.next_sibling())
            return next;
    }
    return {};
}

void removeNode(pugi::xml_node node) {
    // Each removal frees a node without children, which pugixml does without recursion.
    for (pugi::xml_node innermost = node;;) {
        while (innermost.last_child())
            innermost = innermost.last_child();
        // The loop ends once node itself has no children left; node must have a parent.
        if (innermost == node)
            break;
        pugi::xml_node parent = innermost.parent();
        parent.remove_child(innermost);
        innermost = parent;
    }
    node.parent().remove_child(node);
}

} // namespace pv
