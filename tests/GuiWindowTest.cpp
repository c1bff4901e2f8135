// The toolkit drawn in a real GL window: panel fill, border, title tab, frame clipping and the input caret.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/Colour.h"
#include "base/Font.h"
#include "gui/Button.h"
#include "gui/Container.h"
#include "gui/DropList.h"
#include "gui/Frame.h"
#include "gui/Input.h"
#include "gui/Listbox.h"
#include "tests/GuiGlyphSheet.h"
#include "tests/support/GlWindow.h"

using testing_support::GlWindow;
using testing_support::Pixel;

namespace {

struct Rgb {
    int r, g, b;
};

bool matches(const Pixel& p, Rgb c)
{
    return std::abs(p.r - c.r) <= 1 && std::abs(p.g - c.g) <= 1 && std::abs(p.b - c.b) <= 1;
}

// Lines on integer coordinates may light the pixel on either side, so a line is looked for within one pixel.
bool nearby(const GlWindow& window, int x, int y, Rgb c)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (matches(window.pixel(x + dx, y + dy), c)) return true;
        }
    }
    return false;
}

// Pixels of the colour in the rectangle from (x0, y0) up to but excluding (x1, y1).
int countIn(const GlWindow& window, int x0, int y0, int x1, int y1, Rgb c)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += matches(window.pixel(x, y), c) ? 1 : 0;
    }
    return count;
}

base::Colour colour(Rgb c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

constexpr Rgb Fill{16, 0, 0};       // 0x100000
constexpr Rgb Border{255, 128, 0};  // orange
constexpr Rgb Title{255, 208, 0};   // 0xffd000
constexpr Rgb FieldBorder{96, 48, 0};
constexpr Rgb Overflow{0, 153, 0};
constexpr Rgb Black{0, 0, 0};

} // namespace

TEST(GuiWindow, DrawsATitledFrameWithItsWidgetsClippedToTheFrame)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    base::Font font(ARVEX_ASSETS_DIR "/freeserif16.png");
    ASSERT_NE(font.texture(), 0u);

    GUI::Style panel;
    panel.font = &font;
    panel.fade = 0.1f;
    panel.colours[GUI::Style::Background] = colour(Fill);
    panel.colours[GUI::Style::Border] = colour(Border);
    panel.colours[GUI::Style::Text] = colour(Title);
    panel.colours[GUI::Style::FocusedText] = base::Colour::yellow;
    panel.colours[GUI::Style::HoveredText] = base::Colour::yellow;
    GUI::Style field = panel;
    field.colours[GUI::Style::Border] = colour(FieldBorder);
    field.colours[GUI::Style::Text] = base::Colour::orange;
    GUI::Style overflow = field;
    overflow.colours[GUI::Style::Background] = colour(Overflow);
    overflow.colours[GUI::Style::Text] = base::Colour::white;

    // The frame covers (100, 368) to (520, 668) in screen space.
    GUI::Container root;
    auto* frame = root.add(new GUI::Frame(420, 300, "Options", false, &panel), 100, 100);
    frame->add(new GUI::Button(90, 20, "Host Game", &field, 7), 20, 30);
    auto* list = frame->add(new GUI::Listbox(170, 110, &field, 10), 20, 70);
    for (const char* game : {"arena one   [1/32]", "arena two   [3/32]", "lan party   [8/32]"}) list->addItem(game, false);
    list->selected = 1;
    auto* input = frame->add(new GUI::Input(150, "Player", &field, 1), 220, 140);
    auto* drop = frame->add(new GUI::DropList(150, 0, 0, &field, 2), 220, 30);
    for (const char* name : {"white", "red", "blue"}) drop->addItem(name, name[0] == 'r');
    drop->openList();
    // 70 pixels of it lie right of the frame: from (440, 388) to (590, 428).
    frame->add(new GUI::Button(150, 40, "Overflowing", &overflow, 9), 340, 240);
    GUI::Control::focused = input;

    window.clear();
    root.draw();
    EXPECT_TRUE(window.savePng("gui_screen.png"));

    // Panel fill where no child lies, and the outline.
    EXPECT_TRUE(matches(window.pixel(350, 378), Fill));
    EXPECT_TRUE(nearby(window, 100, 500, Border));
    EXPECT_TRUE(nearby(window, 520, 500, Border));
    EXPECT_TRUE(nearby(window, 300, 368, Border));
    EXPECT_TRUE(nearby(window, 300, 668, Border));
    EXPECT_TRUE(matches(window.pixel(104, 500), Fill));

    // The title tab: a line under the title, a 45-degree corner, and up to the top edge.
    const int tabWidth = font.textWidth("Options") + 16;
    const int tabY = 368 + 300 - font.textHeight("Options");
    EXPECT_TRUE(nearby(window, 100 + tabWidth / 2, tabY, Border));
    EXPECT_TRUE(nearby(window, 100 + tabWidth + 5, tabY + 5, Border));
    EXPECT_TRUE(nearby(window, 100 + tabWidth + 10, (tabY + 10 + 668) / 2, Border));
    EXPECT_TRUE(matches(window.pixel(100 + tabWidth + 40, tabY), Fill)); // no tab line past the corner
    EXPECT_GT(countIn(window, 108, tabY + 1, 108 + font.textWidth("Options"), 666, Title), 0);

    // The child that overflows the frame is cut at its right edge.
    EXPECT_TRUE(matches(window.pixel(500, 392), Overflow));
    EXPECT_TRUE(matches(window.pixel(530, 392), Black));
    EXPECT_TRUE(matches(window.pixel(580, 392), Black));

    // The unfolded drop list reaches three rows down from its top edge.
    EXPECT_EQ(drop->size.height, 3 * static_cast<int>(drop->itemHeight));
    EXPECT_TRUE(nearby(window, 390, drop->position.y, FieldBorder));
    GUI::Control::focused = nullptr;
}

