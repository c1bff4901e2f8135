// Button sizing, highlight, reporting and drawing.
#include "gui/Button.h"

#include <SDL_keysym.h>

#include "base/Game.h"
#include "gui/Panel.h"

namespace GUI {

Button::Button(const char* caption_, const Style* style_, uint32_t id_) : Control(style_, id_), caption(caption_)
{
    // Both dimensions come from the caption measured in the style's font.
    if (style->font && caption) {
        size = {style->font->textWidth(caption), style->font->textHeight(caption)};
    } else {
        size = {100, 20};
    }
}

Button::Button(int32_t width, int32_t height, const char* caption_, const Style* style_, uint32_t id_)
    : Control(style_, id_), caption(caption_)
{
    // The given size is used as is, whatever the caption's length, and the caption may be null.
    size = {width, height};
}

int Button::update(float dt, Event* event)
{
    Point mouse;
    base::Game::mouseState(mouse.x, mouse.y);
    // The lit state holds while the pointer is over the button or it has the focus.
    highlight = fade(dt, hitTest(mouse.x, mouse.y) || hasFocus(), highlight);
    // Enter reports at once and skips Control::update for that frame.
    if (hasFocus() && base::Game::keyPressed(SDLK_RETURN)) return report(event, 0, nullptr);
    return Control::update(dt, event);
}

int Button::click(Event* event, Point)
{
    return report(event, 0, nullptr);
}

void Button::draw()
{
    // A fully transparent background and border draw the caption alone, with no panel.
    if (style->colours[Style::Background].a > 0.0f || style->colours[Style::Border].a > 0.0f) {
        drawPanel(position, size, nullptr, style);
    }
    if (caption && style->font) {
        // A focused button uses a different text colour index from an unfocused one.
        applyTextColour(hasFocus() ? 2 : 1, highlight);
        style->font->drawText(position.x, position.y, caption);
    }
}

} // namespace GUI
