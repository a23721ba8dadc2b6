// The window shows and takes Unicode text; the register holds Windows-1252
// bytes. These convert at the window's edge.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace wagenuhr {

// Windows-1252 bytes as the window shows them.
QString FromAnsi(std::string_view bytes);

// A text the window holds, as Windows-1252 bytes. The entry fields take only
// characters the code page can hold; any other character becomes "?".
std::string ToAnsi(const QString& text);

// True when every character of `text` can be held in Windows-1252.
bool FitsAnsi(const QString& text);

}  // namespace wagenuhr
