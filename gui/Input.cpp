// Text field editing (insert, Backspace, cursor keys, Shift mapping), cursor placement by click and drawing.
#include "gui/Input.h"

#include <SDL_keysym.h>

#include <cstring>

#include "base/Game.h"
#include "gui/Panel.h"

namespace GUI {

Input::Input(int32_t width, const char* text_in, const Style* style_, uint32_t id_) : Control(style_, id_)
{
    // The width is fixed by the caller; only the height comes from the font.
    size = {width, style->font ? style->font->textHeight("X") : 20};
    setText(text_in);
}

void Input::setText(const char* text_in)
{
    // strnlen stops at 127 bytes, so the terminator always fits in the 128-byte buffer and longer
    // texts are cut.
    const size_t length = text_in ? strnlen(text_in, Capacity - 1) : 0;
    std::memcpy(text_, text_in ? text_in : "", length);
    text_[length] = '\0';
    length_ = static_cast<int32_t>(length);
    cursor_ = length_;
}

int Input::update(float dt, Event* event)
{
    Point mouse;
    base::Game::mouseState(mouse.x, mouse.y);
    highlight = fade(dt, hitTest(mouse.x, mouse.y) || hasFocus(), highlight);
    // Without the focus only the highlight fades; keys are ignored.
    if (!hasFocus()) return 0;

    const int key = base::Game::lastKey();
    if (key == SDLK_RETURN) {
        cursor_ = length_;
        // Enter moves the cursor to the end, gives up the focus and reports the whole text.
        focused = nullptr;
        return report(event, 0, text_);
    }
    // In SDL 1.2 the arrow keys have codes above 126, so after moving the cursor they end at the
    // printable check and report nothing.
    if (key == SDLK_LEFT && cursor_ > 0) --cursor_;
    if (key == SDLK_RIGHT && cursor_ < length_) ++cursor_;
    if (key == SDLK_BACKSPACE && cursor_ > 0) {
        --cursor_;
        // The rest of the text moves left over the removed character, terminator included.
        std::memmove(text_ + cursor_, text_ + cursor_ + 1, static_cast<size_t>(length_ - cursor_));
        --length_;
        return report(event, 0, text_);
    }
    // Only printable ASCII from 32 to 126 is typed.
    if (key < 32 || key > 126) return 0;

    char typed = static_cast<char>(key);
    if (base::Game::keyHeld(SDLK_LSHIFT) || base::Game::keyHeld(SDLK_RSHIFT)) {
        if (key >= 'a' && key <= '}') {
            // Letters become capitals: 'a' (97) gives 'A' (65).
            typed = static_cast<char>(key - 32);
        } else if (key >= '0' && key <= '9') {
            // The digit's value indexes the table: '1' takes shiftDigits[1].
            typed = shiftDigits[key - '0'];
        }
    }
    // A full field takes no more characters.
    if (length_ >= Capacity - 1) return 0;
    // length - cursor + 1 bytes, terminator included, move one place right to open a gap at the
    // cursor: "ac" with the cursor at 1 moves "c" and the terminator.
    std::memmove(text_ + cursor_ + 1, text_ + cursor_, static_cast<size_t>(length_ - cursor_ + 1));
    text_[cursor_] = typed;
    ++cursor_;
    ++length_;
    return report(event, 0, text_);
}

void Input::shownPrefix(int32_t count, char (&out)[Capacity]) const
{
    if (mask != 0) {
        // One mask character per text character keeps the measured widths equal to what is drawn.
        std::memset(out, mask, static_cast<size_t>(count));
    } else {
        std::memcpy(out, text_, static_cast<size_t>(count));
    }
    // count is at most length_, which is at most 127, so the terminator stays inside out.
    out[count] = '\0';
}

int Input::click(Event*, Point point)
{
    cursor_ = 0;
    if (!style->font) {
        // Without a font widths cannot be measured, so the cursor goes to the end.
        cursor_ = length_;
        return 0;
    }
    char prefix[Capacity];
    while (cursor_ < length_) {
        shownPrefix(cursor_ + 1, prefix);
        // With 10-pixel characters and a click 15 pixels right of x, one character (10) does not
        // pass the click but two (20) do, so the cursor stops at 1.
        if (position.x + style->font->textWidth(prefix) > point.x) break;
        ++cursor_;
    }
    return 0;
}

void Input::draw()
{
    drawPanel(position, size, nullptr, style);
    // An empty field shows only its box, focused or not.
    if (length_ == 0 || !style->font) return;
    char shown[Capacity];
    shownPrefix(length_, shown);
    applyTextColour(hasFocus() ? 2 : 1, highlight);
    style->font->drawText(position.x, position.y, shown);
    if (hasFocus()) {
        char beforeCaret[Capacity];
        shownPrefix(cursor_, beforeCaret);
        // The caret is an underscore drawn right after the shown text before the cursor.
        style->font->drawText(position.x + style->font->textWidth(beforeCaret), position.y, "_");
    }
}

} // namespace GUI
