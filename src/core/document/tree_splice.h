#pragma once
// Moves the top-level nodes of one parsed tree into another, in place of a placeholder node.
// pugixml has no public call for this across documents, so the links are set directly. Their
// layout is pugixml's own; spliceSupported() confirms it on a sample tree through pugixml's
// public calls, and a caller that gets false must not splice.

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
