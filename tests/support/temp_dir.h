// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace wagenuhr::test {

// Owns one directory made by mkdtemp; copying is deleted so that only one destructor removes it.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six trailing X's in this buffer, so afterwards the pattern holds
        // the directory's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "wagenuhr-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // Owner rights are added back first, so a test that took them away doesn't stop remove_all
        // from entering or deleting; errors land in ec, so the destructor never throws.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The permission bits of what `path` names; 0 where nothing is there.
inline unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat st {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the type bits: a
    // directory's 040755 gives 0755.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Names of the entries in a directory, sorted.
inline std::string ListDir(const std::filesystem::path& dir)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        entries.push_back(entry.path().filename().string());
    // Sorting makes the result independent of the iterator's order; an empty directory gives "".
    std::sort(entries.begin(), entries.end());
    std::string names;
    for (const auto& name : entries)
        names += name + "\n";
    return names;
}

}  // namespace wagenuhr::test
