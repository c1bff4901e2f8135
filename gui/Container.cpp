// Child ownership, placement, hit search, click routing, update order and clipped drawing of a container.
#include "gui/Container.h"

#include <algorithm>
#include <cstdio>

#include "base/Game.h"
#include "gui/Painter.h"

namespace GUI {

Container::Container() : Control(nullptr, 0)
{
    base::Game::screenSize(size.width, size.height);
}

Container::Container(int32_t x, int32_t y, int32_t width, int32_t height, bool clip_, const Style* style_)
    : Control(style_, 0), clip(clip_)
{
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    base::Game::screenSize(screenWidth, screenHeight);
    size = {width, height};
    position = {x, screenHeight - y - height};
}

Container::~Container()
{
    // A dying child must not walk back into a list that is being emptied: detach each one first.
    std::vector<Control*> dying;
    dying.swap(children_);
    for (Control* child : dying) {
        child->parent_ = nullptr;
        delete child;
    }
}

void Container::place(Control* child, int32_t x, int32_t y)
{
    if (child->parent_) {
        std::fputs("Warning: Control already in a container\n", stdout);
        child->parent_->detach(child);
    }
    child->moveTo(position.x + x, position.y + size.height - y - child->size.height);
    append(child);
}

void Container::append(Control* child)
{
    children_.push_back(child);
    child->parent_ = this;
}

void Container::detach(Control* child)
{
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    child->parent_ = nullptr;
}

Control* Container::childAt(size_t n) const
{
    return n < children_.size() ? children_[n] : nullptr;
}

Control* Container::findControlAt(Point point)
{
    Control* found = nullptr;
    for (size_t i = children_.size(); i-- > 0;) {
        Control* child = children_[i];
        if (!child->isVisible()) continue;
        // A container that does not clip may show children outside its rectangle, so it is searched anyway.
        const bool unclipped = child->isContainer() && !static_cast<Container*>(child)->clip;
        if (child->hitTest(point.x, point.y) || unclipped) {
            found = child;
            break;
        }
    }
    if (!found) return hitTest(point.x, point.y) ? this : nullptr;
    if (found->isContainer()) {
        if (Control* inner = static_cast<Container*>(found)->findControlAt(point)) return inner;
    }
    return found;
}

int Container::update(float dt, Event* event)
{
    int result = Control::update(dt, event);
    // Indices rather than iterators, so that a list changed during a child's update is never walked past its end.
    for (size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        Control* child = children_[i];
        if (!child->isVisible()) continue;
        // Only the first control to report fills the record; the later ones still update.
        const int reported = child->update(dt, result == 0 ? event : nullptr);
        if (reported != 0) result = reported;
    }
    return event && result != 0 ? static_cast<int>(event->id) : result;
}

void Container::draw()
{
    if (children_.empty()) return;
    if (clip) beginClip(position, size);
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->isVisible()) children_[i]->draw();
    }
    // Clipping regions do not nest: an inner clipping container ends clipping for the rest of its parent.
    if (clip) endClip();
}

void Container::moveTo(int32_t x, int32_t y)
{
    const int32_t dx = x - position.x;
    const int32_t dy = y - position.y;
    for (Control* child : children_) {
        child->position.x += dx;
        child->position.y += dy;
    }
    Control::moveTo(x, y);
}

bool Container::isContainer() const
{
    return true;
}

int Container::click(Event* event, Point point)
{
    Control* target = findControlAt(point);
    if (!target) return 0;
    focused = target;
    return target->isContainer() ? 0 : target->click(event, point);
}

} // namespace GUI
