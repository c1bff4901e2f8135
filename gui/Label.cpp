// Label sizing and drawing in the style's normal text colour.
#include "gui/Label.h"

#include "gui/Painter.h"

namespace GUI {

Label::Label(const char* text_, const Style* style_) : Control(style_, 0), text(text_)
{
    size.height = style->font && text ? style->font->textHeight(text) : 0;
}

void Label::draw()
{
    if (!style->font) return;
    setColour(style->colours[Style::Text]);
    style->font->drawText(position.x, position.y, text);
}

} // namespace GUI
