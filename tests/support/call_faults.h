// Counting the system calls of a save and failing chosen ones.
#pragma once

#include "platform/syscalls.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wagenuhr::test {

// What happens to one call.
struct CallFault {
    int error = 0;           // the call fails with this errno value
    bool shortMove = false;  // a read or write moves half of what was asked, at least one byte
    bool kill = false;       // the process ends by SIGKILL before the call is made
};

// Records every call made while it is installed and applies the faults set
// for call numbers (counted from 1). With `noNewFiles`, every temporary file
// of a save fails to be created with EACCES, as in a folder that is not
// writable; those attempts are not counted.
class CallFaults : public sys::Hook {
public:
    std::vector<sys::Call> calls;
    std::map<std::size_t, CallFault> faults;
    bool noNewFiles = false;

    int Before(sys::Request& request) override
    {
        if (noNewFiles && request.call == sys::Call::Open && IsTemporary(request.path))
            return EACCES;
        calls.push_back(request.call);
        const auto it = faults.find(calls.size());
        if (it == faults.end())
            return 0;
        const CallFault& fault = it->second;
        if (fault.kill)
            std::raise(SIGKILL);
        if (fault.shortMove && request.size > 1)
            request.size /= 2;
        return fault.error;
    }

    // The calls recorded, one name a line, for messages.
    std::string Trace() const
    {
        std::string text;
        for (std::size_t i = 0; i < calls.size(); ++i)
            text += std::to_string(i + 1) + " " + sys::CallName(calls[i]) + "\n";
        return text;
    }

    static bool IsTemporary(const char* path)
    {
        const std::string_view name = path == nullptr ? "" : path;
        return name.ends_with(".tmp");
    }
};

}  // namespace wagenuhr::test
