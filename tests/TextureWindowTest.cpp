// Textures, the texture cache and materials in a real GL window: uploaded bytes, drawn colours and log lines.
#include <gtest/gtest.h>

#include <SDL.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/GlFunctions.h"
#include "base/Material.h"
#include "base/Multitexture.h"
#include "base/ResourceLocation.h"
#include "base/Texture.h"
#include "base/TextureCache.h"
#include "tests/support/GlWindow.h"
#include "tools/PngWriter.h"

using base::Material;
using base::Texture;
using base::textureCache;
using testing_support::GlWindow;
using testing_support::Pixel;
namespace fs = std::filesystem;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Three by two pixels: an odd width pads every row of a 24-bit or 8-bit image.
const Rgb sixColours[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

// Runs the callable while gtest redirects stdout. The fflush comes before the text is read back,
// so anything still buffered in C stdio is written out first and lands in the captured string.
std::string capture(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Asks GL for the texture bound to GL_TEXTURE_2D on the active unit. The result is 0 when nothing
// is bound there.
GLint boundTexture()
{
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return id;
}

// GL reports the active unit as the enum GL_TEXTURE0 + n, so subtracting GL_TEXTURE0 gives the
// plain index. For example, GL_TEXTURE2 gives 2.
GLint activeUnit()
{
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

// Finds every name but glActiveTextureARB.
base::GlFunction lookupWithoutMultitexture(const char* name)
{
    // The name arrives as a C string, so it is copied into a std::string to compare its contents
    // rather than its pointer. Every other name still goes to SDL's lookup, so only multitexture
    // goes missing.
    if (std::string(name) == "glActiveTextureARB") return nullptr;
    return reinterpret_cast<base::GlFunction>(SDL_GL_GetProcAddress(name));
}

// Each test gets a fresh window and its own temporary directory. Resource locations are cleared on
// both sides of the test so a location added by one test never reaches another. TearDown also
// removes any lookup function that a test installed.
struct TextureWindow : ::testing::Test {
    GlWindow window;
    fs::path dir;

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // mkdtemp rewrites the XXXXXX in place, so it needs a writable array rather than a
        // literal. Once it succeeds, the array holds the path of the directory it created.
        char pattern[] = "/tmp/arvex-texture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        base::clearLocations();
        window.clear();
    }
    void TearDown() override
    {
        base::setGlFunctionLookup(nullptr);
        base::clearLocations();
        fs::remove_all(dir);
    }

    // The six colours as an 8-bit paletted or 24-bit BMP.
    std::string bmp(const char* name, int bits)
    {
        // Zero masks let SDL choose its default layout for the requested depth. At 8 bits the
        // surface is paletted.
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, bits, 0, 0, 0, 0);
        EXPECT_NE(surface, nullptr);
        // The palette is set before the fill loop so that SDL_MapRGB finds each colour's exact
        // palette entry.
        if (bits == 8) {
            SDL_Color palette[6];
            for (int i = 0; i < 6; ++i) palette[i] = SDL_Color{sixColours[i].r, sixColours[i].g, sixColours[i].b, 0};
            SDL_SetColors(surface, palette, 0, 6);
        }
        for (int i = 0; i < 6; ++i) {
            // Cell i sits at column i % 3 and row i / 3, so i = 4 lands at (1, 1). The casts match
            // the Sint16 fields of SDL_Rect.
            SDL_Rect cell{static_cast<Sint16>(i % 3), static_cast<Sint16>(i / 3), 1, 1};
            SDL_FillRect(surface, &cell, SDL_MapRGB(surface->format, sixColours[i].r, sixColours[i].g, sixColours[i].b));
        }
        const std::string path = (dir / name).string();
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a function that
        // returns void.
        EXPECT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        return path;
    }
    // The six colours with alpha 255, 200, ... as a PNG with an alpha channel.
    std::string png(const char* name)
    {
        std::vector<uint8_t> rgba;
        // The alpha byte 255 - 50 * i gives 255, 205, 155, 105, 55 and 5 for texels 0 to 5.
        for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {sixColours[i].r, sixColours[i].g, sixColours[i].b, static_cast<uint8_t>(255 - 50 * i)});
        const std::string path = (dir / name).string();
        EXPECT_TRUE(tools::writePng(path, 3, 2, rgba));
        return path;
    }

    // The bound texture's level 0 as RGBA bytes, and its internal format.
    static std::vector<uint8_t> textureBytes(const Texture& texture, GLint& internalFormat)
    {
        // The buffer holds 3 × 2 texels × 4 bytes = 24 bytes. The size does not depend on the
        // internal format, because the read asks for GL_RGBA.
        std::vector<uint8_t> bytes(3 * 2 * 4);
        texture.bind();
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        // With a pack alignment of 1, the readback layout does not depend on whatever pack state
        // an earlier call left behind. Each row is 12 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    // Draws the applied material's slot 0 on a 300 by 200 quad at (x, y), image top row at the top.
    static void drawQuad(int x, int y)
    {
        // Blending is switched off so the PNG's partial alpha cannot mix with the black
        // background. Each pixel then shows the texel's RGB as stored.
        glDisable(GL_BLEND);
        glBegin(GL_QUADS);
        // Texture coordinate t = 1 sits at vertex y, so texture row 0 (t from 0 to 0.5) covers y +
        // 100 to y + 200. Each texel fills a 100 by 100 square.
        glTexCoord2f(0, 1);
        glVertex2i(x, y);
        glTexCoord2f(1, 1);
        glVertex2i(x + 300, y);
        glTexCoord2f(1, 0);
        glVertex2i(x + 300, y + 200);
        glTexCoord2f(0, 0);
        glVertex2i(x, y + 200);
        glEnd();
    }

    // Every texel's centre of a quad drawn at (x, y) shows its colour.
    static void expectSixColours(const GlWindow& window, int x, int y, const char* what)
    {
        for (int i = 0; i < 6; ++i) {
            // Texel i centres at column x + 50 + 100 · (i % 3). Its row is y + 150 for image row 0
            // and y + 50 for row 1, so i = 4 is sampled at (x + 150, y + 50). The tolerance of 2
            // absorbs rounding.
            const Pixel p = window.pixel(x + 50 + 100 * (i % 3), y + 150 - 100 * (i / 3));
            EXPECT_NEAR(p.r, sixColours[i].r, 2) << what << " texel " << i;
            EXPECT_NEAR(p.g, sixColours[i].g, 2) << what << " texel " << i;
            EXPECT_NEAR(p.b, sixColours[i].b, 2) << what << " texel " << i;
        }
    }
};

} // namespace

