// Reading a key's value in the text of a desktop entry or a systemd unit.
#pragma once

#include <string>

namespace wagenuhr::test {

// The value of the first line "key=…" in `text` (after the first line), as
// written (not unescaped); "<none>" where there is none.
inline std::string ValueOf(const std::string& text, const std::string& key)
{
    const std::string prefix = "\n" + key + "=";
    const auto at = text.find(prefix);
    if (at == std::string::npos)
        return "<none>";
    const auto start = at + prefix.size();
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace wagenuhr::test
