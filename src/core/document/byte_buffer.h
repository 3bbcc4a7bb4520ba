#pragma once
// A malloc'd block of bytes that is never zero-filled: a gigabyte file is read straight into it,
// and it can grow with realloc while a conversion writes into it.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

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
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};

}  // namespace kavro
