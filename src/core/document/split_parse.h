#pragma once
// A big file's text parsed in parts on two threads, joined into the tree one parse would give.
//
// The journals' runs of transactions are most of a file. They are cut at "<transaction" tags into
// parts of some megabytes; each part is parsed in place as a fragment, and the rest of the text
// (the outline) is copied with a placeholder element where each part was and parsed on its own.
// The parts' nodes then take their placeholders' places. The cuts are found by looking at bytes,
// not by parsing, so each is proven afterwards: its placeholder must have been read as an element
// at exactly that byte (so the parser stood in element content there, as it would in one parse of
// the whole text), its part must parse as whole elements, comments and processing instructions
// only. Anything else, or any parse error, gives up: the caller parses the whole text as one.

#include <cstddef>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "core/document/byte_buffer.h"

namespace kavro {

// The text's stretches of about `partBytes` (each from a "<transaction" tag to the next cut) are
// parsed by both threads in turn; a stretch's runs end at the last markup before a journal's end
// tag. Runs under a minimum size stay in the outline.
struct SplitTree {
    ByteBuffer outlineText;
    pugi::xml_document outline;  // the joined tree
    std::vector<std::unique_ptr<pugi::xml_document>> parts;  // hold the moved nodes' memory
    std::vector<pugi::xml_node_struct*> partStarts;          // each part's first top-level node
};

// The tree of `text` with `options`, joined from parts of about `partBytes`; nullptr when the text
// has no parts or the split cannot be proven sound (then parse the text as one). The parts are
// parsed in place: `textChanged` says whether any was, so that a failed split needs a fresh copy
// of the text. Throws std::bad_alloc.
std::unique_ptr<SplitTree> parseInParts(char* text, std::size_t size, unsigned options, std::size_t partBytes,
                                        bool& textChanged);

}  // namespace kavro
