// Lookup of bare file names in the resource search list.
#include "base/ResourceLocation.h"

#include <cstdio>
#include <cstring>

#include "base/RegularFile.h"

namespace base {

namespace {

std::vector<ResourceLocation>& searchList()
{
    static std::vector<ResourceLocation> list;
    return list;
}

// location path + "/" + name; false when it does not fit, rather than cutting it short.
bool joinPath(const ResourceLocation& location, const char* name, char (&path)[ResourcePathSize])
{
    const int written = std::snprintf(path, sizeof path, "%s/%s", location.path.c_str(), name);
    return written >= 0 && static_cast<size_t>(written) < sizeof path;
}

bool listedHolds(const ResourceLocation& location, const char* name)
{
    const size_t length = std::strlen(name);
    if (length >= sizeof(ResourceEntry::name)) return false;
    for (const ResourceEntry& entry : location.entries) {
        if (std::memcmp(entry.name, name, length + 1) == 0) return true;
    }
    return false;
}

} // namespace

bool exists(const ResourceLocation& location, const char* name)
{
    if (!name) return false;
    if (location.listed) return listedHolds(location, name);
    char path[ResourcePathSize];
    if (!joinPath(location, name, path)) return false;
    // A folder or a device named like the resource is not it; the search goes on to the next location.
    std::FILE* file = openRegularFile(path, "r");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool resolvePath(const ResourceLocation& location, const char* name, char (&path)[ResourcePathSize])
{
    return exists(location, name) && joinPath(location, name, path);
}

bool findResource(const char* name, char (&path)[ResourcePathSize])
{
    for (const ResourceLocation& location : searchList()) {
        if (resolvePath(location, name, path)) return true;
    }
    return false;
}

void addLocation(const ResourceLocation& location)
{
    searchList().push_back(location);
}

void clearLocations()
{
    searchList().clear();
}

const std::vector<ResourceLocation>& resourceLocations()
{
    return searchList();
}

} // namespace base