// First in the file: the multitexture entry point is fetched once per process, and each CTest test
// runs in a process of its own.
TEST_F(TextureWindow, WithoutMultitextureHigherSlotsAreSkippedAndNamedOnce)
{
    // The lookup is installed before initMultitexture so that the fetch of glActiveTextureARB sees
    // it fail.
    base::setGlFunctionLookup(lookupWithoutMultitexture);
    EXPECT_FALSE(base::initMultitexture());
    Material material;
    ASSERT_TRUE(material.textures[0].load(bmp("a.bmp", 24).c_str()));
    ASSERT_TRUE(material.textures[1].load(bmp("b.bmp", 8).c_str()));
    // Slot 1's load may have left its own texture bound. Unbinding here means the binding checked
    // at the end comes from apply alone.
    glBindTexture(GL_TEXTURE_2D, 0);

    // apply runs twice but the expected log holds a single line, so the missing function is named
    // only once.
    const std::string log = capture([&] {
        material.apply();
        material.apply();
    });
    EXPECT_EQ(log, "Missing OpenGL function glActiveTextureARB\n");
    EXPECT_EQ(activeUnit(), 0);
    // Slot 1 is skipped rather than bound over unit 0, so slot 0's texture stays bound.
    EXPECT_EQ(boundTexture(), static_cast<GLint>(material.textures[0].id)); // not replaced by slot 1
}

