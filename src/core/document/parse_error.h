#pragma once
// Builds the error of a file that cannot be read as XML: the reason, then "Line: n", then the
// first 40 characters of that line, each part on its own line (CR LF), so the user sees where.

#include <cstddef>
#include <string_view>

#include "core/document/errors.h"

namespace kavro {

// `text` is the UTF-8 text as it was before parsing; `offset` the byte where reading stopped.
EDOMParseError parseErrorAt(std::string_view reason, std::string_view text, std::size_t offset);

// For a file that could not be read at all: line 0 and no source text.
EDOMParseError parseErrorWithoutSource(std::string_view reason);

}  // namespace kavro
