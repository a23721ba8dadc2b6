// Where the register lives.
//
// A copy of the program in a folder of its own (a build folder, a folder the
// user installed it to, a USB stick) keeps its register next to itself. The
// packaged program, installed for every user in /usr/bin, keeps each user's
// register in the user's data folder, which the first start makes.
#pragma once

#include "data_file.h"

#include "platform/folders.h"

#include <string>
#include <utility>

namespace wagenuhr {

// The folder that holds the register, as a start found it.
struct RegisterFolder {
    // A folder that is there: that of a copy of the program. Not explicit:
    // a path stands for such a folder wherever a folder is asked for.
    RegisterFolder(std::string folder) : path(std::move(folder)) {}
    RegisterFolder(std::string folder, int error) : path(std::move(folder)), makeError(error) {}

    // Ends in "/".
    std::string path;
    // The errno value with which making the folder failed; 0 where it is
    // there.
    int makeError = 0;

    // The data file in the folder.
    std::string DataFile() const { return path + DataFileName; }
    // Raises the error of a data file that cannot be created (EFCreateError,
    // with the data file's path and the system's text) where the folder
    // could not be made.
    void RaiseIfNotMade() const;
};

// The folder of the register, ending in "/". Packaged: "Wagenuhr" in the
// user's data folder, $XDG_DATA_HOME or ~/.local/share, for every user;
// otherwise the folder of the running program.
std::string RegisterFolderPath(bool packaged, const Environment& env = ProcessEnvironment);

// The folder of the register for this start. The packaged program's folder
// is made where it is missing, with its missing parents, each closed to
// other users; where that fails, the result says so.
RegisterFolder FindRegisterFolder(bool packaged, const Environment& env = ProcessEnvironment);

}  // namespace wagenuhr
