// RGBA colour of four unclamped floats, with the palette every screen draws from.
#pragma once

#include <cstdint>

namespace base {

// Default construction gives opaque white.
struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Colour() = default;
    // a defaults to 1, so three components give an opaque colour; no component is clamped.
    constexpr Colour(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Packed 0xRRGGBB, opaque.
    constexpr explicit Colour(uint32_t rgb)
        : r(((rgb >> 16) & 255) / 255.0f), g(((rgb >> 8) & 255) / 255.0f), b((rgb & 255) / 255.0f), a(1.0f)
    {
    }

    // These are exact fractions: orange has g 0.5, while the packed Colour(0xFF8000u) gives g
    // 128/255, about 0.502, so the two differ.
    static const Colour black, white, red, blue, green, cyan, magenta, yellow, orange, rose, grey, transparent;
    // The named colours above, in their fixed order.
    static const Colour named[12];
};

inline constexpr Colour Colour::black{0, 0, 0, 1};
inline constexpr Colour Colour::white{1, 1, 1, 1};
inline constexpr Colour Colour::red{1, 0, 0, 1};
inline constexpr Colour Colour::blue{0, 0, 1, 1};
inline constexpr Colour Colour::green{0, 1, 0, 1};
inline constexpr Colour Colour::cyan{0, 1, 1, 1};
inline constexpr Colour Colour::magenta{1, 0, 1, 1};
inline constexpr Colour Colour::yellow{1, 1, 0, 1};
inline constexpr Colour Colour::orange{1, 0.5f, 0, 1};
inline constexpr Colour Colour::rose{1, 0, 0.5f, 1};
inline constexpr Colour Colour::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Colour Colour::transparent{0, 0, 0, 0};
// Index 0 is black and index 11 transparent, matching the declaration order above.
inline constexpr Colour Colour::named[12] = {black, white, red, blue, green, cyan, magenta, yellow, orange, rose, grey, transparent};

// t is not clamped: t 0 gives c1, t 1 gives c2, and t 2 from black to grey gives 1, 1, 1, 1.
inline Colour lerp(const Colour& c1, const Colour& c2, float t)
{
    return Colour(c1.r + t * (c2.r - c1.r), c1.g + t * (c2.g - c1.g), c1.b + t * (c2.b - c1.b), c1.a + t * (c2.a - c1.a));
}

// drawCircle passes &colour.r to glColor4fv, which reads four consecutive floats, so no padding
// may lie between them.
static_assert(sizeof(Colour) == 16, "Colour is four packed floats");

} // namespace base
