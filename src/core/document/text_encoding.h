#pragma once
// Turns the bytes of an XML file into UTF-8 for the parser. The encoding comes from a byte order
// mark, else from the first bytes of UTF-16 text, else from the XML declaration. UTF-8 is checked,
// never trusted; ISO-8859-1 and windows-1252 are read as windows-1252 (exports put euro signs and
// curly quotes in 0x80-0x9F); other declared encodings go through iconv. Any failure is an
// EDOMParseError that names the encoding and the line: text is never silently garbled.

#include <string>

#include "core/document/byte_buffer.h"

namespace kavro {

struct Utf8Text {
    ByteBuffer buffer;        // owns the text
    std::size_t begin = 0;    // first byte after a byte order mark
    std::size_t size = 0;     // bytes of text from `begin`
    std::string encoding;     // what the file was read as, e.g. "UTF-8", "windows-1252"

    char* data() { return buffer.data() + begin; }
    const char* data() const { return buffer.data() + begin; }
};

// Takes the raw file bytes over; converts in place where the text already is UTF-8.
Utf8Text decodeToUtf8(ByteBuffer raw);

// The whole file; throws EDOMParseError (line 0) when it cannot be opened or read. Sets
// `regularFile`, if given, to whether it can be read again (a pipe or a terminal cannot).
ByteBuffer readWholeFile(const std::string& path, bool* regularFile = nullptr);

}  // namespace kavro