TEST_F(TextureWindow, EveryImageKindShowsItsTrueColours)
{
    struct Kind {
        const char* what;
        std::string path;
        GLint internalFormat;
    };
    // The PNG with alpha keeps GL_RGBA. Both BMPs, including the paletted one, are expected to
    // upload as GL_RGB.
    const Kind kinds[] = {
        {"32-bit RGBA PNG", png("rgba.png"), GL_RGBA},
        {"24-bit BMP", bmp("rgb.bmp", 24), GL_RGB},
        {"8-bit paletted BMP", bmp("indexed.bmp", 8), GL_RGB},
    };
    int x = 10;
    for (const Kind& kind : kinds) {
        Material material;
        ASSERT_TRUE(material.textures[0].load(kind.path.c_str())) << kind.what;
        GLint internalFormat = 0;
        const std::vector<uint8_t> bytes = textureBytes(material.textures[0], internalFormat);
        EXPECT_EQ(internalFormat, kind.internalFormat) << kind.what;
        for (int i = 0; i < 6; ++i) {
            // GL fills alpha with its maximum when an RGB texture is read back as RGBA, so those
            // texels compare with 255.
            const uint8_t alpha = kind.internalFormat == GL_RGBA ? static_cast<uint8_t>(255 - 50 * i) : 255;
            const std::vector<uint8_t> texel(bytes.begin() + 4 * i, bytes.begin() + 4 * i + 4);
            EXPECT_EQ(texel, (std::vector<uint8_t>{sixColours[i].r, sixColours[i].g, sixColours[i].b, alpha}))
                << kind.what << " texel " << i;
        }
        material.apply();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        drawQuad(x, 100);
        expectSixColours(window, x, 100, kind.what);
        // Quads are 300 wide with a 30-pixel gap between them, so the three kinds are drawn at x =
        // 10, 340 and 670.
        x += 330;
    }
    window.savePng("texture_kinds.png");
}

TEST_F(TextureWindow, LoadOfAFileThatIsNoImageChangesNothing)
{
    // The temporary stream writes the text and closes the file at the end of this statement.
    std::ofstream(dir / "text.png") << "not an image";
    Texture texture;
    // The id is preset to 77 so the test can tell whether any of the failed loads overwrote it.
    texture.id = 77;
    EXPECT_FALSE(texture.load((dir / "text.png").c_str()));
    EXPECT_FALSE(texture.load((dir / "absent.png").c_str()));
    EXPECT_FALSE(texture.load(nullptr));
    EXPECT_EQ(texture.id, 77u);
    EXPECT_FALSE(texture.loaded);
    EXPECT_FALSE(texture.bind());
}

TEST_F(TextureWindow, CacheLoadsEachSpellingOnceAndNeverRetriesAFailure)
{
    const std::string path = bmp("cached.bmp", 24);
    // Inserting "." gives a second spelling of the same file. The cache keys on the string, so
    // this spelling loads its own texture.
    const std::string otherSpelling = (dir / "." / "cached.bmp").string();

    Texture* first = nullptr;
    Texture* again = nullptr;
    Texture* other = nullptr;
    const std::string log = capture([&] {
        first = &textureCache(path.c_str());
        again = &textureCache(path.c_str());
        other = &textureCache(otherSpelling.c_str());
    });
    EXPECT_EQ(log, "Loading " + path + "\nLoading " + otherSpelling + "\n");
    EXPECT_EQ(first, again);
    EXPECT_TRUE(first->loaded);
    EXPECT_STREQ(first->name, path.c_str());
    EXPECT_TRUE(other->loaded);
    EXPECT_NE(other->id, first->id); // loaded again under its own texture

    const std::string missing = (dir / "missing.png").string();
    Texture* failed = nullptr;
    EXPECT_EQ(capture([&] { failed = &textureCache(missing.c_str()); }),
              "Loading " + missing + "\nFailed to load image\n");
    EXPECT_FALSE(failed->loaded);
    // The failed entry stays in the cache with id 0.
    EXPECT_EQ(failed->id, 0u);
    // The file now exists, but the failed name is kept as it was.
    bmp("missing.png", 24);
    // The same failed entry comes back with no log at all, even though the file now exists.
    EXPECT_EQ(capture([&] { EXPECT_EQ(&textureCache(missing.c_str()), failed); }), "");
    EXPECT_FALSE(failed->loaded);
}

