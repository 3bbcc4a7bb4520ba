/*
 * Appends cell text to 1 MB blocks, each text stored as a two-byte length (low byte first)
 * followed by its bytes. add returns a 32-bit reference: the top 12 bits pick the block and the
 * low 20 bits give the offset inside it. clear goes back to a single block and keeps offsets 0 and
 * 1 free for the null and empty references.
 */
#include "core/table/text_arena.h"

#include <cstring>
#include <stdexcept>

#include "core/table/table_errors.h"

namespace kavro {


TextArena::TextArena()
{
    clear();
}

TextArena TextArena::clone() const
{
    TextArena copy;
    // The default constructor has already made one block; dropping it makes the copy's blocks
    // match the source's one for one.
    copy.blocks_.clear();
    for (const auto& block : blocks_) {
        copy.blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t{1} << kBlockBits));
        std::memcpy(copy.blocks_.back().get(), block.get(), std::size_t{1} << kBlockBits);
    }
    copy.used_ = used_;
    return copy;
}

void TextArena::clear()
{
    blocks_.clear();
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t{1} << kBlockBits));
    used_ = 2;  // references 0 and 1 are the null and the empty text
}

TextArena::Ref TextArena::add(std::string_view text)
{
    if (text.empty()) return kEmpty;
    // The length must fit in two bytes, so a longer text keeps only its first 65535 bytes.
    if (text.size() > 0xFFFF) text = text.substr(0, 0xFFFF);
    const std::size_t needed = 2 + text.size();
    if (used_ + needed > (std::size_t{1} << kBlockBits)) {
        // 4096 blocks of 1 MB: the limit of 32-bit references, some thirty times the text of a
        // gigabyte audit file.
        if (blocks_.size() == (std::size_t{1} << (32 - kBlockBits)))
            throw EOutOfMemory("Too much text for one table (more than 4 GB)");
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t{1} << kBlockBits));
        // Only the first block reserves offsets 0 and 1. A reference in a later block is at least
        // 1 << 20, so offset 0 is safe there. For example, the first text in block 2 gets
        // reference 2 << 20 = 2097152.
        used_ = 0;
    }
    char* p = blocks_.back().get() + used_;
    p[0] = static_cast<char>(text.size() & 0xFF);
    p[1] = static_cast<char>(text.size() >> 8);
    std::memcpy(p + 2, text.data(), text.size());
    const Ref ref = static_cast<Ref>(((blocks_.size() - 1) << kBlockBits) | used_);
    used_ += static_cast<std::uint32_t>(needed);
    return ref;
}

}  // namespace kavro
