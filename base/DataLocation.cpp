// Chooses the data folder of a program from its real path on disk.
#include "base/DataLocation.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/RegularFile.h"
#include "base/ResourceLocation.h"

namespace base {

namespace fs = std::filesystem;

namespace {

// The real path of a folder, or empty when it does not exist.
std::string realFolder(const fs::path& folder)
{
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (error || !fs::is_directory(real, error)) return {};
    return real.string();
}

// Whether path lies inside folder, compared name by name, so that "build/rel" does not hold "build/release".
bool inside(const fs::path& path, const fs::path& folder)
{
    auto p = path.begin();
    for (const fs::path& part : folder) {
        if (part.empty()) continue; // the trailing empty name of a folder written with a final "/"
        if (p == path.end() || *p != part) return false;
        ++p;
    }
    return p != path.end();
}

bool holds(const std::string& folder, const char* fileName)
{
    return !folder.empty() && exists(ResourceLocation{folder, false, {}}, fileName);
}

// The program's own path with every link resolved; empty when the system does not tell.
std::string executablePath()
{
    std::error_code error;
    const fs::path path = fs::canonical("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace

DataFolders builtDataFolders()
{
    return DataFolders{ARVEX_DATA_FROM_BINDIR, ARVEX_BUILD_TREE, ARVEX_SOURCE_ASSETS};
}

std::string dataFolderFor(const std::string& executable, const DataFolders& folders, const char* fileName)
{
    if (executable.empty() || !fileName) return {};
    const fs::path program(executable);
    const std::string installed = realFolder(program.parent_path() / folders.installed);
    if (holds(installed, fileName)) return installed;

    const std::string buildTree = realFolder(folders.buildTree);
    if (buildTree.empty() || !inside(program, buildTree)) return {};
    const std::string sourceAssets = realFolder(folders.sourceAssets);
    return holds(sourceAssets, fileName) ? sourceAssets : std::string();
}

bool addDataLocationFor(const char* fileName)
{
    if (std::FILE* local = openRegularFile(fileName, "rb")) {
        std::fclose(local);
        return false;
    }
    const std::string folder = dataFolderFor(executablePath(), builtDataFolders(), fileName);
    if (folder.empty()) return false;
    addLocation(ResourceLocation{folder, false, {}});
    return true;
}

} // namespace base
