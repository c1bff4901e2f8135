// The control base: reporting, hit-testing, focus, fading highlights and top-level click handling.
#include "gui/Control.h"

#include "base/Game.h"
#include "gui/Container.h"
#include "gui/Painter.h"

namespace GUI {

Style Control::defaultStyle;
Control* Control::focused = nullptr;

// A null style falls back to the shared defaultStyle, so style is never null afterwards; fade,
// textColour and every draw method dereference it without a check.
Control::Control(const Style* style_, uint32_t id_) : style(style_ ? style_ : &defaultStyle), id(id_) {}

Control::~Control()
{
    if (parent_) parent_->detach(this);
    // The focus pointer is static, so it is cleared here to keep it from naming a destroyed
    // control.
    if (focused == this) focused = nullptr;
}

int Control::update(float, Event* event)
{
    // Only a control with no container handles the left click (bit 0 of mouseClicks) here; a
    // contained control is left to its container.
    if (parent_ || !(base::Game::mouseClicks() & 1u)) return 0;
    Point mouse;
    base::Game::mouseState(mouse.x, mouse.y);
    if (hitTest(mouse.x, mouse.y)) return click(event, mouse);
    // A left click outside a focused top-level control takes the focus away from it.
    if (focused == this) focused = nullptr;
    return 0;
}

void Control::moveTo(int32_t x, int32_t y)
{
    position = {x, y};
}

bool Control::isContainer() const
{
    return false;
}

int Control::click(Event*, Point)
{
    return 0;
}

int Control::report(Event* event, int32_t value, const char* text)
{
    if (event) *event = Event{id, value, text, this};
    // The id is returned even when event is null, so the caller still learns which control
    // reported.
    return static_cast<int>(id);
}

bool Control::hitTest(int32_t x, int32_t y) const
{
    // With position (10, 10) and size (5, 5), only x and y from 11 to 14 hit.
    return position.x < x && x < position.x + size.width && position.y < y && y < position.y + size.height;
}

void Control::bringToFront()
{
    if (!parent_) return;
    Container* container = parent_;
    // Detaching and then appending puts the control at the end of the container's list.
    container->detach(this);
    container->append(this);
}

float Control::fade(float dt, bool on, float value) const
{
    // Fade times of 0 or less snap the highlight straight to its end, which also avoids dividing
    // by zero.
    if (style->fade <= 0.0f) return on ? 1.0f : 0.0f;
    // Not clamped within a step: the value may pass its end by less than a step, and the next step snaps it.
    if (on) return value < 1.0f ? value + dt / style->fade : 1.0f;
    // With fade 0.5 and dt 0.1, each step moves the value by 0.2, so a full change takes five
    // frames.
    return value > 0.0f ? value - dt / style->fade : 0.0f;
}

std::optional<base::Colour> Control::textColour(int state, float highlight) const
{
    // A highlight of exactly 0 always gives the normal colour, even for a state outside 0 to 2.
    if (highlight == 0.0f) state = 0;
    const base::Colour& normal = style->colours[Style::Text];
    switch (state) {
    case 0: return normal;
    // The highlight weights the mix between the normal and the hovered colour.
    case 1: return base::lerp(normal, style->colours[Style::HoveredText], highlight);
    case 2: return base::lerp(normal, style->colours[Style::FocusedText], highlight);
    default: return std::nullopt;
    }
}

void Control::applyTextColour(int state, float highlight) const
{
    if (const auto colour = textColour(state, highlight)) setColour(*colour);
}

} // namespace GUI
