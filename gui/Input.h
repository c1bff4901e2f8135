// A one-line text field edited from the frame's keys while it has the focus, with a caret and an optional mask.
#pragma once

#include "gui/Control.h"

namespace GUI {

// What the digit keys 0 to 9 type while Shift is held.
inline constexpr char shiftDigits[] = ")!\"?$%^&*(";

class Input : public Control {
public:
    // Bytes of text the field holds, terminator included; longer texts are cut.
    static constexpr int Capacity = 128;

    // Height of "X" in the style's font, else 20. A null text starts the field empty.
    Input(int32_t width, const char* text, const Style* style, uint32_t id);

    // Copies the text in, cut to the capacity; the cursor goes to its end.
    void setText(const char* text);
    // The current text; stays at the same address for the field's life.
    const char* text() const { return text_; }
    int32_t cursor() const { return cursor_; }
    int32_t length() const { return length_; }

    // Edits from this frame's last key; reports every insertion, deletion and Enter.
    int update(float dt, Event* event) override;
    void draw() override;
    // Puts the cursor before the first character whose right edge lies right of the click.
    int click(Event* event, Point point) override;

    char mask = 0; // 0: the text is shown; otherwise one mask character per text character
    float highlight = 0.0f;

private:
    // The first count characters as drawn: the text, or mask characters.
    void shownPrefix(int32_t count, char (&out)[Capacity]) const;

    char text_[Capacity] = {};
    int32_t cursor_ = 0;
    int32_t length_ = 0;
};

} // namespace GUI
