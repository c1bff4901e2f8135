// The GUI toolkit's routing, focus and widgets, driven frame by frame through the application frame's input.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Game.h"
#include "gui/Button.h"
#include "gui/Container.h"
#include "gui/DropList.h"
#include "gui/Frame.h"
#include "gui/Input.h"
#include "gui/Label.h"
#include "gui/Listbox.h"
#include "tests/GuiGlyphSheet.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

using base::Game;
using testing_support::ScriptedPlatform;
using testing_support::ScriptedState;

namespace {

// Controls are placed from the top-left corner, but positions and the pointer are checked with y
// counted up from the bottom. For example, a top offset of 50 on a 200-high frame gives y = 768 -
// 50 - 200 = 518.
constexpr int ScreenHeight = 768;

// Reports in every update while armed, and notes the order in which the controls were updated.
class Reporter : public GUI::Control {
public:
    // 50 by 50 at offset (0, 0), so its rectangle is at the top-left of the screen.
    Reporter(uint32_t id_, int32_t value_, std::vector<int32_t>& order) : Control(nullptr, id_), value(value_), order_(order)
    {
        size = {50, 50};
    }
    // Records its value in the shared order on every update, armed or not. When armed, it reports
    // its value with the text "reporter".
    int update(float, GUI::Event* event) override
    {
        order_.push_back(value);
        return armed ? report(event, value, "reporter") : 0;
    }
    void draw() override {}

