// Frame construction, labelled adding, dragging by the background and titled drawing.
#include "gui/Frame.h"

#include "base/Game.h"
#include "gui/Label.h"
#include "gui/Panel.h"

namespace GUI {

Frame::Frame(int32_t width, int32_t height, const char* title_, bool movable_, const Style* style_)
    : Frame(0, 0, width, height, title_, movable_, style_)
{
}

Frame::Frame(int32_t x, int32_t y, int32_t width, int32_t height, const char* title_, bool movable_,
             const Style* style_)
    : Container(x, y, width, height, true, style_), title(title_), movable(movable_)
{
}

void Frame::addCaption(const char* caption, const Style* captionStyle, int32_t x, int32_t y)
{
    if (caption) add(new Label(caption, captionStyle), x, y);
}

int Frame::update(float dt, Event* event)
{
    const int result = Container::update(dt, event);
    if (!movable || result != 0) return result;

    Point mouse;
    const uint8_t buttons = base::Game::mouseState(mouse.x, mouse.y);
    if (base::Game::mouseClicks() & 1u) {
        // Only a press on the background starts a drag; a press on a child leaves the focus with the child.
        if (hitTest(mouse.x, mouse.y)) {
            if (findControlAt(mouse) == this) {
                focused = this;
                dragOffset = {mouse.x - position.x, mouse.y - position.y};
            }
        } else if (focused == this) {
            focused = nullptr;
        }
    } else if ((buttons & 1u) && focused == this) {
        moveTo(mouse.x - dragOffset.x, mouse.y - dragOffset.y);
    }
    return result;
}

void Frame::draw()
{
    drawPanel(position, size, title, style);
    Container::draw();
}

int Frame::click(Event* event, Point point)
{
    if (movable) dragOffset = {point.x - position.x, point.y - position.y};
    return Container::click(event, point);
}

} // namespace GUI
