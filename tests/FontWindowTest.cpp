// The font in a real GL window: loading sheets from files, the log lines, the uploaded texture and the drawn pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Font.h"
#include "base/ResourceLocation.h"
#include "tests/support/GlWindow.h"
#include "tools/PngWriter.h"

using base::Font;
using base::Glyph;
using testing_support::GlWindow;
namespace fs = std::filesystem;

namespace {

// One pixel as four bytes in red, green, blue, alpha order, the order bytes() writes and
// glGetTexImage fills for GL_RGBA with GL_UNSIGNED_BYTE.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Opaque red marks a glyph's top-left corner and opaque blue its far corner; the sheets here also
// hold these two colours at (0, 0) and (1, 0).
constexpr Rgba startMarker{255, 0, 0, 255};
constexpr Rgba endMarker{0, 0, 255, 255};
// Transparent black: the fill of a new Image and what scanned() paints over every marker.
constexpr Rgba background{0, 0, 0, 0};

// An RGBA image, rows from the top, as a sheet file holds it.
struct Image {
    int width, height;
    std::vector<Rgba> pixels;
    // Row-major storage, so at(x, y) is pixels[y * width + x] and a 12 by 10 sheet holds 120
    // pixels.
    Image(int w, int h, Rgba fill = background) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    void fill(int x, int y, int w, int h, Rgba colour)
    {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) at(i, j) = colour;
        }
    }
    // A glyph rectangle with its start and end markers; the inside as given.
    void mark(int x, int y, int w, int h)
    {
        at(x, y) = startMarker;
        // The end marker lies one pixel past the rectangle on both axes: mark(4, 0, 4, 6) puts red
        // at (4, 0) and blue at (8, 6), leaving a glyph 4 by 6.
        at(x + w, y + h) = endMarker;
    }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        // Flattened to 4 bytes per pixel in RGBA order, the layout writePng is given.
        for (const Rgba& p : pixels) out.insert(out.end(), {p.r, p.g, p.b, p.a});
        return out;
    }
};

// Three glyphs: the blank (3 by 5), '!' (4 by 6, opaque white) and '"' (2 by 9, opaque white
// under a half-covered top row), which tells the top of a glyph from its bottom.
Image drawingSheet()
{
    Image sheet(12, 10);
    sheet.fill(4, 0, 4, 6, Rgba{255, 255, 255, 255});
    sheet.fill(9, 0, 2, 9, Rgba{255, 255, 255, 255});
    // Overwrites the top row of the '"' rectangle with alpha 128, so only that row is half
    // covered.
    sheet.fill(9, 0, 2, 1, Rgba{255, 255, 255, 128});
    sheet.mark(0, 0, 3, 5);
    // A blue sample at (1, 0), inside the blank's rectangle; the same-samples case below turns it
    // red, and then no glyphs are found.
    sheet.at(1, 0) = endMarker;
    sheet.mark(4, 0, 4, 6);
    sheet.mark(9, 0, 2, 9);
    return sheet;
}

// What the texture holds after the scan: every marker pixel painted with the background.
Image scanned(Image sheet)
{
    // The image is taken by value, so the caller's sheet keeps its markers.
    for (Rgba& p : sheet.pixels) {
        if (p == startMarker || p == endMarker) p = background;
    }
    return sheet;
}

