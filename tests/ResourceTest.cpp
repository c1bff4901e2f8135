// Lookup of names in the resource locations, and the shared file handle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "base/ResourceFile.h"
#include "base/ResourceLocation.h"
#include "tests/support/TempDirFixture.h"

using namespace base;
namespace fs = std::filesystem;

namespace {

// Fixture over a temporary root. Directory locations built by `directory` are looked up on disk.
// Listed locations built by `listed` answer from their entry records alone, as the listed-location
// test shows even with a path that does not exist.
struct Resources : testing_support::TempDirFixture {
    // Creates the folder and any parents under root, and returns its path as a string, which tests
    // join to file names with "/".
    std::string dir(const char* name)
    {
        fs::create_directories(root / name);
        return (root / name).string();
    }
    void file(const std::string& path, const std::string& bytes) { write(path, bytes); }
    // Flag false and no entries: lookups go to the file system under path.
    static ResourceLocation directory(const std::string& path) { return ResourceLocation{path, false, {}}; }
    // Flag true: names are copied into fixed-size entry records, and the path is never checked to
    // exist.
    static ResourceLocation listed(const char* path, std::initializer_list<const char*> names)
    {
        ResourceLocation location{path, true, {}};
        for (const char* name : names) {
            // Value-initialised so the record is zeroed; strncpy writes at most size - 1 bytes, so
            // the last byte stays a terminator even for long names, which are cut.
            ResourceEntry entry{};
            std::strncpy(entry.name, name, sizeof entry.name - 1);
            location.entries.push_back(entry);
        }
        return location;
    }
};

} // namespace

// Expects no locations at the start of the test, so every name fails, the empty one included.
TEST_F(Resources, EmptyListFindsNothing)
{
    char path[ResourcePathSize];
    EXPECT_FALSE(findResource("freeserif16.png", path));
    EXPECT_FALSE(findResource("", path));
}

// Locations are searched in the order they were added, and the first holder wins. A name held only
// by a later location is still found, and a name held by none fails.
TEST_F(Resources, NameHeldByTwoLocationsResolvesToTheFirstAdded)
{
    const std::string first = dir("first");
    const std::string second = dir("second");
    file(first + "/shared.txt", "1");
    file(second + "/shared.txt", "2");
    file(second + "/only.txt", "2");
    // Adding first before second gives first the precedence checked below.
    addLocation(directory(first));
    addLocation(directory(second));

    char path[ResourcePathSize];
    ASSERT_TRUE(findResource("shared.txt", path));
    EXPECT_EQ(std::string(path), first + "/shared.txt");
    ASSERT_TRUE(findResource("only.txt", path));
    EXPECT_EQ(std::string(path), second + "/only.txt");
    EXPECT_FALSE(findResource("absent.txt", path));
}

