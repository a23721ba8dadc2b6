// The register's folder: next to the program, or in the user's data folder.
#include "register_folder.h"

#include "platform/errors.h"

namespace wagenuhr {

void RegisterFolder::RaiseIfNotMade() const
{
    if (makeError != 0)
        throw EFCreateError::CannotCreate(DataFile(), makeError);
}

std::string RegisterFolderPath(bool packaged, const Environment& env)
{
    if (packaged)
        return XdgBaseFolder("XDG_DATA_HOME", ".local/share", env) + "/Wagenuhr/";
    std::string dir = ExecutablePath();
    dir.erase(dir.rfind('/') + 1);
    // Where /proc is missing, the register lives in the current folder.
    return dir.empty() ? "./" : dir;
}

RegisterFolder FindRegisterFolder(bool packaged, const Environment& env)
{
    std::string path = RegisterFolderPath(packaged, env);
    if (!packaged)
        return RegisterFolder(std::move(path));
    // The register is the user's alone: what is made here is closed to
    // everyone else, as the XDG rules ask for folders made on the way.
    const int error = MakeFolders(path, 0700);
    return RegisterFolder(std::move(path), error);
}

}  // namespace wagenuhr
