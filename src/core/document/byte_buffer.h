#pragma once
// A malloc'd block of bytes that is never zero-filled: a gigabyte file is read straight into it,
// and it can grow with realloc while a conversion writes into it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace kavro {

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t capacity) { resize(capacity); }

    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

    // Keeps the first min(size, newSize) bytes; new bytes are uninitialised.
    void resize(std::size_t newSize)
    {
        void* grown = std::realloc(data_.get(), newSize ? newSize : 1);
        if (!grown) throw std::bad_alloc();
        (void)data_.release();  // realloc has taken the old block over
        data_.reset(static_cast<char*>(grown));
        size_ = newSize;
        adviseHugePages();
    }

private:
    // A big buffer is filled once, front to back: huge pages spare the kernel most page faults.
    void adviseHugePages()
    {
        constexpr std::size_t kHugePage = std::size_t{2} << 20;
        if (size_ < 16 * kHugePage) return;
        const auto begin = (reinterpret_cast<std::uintptr_t>(data_.get()) + kHugePage - 1) & ~(kHugePage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(data_.get()) + size_) & ~(kHugePage - 1);
        if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }

    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};

}  // namespace kavro
