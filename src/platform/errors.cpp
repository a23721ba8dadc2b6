// The error types of the platform routines and their German messages.
#include "errors.h"

#include "cp1252.h"
#include "syserror.h"

namespace wagenuhr {

EConvertError EConvertError::InvalidInteger(std::string_view text)
{
    // Built by appending: GCC 12 at -O3 warns (-Wrestrict, wrongly) about
    // "'" + std::string&&.
    std::string message = "'";
    // The Windows-1252 text is converted so the message is UTF-8 throughout: "12a" gives "'12a'
    // ist kein gültiger Integerwert".
    message += Cp1252ToUtf8(text);
    message += "' ist kein gültiger Integerwert";
    return EConvertError(message);
}

EFCreateError EFCreateError::CannotCreate(std::string_view path, int errnum)
{
    // The path goes in as given and the system text from SysErrorMessage follows after a blank.
    return EFCreateError("Datei \"" + std::string(path) + "\" kann nicht erstellt werden. " +
                         SysErrorMessage(errnum));
}

EFCreateError EFCreateError::NotRegularFile(std::string_view path)
{
    // Takes no errno: the file exists but is no regular file.
    return EFCreateError("„" + std::string(path) + "“ ist keine gewöhnliche Datei und bleibt unverändert.");
}

EFDeleteError EFDeleteError::CannotDelete(std::string_view path, int errnum)
{
    return EFDeleteError("Datei \"" + std::string(path) + "\" kann nicht gelöscht werden. " +
                         SysErrorMessage(errnum));
}

EFOpenError EFOpenError::CannotOpen(std::string_view path, int errnum)
{
    return EFOpenError("Datei " + std::string(path) + " kann nicht geöffnet werden. " +
                       SysErrorMessage(errnum));
}

EStringListError EStringListError::IndexOutOfBounds(long long index)
{
    // The index is written in decimal with its sign: -1 gives "(-1)".
    return EStringListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

}  // namespace wagenuhr
