#pragma once
// Moves the top-level nodes of one parsed tree into another, in place of a placeholder node.
// pugixml has no public call for this across documents, so the links are set directly. Their
// layout is pugixml's own: the splice is used only with the pugixml versions it was proven on
// (checked when compiling: 1.13), and spliceSupported() also confirms the layout on a
// sample tree through pugixml's public calls. A caller that gets false must not splice; the big
// file is then parsed as one, as fast as pugixml alone.
//
// A spliced node's memory belongs to its part's document, not to the tree it joined. So it must
// never be asked:
//   - root(): pugixml finds the root through the node's memory page, which names the part's
//     document, not the joined tree;
//   - offset_debug(): the offset is computed from that document's buffer;
//   - for any change of the tree (adding, removing or renaming nodes or attributes, setting
//     values): pugixml would allocate from, or free into, the wrong document's pages.
// The loader only reads the joined tree: names, values, children and siblings.

#include <pugixml.hpp>

namespace kavro {

// True when pugixml's node links are laid out as this file expects (checked once).
bool spliceSupported();

// Replaces `placeholder` (an element without children) by the top-level nodes of `source`, in
// their order, as children of the placeholder's parent. `source` is left empty; its memory still
// holds the moved nodes, so it must live as long as the tree they joined. Neither tree is
// otherwise changed.
void spliceInPlaceOf(pugi::xml_node placeholder, pugi::xml_document& source);

}  // namespace kavro
