// Work on a large table split in two halves that run at once.
#pragma once

#include <cstddef>
#include <exception>
#include <thread>

namespace wagenuhr {

// From this many rows on, the work on a whole table (reading it, sorting it,
// the due check) is split in two halves that run at once: below, a thread
// more costs more than it spares, and the start of a small register is
// better left to Qt.
inline constexpr std::size_t kTwoWaysFrom = 32768;

// Calls `part(0, middle)` on this thread and `part(middle, count)` on a
// thread of its own, at once, and returns when both are done. An exception
// from either is raised again here, the first half's when both fail.
template <class Part>
void InTwoHalves(std::size_t middle, std::size_t count, Part&& part)
{
    std::exception_ptr secondFailed;
    std::thread second([&] {
        try {
            part(middle, count);
        } catch (...) {
            secondFailed = std::current_exception();
        }
    });
    try {
        part(std::size_t{0}, middle);
    } catch (...) {
        second.join();
        throw;
    }
    second.join();
    if (secondFailed)
        std::rethrow_exception(secondFailed);
}

// `part(0, count)` alone below `twoFrom`, else in two halves at once.
template <class Part>
void InOneOrTwo(std::size_t count, std::size_t twoFrom, Part&& part)
{
    if (count < twoFrom)
        part(std::size_t{0}, count);
    else
        InTwoHalves(count / 2, count, part);
}

}  // namespace wagenuhr
