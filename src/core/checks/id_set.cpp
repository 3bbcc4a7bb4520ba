#include "core/checks/id_set.h"

namespace kavro {

std::uint32_t IdSet::find(std::string_view text, std::uint64_t hash) const
{
    if (slots_.empty()) return kAbsent;
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t index = slots_[i];
        if (index == kAbsent) return kAbsent;
        if (hashes_[i] == tag && texts_[index] == text) return index;
    }
}

std::pair<std::uint32_t, bool> IdSet::insert(std::string_view text)
{
    const std::uint64_t hash = hashId(text);
    if (const std::uint32_t index = find(text, hash); index != kAbsent) return {index, false};
    if (2 * (texts_.size() + 1) > slots_.size()) grow();
    const auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != kAbsent) i = (i + 1) & mask;
    slots_[i] = index;
    hashes_[i] = static_cast<std::uint32_t>(hash);
    return {index, true};
}

void IdSet::grow()
{
    const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
    slots_.assign(size, kAbsent);
    hashes_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::uint32_t index = 0; index < texts_.size(); ++index) {
        const std::uint64_t hash = hashId(texts_[index]);
        std::size_t i = hash & mask;
        while (slots_[i] != kAbsent) i = (i + 1) & mask;
        slots_[i] = index;
        hashes_[i] = static_cast<std::uint32_t>(hash);
    }
}

void IdSet::clear()
{
    texts_.clear();
    slots_.clear();
    hashes_.clear();
}

bool NumberSet::insert(std::uint64_t n)
{
    if (2 * (size_ + 1) > values_.size()) grow();
    const std::size_t mask = values_.size() - 1;
    std::size_t i = hashNumber(n) & mask;
    for (; used_[i]; i = (i + 1) & mask)
        if (values_[i] == n) return false;
    used_[i] = true;
    values_[i] = n;
    ++size_;
    return true;
}

void NumberSet::grow()
{
    std::vector<std::uint64_t> values;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (used_[i]) values.push_back(values_[i]);
    const std::size_t size = values_.empty() ? 64 : 2 * values_.size();
    values_.assign(size, 0);
    used_.assign(size, false);
    size_ = 0;
    for (const std::uint64_t n : values) insert(n);
}

void NumberSet::clear()
{
    values_.clear();
    used_.clear();
    size_ = 0;
}

}  // namespace kavro