// Each case puts a different kind of entry at first/font.png. Both exists on the first location
// and the lookups must skip anything but a regular file or a link to one, falling through to the
// second location's real file.
TEST_F(Resources, OnlyARegularFileOrALinkToOneIsFound)
{
    // The first location holds something named "font.png"; the second holds the real file.
    const std::string first = dir("first");
    const std::string second = dir("second");
    const std::string elsewhere = dir("elsewhere");
    file(second + "/font.png", "real");
    file(elsewhere + "/target.png", "linked");
    // make builds the entry at `at`, and may use elsewhere as a link target; firstHoldsIt is
    // whether the first location should count it.
    struct Case {
        const char* what;
        void (*make)(const std::string& at, const std::string& elsewhere);
        bool firstHoldsIt;
    } cases[] = {
        {"folder", [](const std::string& at, const std::string&) { fs::create_directory(at); }, false},
        {"folder with files", [](const std::string& at, const std::string&) {
             fs::create_directory(at);
             testing_support::TempDirFixture::write(at + "/inner", "x");
         }, false},
        {"link to a folder", [](const std::string& at, const std::string& e) { fs::create_directory_symlink(e, at); },
         false},
        {"dangling link", [](const std::string& at, const std::string& e) { fs::create_symlink(e + "/none", at); },
         false},
        // A pipe would block whoever opened it for reading until a writer came.
        {"named pipe", [](const std::string& at, const std::string&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         false},
        {"link to a file", [](const std::string& at, const std::string& e) { fs::create_symlink(e + "/target.png", at); },
         true},
        {"regular file", [](const std::string& at, const std::string&) { testing_support::TempDirFixture::write(at, "first"); }, true},
    };
    // Kept by value so exists can ask this location directly; it is also added first, so it takes
    // precedence over second.
    const ResourceLocation firstLocation = directory(first);
    addLocation(firstLocation);
    addLocation(directory(second));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string at = first + "/font.png";
        // remove_all clears whatever the previous case left: a folder with its contents, a link
        // (not its target) or a pipe.
        fs::remove_all(at);
        c.make(at, elsewhere);

        EXPECT_EQ(exists(firstLocation, "font.png"), c.firstHoldsIt);
        char path[ResourcePathSize];
        ASSERT_TRUE(findResource("font.png", path));
        EXPECT_EQ(std::string(path), (c.firstHoldsIt ? first : second) + "/font.png");
        // attachResource resolves the name through the locations and sets the directory. Opening
        // in whole-file mode then loads "first" or "linked" from the first location, or "real"
        // from the second, never an empty buffer.
        ResourceFile attached("font.png", ResourceFile::WholeFile);
        ASSERT_TRUE(attachResource(attached));
        EXPECT_EQ(attached.directory(), c.firstHoldsIt ? first : second);
        ASSERT_TRUE(attached.open());
        EXPECT_NE(std::string(attached.data()), "");
    }
}

// A folder or a pipe is refused in every reading mode, leaving no handle, null data and zero
// length.
TEST_F(Resources, ReadingOpensRefuseWhatIsNotARegularFile)
{
    const std::string folder = dir("folder.bin");
    const std::string pipe = root.string() + "/pipe.bin";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {folder, pipe}) {
        // The three modes cover Read alone, WholeFile alone and both together.
        for (const int32_t mode : {int32_t{ResourceFile::WholeFile}, int32_t{ResourceFile::Read},
                                   int32_t{ResourceFile::Read | ResourceFile::WholeFile}}) {
            SCOPED_TRACE(path + " in mode " + std::to_string(mode));
            ResourceFile opened(path.c_str(), mode);
            EXPECT_FALSE(opened.isOpen());
            EXPECT_EQ(opened.data(), nullptr);
            EXPECT_EQ(opened.length(), 0);
        }
    }
    ResourceFile update(folder.c_str(), ResourceFile::Read | ResourceFile::Write);
    EXPECT_FALSE(update.isOpen()); // nor is a folder created over or written
}

// Membership is an exact, byte-wise match on whole names: a prefix ("font") or a longer name
// ("font.png.bak") does not count.
TEST_F(Resources, ListedLocationAnswersFromItsEntriesAlone)
{
    const ResourceLocation pack = listed("/nonexistent/pack", {"font.png", "Level.xml"});
    EXPECT_TRUE(exists(pack, "font.png"));
    EXPECT_FALSE(exists(pack, "level.xml")); // byte-wise, case-sensitive
    EXPECT_FALSE(exists(pack, "font"));
    EXPECT_FALSE(exists(pack, "font.png.bak"));

    const std::string disk = dir("disk");
    file(disk + "/font.png", "x");
    addLocation(pack);
    addLocation(directory(disk));
    char path[ResourcePathSize];
    ASSERT_TRUE(findResource("font.png", path));
    // The listed pack wins over the disk location because it was added first, even though its path
    // does not exist.
    EXPECT_STREQ(path, "/nonexistent/pack/font.png");
}

