#pragma once
// Giving freed heap memory back to the system. A big file's tree is gigabytes in small blocks;
// once freed, the allocator would keep them for the process (and in the heaps of the threads that
// parsed them, which other threads do not allocate from).

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kavro {

inline void giveFreedHeapBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kavro
