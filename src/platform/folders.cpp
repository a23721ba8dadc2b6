// The user's folders by the XDG Base Directory rules, the program's own file, folders made.
#include "folders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace wagenuhr {
namespace {

bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// `path` without trailing slashes, "/" kept.
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The home folder of the password database for the process's user; "" where
// there is none.
std::string PasswordHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found != nullptr && IsAbsolute(found->pw_dir) ? found->pw_dir : "";
}

// mkdir() of one folder; a folder that is there already counts as made.
int MakeFolder(const std::string& path, mode_t mode)
{
    if (::mkdir(path.c_str(), mode) == 0)
        return 0;
    const int err = errno;
    if (err != EEXIST)
        return err;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

const char* ProcessEnvironment(const char* name)
{
    return std::getenv(name);
}

std::string HomeFolder(const Environment& env)
{
    if (const char* home = env("HOME"); IsAbsolute(home))
        return WithoutTrailingSlash(home);
    const std::string home = PasswordHome();
    return home.empty() ? "/" : WithoutTrailingSlash(home);
}

std::string XdgBaseFolder(const char* variable, const char* underHome, const Environment& env)
{
    if (const char* value = env(variable); IsAbsolute(value))
        return WithoutTrailingSlash(value);
    const std::string home = HomeFolder(env);
    return (home == "/" ? "" : home) + "/" + underHome;
}

std::string PathForDisplay(const std::string& path, const std::string& home)
{
    const std::string base = WithoutTrailingSlash(home);
    if (base.empty() || base == "/" || !path.starts_with(base))
        return path;
    if (path.size() == base.size())
        return "~";
    if (path[base.size()] != '/')
        return path;
    return "~" + path.substr(base.size());
}

std::string ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : path.string();
}

int MakeFolders(const std::string& path, mode_t mode)
{
    const std::string folder = WithoutTrailingSlash(path);
    if (folder.empty())
        return ENOENT;
    const int err = MakeFolder(folder, mode);
    if (err != ENOENT)
        return err;
    // A parent is missing: it is made first, then the folder once more.
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return err;
    if (const int parentErr = MakeFolders(folder.substr(0, slash), mode))
        return parentErr;
    return MakeFolder(folder, mode);
}

}  // namespace wagenuhr
