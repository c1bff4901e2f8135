// Panel drawing: background quad, border outline with the title tab, and the title text.
#include "gui/Panel.h"

#include "gui/Control.h"
#include "gui/Painter.h"

namespace GUI {

void drawPanel(Point position, Size size, const char* title, const Style* style)
{
    if (!style) style = &Control::defaultStyle;
    if (!style->font) title = nullptr;
    const int32_t tabWidth = title ? style->font->textWidth(title) + 16 : 0;
    const int32_t tabDrop = title ? size.height - style->font->textHeight(title) : 0;

    const int32_t x = position.x;
    const int32_t y = position.y;
    const int32_t w = size.width;
    const int32_t h = size.height;
    // The outline, then the tab under the title: across, a 45-degree corner, and up to the top edge.
    const Point outline[9] = {
        {x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y},
        {x, y + tabDrop}, {x + tabWidth, y + tabDrop}, {x + tabWidth + 10, y + tabDrop + 10}, {x + tabWidth + 10, y + h},
    };
    const Point fill[4] = {outline[0], outline[1], outline[2], outline[3]};

    setTexturing(false);
    setColour(style->colours[Style::Background]);
    fillQuad(fill);
    setColour(style->colours[Style::Border]);
    drawLineStrip(outline, title ? 9 : 5);
    setTexturing(true);

    if (title) {
        setColour(style->colours[Style::Text]);
        style->font->drawText(x + 8, y + tabDrop, title);
    }
}

} // namespace GUI
