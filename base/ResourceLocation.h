// The process-wide, ordered list of places where the engine's loaders look for files by bare name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace base {

// Room for a joined location path + "/" + name, terminator included.
constexpr size_t ResourcePathSize = 128;

// One file of a listed location; the record begins with the file's zero-terminated name.
struct ResourceEntry {
    char name[72];
};
static_assert(sizeof(ResourceEntry) == 72, "entry records are 72 bytes");

struct ResourceLocation {
    std::string path;  // directory, without a trailing "/"
    bool listed = false; // true: the contents are given by entries, the disk is not probed
    std::vector<ResourceEntry> entries;
};

// Whether the location holds the name: a listed location by its entries, a directory by a readable
// regular file of that name (a folder or device of that name does not count). A directory whose
// joined path does not fit ResourcePathSize holds nothing.
bool exists(const ResourceLocation& location, const char* name);
// Writes location path + "/" + name into path; false when the location does not hold the name.
bool resolvePath(const ResourceLocation& location, const char* name, char (&path)[ResourcePathSize]);
// The first location, in the order added, that holds the name; false when none does,
// and the caller then opens the bare name.
bool findResource(const char* name, char (&path)[ResourcePathSize]);

// Appends a copy of the location to the end of the search list.
void addLocation(const ResourceLocation& location);
// Empties the search list.
void clearLocations();
const std::vector<ResourceLocation>& resourceLocations();

} // namespace base