// addLocation keeps its own copy, so clearing or moving the caller's object afterwards leaves
// lookups unchanged.
TEST_F(Resources, AddedLocationIsACopy)
{
    ResourceLocation pack = listed("pack", {"a.png"});
    addLocation(pack);
    pack.entries.clear();
    pack.path = "elsewhere";
    char path[ResourcePathSize];
    ASSERT_TRUE(findResource("a.png", path));
    EXPECT_STREQ(path, "pack/a.png");
}

TEST_F(Resources, PathsLongerThanTheBufferFailInsteadOfBeingCut)
{
    // Joined length 127 fits with its terminator; 128 does not.
    const std::string location(100, 'd');
    // Joined as location, slash, name: 100 + 1 + 26 = 127 characters.
    const std::string fits(127 - 101, 'n');
    // 100 + 1 + 27 = 128 characters, which must fail rather than be truncated.
    const std::string tooLong(128 - 101, 'n');
    addLocation(listed(location.c_str(), {fits.c_str(), tooLong.c_str()}));
    char path[ResourcePathSize];
    ASSERT_TRUE(findResource(fits.c_str(), path));
    EXPECT_EQ(std::strlen(path), 127u);
    EXPECT_FALSE(findResource(tooLong.c_str(), path));

    // A 200-character name must fail in both kinds of location instead of matching after being cut
    // to a record's size.
    const std::string longName(200, 'x'); // longer than any entry record
    EXPECT_FALSE(exists(listed("p", {"x"}), longName.c_str()));
    EXPECT_FALSE(exists(directory(dir("d")), longName.c_str()));
}

// An empty file still gets a non-null, one-byte buffer holding the terminator. The handle then
// neither reads nor seeks: seek reports 1, the same value an unopened file gives.
TEST_F(Resources, WholeFileLoadOfAnEmptyFileIsOneZeroByte)
{
    const std::string path = dir("w") + "/empty.txt";
    file(path, "");
    ResourceFile whole(path.c_str(), ResourceFile::WholeFile);
    ASSERT_TRUE(whole.isOpen());
    EXPECT_EQ(whole.length(), 0);
    ASSERT_NE(whole.data(), nullptr);
    EXPECT_EQ(whole.data()[0], '\0');
    char byte;
    EXPECT_EQ(whole.read(&byte, 1), 0u); // whole-file mode reads nothing through the handle
    EXPECT_EQ(whole.seek(0, SEEK_SET), 1);
}

// Bytes are kept as they are on disk, with the embedded zero and CR LF untranslated, and one zero
// is appended after length.
TEST_F(Resources, WholeFileLoadKeepsEveryByteAndAppendsAZero)
{
    const std::string path = dir("w") + "/data.bin";
    file(path, std::string("a\0b\r\n", 5));
    ResourceFile whole(path.c_str(), ResourceFile::WholeFile);
    ASSERT_EQ(whole.length(), 5);
    EXPECT_EQ(std::memcmp(whole.data(), "a\0b\r\n\0", 6), 0);
}

// Each operation checks the mode. Write-only refuses reads and has no data; Read refuses writes;
// Read|Write neither truncates an existing file nor fails on a missing one, which it creates
// empty.
TEST_F(Resources, ReadWriteAndSeekFollowTheMode)
{
    const std::string path = dir("rw") + "/file.bin";
    {
        ResourceFile out(path.c_str(), ResourceFile::Write);
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.write("hello", 5), 5u);
        char buffer[4];
        EXPECT_EQ(out.read(buffer, 4), 0u);
        EXPECT_EQ(out.data(), nullptr);
    }
    ResourceFile in(path.c_str(), ResourceFile::Read);
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.length(), 5);
    EXPECT_EQ(in.write("x", 1), 0u);
    // seek returns 0 on success. From offset 1, an 8-byte request reads only the 4 bytes that
    // remain.
    EXPECT_EQ(in.seek(1, SEEK_SET), 0);
    char buffer[8] = {};
    EXPECT_EQ(in.read(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "ello");

    ResourceFile update(path.c_str(), ResourceFile::Read | ResourceFile::Write);
    ASSERT_TRUE(update.isOpen());
    EXPECT_EQ(update.length(), 5); // reading and writing keeps the contents
    // The write lands at offset 0, turning "hello" into "Jello".
    EXPECT_EQ(update.write("J", 1), 1u);
    EXPECT_EQ(update.seek(0, SEEK_SET), 0);
    EXPECT_EQ(update.read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "Jello");

    const std::string created = root.string() + "/rw/new.bin";
    ResourceFile fresh(created.c_str(), ResourceFile::Read | ResourceFile::Write);
    EXPECT_TRUE(fresh.isOpen());
    EXPECT_EQ(fresh.length(), 0);
}

