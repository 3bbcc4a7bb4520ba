#pragma once
// The text of a table's cells, stored once, back to back, in 1 MB blocks that never move. A cell
// holds a 32-bit reference; short-lived strings per cell would cost several times the text.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kavro {

class TextArena {
public:
    using Ref = std::uint32_t;
    static constexpr Ref kNull = 0;   // a cell without value
    static constexpr Ref kEmpty = 1;  // the empty text (a value)

    TextArena();
    TextArena(TextArena&&) = default;
    TextArena& operator=(TextArena&&) = default;
    // A deep copy (for the rare copy-on-write of a table whose rows a grid still shows).
    TextArena clone() const;

    // Stores the text (at most 65535 bytes) and gives its reference.
    Ref add(std::string_view text);
    std::string_view get(Ref ref) const
    {
        if (ref <= kEmpty) return {};
        const char* p = blocks_[ref >> kBlockBits].get() + (ref & kBlockMask);
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
        return {p + 2, length};
    }
    void clear();
    std::size_t bytesReserved() const { return blocks_.size() << kBlockBits; }

private:
    static constexpr unsigned kBlockBits = 20;
    static constexpr std::uint32_t kBlockMask = (1u << kBlockBits) - 1;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::uint32_t used_ = 0;  // bytes used in the last block
};

}  // namespace kavro
