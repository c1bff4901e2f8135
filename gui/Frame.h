// A clipping container drawn as a titled panel, optionally dragged around by its background.
#pragma once

#include "gui/Container.h"

namespace GUI {

class Frame : public Container {
public:
    // At the window's top-left corner.
    Frame(int32_t width, int32_t height, const char* title, bool movable, const Style* style);
    // (x, y) is the top-left corner measured from the top of the window, y downwards.
    Frame(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, bool movable, const Style* style);

    // Adds a label with the caption (when given) at (x, y) and the control labelWidth further right.
    template <class T>
    T* addLabelled(const char* caption, T* control, int32_t x, int32_t y, int32_t labelWidth)
    {
        addCaption(caption, control->style, x, y);
        return add(control, x + labelWidth, y);
    }

    // A movable frame takes the focus when pressed on its background and follows the mouse while the
    // left button stays held.
    int update(float dt, Event* event) override;
    void draw() override;
    int click(Event* event, Point point) override;

    const char* title; // not owned; may be null
    bool movable;
    Point dragOffset;

private:
    void addCaption(const char* caption, const Style* captionStyle, int32_t x, int32_t y);
};

} // namespace GUI
