// Room on the calling thread's heap made resident ahead of a large build.
#pragma once

#include <cstddef>

namespace wagenuhr {

// Makes about `bytes` of the calling thread's heap resident at once, so that
// the allocations that follow on this thread take pages that are there
// already instead of faulting each page in when it is first touched. A fresh
// process that builds a large table meets a page fault at every fourth
// kilobyte; one request to the kernel for all of them costs a fraction of
// that, and keeps the faults from holding up the other threads.
//
// The heap keeps the room once it is freed: from the first call on, blocks
// of up to twice `bytes` come from the heap, not from a mapping of their
// own, and the heap is not trimmed below it. Nothing is done for less than
// a mebibyte, beyond 16 MiB (twice that is the most the heap's threshold
// takes), or where the kernel cannot populate memory ahead.
void ReserveHeap(std::size_t bytes);

}  // namespace wagenuhr
