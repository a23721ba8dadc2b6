// The error types raised by the platform routines. Every error carries its
// German message as UTF-8, ready to be shown as it stands; texts that come
// from the register (Windows-1252 cells, file lines) are converted on the way
// in.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace wagenuhr {

// Base of every error the program reports to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& utf8Message) : std::runtime_error(utf8Message) {}
};

// A text is no integer: "'<text>' ist kein gültiger Integerwert".
class EConvertError : public Exception {
public:
    using Exception::Exception;
    // `text` is Windows-1252 bytes.
    static EConvertError InvalidInteger(std::string_view text);
};

// A file cannot be created or written:
// "Datei "<path>" kann nicht erstellt werden. <system text>".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
    // `path` is in the file system's encoding (UTF-8); `errnum` an errno value.
    static EFCreateError CannotCreate(std::string_view path, int errnum);
    // Something other than a regular file stands at `path` (a device, a
    // pipe, a socket, a folder), which a save never replaces:
    // "„<path>“ ist keine gewöhnliche Datei und bleibt unverändert."
    static EFCreateError NotRegularFile(std::string_view path);
};

// A file cannot be removed:
// "Datei "<path>" kann nicht gelöscht werden. <system text>".
class EFDeleteError : public Exception {
public:
    using Exception::Exception;
    static EFDeleteError CannotDelete(std::string_view path, int errnum);
};

// A file exists but cannot be read:
// "Datei <path> kann nicht geöffnet werden. <system text>".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
    static EFOpenError CannotOpen(std::string_view path, int errnum);
};

// A line of a list that is not there:
// "Listenindex überschreitet das Maximum (<index>)".
class EStringListError : public Exception {
public:
    using Exception::Exception;
    static EStringListError IndexOutOfBounds(long long index);
};

}  // namespace wagenuhr
