// Choosing the folder of the run-time files from a program's place, and adding it only when the working directory lacks the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/DataLocation.h"
#include "base/ResourceLocation.h"
#include "tests/support/TempDirFixture.h"

using namespace base;
namespace fs = std::filesystem;

namespace {

constexpr const char* Sheet = "freeserif16.png";

// A temporary disk with a build tree, a source tree and places to install to; the search list starts empty.
struct DataFolderChoice : testing_support::TempDirFixture {
    DataFolders folders;

    void SetUp() override
    {
        TempDirFixture::SetUp();
        folders = DataFolders{"../share/arvex", (root / "build").string(), (root / "source/assets").string()};
        fs::create_directories(root / "build");
        sheetIn("source/assets");
    }
    // A program file at path below the root; returns its full path.
    std::string program(const std::string& path)
    {
        fs::create_directories((root / path).parent_path());
        write(root / path, "program");
        return (root / path).string();
    }
    void sheetIn(const std::string& folder)
    {
        fs::create_directories(root / folder);
        write(root / folder / Sheet, "sheet");
    }
    std::string real(const std::string& folder) { return fs::canonical(root / folder).string(); }
};

// Runs from its own working directory and puts the one the test started in back.
struct DataLocationAdding : DataFolderChoice {
    fs::path started;
    void SetUp() override
    {
        DataFolderChoice::SetUp();
        started = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(started);
        DataFolderChoice::TearDown();
    }
};

} // namespace

TEST_F(DataFolderChoice, InstalledProgramReadsTheDataFolderBesideItsBinaryFolder)
{
    sheetIn("prefix/share/arvex");
    // The folder comes back resolved: no "..", as the font's log line shows it.
    EXPECT_EQ(dataFolderFor(program("prefix/bin/arvex"), folders, Sheet), real("prefix/share/arvex"));
}

TEST_F(DataFolderChoice, InstalledDataFolderComesBeforeTheSourceAssetsEvenInsideTheBuildTree)
{
    sheetIn("build/stage/share/arvex");
    EXPECT_EQ(dataFolderFor(program("build/stage/bin/arvex"), folders, Sheet), real("build/stage/share/arvex"));
}

TEST_F(DataFolderChoice, ProgramOfTheBuildTreeReadsTheSourceAssets)
{
    EXPECT_EQ(dataFolderFor(program("build/game/arvex"), folders, Sheet), real("source/assets"));
    // A folder named like the file in the installed place is not it.
    fs::create_directories(root / "build/share/arvex" / Sheet);
    EXPECT_EQ(dataFolderFor(program("build/bin/arvex"), folders, Sheet), real("source/assets"));
}

TEST_F(DataFolderChoice, NoFolderWhenNeitherPlaceHoldsTheFile)
{
    fs::create_directories(root / "elsewhere/share/arvex" / Sheet);
    fs::create_directories(root / "build-other/game");
    const std::string deep = "prefix/" + std::string(ResourcePathSize, 'd') + "/bin/arvex";
    sheetIn("prefix/" + std::string(ResourcePathSize, 'd') + "/share/arvex");
    struct Case {
        std::string executable;
        const char* name;
    } cases[] = {
        // Outside the build tree, the source assets are never used.
        {program("elsewhere/bin/arvex"), Sheet},
        // A sibling whose name merely begins with the build tree's is outside it.
        {program("build-other/game/arvex"), Sheet},
        // A data folder whose joined path would not fit the lookup's buffer is no use to it.
        {program(deep), Sheet},
        // Inside the build tree, but no folder holds the name.
        {program("build/game/arvex"), "missing.png"},
        {"", Sheet},
        {program("build/game/arvex"), nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataFolderFor(c.executable, folders, c.name), "") << c.executable << " " << (c.name ? c.name : "null");
    }
}

TEST_F(DataLocationAdding, WorkingDirectoryThatHoldsTheFileAddsNothing)
{
    sheetIn("here");
    fs::current_path(root / "here");
    EXPECT_FALSE(addDataLocationFor(Sheet));
    EXPECT_TRUE(resourceLocations().empty());
}

TEST_F(DataLocationAdding, ElsewhereThisBuildsProgramFindsTheSourceAssets)
{
    // A folder named like the file in the working directory cannot be opened as it.
    fs::create_directories(root / "here" / Sheet);
    fs::current_path(root / "here");
    ASSERT_TRUE(addDataLocationFor(Sheet));
    ASSERT_EQ(resourceLocations().size(), 1u);
    char path[ResourcePathSize];
    ASSERT_TRUE(findResource(Sheet, path));
    EXPECT_EQ(std::string(path), (fs::canonical(ARVEX_ASSETS_DIR) / Sheet).string());
}

TEST_F(DataLocationAdding, NameNoFolderHoldsAddsNothing)
{
    fs::current_path(root);
    EXPECT_FALSE(addDataLocationFor("missing.png"));
    EXPECT_TRUE(resourceLocations().empty());
}
