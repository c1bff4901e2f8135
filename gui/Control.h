// Base of every control: placement, style, id, visibility, focus, top-level click handling and reporting.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Colour.h"
#include "gui/Event.h"
#include "gui/Geometry.h"
#include "gui/Style.h"

namespace GUI {

class Container;

class Control {
public:
    // Used by every control constructed without a style; screen code gives it the game's font.
    static Style defaultStyle;
    // The control with the keyboard focus, or null. Cleared when that control is destroyed.
    static Control* focused;

    // A null style means defaultStyle. Position and size start at (0, 0).
    Control(const Style* style, uint32_t id);
    // Leaves the container that holds it and gives up the focus.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // One frame; returns the id of the control that reported, or 0. The event may be null.
    // Base behaviour: a control without a container handles left clicks itself.
    virtual int update(float dt, Event* event);
    virtual void draw() = 0;
    // Places the bottom-left corner.
    virtual void moveTo(int32_t x, int32_t y);
    virtual bool isContainer() const;
    // The left button was clicked on the control at point; returns a reported id or 0.
    virtual int click(Event* event, Point point);

    // Fills the event, when there is one, with this control's report; returns the control's id either way.
    int report(Event* event, int32_t value, const char* text);
    // Strictly inside: a point on the edge, or any point of a control of width or height 0, misses.
    bool hitTest(int32_t x, int32_t y) const;
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool isVisible() const { return visible_; }
    bool hasFocus() const { return focused == this; }
    Container* parent() const { return parent_; }
    // Moves the control to the end of its container's list: drawn last, hit first.
    void bringToFront();

    // One step of a highlight toward 1 (on) or 0 (off) at the style's fade time.
    float fade(float dt, bool on, float value) const;
    // The text colour for state 0 (normal), 1 (hovered) or 2 (focused) at the given highlight;
    // none for any other state.
    std::optional<base::Colour> textColour(int state, float highlight) const;
    // Makes textColour the current drawing colour; any other state leaves the colour as it is.
    void applyTextColour(int state, float highlight) const;

    Point position;
    Size size;
    const Style* style;
    uint32_t id;

private:
    friend class Container;

    bool visible_ = true;
    Container* parent_ = nullptr;
};

} // namespace GUI
