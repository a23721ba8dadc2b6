// Room on the calling thread's heap made resident ahead of a large build.
#include "heap_reserve.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace wagenuhr {

namespace {

constexpr std::size_t kLeast = std::size_t{1} << 20;
constexpr std::size_t kMost = std::size_t{16} << 20;

}  // namespace

void ReserveHeap(std::size_t bytes)
{
    if (bytes < kLeast || bytes > kMost)
        return;
    // glibc's own knobs (mallopt): a block this large is taken from the
    // thread's heap, and the heap keeps it when it is freed. The kernel's
    // MADV_POPULATE_WRITE then makes the block's pages resident in one call.
    // Both settings hold for the process from here on; they only ever grow.
    {
        static std::mutex lock;
        static std::size_t granted = 0;  // what mallopt was told
        const std::lock_guard hold(lock);
        if (bytes > granted) {
            // The threshold is compared with the block and its header.
            if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * bytes)) == 0 ||
                mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * bytes)) == 0)
                return;
            granted = bytes;
        }
    }
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    // Where the kernel cannot (older than 5.14), the pages fault in as before.
    if (end > begin)
        static_cast<void>(madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE));
    std::free(block);
}

}  // namespace wagenuhr