std::string capture(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

int glyphCount(const Font& font)
{
    int count = 0;
    // Counts the codes whose glyph has positive width and height; a glyph with a negative width,
    // as the stray-marker test produces, is not counted.
    for (int code = 0; code < Font::GlyphCount; ++code) {
        count += font.glyph(code).width > 0 && font.glyph(code).height > 0 ? 1 : 0;
    }
    return count;
}

struct FontWindow : ::testing::Test {
    GlWindow window;
    fs::path dir;

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // mkdtemp replaces the XXXXXX in place with a unique name and creates that directory.
        char pattern[] = "/tmp/arvex-font-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Locations are cleared here and in TearDown, so a location one test adds is not searched
        // by the next.
        base::clearLocations();
        window.clear();
    }
    void TearDown() override
    {
        base::clearLocations();
        fs::remove_all(dir);
    }

    std::string png(const char* name, const Image& image)
    {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(tools::writePng(path, image.width, image.height, image.bytes()));
        return path;
    }
    std::string text(const char* name, const char* contents)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path) << contents;
        return path;
    }
    // A BMP of the image without its alpha (24 bits) or as 8-bit palette indices (8 bits).
    std::string bmp(const char* name, const Image& image, int bits)
    {
        // Zero masks leave the channel layout to SDL for the given depth; at 8 bits the pixels are
        // palette indices, filled in below.
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, image.width, image.height, bits, 0, 0, 0, 0);
        EXPECT_NE(surface, nullptr);
        std::vector<SDL_Color> palette;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Rgba p = image.at(x, y);
                // Rows are addressed through pitch, which includes the padding a 24-bit row of 7
                // pixels needs.
                uint8_t* out = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * (bits / 8);
                if (bits == 8) {
                    size_t index = 0;
                    while (index < palette.size() && !(palette[index].r == p.r && palette[index].g == p.g && palette[index].b == p.b)) ++index;
                    // Each new RGB colour takes the next palette slot; alpha is dropped, so
                    // colours that differ only in alpha share an index.
                    if (index == palette.size()) palette.push_back(SDL_Color{p.r, p.g, p.b, 0});
                    *out = static_cast<uint8_t>(index);
                } else {
                    const Uint32 value = SDL_MapRGB(surface->format, p.r, p.g, p.b);
                    std::memcpy(out, &value, 3); // little-endian: the low three bytes
                }
            }
        }
        // The palette is set after every pixel is indexed, once its full size is known.
        if (bits == 8) SDL_SetColors(surface, palette.data(), 0, static_cast<int>(palette.size()));
        const std::string path = (dir / name).string();
        EXPECT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        return path;
    }

    // The font's texture as RGBA rows from the top.
    static Image texture(const Font& font)
    {
        Image image(font.sheetWidth(), font.sheetHeight());
        glBindTexture(GL_TEXTURE_2D, font.texture());
        // Rows are read back with no padding between them, matching Image's contiguous layout.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        return image;
    }

    // Screen-space pixel (x, y) of a capture of the window.
    static const uint8_t* at(const std::vector<uint8_t>& shot, int x, int y)
    {
        // Here y counts up from the window's bottom; Height - 1 - y turns it into the capture's
        // row, at 4 bytes per pixel.
        return shot.data() + (static_cast<size_t>(GlWindow::Height - 1 - y) * GlWindow::Width + static_cast<size_t>(x)) * 4;
    }

    void expectRegion(int x0, int y0, int x1, int y1, const std::function<Rgba(int, int)>& expected)
    {
        const std::vector<uint8_t> shot = window.capture();
        int wrong = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* got = at(shot, x, y);
                const Rgba want = expected(x, y);
                // Red, green and blue may each be off by 1 to allow for rounding in blending;
                // alpha is not compared.
                if (std::abs(got[0] - want.r) > 1 || std::abs(got[1] - want.g) > 1 || std::abs(got[2] - want.b) > 1) {
                    // Only the first five wrong pixels are reported, but every one of them is
                    // counted.
                    if (++wrong <= 5) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int(got[0]) << "," << int(got[1]) << ","
                                      << int(got[2]) << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

} // namespace

TEST_F(FontWindow, LoadsASheetFoundThroughTheResourceLocationsAndLogsThePathUsed)
{
    png("sheet.png", drawingSheet());
    // The sheet can be found only through this added location, and the log line gives the full
    // path that was used.
    base::addLocation(base::ResourceLocation{dir.string(), false, {}});
    std::unique_ptr<Font> font;
    EXPECT_EQ(capture([&] { font = std::make_unique<Font>("sheet.png"); }),
              "Loading font " + (dir / "sheet.png").string() + "...Done.\n");
    EXPECT_NE(font->texture(), 0u);
    EXPECT_EQ(font->sheetWidth(), 12);
    EXPECT_EQ(font->sheetHeight(), 10);
    EXPECT_EQ(glyphCount(*font), 3);
    const Glyph blank = font->glyph(' ');
    const Glyph quote = font->glyph('"');
    // The blank runs from its start at (0, 0) to its end at (3, 5), so 3 by 5; '"' runs from (9,
    // 0) to (11, 9), so 2 by 9.
    EXPECT_TRUE(blank.x == 0 && blank.y == 0 && blank.width == 3 && blank.height == 5);
    EXPECT_TRUE(quote.x == 9 && quote.y == 0 && quote.width == 2 && quote.height == 9);
    // Codes outside the glyph table, below 0 or from 128 up, measure nothing.
    EXPECT_EQ(font->glyph(-1).width, 0);
    EXPECT_EQ(font->glyph(128).width, 0);
    // The width adds every glyph, the one after the newline included: 3 + 4 + 2 + 4 = 13; the
    // height adds each line's tallest glyph, 9 for the first line and 6 for '!'.
    EXPECT_EQ(font->textWidth(" !\"\n!"), 3 + 4 + 2 + 4);
    EXPECT_EQ(font->textHeight(" !\"\n!"), 9 + 6);
}

TEST_F(FontWindow, SheetsThatCannotBeUsedLeaveAnEmptyFontWithTheirLogLine)
{
    Image sameSamples = drawingSheet();
    // With (1, 0) red as well, the two sample pixels match, and the load is expected to find no
    // glyphs.
    sameSamples.at(1, 0) = startMarker;
    Image noWholeGlyph(4, 3);
    // A start at (0, 0) whose end marker lies in the same row gives a glyph of height 0, and the
    // log reports no glyphs found.
    noWholeGlyph.mark(0, 0, 2, 0);
    noWholeGlyph.at(1, 0) = endMarker;
    // A missing file and a file that is not an image log Failed; sheets that load but hold no
    // usable glyph log the no-glyphs error with the image's size.
    const struct {
        std::string path;
        std::string log;
    } cases[] = {
        {(dir / "absent.png").string(), "Failed\n"},
        {text("not-an-image.png", "GIF89a, or so it says"), "Failed\n"},
        {png("same-samples.png", sameSamples), "Error: No glyphs found. Image(12,10)\n"},
        {png("one-pixel.png", Image(1, 1, startMarker)), "Error: No glyphs found. Image(1,1)\n"},
        {png("one-row.png", Image(5, 1, startMarker)), "Error: No glyphs found. Image(5,1)\n"},
        {png("flat-glyph.png", noWholeGlyph), "Error: No glyphs found. Image(4,3)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Font> font;
        EXPECT_EQ(capture([&] { font = std::make_unique<Font>(c.path.c_str()); }),
                  "Loading font " + c.path + "..." + c.log);
        EXPECT_EQ(font->texture(), 0u);
        EXPECT_EQ(glyphCount(*font), 0);
        EXPECT_EQ(font->glyph(' ').width, 0); // even the half-closed blank measures nothing
        EXPECT_EQ(font->textWidth(" !\"abc"), 0);
        EXPECT_EQ(font->textHeight(" !\"abc\n!"), 0);
        glColor4f(1, 1, 1, 1);
        // Drawing with an empty font still returns true; the region check below shows that nothing
        // reached the screen.
        EXPECT_TRUE(font->drawText(10, 10, " !\"abc"));
    }
    expectRegion(0, 0, 64, 32, [](int, int) { return Rgba{0, 0, 0, 255}; });
}

TEST_F(FontWindow, EndMarkerWithNoOpenGlyphKeepsTheGlyphsBeforeIt)
{
    Image sheet = drawingSheet();
    sheet.at(2, 9) = endMarker; // met before '"' has its own end marker: closes it left of its start
    const std::string path = png("stray.png", sheet);
    std::unique_ptr<Font> font;
    EXPECT_EQ(capture([&] { font = std::make_unique<Font>(path.c_str()); }),
              "Loading font " + path + "...Error extracting character '#' at (11, 9)\nDone.\n");
    EXPECT_NE(font->texture(), 0u);
    EXPECT_EQ(glyphCount(*font), 2);
    EXPECT_EQ(font->glyph('!').width, 4);
    // '"' is closed at x = 2, left of its start at x = 9, so its width is 2 - 9 = -7 and
    // glyphCount leaves it out.
    EXPECT_EQ(font->glyph('"').width, 2 - 9);
}

TEST_F(FontWindow, TextureHoldsTheSheetsColoursWithTheMarkersPaintedOver)
{
    // 7 pixels wide: a 24-bit row of 21 bytes is padded to 24 in memory.
    Image sheet(7, 6);
    // The blank runs from (0, 0) to (2, 2) and '!' from (3, 0) to (6, 4); inside '!' the fill is
    // orange with one green pixel at (4, 2).
    sheet.fill(3, 0, 3, 4, Rgba{200, 100, 30, 255});
    sheet.at(4, 2) = Rgba{10, 220, 90, 255};
    sheet.mark(0, 0, 2, 2);
    sheet.at(1, 0) = endMarker;
    sheet.mark(3, 0, 3, 4);
    // The expected texture is the sheet with each glyph's markers and the sample at (1, 0) turned
    // transparent black.
    Image want = scanned(sheet);

    const struct {
        std::string path;
        bool keepsAlpha;
    } cases[] = {
        {png("sheet32.png", sheet), true},
        {bmp("sheet24.bmp", sheet, 24), false},
        {bmp("sheet8.bmp", sheet, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Font> font;
        EXPECT_EQ(capture([&] { font = std::make_unique<Font>(c.path.c_str()); }),
                  "Loading font " + c.path + "...Done.\n");
        ASSERT_NE(font->texture(), 0u);
        EXPECT_EQ(glyphCount(*font), 2);
        EXPECT_EQ(font->glyph('!').width, 3);
        const Image got = texture(*font);
        for (int y = 0; y < want.height; ++y) {
            for (int x = 0; x < want.width; ++x) {
                Rgba expected = want.at(x, y);
                // BMP files carry no alpha, so every expected texel is opaque, the painted-over
                // markers included.
                if (!c.keepsAlpha) expected.a = 255;
                const Rgba p = got.at(x, y);
                EXPECT_TRUE(p == expected) << "texel (" << x << ", " << y << "): " << int(p.r) << "," << int(p.g) << ","
                                           << int(p.b) << "," << int(p.a);
            }
        }
    }
}

namespace {

// Where the pen rules put the glyphs of " !\"\n\"!" drawn from (100, 200) with the drawing sheet.
struct Placement {
    // sheetX is the glyph's left column in the sheet; penX and penY are where its bottom-left
    // lands on screen, with y counted up.
    int sheetX, width, height, penX, penY;
};
// The pen steps right by each glyph's width, from 100 to 103 after the 3-wide blank and to 107
// after the 4-wide '!', and a newline takes it back to x = 100.
const Placement drawnText[] = {
    {0, 3, 5, 100, 200}, // the blank: drawn, all transparent
    {4, 4, 6, 103, 200},
    {9, 2, 9, 107, 200},
    {9, 2, 9, 100, 191}, // down by the tallest glyph of the first line
    {4, 4, 6, 102, 191},
};

// The screen colour of the drawn text in orange over black: each glyph's top image row at its quad's top.
Rgba drawnPixel(const Image& texture, int x, int y)
{
    for (const Placement& p : drawnText) {
        if (x < p.penX || x >= p.penX + p.width || y < p.penY || y >= p.penY + p.height) continue;
        // Screen rows run upward while sheet rows run downward, so the quad's top row, y = penY +
        // height - 1, reads sheet row 0.
        const Rgba texel = texture.at(p.sheetX + x - p.penX, p.height - 1 - (y - p.penY));
        // Blended over black in the colour (1, 0.5, 0), red equals the texel's alpha and green
        // about half of it: alpha 255 gives (255, 128, 0) and alpha 128 gives (128, 64, 0).
        return Rgba{static_cast<uint8_t>(texel.a), static_cast<uint8_t>((texel.a * 128 + 127) / 255), 0, 255};
    }
    return Rgba{0, 0, 0, 255};
}

} // namespace

TEST_F(FontWindow, DrawsEachGlyphWhereThePenRulesPutItInTheCurrentColour)
{
    const Image sheet = drawingSheet();
    const Image texels = scanned(sheet);
    Font font(png("sheet.png", sheet).c_str());
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_TRUE(font.drawText(100, 200, " !\"\n\"!"));
    expectRegion(90, 180, 125, 215, [&](int x, int y) { return drawnPixel(texels, x, y); });
    // The checks above see the half-covered top row of '"' at the top of its quad, and '!' without its marker pixel.
    EXPECT_EQ(window.pixel(108, 208).r, 128);
    EXPECT_EQ(window.pixel(108, 207).r, 255);
    // (103, 205) is the top-left of '!', where the start marker was painted over; the column to
    // its right is ink.
    EXPECT_EQ(window.pixel(103, 205).r, 0);
    EXPECT_EQ(window.pixel(104, 205).r, 255);
}

TEST_F(FontWindow, DrawTextFFormatsLikePrintfAndCutsTextsLongerThanItsBuffer)
{
    const Image sheet = drawingSheet();
    const Image texels = scanned(sheet);
    Font font(png("sheet.png", sheet).c_str());
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    // Formats to the text of the previous test: %.*s with 2 keeps only the first two characters of
    // its argument, so the second line is '"' and '!'.
    EXPECT_TRUE(font.drawTextF(100, 200, "%c%s\n%.*s", ' ', "!\"", 2, "\"!\"!"));
    expectRegion(90, 180, 125, 215, [&](int x, int y) { return drawnPixel(texels, x, y); });

    // 300 glyphs of width 4 are asked for; the 255 that fit the buffer end at x = 1020.
    const std::string many(300, '!');
    EXPECT_TRUE(font.drawTextF(0, 10, "%s", many.c_str()));
    // Column 1019 is the last column of the last glyph drawn; from 1020 to the window's edge there
    // is no ink.
    EXPECT_EQ(window.pixel(1019, 10).r, 255);
    EXPECT_EQ(window.pixel(1020, 10).r, 0);
    EXPECT_EQ(window.pixel(1023, 10).r, 0);
}

TEST_F(FontWindow, AbsentOrEmptyTextDrawsNothingAndReportsIt)
{
    Font font(png("sheet.png", drawingSheet()).c_str());
    glColor4f(1, 1, 1, 1);
    // A null pointer, an empty string and a format that produces an empty string all return false.
    EXPECT_FALSE(font.drawText(10, 10, nullptr));
    EXPECT_FALSE(font.drawText(10, 10, ""));
    EXPECT_FALSE(font.drawTextF(10, 10, "%s", ""));
    // A lone newline and codes outside the table return true, yet the region check shows they
    // leave no ink.
    EXPECT_TRUE(font.drawText(10, 10, "\n"));
    EXPECT_TRUE(font.drawText(10, 10, "\x80\xFF"));
    expectRegion(0, 0, 40, 40, [](int, int) { return Rgba{0, 0, 0, 255}; });
}

TEST_F(FontWindow, ShippedSheetLoadsByItsBareNameWithNinetyFiveGlyphs)
{
    std::unique_ptr<Font> font;
    // Found by its bare name although SetUp cleared every location, and logged under that bare
    // name.
    EXPECT_EQ(capture([&] { font = std::make_unique<Font>("freeserif16.png"); }),
              "Loading font freeserif16.png...Done.\n");
    ASSERT_NE(font->texture(), 0u);
    // 95 glyphs: one for each printable ASCII code from 32 to 126.
    EXPECT_EQ(glyphCount(*font), 95);
    EXPECT_EQ(font->glyph(' ').x, 0);
    EXPECT_EQ(font->glyph(' ').y, 0);
    for (int code = 32; code <= 126; ++code) EXPECT_GT(font->glyph(code).width, 0) << code;
    const int lineHeight = font->glyph(' ').height;
    // Each of the two lines is expected to measure exactly the blank's height.
    EXPECT_EQ(font->textHeight("Hello,\nworld!"), 2 * lineHeight);

    // Every marker, the end-marker sample included, is transparent white in the texture.
    const Image texels = texture(*font);
    // Only alpha varies in the shipped texture; the colour of every texel is white.
    for (const Rgba& p : texels.pixels) {
        ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    EXPECT_TRUE(texels.at(0, 0) == (Rgba{255, 255, 255, 0}));
    EXPECT_TRUE(texels.at(1, 0) == (Rgba{255, 255, 255, 0}));
}

TEST_F(FontWindow, ShippedSheetDrawsLegibleTextInTheCurrentColourAndLeavesAPicture)
{
    Font font("freeserif16.png");
    ASSERT_NE(font.texture(), 0u);
    std::string characters;
    for (int code = 32; code <= 126; ++code) characters += static_cast<char>(code);
    // The 95 characters are split 48 and 47 over two lines.
    const std::string firstHalf = characters.substr(0, 48);
    const std::string secondHalf = characters.substr(48);
    // One line's height, used below to step the second formatted line down and to size the checked
    // regions.
    const int line = font.textHeight("A");

    glColor4f(1, 1, 1, 1);
    EXPECT_TRUE(font.drawText(20, 720, (firstHalf + "\n" + secondHalf).c_str()));
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_TRUE(font.drawText(20, 640, "The quick brown fox jumps over the lazy dog.\nPack my box with five dozen liquor jugs!"));
    glColor4f(0, 1, 1, 1);
    EXPECT_TRUE(font.drawTextF(20, 560, "FPS: %1.2f", 59.94));
    EXPECT_TRUE(font.drawTextF(20, 560 - line, "Ping: %ums", 12u));
    glColor4f(1, 1, 0, 1);
    EXPECT_TRUE(font.drawText(20, 480, "Loading..."));
    // The finished frame is written to a file for viewing.
    ASSERT_TRUE(window.savePng("font_picture.png"));

    // White text is grey levels only, orange text keeps orange's hue, and both leave ink where the pen put them.
    struct Region {
        int x0, y0, x1, y1;
        float green; // the green a pixel has per unit of red
    } regions[] = {
        {20, 720 - line, 20 + font.textWidth(firstHalf.c_str()), 720 + line, 1.0f},
        {20, 640 - line, 20 + font.textWidth("The quick brown fox jumps over the lazy dog."), 640 + line, 0.5f},
    };
    const std::vector<uint8_t> shot = window.capture();
    for (const Region& r : regions) {
        int inked = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const uint8_t* p = at(shot, x, y);
                // Black pixels are background and are skipped; every other pixel must keep the
                // colour's green-to-red ratio.
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                ++inked;
                EXPECT_NEAR(p[1], p[0] * r.green, 1.5) << "(" << x << ", " << y << ")";
                // White text has blue equal to red, while orange text has no blue at all.
                EXPECT_EQ(p[2], r.green == 1.0f ? p[0] : 0) << "(" << x << ", " << y << ")";
            }
        }
        // At least 500 inked pixels per region, so each text was really drawn where the pen put
        // it.
        EXPECT_GT(inked, 500);
    }
    // Nothing is drawn right of the first line's measured width, nor above its line.
    expectRegion(22 + font.textWidth(firstHalf.c_str()), 720, 1024, 768, [](int, int) { return Rgba{0, 0, 0, 255}; });
}
