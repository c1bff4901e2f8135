// The marker scan of a glyph sheet: start markers open glyphs in reading order, end markers close them first in, first out.
#include "base/GlyphScan.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace base {

namespace {

// The first code of the sheet: the blank.
constexpr int FirstCode = 32;

class Scan {
public:
    Scan(const SheetPixels& sheet, Glyph (&glyphs)[Font::GlyphCount]) : sheet_(sheet), glyphs_(glyphs) {}

    bool fits() const
    {
        const int bpp = sheet_.bytesPerPixel;
        return sheet_.pixels && (bpp == 3 || bpp == 4) && sheet_.width >= 2 && sheet_.height >= 2
            && static_cast<long long>(sheet_.rowLength) >= static_cast<long long>(sheet_.width) * bpp;
    }

    int run()
    {
        std::memcpy(start_, at(0, 0), bpp());
        std::memcpy(end_, at(1, 0), bpp());
        std::memcpy(background_, at(1, 1), bpp());
        if (same(start_, end_) || same(start_, background_) || same(end_, background_)) return 0;
        // The end-marker sample is not an end marker; the start-marker sample is the blank's start marker.
        std::memcpy(at(1, 0), background_, bpp());

        for (int y = 0; y < sheet_.height; ++y) {
            for (int x = 0; x < sheet_.width; ++x) {
                if (!visit(x, y)) return finish();
            }
        }
        return finish();
    }

private:
    size_t bpp() const { return static_cast<size_t>(sheet_.bytesPerPixel); }
    uint8_t* at(int x, int y) const
    {
        return sheet_.pixels + static_cast<size_t>(y) * static_cast<size_t>(sheet_.rowLength)
             + static_cast<size_t>(x) * bpp();
    }
    bool same(const uint8_t* a, const uint8_t* b) const { return std::memcmp(a, b, bpp()) == 0; }

    // False when the scan must stop here.
    bool visit(int x, int y)
    {
        uint8_t* pixel = at(x, y);
        if (same(pixel, start_)) {
            std::memcpy(pixel, background_, bpp());
            if (nextToOpen_ < Font::GlyphCount) {
                glyphs_[nextToOpen_].x = x;
                glyphs_[nextToOpen_].y = y;
            } else {
                ++ignored_;
            }
            ++nextToOpen_;
        } else if (same(pixel, end_)) {
            std::memcpy(pixel, background_, bpp());
            if (nextToClose_ >= nextToOpen_) {
                std::printf("Error extracting character '%c' at (%d, %d)\n", static_cast<int>(nextToClose_ & 0xFF), x, y);
                return false;
            }
            // Glyphs past the table's last code were never recorded: their end markers close nothing.
            if (nextToClose_ < Font::GlyphCount) {
                Glyph& glyph = glyphs_[nextToClose_];
                glyph.width = x - glyph.x;
                glyph.height = y - glyph.y;
                if (glyph.width > 0 && glyph.height > 0) ++found_;
            }
            ++nextToClose_;
        }
        return true;
    }

    int finish() const
    {
        if (ignored_ > 0) std::printf("Warning: %lld glyphs beyond code 127 ignored\n", ignored_);
        return found_;
    }

    const SheetPixels& sheet_;
    Glyph (&glyphs_)[Font::GlyphCount];
    uint8_t start_[4] = {};
    uint8_t end_[4] = {};
    uint8_t background_[4] = {};
    long long nextToOpen_ = FirstCode;
    long long nextToClose_ = FirstCode;
    long long ignored_ = 0;
    int found_ = 0;
};

} // namespace

int scanGlyphs(const SheetPixels& sheet, Glyph (&glyphs)[Font::GlyphCount])
{
    for (Glyph& glyph : glyphs) glyph = Glyph{};
    Scan scan(sheet, glyphs);
    return scan.fits() ? scan.run() : 0;
}

} // namespace base
