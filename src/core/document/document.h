#pragma once
// One parsed audit file: the UTF-8 text and pugixml's tree over it (texts are views into that
// text, not copies), plus the item indexes of long lists, built the first time they are used, and
// the child tables of the elements read last. Those caches serve one thread at a time: the one
// that opened the document, or the one that claimed them last (a reader on a thread of its own
// claims them, and the thread that waits for it takes them back). Debug builds check every use.

#include <cstdint>
#include <atomic>
#include <cassert>
#include <memory>
#include <string>
#include <thread>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "core/document/split_parse.h"
#include "core/document/text_encoding.h"

namespace kavro {

// The tree keeps first text children inside their element (half the nodes, a much smaller
// tree), and keeps comments and processing instructions, because an element holding text and a
// comment is not a text element. White-space-only text is dropped; DOCTYPEs are skipped, never
// expanded, and nothing external is ever read.
constexpr unsigned int kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_comments | pugi::parse_pi;

// The children of one element by local name, those in its namespace only, in document order.
// The loader reads some twenty children of each line in a row; one scan of the line answers
// them all. A few tables are kept, for the line and the transaction read in turn.
struct ChildTable {
    static constexpr int kMaxEntries = 48;
    static constexpr int kMaxScanned = 64;
    // A name's length and first and last bytes in one word: most mismatches cost one compare.
    static std::uint64_t keyOf(std::string_view name)
    {
        if (name.empty()) return 0;
        return name.size() | std::uint64_t(static_cast<unsigned char>(name.front())) << 32 |
               std::uint64_t(static_cast<unsigned char>(name.back())) << 40;
    }
    struct Entry {
        std::uint64_t key;
        const char* localName;
        std::size_t length;
        pugi::xml_node_struct* node;
        const char* namespaceUri;
    };
    pugi::xml_node_struct* parent = nullptr;
    int size = 0;
    pugi::xml_node_struct* resumeAt = nullptr;  // first child not in the table, for big parents
    Entry entries[kMaxEntries];
};
// A text of at least twice this many bytes is parsed in parts of about this size, on two threads.
constexpr std::size_t kPartBytes = std::size_t{16} << 20;

class Document {
public:
    // Throws EDOMParseError when the file cannot be read, decoded or parsed. The tree is the same
    // whatever `partBytes` (0: never in parts); tests choose small parts.
    static std::shared_ptr<Document> openFile(const std::string& path, std::size_t partBytes = kPartBytes);
    // The same from bytes in memory (copied).
    static std::shared_ptr<Document> openBytes(std::string_view bytes, std::size_t partBytes = kPartBytes);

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
    std::unordered_map<ListKey, ItemIndex, ListKeyHash>& listIndexes() const
    {
        assertCacheOwner();
        return listIndexes_;
    }

    // Makes the calling thread the one whose reading may use the caches.
    void claimCaches() const { cacheOwner_ = std::this_thread::get_id(); }

    // The kept table of `parent`, or nullptr; a table not used for longest makes room for a new one.
    ChildTable* childTable(pugi::xml_node_struct* parent) const
    {
        assertCacheOwner();
        for (unsigned n = 0; n < kChildTables; ++n) {
            const unsigned i = (lastHit_ + n) % kChildTables;  // the table used last, most likely
            if (childTables_[i].parent == parent) {
                lastUse_[i] = ++useClock_;
                lastHit_ = i;
                return &childTables_[i];
            }
        }
        return nullptr;
    }
    ChildTable& leastRecentlyUsedChildTable() const
    {
        assertCacheOwner();
        unsigned oldest = 0;
        for (unsigned i = 1; i < kChildTables; ++i)
            if (lastUse_[i] < lastUse_[oldest]) oldest = i;
        lastUse_[oldest] = ++useClock_;
        lastHit_ = oldest;
        return childTables_[oldest];
    }

    // The parts a big text was parsed in, in document order (none when parsed as one), for a
    // reader that walks the bookings once: each part is known by its first top-level node.
    std::size_t partCount() const { return split_ ? split_->parts.size() : 0; }
    const pugi::xml_node_struct* partStart(std::size_t part) const { return split_->partStarts[part]; }
    // Frees the nodes of parts [0, count) for a reader that has passed them for good; nothing may
    // read them again (the texts stay: they are in the file's text). Gives memory back while the
    // tables fill, so the load's peak is lower.
    void releaseParts(std::size_t count);

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

private:
    Document() = default;
    template <class Reread>
    static std::shared_ptr<Document> parse(Utf8Text text, Reread reread, std::size_t partBytes);
    void assertCacheOwner() const { assert(cacheOwner_.load(std::memory_order_relaxed) == std::this_thread::get_id()); }
    const pugi::xml_document& tree() const { return split_ ? split_->outline : xml_; }

    Utf8Text text_;
    pugi::xml_document xml_;              // the tree of a text parsed as one
    std::unique_ptr<SplitTree> split_;    // or of one parsed in parts
    mutable std::unordered_map<ListKey, ItemIndex, ListKeyHash> listIndexes_;
    // Enough for the path from a journal down to a line and a few more.
    static constexpr unsigned kChildTables = 8;
    mutable ChildTable childTables_[kChildTables];
    mutable std::uint64_t lastUse_[kChildTables] = {};
    mutable std::uint64_t useClock_ = 0;
    mutable unsigned lastHit_ = 0;
    mutable std::atomic<std::thread::id> cacheOwner_{std::this_thread::get_id()};
};

}  // namespace kavro