TEST_F(TextureWindow, CacheOpensTheFileThatALocationHolds)
{
    // The file is written under dir but looked up below by bare name, so it can only be found
    // through the location added here.
    bmp("held.bmp", 8);
    // The file starts with the BMP signature but holds nothing after it, so it is found yet cannot
    // be decoded.
    std::ofstream(dir / "broken.bmp") << "BM but nothing after";
    base::ResourceLocation location;
    location.path = dir.string();
    base::addLocation(location);

    Texture* held = nullptr;
    EXPECT_EQ(capture([&] { held = &textureCache("held.bmp"); }), "Loading held.bmp\n");
    EXPECT_TRUE(held->loaded);
    EXPECT_STREQ(held->name, "held.bmp");
    // This failure line names the full path the location resolved to. The missing-file case in the
    // previous test printed "Failed to load image" instead.
    EXPECT_EQ(capture([&] { textureCache("broken.bmp"); }),
              "Loading broken.bmp\nFailed to load " + (dir / "broken.bmp").string() + "\n");
}

TEST_F(TextureWindow, FreshMaterialDrawsOpaqueWhiteUntextured)
{
    Material material;
    // These are the defaults a fresh Material carries before initialise is called.
    EXPECT_EQ(material.shininess, 50.0f);
    EXPECT_EQ(material.flags, 7);
    // Non-default fields are set first so initialise can be seen to keep the name but reset loaded
    // and id.
    material.textures[0].name = "kept";
    material.textures[0].loaded = true;
    material.textures[0].id = 5;
    material.initialise();
    EXPECT_STREQ(material.textures[0].name, "kept");
    EXPECT_FALSE(material.textures[0].loaded);
    EXPECT_EQ(material.textures[0].id, 0u);

    // A non-white colour is set and texturing enabled first, so the checks show that apply
    // overrides both.
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glEnable(GL_TEXTURE_2D);
    EXPECT_TRUE(material.apply());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
    GLfloat shininess = 0;
    GLfloat ambient[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // Reading GL_BACK as well as GL_FRONT shows that apply sets the material on the back face too.
    glGetMaterialfv(GL_BACK, GL_AMBIENT, ambient);
    EXPECT_EQ(shininess, 50.0f);
    EXPECT_FLOAT_EQ(ambient[0], 16 / 255.0f);

    drawQuad(100, 100);
    // The quad spans 100 to 400 by 100 to 300, so its centre is (250, 200).
    const Pixel p = window.pixel(250, 200);
    EXPECT_EQ((std::vector<int>{p.r, p.g, p.b, p.a}), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(TextureWindow, MaterialSelectsUnitsOnlyForSlotsAboveZero)
{
    ASSERT_TRUE(base::initMultitexture());
    Material material;
    ASSERT_TRUE(material.textures[0].load(bmp("zero.bmp", 24).c_str()));

    // Slot 0 alone is bound on whatever unit is active.
    glActiveTexture(GL_TEXTURE2);
    material.apply();
    EXPECT_EQ(activeUnit(), 2);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(material.textures[0].id));
    // Clearing unit 2's binding and returning to unit 0 starts the next part from a known state.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);

    ASSERT_TRUE(material.textures[3].load(bmp("three.bmp", 8).c_str()));
    // Once slot 3 is loaded, apply binds it on unit 3, binds slot 0 on unit 0 and leaves unit 0
    // active.
    material.apply();
    EXPECT_EQ(activeUnit(), 0);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(material.textures[0].id));
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(material.textures[3].id));
    glActiveTexture(GL_TEXTURE0);
}