    int32_t value;
    bool armed = true;

private:
    // Belongs to the test body, which must keep it alive as long as the control.
    std::vector<int32_t>& order_;
};

struct GuiFixture : ::testing::Test {
    ScriptedPlatform platform;
    Game game{1024, ScreenHeight, 32, false, platform};
    ScriptedState state{"gui", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    GUI::Container root;
    GUI::Control* top = &root; // the tree the frame updates
    GUI::Event event;
    int result = 0;
    bool withRecord = true;

    // GUI::Control::focused is static and outlives each test, so it is reset on both ends. The
    // record is cleared each frame so it only shows the current frame's report.
    void SetUp() override
    {
        GUI::Control::focused = nullptr;
        game.setState(&state);
        state.onUpdate = [this](float dt) {
            event = GUI::Event{};
            result = top->update(dt, withRecord ? &event : nullptr);
        };
    }
    void TearDown() override { GUI::Control::focused = nullptr; }

    // One frame of 40 ms.
    void frame()
    {
        // 40 ms is the dt the update sees, 0.04 s, which sets the highlight steps below.
        platform.advance(40);
        game.frame();
    }
    // The pointer at (x, y) in screen space, y up.
    void pointAt(int x, int y) { platform.movePointer(x, ScreenHeight - y); }
    void clickAt(int x, int y)
    {
        pointAt(x, y);
        platform.click(1);
        frame();
    }
    void press(int key)
    {
        platform.tapKey(key);
        frame();
    }
};

} // namespace

TEST_F(GuiFixture, ChildrenArePlacedFromTheTopLeftCornerOfTheirContainer)
{
    GUI::Frame standalone(100, 50, 300, 200, "F", false, nullptr);
    EXPECT_EQ(standalone.position.x, 100);
    // 768 - 50 - 200 = 518.
    EXPECT_EQ(standalone.position.y, ScreenHeight - 50 - 200);

    auto* panel = root.add(new GUI::Frame(300, 200, "F", false, nullptr), 100, 50);
    EXPECT_EQ(panel->position.x, 100);
    EXPECT_EQ(panel->position.y, ScreenHeight - 50 - 200);
    auto* button = panel->add(new GUI::Button(40, 20, "B", nullptr, 1), 10, 30);
    EXPECT_EQ(button->position.x, 110);
    // 768 - 50 - 30 - 20 = 668: the frame's top offset, the button's offset and its height.
    EXPECT_EQ(button->position.y, ScreenHeight - 50 - 30 - 20);
    EXPECT_EQ(button->parent(), panel);

    // The panel's position becomes (0, 0), so the button sits 200 - 30 - 20 = 150 up inside it.
    panel->moveTo(0, 0); // the children follow
    EXPECT_EQ(button->position.x, 10);
    EXPECT_EQ(button->position.y, 200 - 30 - 20);
}

TEST_F(GuiFixture, ClicksOnAnEdgeMissAndALabelIsNeverHit)
{
    // Bottom-left corner (10, 738), top-right corner (110, 758).
    auto* button = root.add(new GUI::Button(100, 20, "B", nullptr, 7), 10, 10);
    auto* label = root.add(new GUI::Label("L", nullptr), 60, 10);
    // 768 - 10 - 20 = 738.
    ASSERT_EQ(button->position.y, 738);
    ASSERT_EQ(label->size.width, 0);
    struct Case {
        int x, y;
        bool hits;
    };
    // Points on the four edges, and one just outside them, miss, while points one pixel inside
    // hit. A hit on the empty label's spot goes to the button below it.
    const Case cases[] = {
        {10, 748, false}, {110, 748, false}, {60, 738, false}, {60, 758, false},
        {11, 739, true},  {109, 757, true},  {60, 748, true},  {9, 748, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        clickAt(c.x, c.y);
        EXPECT_EQ(result, c.hits ? 7 : 0);
        // A miss moves the focus to the root container itself.
        EXPECT_EQ(GUI::Control::focused, c.hits ? button : static_cast<GUI::Control*>(&root));
    }
    EXPECT_FALSE(label->hitTest(60, 748));
}

TEST_F(GuiFixture, TheLaterAddedOfTwoOverlappingControlsGetsTheClick)
{
    auto* first = root.add(new GUI::Button(100, 20, "A", nullptr, 1), 10, 10);
    auto* second = root.add(new GUI::Button(100, 20, "B", nullptr, 2), 50, 10);
    clickAt(80, 748);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(event.source, second);
    EXPECT_EQ(GUI::Control::focused, second);
    clickAt(30, 748); // only the first one lies here
    EXPECT_EQ(result, 1);
    EXPECT_EQ(event.source, first);
}

// Both are updated, later-added first. The first nonzero report sets both the result and the
// record, and the earlier sibling's report changes neither.
TEST_F(GuiFixture, WhenTwoControlsReportTheLaterAddedIsUpdatedFirstAndFillsTheRecord)
{
    std::vector<int32_t> order;
    root.add(new Reporter(1, 10, order), 0, 0);
    auto* later = root.add(new Reporter(2, 20, order), 0, 0);
    frame();
    EXPECT_EQ(order, (std::vector<int32_t>{20, 10}));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(event.id, 2u);
    EXPECT_EQ(event.value, 20);
    EXPECT_STREQ(event.text, "reporter");
    EXPECT_EQ(event.source, later);
}

// An id of 0 makes the report return 0. The container then goes on, and an earlier sibling's
// nonzero report replaces the record.
TEST_F(GuiFixture, AReportOfIdZeroFillsTheRecordButLeavesTheResultAtZero)
{
    std::vector<int32_t> order;
    auto* earlier = root.add(new Reporter(5, 50, order), 0, 0);
    auto* silent = root.add(new Reporter(0, 70, order), 0, 0);

    earlier->armed = false;
    frame();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(event.source, silent);
    EXPECT_EQ(event.value, 70);

    earlier->armed = true; // a later sibling may overwrite the record
    frame();
    EXPECT_EQ(result, 5);
    EXPECT_EQ(event.source, earlier);
    EXPECT_EQ(event.value, 50);
}

TEST_F(GuiFixture, ClicksSetTheFocusAndAClickOutsideATopLevelControlClearsIt)
{
    auto* button = root.add(new GUI::Button(100, 20, "B", nullptr, 1), 10, 10);
    clickAt(50, 748);
    EXPECT_EQ(GUI::Control::focused, button);
    clickAt(500, 300); // empty space of the root
    EXPECT_EQ(GUI::Control::focused, &root);

    // With no container above it, a miss clears the focus to nullptr instead of giving it to a
    // root.
    GUI::Button loose(100, 20, "L", nullptr, 3); // a tree of its own, at (0, 0)
    top = &loose;
    GUI::Control::focused = &loose;
    clickAt(50, 10);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(GUI::Control::focused, &loose);
    clickAt(500, 300);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GUI::Control::focused, nullptr);
}

TEST_F(GuiFixture, AMovableFrameIsDraggedByItsBackgroundButNotByAButtonInsideIt)
{
    // Frame from (100, 568) to (300, 668); the button from (120, 608) to (170, 628).
    auto* dialog = root.add(new GUI::Frame(200, 100, "Drag", true, nullptr), 100, 100);
    auto* button = dialog->add(new GUI::Button(50, 20, "B", nullptr, 3), 20, 40);
    ASSERT_EQ(dialog->position.y, 568);
    ASSERT_EQ(button->position.y, 608);

    pointAt(110, 580);
    platform.buttonDown(1);
    frame();
    EXPECT_EQ(GUI::Control::focused, dialog);
    pointAt(160, 600);
    frame();
    // The pointer moved by (50, 20), and the frame and its button both moved by the same amount.
    EXPECT_EQ(dialog->position.x, 150);
    EXPECT_EQ(dialog->position.y, 588);
    EXPECT_EQ(button->position.x, 170);
    EXPECT_EQ(button->position.y, 628);
    platform.buttonUp(1);
    pointAt(400, 400);
    frame();
    EXPECT_EQ(dialog->position.x, 150); // released: it stays

    // (190, 638) lies inside the moved button, which spans 170 to 220 and 628 to 648. The press
    // goes to the button, and the frame does not follow the drag.
    pointAt(190, 638);
    platform.buttonDown(1);
    frame();
    EXPECT_EQ(result, 3);
    EXPECT_EQ(GUI::Control::focused, button);
    pointAt(260, 700);
    frame();
    platform.buttonUp(1);
    frame();
    EXPECT_EQ(dialog->position.x, 150);
    EXPECT_EQ(dialog->position.y, 588);
    EXPECT_EQ(GUI::Control::focused, button);
}

TEST_F(GuiFixture, HighlightFadesInStepsOfDtOverTheFadeTimeAndSnapsAtTheEnds)
{
    GUI::Style style;
    style.fade = 0.1f;
    auto* button = root.add(new GUI::Button(100, 20, "B", &style, 1), 10, 10);
    pointAt(50, 748);
    // Each frame adds dt / fade = 0.04 / 0.1 = 0.4. The value may pass 1 for one frame before it
    // snaps back.
    for (float expected : {0.4f, 0.8f, 1.2f}) {
        frame();
        EXPECT_NEAR(button->highlight, expected, 1e-5f);
    }
    frame();
    EXPECT_EQ(button->highlight, 1.0f);
    pointAt(500, 300);
    for (float expected : {0.6f, 0.2f, -0.2f}) {
        frame();
        EXPECT_NEAR(button->highlight, expected, 1e-5f);
    }
    frame();
    EXPECT_EQ(button->highlight, 0.0f);

    // Fade 0 jumps straight from 0 to 1 in one frame.
    style.fade = 0.0f; // switches at once
    pointAt(50, 748);
    frame();
    EXPECT_EQ(button->highlight, 1.0f);
}

TEST(GuiTextColour, BlendsFromTheNormalTextColourByTheHighlight)
{
    GUI::Style style;
    style.colours[GUI::Style::Text] = {0.0f, 0.0f, 0.0f, 1.0f};
    style.colours[GUI::Style::FocusedText] = {1.0f, 0.0f, 0.0f, 0.0f};
    style.colours[GUI::Style::HoveredText] = {0.0f, 1.0f, 0.0f, 1.0f};
    GUI::Label label("x", &style);
    struct Case {
        int state;
        float highlight;
        base::Colour expected;
    };
    // The expected values are Text blended toward HoveredText for state 1 and toward FocusedText
    // for state 2, by the highlight. With 0.5, state 2 gives r 0.5 and a 0.5. Blue is not
    // compared.
    const Case cases[] = {
        {0, 0.5f, {0.0f, 0.0f, 0.0f, 1.0f}},
        {1, 0.5f, {0.0f, 0.5f, 0.0f, 1.0f}},
        {2, 0.5f, {0.5f, 0.0f, 0.0f, 0.5f}},
        {2, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, // no highlight: normal
    };
    for (const Case& c : cases) {
        const auto colour = label.textColour(c.state, c.highlight);
        ASSERT_TRUE(colour.has_value());
        EXPECT_FLOAT_EQ(colour->r, c.expected.r);
        EXPECT_FLOAT_EQ(colour->g, c.expected.g);
        EXPECT_FLOAT_EQ(colour->a, c.expected.a);
    }
    // State 3 has no colour at all.
    EXPECT_FALSE(label.textColour(3, 0.5f).has_value());
}

TEST_F(GuiFixture, AFocusedListMovesItsSelectionWithUpAndDown)
{
    auto* list = root.add(new GUI::Listbox(100, 100, nullptr, 10), 10, 10);
    list->addItem("first", true);
    // addItem returns the new item count.
    EXPECT_EQ(list->addItem("second", false), 2u);
    GUI::Control::focused = list;

    press(SDLK_DOWN);
    EXPECT_EQ(result, 10);
    EXPECT_EQ(event.value, 1);
    EXPECT_STREQ(event.text, "second");
    // At the last item, Down keeps the selection and reports nothing.
    press(SDLK_DOWN);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(list->selected, 1u);
    press(SDLK_UP);
    EXPECT_EQ(result, 10);
    EXPECT_EQ(event.value, 0);

    list->clear();
    // After clear, keys report nothing and the selection stays 0.
    press(SDLK_DOWN);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(list->selected, 0u);
}

TEST_F(GuiFixture, AClickUnderTheLastItemChoosesNothingAndUpWalksBackIntoTheList)
{
    // Rows of 20 pixels from the top edge at y 758.
    auto* list = root.add(new GUI::Listbox(100, 100, nullptr, 10), 10, 10);
    list->addItem("first", true);
    list->addItem("second", false);
    ASSERT_EQ(list->itemHeight, 20u);

    // 758 - 80 - 5 = 673 lies in row 4, below the last of the two items.
    pointAt(50, 758 - 4 * 20 - 5); // row 4
    frame();
    EXPECT_EQ(list->hovered, 4u);
    platform.click(1);
    frame();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(list->selected, 4u);
    EXPECT_EQ(GUI::Control::focused, list);

    pointAt(500, 300);
    // Up walks the selection back one row per press from 4. It reports only on reaching an
    // existing item: 4 to 3 and 3 to 2 stay silent, and 2 to 1 reports.
    press(SDLK_UP);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(list->hovered, 2u); // the mouse is outside: hovered is the item count
    press(SDLK_UP);
    EXPECT_EQ(result, 0);
    press(SDLK_UP);
    EXPECT_EQ(result, 10);
    EXPECT_EQ(event.value, 1);
    EXPECT_STREQ(event.text, "second");

    pointAt(50, 758 - 5); // row 0
    frame();
    platform.click(1);
    frame();
    EXPECT_EQ(result, 10);
    EXPECT_EQ(event.value, 0);
    platform.click(1); // the chosen row again: nothing new
    frame();
    EXPECT_EQ(result, 0);
}

TEST_F(GuiFixture, ADropListOpensDownwardsToThreeRowsAndClosesWithItsTopEdgeFixed)
{
    auto* drop = root.add(new GUI::DropList(100, 50, 0, nullptr, 20), 10, 10);
    auto* after = root.add(new GUI::Button(100, 20, "B", nullptr, 1), 10, 40);
    drop->addItem("a", true);
    drop->addItem("b", false);
    drop->addItem("c", false);
    ASSERT_EQ(drop->size.height, 20);
    ASSERT_EQ(drop->position.y, 738);

    clickAt(50, 748);
    EXPECT_TRUE(drop->isOpen());
    EXPECT_EQ(drop->size.height, 60);
    // Opening grows it from 20 to 60 high and lowers its bottom from 738 to 698, so its top edge
    // stays at 758.
    EXPECT_EQ(drop->position.y, 698);
    // Opening moves it to the end of the child list, where it is hit before the later-added
    // button.
    EXPECT_EQ(root.childAt(1), drop); // over the later sibling now
    EXPECT_EQ(root.childAt(0), after);

    // 758 - 713 = 45 pixels below the top edge, and 45 / 20 gives row 2.
    pointAt(50, 758 - 45); // row 2, over the button behind it
    frame();
    platform.click(1);
    frame();
    EXPECT_EQ(result, 20);
    EXPECT_EQ(event.value, 2);
    EXPECT_STREQ(event.text, "c");
    EXPECT_FALSE(drop->isOpen());
    EXPECT_EQ(drop->size.height, 20);
    EXPECT_EQ(drop->position.y, 738);

    drop->closeList(); // closed already: nothing moves
    EXPECT_EQ(drop->position.y, 738);
    drop->maxOpenHeight = 30;
    drop->openList();
    EXPECT_EQ(drop->size.height, 30);
    // Limited to 30 high, with the top edge still at 758.
    EXPECT_EQ(drop->position.y + drop->size.height, 758);
}

TEST_F(GuiFixture, AClosedFocusedDropListUnfoldsAndReportsOnTheFirstDown)
{
    auto* drop = root.add(new GUI::DropList(100, 50, 0, nullptr, 20), 10, 10);
    drop->addItem("a", true);
    drop->addItem("b", false);
    GUI::Control::focused = drop;
    press(SDLK_DOWN);
    EXPECT_TRUE(drop->isOpen());
    EXPECT_EQ(result, 20);
    EXPECT_EQ(event.value, 1);
    EXPECT_STREQ(event.text, "b");

    press(SDLK_RETURN); // Enter with no button held folds it
    EXPECT_FALSE(drop->isOpen());

    press(SDLK_UP);
    EXPECT_TRUE(drop->isOpen());
    GUI::Control::focused = nullptr; // folds up as soon as it loses the focus
    frame();
    EXPECT_FALSE(drop->isOpen());
    EXPECT_EQ(drop->position.y, 738);
}

TEST_F(GuiFixture, ShiftTurnsLettersIntoCapitalsAndDigitsIntoTheirSymbols)
{
    auto* input = root.add(new GUI::Input(200, "", nullptr, 30), 10, 10);
    struct Case {
        int key;
        bool shift;
        char typed;
    };
    // The symbols follow this toolkit's shift map, for example shift with '3' gives '?'. The space
    // stays a space under shift.
    const Case cases[] = {
        {'a', false, 'a'}, {'a', true, 'A'}, {'1', true, '!'}, {'3', true, '?'}, {'0', true, ')'},
        {'2', true, '"'},  {'9', true, '('}, {'{', true, '['}, {'5', false, '5'}, {' ', true, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        input->setText("");
        GUI::Control::focused = input;
        if (c.shift) platform.keyDown(SDLK_LSHIFT);
        press(c.key);
        if (c.shift) platform.keyUp(SDLK_LSHIFT);
        EXPECT_EQ(result, 30);
        EXPECT_EQ(std::string(input->text()), std::string(1, c.typed));
        EXPECT_EQ(event.text, input->text());
    }

    input->setText("");
    platform.keyDown(SDLK_RSHIFT);
    // Right shift held across several presses shifts each of them.
    for (int key : {'a', '1', '3'}) press(key);
    EXPECT_STREQ(input->text(), "A!?");
    EXPECT_EQ(input->cursor(), 3);
}

TEST_F(GuiFixture, EditingKeysAtTheEndsOfTheTextChangeNothingAndReportNothing)
{
    auto* input = root.add(new GUI::Input(200, "ab", nullptr, 30), 10, 10);
    GUI::Control::focused = input;
    struct Step {
        int key;
        int result;
        const char* text;
        int cursor;
    };
    // Typing and deleting report the input's id 30; cursor moves and edits that change nothing
    // report 0. Each entry's state follows from the one before, starting with the cursor at the
    // end of "ab". Enter reports and also gives up the focus.
    const Step steps[] = {
        {SDLK_RIGHT, 0, "ab", 2},  {SDLK_DELETE, 0, "ab", 2},     {SDLK_LEFT, 0, "ab", 1},
        {SDLK_BACKSPACE, 30, "b", 0}, {SDLK_BACKSPACE, 0, "b", 0}, {SDLK_LEFT, 0, "b", 0},
        {'c', 30, "cb", 1},        {SDLK_RIGHT, 0, "cb", 2},      {SDLK_BACKSPACE, 30, "c", 1},
        {SDLK_RETURN, 30, "c", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        press(step.key);
        EXPECT_EQ(result, step.result);
        EXPECT_STREQ(input->text(), step.text);
        EXPECT_EQ(input->cursor(), step.cursor);
        EXPECT_EQ(input->length(), static_cast<int>(std::strlen(step.text)));
    }
    EXPECT_EQ(GUI::Control::focused, nullptr); // Enter gives the focus up
    // Without the focus, typing is ignored.
    press('x');
    EXPECT_STREQ(input->text(), "c");
}

TEST_F(GuiFixture, AFullInputTakesNoMoreCharactersAndLongerTextsAreCut)
{
    auto* input = root.add(new GUI::Input(200, nullptr, nullptr, 30), 10, 10);
    EXPECT_STREQ(input->text(), "");
    const std::string longText(300, 'q');
    input->setText(longText.c_str());
    // One slot of Capacity is left for the terminator.
    EXPECT_EQ(input->length(), GUI::Input::Capacity - 1);
    EXPECT_EQ(std::string(input->text()), longText.substr(0, GUI::Input::Capacity - 1));

    GUI::Control::focused = input;
    // A full input refuses the key and reports nothing. A Backspace then makes room for one
    // character.
    press('z');
    EXPECT_EQ(result, 0);
    EXPECT_EQ(input->length(), GUI::Input::Capacity - 1);
    EXPECT_EQ(input->text()[GUI::Input::Capacity - 2], 'q');
    press(SDLK_BACKSPACE);
    press('z');
    EXPECT_EQ(result, 30);
    EXPECT_EQ(input->text()[GUI::Input::Capacity - 2], 'z');
    EXPECT_EQ(input->text()[GUI::Input::Capacity - 1], '\0');

    GUI::Input constructed(200, longText.c_str(), nullptr, 0);
    EXPECT_EQ(constructed.length(), GUI::Input::Capacity - 1);
}

TEST_F(GuiFixture, AClickPutsTheCursorBeforeTheFirstCharacterWhoseRightEdgeLiesRightOfIt)
{
    const auto font = testing_support::makeSheetFont("gui_cursor_sheet");
    ASSERT_NE(font, nullptr);
    GUI::Style style;
    style.font = font.get();
    auto* input = root.add(new GUI::Input(200, "abc", &style, 30), 10, 10);
    // From the sheet's rule 3 + code % 5, 'a' is 5 wide, 'b' 6 and 'c' 7, starting at x = 10.
    const int a = testing_support::sheetGlyphWidth('a');
    const int b = testing_support::sheetGlyphWidth('b');
    const int c = testing_support::sheetGlyphWidth('c');
    ASSERT_EQ(font->textWidth("abc"), a + b + c);
    ASSERT_EQ(input->size.height, testing_support::SheetGlyphHeight);
    const int y = input->position.y + 5;
    struct Case {
        int x;
        int cursor;
    };
    // A click at 10 + a - 1 = 14 is still inside 'a', so the cursor goes before it. At 15 it
    // passes the right edge of 'a', so the cursor goes after 'a'. Beyond the text, the cursor goes
    // to the end.
    const Case cases[] = {
        {11, 0}, {10 + a - 1, 0}, {10 + a, 1}, {10 + a + b - 1, 1}, {10 + a + b, 2}, {10 + a + b + c, 3}, {150, 3},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.x);
        clickAt(cs.x, y);
        // Clicks move the cursor without reporting.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(input->cursor(), cs.cursor);
        EXPECT_EQ(GUI::Control::focused, input);
    }
    press('X'); // typing goes in at the cursor
    EXPECT_STREQ(input->text(), "abcX");
}

TEST_F(GuiFixture, ControlsTakeTheirSizesFromTheStyleFont)
{
    const auto font = testing_support::makeSheetFont("gui_size_sheet");
    ASSERT_NE(font, nullptr);
    GUI::Style style;
    style.font = font.get();
    const int h = testing_support::SheetGlyphHeight;
    GUI::Button button("Go", &style, 1);
    EXPECT_EQ(button.size.width, font->textWidth("Go"));
    EXPECT_EQ(button.size.height, h);
    GUI::Button plain("Go", nullptr, 1);
    // With no style, the button takes 100 by 20.
    EXPECT_EQ(plain.size.width, 100);
    EXPECT_EQ(plain.size.height, 20);
    GUI::Label label("two\nlines", &style);
    // The label takes its width as 0 and its height as one glyph height per line.
    EXPECT_EQ(label.size.width, 0);
    EXPECT_EQ(label.size.height, 2 * h);
    GUI::DropList drop(100, 80, 0, &style, 2);
    EXPECT_EQ(drop.itemHeight, static_cast<uint32_t>(h));
    EXPECT_EQ(drop.size.height, h);
}

TEST_F(GuiFixture, AddingAControlThatIsInAContainerWarnsAndMovesIt)
{
    auto* first = root.add(new GUI::Container(0, 0, 100, 100, false, nullptr), 0, 0);
    auto* second = root.add(new GUI::Container(200, 0, 100, 100, false, nullptr), 200, 0);
    auto* button = first->add(new GUI::Button(10, 10, "B", nullptr, 1), 0, 0);
    testing::internal::CaptureStdout();
    second->add(button, 5, 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Control already in a container\n");
    EXPECT_EQ(first->childCount(), 0u);
    EXPECT_EQ(second->childCount(), 1u);
    EXPECT_EQ(second->childAt(0), button);
    EXPECT_EQ(second->childAt(1), nullptr);
    EXPECT_EQ(button->parent(), second);
    // 200 for the second container plus the offset of 5.
    EXPECT_EQ(button->position.x, 205);
}

TEST_F(GuiFixture, ADestroyedControlLeavesItsContainerAndTheFocus)
{
    auto* panel = root.add(new GUI::Frame(0, 0, 200, 200, nullptr, false, nullptr), 0, 0);
    auto* button = panel->add(new GUI::Button(10, 10, "B", nullptr, 1), 0, 0);
    auto* list = panel->add(new GUI::Listbox(10, 10, nullptr, 2), 20, 0);
    GUI::Control::focused = button;
    delete button;
    EXPECT_EQ(panel->childCount(), 1u);
    EXPECT_EQ(panel->childAt(0), list);
    EXPECT_EQ(GUI::Control::focused, nullptr);
    // Updating again after the delete must still work.
    frame(); // the tree still updates

    GUI::Control::focused = list;
    delete panel; // its children go with it
    EXPECT_EQ(root.childCount(), 0u);
    EXPECT_EQ(GUI::Control::focused, nullptr);
}

TEST_F(GuiFixture, TearingDownATreeDestroysEveryChildAndClearsTheFocus)
{
    auto* tree = new GUI::Container();
    auto* outer = tree->add(new GUI::Frame(0, 0, 200, 200, "T", true, nullptr), 0, 0);
    auto* inner = outer->add(new GUI::Frame(0, 0, 100, 100, nullptr, false, nullptr), 10, 10);
    inner->add(new GUI::Input(50, "text", nullptr, 1), 0, 0);
    auto* drop = outer->addLabelled("Colour", new GUI::DropList(50, 20, 0, nullptr, 2), 10, 150, 40);
    EXPECT_EQ(outer->childCount(), 3u); // the inner frame, the label, then the drop list
    // 50 is 10 + 40, from the last two offsets in the call.
    EXPECT_EQ(drop->position.x, 50);
    GUI::Control::focused = drop;
    delete tree; // the sanitizer build checks that nothing is touched after it is freed
    EXPECT_EQ(GUI::Control::focused, nullptr);
}
