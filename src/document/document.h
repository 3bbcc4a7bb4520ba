#pragma once
// One parsed audit file: the UTF-8 text and pugixml's tree over it (texts are views into that
// text, not copies), plus the item indexes of long lists, built the first time they are used.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "document/text_encoding.h"

namespace kavro {

// The tree keeps first text children inside their element (half the nodes, a much smaller
// tree), and keeps comments and processing instructions, because an element holding text and a
// comment is not a text element. White-space-only text is dropped; DOCTYPEs are skipped, never
// expanded, and nothing external is ever read.
constexpr unsigned int kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_comments | pugi::parse_pi;

class Document {
public:
    // Throws EDOMParseError when the file cannot be read, decoded or parsed.
    static std::shared_ptr<const Document> openFile(const std::string& path);
    // The same from bytes in memory (copied).
    static std::shared_ptr<const Document> openBytes(std::string_view bytes);

    // Of the document node's children, the last element; empty when there is none.
    pugi::xml_node documentElement() const;
    // What the file was read as ("UTF-8", "windows-1252", "UTF-16LE", ...).
    const std::string& encoding() const { return text_.encoding; }

    struct ListKey {
        const void* owner;
        const char* itemTag;
        bool operator==(const ListKey&) const = default;
    };
    struct ListKeyHash {
        std::size_t operator()(const ListKey& k) const noexcept
        {
            return std::hash<const void*>()(k.owner) * 31 + std::hash<const void*>()(k.itemTag);
        }
    };
    using ItemIndex = std::vector<pugi::xml_node_struct*>;
    // Item indexes of long lists by owner and item tag; reading fills it, hence mutable.
    std::unordered_map<ListKey, ItemIndex, ListKeyHash>& listIndexes() const { return listIndexes_; }

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

private:
    Document() = default;
    template <class Reread>
    static std::shared_ptr<const Document> parse(Utf8Text text, Reread reread);

    Utf8Text text_;
    pugi::xml_document xml_;
    mutable std::unordered_map<ListKey, ItemIndex, ListKeyHash> listIndexes_;
};

}  // namespace kavro
