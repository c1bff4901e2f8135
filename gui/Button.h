// A push button: reports when clicked, or when Enter is pressed while it has the focus.
#pragma once

#include "gui/Control.h"

namespace GUI {

class Button : public Control {
public:
    // Sized to the caption with the style's font, else 100 by 20.
    Button(const char* caption, const Style* style, uint32_t id);
    Button(int32_t width, int32_t height, const char* caption, const Style* style, uint32_t id);

    int update(float dt, Event* event) override;
    void draw() override;
    int click(Event* event, Point point) override;

    const char* caption; // not owned; may be null
    float highlight = 0.0f;
};

} // namespace GUI