// A file whose open failed answers every call with zero or null, and seek reports 1.
TEST_F(Resources, UnopenedFileReadsWritesAndSeeksNothing)
{
    ResourceFile absent((root / "nowhere" / "x").c_str(), ResourceFile::Read);
    EXPECT_FALSE(absent.isOpen());
    char buffer[4];
    EXPECT_EQ(absent.read(buffer, 4), 0u);
    EXPECT_EQ(absent.seek(0, SEEK_SET), 1);
    EXPECT_EQ(absent.length(), 0);
    EXPECT_EQ(absent.data(), nullptr);
}

// Copying shares one handle and raises shareCount. Reading through either copy moves the one
// position, and destroying a copy lowers the count without closing the handle.
TEST_F(Resources, CopiesShareTheHandleAndTheLastOneClosesIt)
{
    const std::string path = dir("c") + "/file.txt";
    file(path, "abcdef");
    ResourceFile original(path.c_str(), ResourceFile::Read);
    {
        ResourceFile copy = original;
        EXPECT_EQ(original.shareCount(), 2);
        char buffer[3] = {};
        copy.read(buffer, 2);
        EXPECT_STREQ(buffer, "ab");
        original.read(buffer, 2); // one handle: the position moved for both
        EXPECT_STREQ(buffer, "cd");
    }
    EXPECT_EQ(original.shareCount(), 1);
    char buffer[3] = {};
    EXPECT_EQ(original.read(buffer, 2), 2u);
    EXPECT_STREQ(buffer, "ef");
}

// The listed pack, which lacks ship.x, is skipped, and the directory of the first holder is
// recorded. A failed attach leaves the directory empty.
TEST_F(Resources, AttachResourceSetsTheDirectoryOfTheFirstHolder)
{
    const std::string models = dir("models");
    file(models + "/ship.x", "xof 0302txt 0032");
    addLocation(listed("pack", {"other.x"}));
    addLocation(directory(models));

    ResourceFile ship("ship.x", ResourceFile::WholeFile);
    // The constructor opens relative to the working directory, where ship.x is absent.
    EXPECT_FALSE(ship.isOpen()); // not in the working directory
    ASSERT_TRUE(attachResource(ship));
    EXPECT_EQ(ship.directory(), models);
    ASSERT_TRUE(ship.open());
    EXPECT_STREQ(ship.data(), "xof 0302txt 0032");

    ResourceFile stray("stray.x", ResourceFile::Read);
    EXPECT_FALSE(attachResource(stray));
    EXPECT_EQ(stray.directory(), "");
}

// The directory joined to a 600-character name overflows the file's path buffer, so open fails
// instead of using a cut path.
TEST_F(Resources, JoinedPathLongerThanTheFileBufferFailsToOpen)
{
    const std::string deep = dir("deep");
    ResourceFile file(std::string(600, 'n').c_str(), ResourceFile::Read);
    file.setDirectory(deep);
    EXPECT_FALSE(file.open());
    EXPECT_FALSE(file.isOpen());
}
