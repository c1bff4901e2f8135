// Shader source files without a window: reading them whole, and where the stage's define goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/ShaderSource.h"
#include "base/TextFile.h"
#include "tests/support/TempDirFixture.h"

using base::readTextFile;
using base::shaderSourcePieces;
using testing_support::TempDirFixture;

namespace {

struct Read {
    bool found;
    std::string text;
    std::string log;
};

Read readCapturing(const std::string& file)
{
    testing::internal::CaptureStdout();
    const std::unique_ptr<char[]> text = readTextFile(file.c_str());
    std::fflush(stdout);
    return Read{text != nullptr, text ? std::string(text.get()) : std::string(), testing::internal::GetCapturedStdout()};
}

// What the driver would see: the pieces joined.
std::string joined(const base::ShaderSourcePieces& pieces)
{
    std::string out;
    for (int i = 0; i < pieces.count; ++i) {
        out += pieces.lengths[i] < 0 ? std::string(pieces.strings[i])
                                     : std::string(pieces.strings[i], static_cast<size_t>(pieces.lengths[i]));
    }
    return out;
}

using TextFile = TempDirFixture;

} // namespace

TEST_F(TextFile, ReadsWholeFilesAndRefusesWhatIsNoRegularFile)
{
    write(root / "shader.glsl", std::string("void main() {}\n\0tail", 21));
    write(root / "empty.glsl", "");
    const std::string dir = root.string();

    const Read whole = readCapturing((root / "shader.glsl").string());
    EXPECT_TRUE(whole.found);
    EXPECT_EQ(whole.text, "void main() {}\n"); // a zero byte ends the text as the driver reads it
    EXPECT_EQ(whole.log, "");

    const Read empty = readCapturing((root / "empty.glsl").string());
    EXPECT_TRUE(empty.found);
    EXPECT_EQ(empty.text, "");

    const Read directory = readCapturing(dir);
    EXPECT_FALSE(directory.found);
    EXPECT_EQ(directory.log, "Failed to load " + dir + "\n");

    const Read missing = readCapturing((root / "missing.glsl").string());
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.log, "Failed to load " + (root / "missing.glsl").string() + "\n");
}

TEST_F(TextFile, OpensTheFileALocationHolds)
{
    write(root / "held.glsl", "held");
    base::ResourceLocation location;
    location.path = root.string();
    base::addLocation(location);
    EXPECT_EQ(readCapturing("held.glsl").text, "held");
    // Not held anywhere: the bare name is what was tried.
    EXPECT_EQ(readCapturing("absent-shader.glsl").log, "Failed to load absent-shader.glsl\n");
}

TEST(ShaderSource, TheDefineGoesAfterALeadingVersionLineOnly)
{
    const char* define = "#define VERTEX_SHADER\n";
    struct Case {
        const char* text;
        std::string expected;
        int pieces;
    };
    const Case cases[] = {
        {"void main() {}\n", std::string(define) + "void main() {}\n", 2},
        {"#version 120\nvoid main() {}\n", "#version 120\n" + std::string(define) + "void main() {}\n", 3},
        {"#version 330 core\r\nvoid main() {}", "#version 330 core\r\n" + std::string(define) + "void main() {}", 3},
        // Blank space may come before the directive.
        {"\n  # version 110\nx", "\n  # version 110\n" + std::string(define) + "x", 3},
        // A version line that ends the file gets a line end before the define.
        {"#version 120", "#version 120\n" + std::string(define), 4},
        // Not a version directive: the define goes first.
        {"#versions\n", std::string(define) + "#versions\n", 2},
        {"// #version 120\n", std::string(define) + "// #version 120\n", 2},
        {"", define, 2},
    };
    for (const Case& c : cases) {
        const base::ShaderSourcePieces pieces = shaderSourcePieces(define, c.text);
        EXPECT_EQ(joined(pieces), c.expected) << c.text;
        EXPECT_EQ(pieces.count, c.pieces) << c.text;
    }
}
