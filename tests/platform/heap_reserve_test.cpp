// The heap's room made resident ahead: the allocations that follow on the
// thread take pages that are there, instead of faulting each one in.
#include "platform/heap_reserve.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WAGENUHR_OWN_MALLOC 1  // the sanitizer's allocator, which has no such knobs
#endif

namespace wagenuhr {
namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

bool KernelPopulates()
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool populates = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    return populates;
}

// About what a register of 10,000 vehicles puts on the heap: many small
// blocks, each written to.
constexpr int kBlocks = 20'000;
constexpr std::size_t kBlockBytes = 200;

// The page faults of a fresh thread that reserves `reserve` bytes, then
// allocates the blocks; in a child process of its own, so that no heap of an
// earlier case is reused.
long FaultsAfterReserving(std::size_t reserve)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        long faults = -1;
        std::thread([&] {
            ReserveHeap(reserve);
            rusage before{};
            getrusage(RUSAGE_THREAD, &before);
            std::vector<char*> blocks;
            blocks.reserve(kBlocks);
            for (int i = 0; i < kBlocks; ++i) {
                blocks.push_back(new char[kBlockBytes]);
                std::memset(blocks.back(), i, kBlockBytes);
            }
            rusage after{};
            getrusage(RUSAGE_THREAD, &after);
            faults = after.ru_minflt - before.ru_minflt;
            for (char* block : blocks)
                delete[] block;
        }).join();
        const ssize_t written = write(pipeEnds[1], &faults, sizeof faults);
        _exit(written == sizeof faults ? 0 : 1);
    }
    close(pipeEnds[1]);
    long faults = -1;
    const ssize_t got = read(pipeEnds[0], &faults, sizeof faults);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof faults && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? faults : -1;
}

struct ReserveCase {
    const char* name;
    std::size_t reserve;
    bool resident;  // whether the blocks find their pages there
};

class HeapReserve : public testing::TestWithParam<ReserveCase> {};

TEST_P(HeapReserve, TheBlocksThatFollowFaultInNoPagesOnlyAfterAReserveItTakes)
{
#ifdef WAGENUHR_OWN_MALLOC
    GTEST_SKIP() << "the sanitizer's allocator has no such knobs";
#endif
    if (!KernelPopulates())
        GTEST_SKIP() << "this kernel cannot populate memory ahead";
    const long faults = FaultsAfterReserving(GetParam().reserve);
    ASSERT_GE(faults, 0);
    // The blocks span about a thousand pages.
    const long pages = static_cast<long>(kBlocks * (kBlockBytes + 16) / 4096);
    if (GetParam().resident)
        EXPECT_LT(faults, pages / 20);
    else
        EXPECT_GT(faults, pages / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HeapReserve,
    testing::Values(ReserveCase{"None", 0, false}, ReserveCase{"BelowTheLeast", 512 * 1024, false},
                    ReserveCase{"EightMebibytes", std::size_t{8} << 20, true},
                    ReserveCase{"TheMost", std::size_t{16} << 20, true},
                    ReserveCase{"BeyondTheMost", std::size_t{64} << 20, false}),
    [](const testing::TestParamInfo<ReserveCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wagenuhr