TEST(GuiWindow, AFocusedInputDrawsItsCaretOnlyWhenItHoldsText)
{
    GlWindow window;
    ASSERT_TRUE(window.ok());
    const auto font = testing_support::makeSheetFont("gui_caret_sheet");
    ASSERT_NE(font, nullptr);
    GUI::Style style;
    style.font = font.get();
    style.colours[GUI::Style::Background] = colour(Fill);
    style.colours[GUI::Style::Text] = base::Colour::red;

    // The field covers (100, 100) to (300, 112); a glyph is a solid block of the text colour.
    GUI::Input input(200, "", &style, 1);
    input.moveTo(100, 100);
    GUI::Control::focused = &input;
    const int glyphTop = 100 + testing_support::SheetGlyphHeight;
    constexpr Rgb Red{255, 0, 0};

    window.clear();
    input.draw();
    EXPECT_TRUE(matches(window.pixel(150, 106), Fill));
    EXPECT_EQ(countIn(window, 101, 101, 300, glyphTop, Red), 0);

    input.setText("ab");
    window.clear();
    input.draw();
    const int textEnd = 100 + font->textWidth("ab");
    const int caretWidth = testing_support::sheetGlyphWidth('_');
    EXPECT_GT(countIn(window, 101, 101, textEnd, glyphTop, Red), 0);
    // The caret stands right after the text, as wide as "_", and nothing lies beyond it.
    EXPECT_GT(countIn(window, textEnd + 1, 101, textEnd + caretWidth, glyphTop, Red), 0);
    EXPECT_EQ(countIn(window, textEnd + caretWidth + 1, 101, 300, glyphTop, Red), 0);

    GUI::Control::focused = nullptr; // unfocused: the text without a caret
    window.clear();
    input.draw();
    EXPECT_EQ(countIn(window, textEnd + 1, 101, 300, glyphTop, Red), 0);
}
