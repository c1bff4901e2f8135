// Finds the folder of a program's run-time files when they are not in the working directory.
#pragma once

#include <string>

namespace base {

// Where this build's programs keep their run-time files, as recorded when the build was configured.
struct DataFolders {
    std::string installed;    // the installed data folder, relative to the folder that holds the program
    std::string buildTree;    // the build tree's top folder
    std::string sourceAssets; // the source tree's assets folder
};

DataFolders builtDataFolders();

// The folder, as a real absolute path, that holds fileName for the program whose real path is executable:
// the installed data folder beside it; else, for a program inside the build tree, the source tree's assets.
// Empty when neither holds it as a regular file that the resource lookup can reach.
std::string dataFolderFor(const std::string& executable, const DataFolders& folders, const char* fileName);

// When fileName cannot be opened from the working directory, adds this program's data folder that holds it
// to the resource locations, so the loaders find it there; true when a location was added. Called once at
// start-up, before anything is loaded, so a run from a folder that holds the file behaves as before.
bool addDataLocationFor(const char* fileName);

} // namespace base
