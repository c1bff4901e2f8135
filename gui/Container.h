// A control that owns child controls: placement of children, click routing, update order and clipped drawing.
#pragma once

#include <cstddef>
#include <vector>

#include "gui/Control.h"

namespace GUI {

class Container : public Control {
public:
    // The whole window, default style, no clipping.
    Container();
    // (x, y) is the top-left corner measured from the top of the window, y downwards.
    Container(int32_t x, int32_t y, int32_t width, int32_t height, bool clip, const Style* style);
    // Destroys every child, each taken out of the list first.
    ~Container() override;

    // Takes ownership of child and places its top-left corner x right of and y below this container's
    // top-left corner; the child's size must be final. A child already in a container leaves it first.
    template <class T>
    T* add(T* child, int32_t x, int32_t y)
    {
        place(child, x, y);
        return child;
    }
    // The n-th child in list (drawing) order, or null past the end.
    Control* childAt(size_t n) const;
    size_t childCount() const { return children_.size(); }
    // The deepest visible control under the point, searching the later-added children first.
    Control* findControlAt(Point point);

    int update(float dt, Event* event) override;
    void draw() override;
    // Shifts every direct child by the same amount as this container.
    void moveTo(int32_t x, int32_t y) override;
    bool isContainer() const override;
    // Focuses the control under the point and clicks it when it is not a container.
    int click(Event* event, Point point) override;

    // Drawing of the children is cut to this container's rectangle.
    bool clip = false;

private:
    friend class Control;

    void place(Control* child, int32_t x, int32_t y);
    void append(Control* child);
    void detach(Control* child);

    std::vector<Control*> children_;
};

} // namespace GUI
