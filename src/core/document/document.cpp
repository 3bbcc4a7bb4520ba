#include "core/document/document.h"

#include <cstring>
#include <new>

#include "core/common/heap.h"
#include "core/document/parse_error.h"
#include "core/document/tree_splice.h"

namespace kavro {

template <class Reread>
std::shared_ptr<Document> Document::parse(Utf8Text text, Reread reread, std::size_t partBytes)
{
    std::shared_ptr<Document> doc(new Document());
    doc->text_ = std::move(text);
    if (partBytes && doc->text_.size >= 2 * partBytes && spliceSupported()) {
        bool textChanged = false;
        doc->split_ = parseInParts(doc->text_.data(), doc->text_.size, kParseOptions, partBytes, textChanged);
        if (doc->split_) return doc;
        // Parts were parsed in place: one parse of a fresh copy says what the file holds. The
        // changed text goes first, so the two are never in memory at once.
        if (textChanged) {
            doc->text_ = Utf8Text{};
            doc->text_ = reread();
        }
    }
    const pugi::xml_parse_result result =
        doc->xml_.load_buffer_inplace(doc->text_.data(), doc->text_.size, kParseOptions, pugi::encoding_utf8);
    if (result) return doc;
    // Memory running out is no fault of the file: it leaves as the allocation failure it is, as
    // everywhere else, without a line to look at.
    if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();

    // Parsing in place has overwritten parts of the text; the line and its first characters
    // come from a fresh copy (this is the failure path only).
    const auto offset = static_cast<std::size_t>(result.offset);
    doc.reset();
    Utf8Text pristine = reread();
    throw parseErrorAt(result.description(), std::string_view(pristine.data(), pristine.size), offset);
}

std::shared_ptr<Document> Document::openFile(const std::string& path, std::size_t partBytes)
{
    bool regularFile = false;
    ByteBuffer raw = readWholeFile(path, &regularFile);
    // A pipe (or any stream) can be read once only: its bytes are kept for a fresh copy.
    if (!regularFile) return openBytes(std::string_view(raw.data(), raw.size()), partBytes);
    return parse(decodeToUtf8(std::move(raw)), [&] { return decodeToUtf8(readWholeFile(path)); }, partBytes);
}

std::shared_ptr<Document> Document::openBytes(std::string_view bytes, std::size_t partBytes)
{
    auto copy = [bytes] {
        ByteBuffer raw(bytes.size());
        if (!bytes.empty()) std::memcpy(raw.data(), bytes.data(), bytes.size());
        return decodeToUtf8(std::move(raw));
    };
    return parse(copy(), copy, partBytes);
}

void Document::releaseParts(std::size_t count)
{
    bool freed = false;
    for (std::size_t i = 0; i < count && i < partCount(); ++i)
        if (split_->parts[i]) {
            split_->parts[i].reset();
            freed = true;
        }
    // The parts were parsed on other threads, in heaps the tables' thread does not allocate from:
    // the freed pages go back to the system, or the load would hold them and the tables both.
    if (freed) giveFreedHeapBack();
}

pugi::xml_node Document::documentElement() const
{
    pugi::xml_node last;
    for (pugi::xml_node n = tree().first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) last = n;
    return last;
}

}  // namespace kavro
