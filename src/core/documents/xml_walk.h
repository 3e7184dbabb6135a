#pragma once
// Walking and pruning a part's tree without recursion. Parts come from anywhere, and a few
// kilobytes zipped can nest hundreds of thousands of levels: a walk that took a stack frame per
// level would overflow the stack. pugixml parses, copies and saves such a tree without
// recursion, but frees a removed subtree recursively.

#include <pugixml.hpp>

namespace pv {

// The node after `node` in document order, staying under `root`: its first child when `enter`
// is set and it has one, else the next sibling of the node or of its nearest ancestor below
// `root` that has one; null after the last. A walk that removes a node takes the node after
// it (`enter` unset) before the removal.
pugi::xml_node nextInDocument(pugi::xml_node node, pugi::xml_node root, bool enter);

// Removes the node with everything in it, taking a deep subtree apart from its innermost nodes.
void removeNode(pugi::xml_node node);

} // namespace pv
