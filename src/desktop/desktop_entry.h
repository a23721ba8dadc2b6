// Desktop Entry files of the freedesktop.org Desktop Entry Specification:
// writing a command line into the key Exec, and reading and setting keys of
// the group [Desktop Entry].
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wagenuhr {

// One argument of an Exec command line, before the string value's own
// escaping (EscapedValue): as it stands where it holds only characters that
// mean nothing there, otherwise in double quotes with `"`, `` ` ``, `$` and
// `\` escaped by a backslash; a `%` is written `%%` either way.
std::string ExecArgument(std::string_view argument);

// `value` as the string value of a key: a backslash doubled, a line break,
// tab and carriage return written as `\n`, `\t` and `\r`.
std::string EscapedValue(std::string_view value);

// True when `text` is valid UTF-8 without control characters other than
// those EscapedValue escapes: what a string value can hold.
bool FitsStringValue(std::string_view text);

// The value of `key` in the group [Desktop Entry] of the file's text, as it
// stands (not unescaped), the last where the key stands twice, as GLib
// reads it; nothing where the group or the key is missing.
std::optional<std::string_view> EntryValue(std::string_view text, std::string_view key);

// True when the text has the group [Desktop Entry].
bool HasEntryGroup(std::string_view text);

// True for the boolean value "true" (and "1", which readers take alike).
bool IsTrue(std::optional<std::string_view> value);
// True for the boolean value "false" (and "0").
bool IsFalse(std::optional<std::string_view> value);

// The file's text with `key` set to `value` in the group [Desktop Entry]:
// each line of the key becomes "key=value", or where there is none, that
// line follows the group's header. Every other line stays as it was.
// Text without the group gets it at its end.
std::string WithEntryValue(std::string_view text, std::string_view key, std::string_view value);

}  // namespace wagenuhr
