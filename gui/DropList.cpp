// Drop list folding, keyboard and click handling, and drawing folded or unfolded.
#include "gui/DropList.h"

#include <SDL_keysym.h>

#include "base/Game.h"
#include "gui/Panel.h"

namespace GUI {

DropList::DropList(int32_t width, int32_t height, int32_t maxOpenHeight_, const Style* style_, uint32_t id_)
    : Listbox(width, height, style_, id_), maxOpenHeight(maxOpenHeight_)
{
    // The height passed to Listbox is overwritten here, so the list starts folded to one row.
    size.height = static_cast<int32_t>(itemHeight);
}

void DropList::setHeightKeepingTop(int32_t height)
{
    // With y upwards, the top edge is y + height: y 100 and height 20 give a top of 120, and
    // opening to 80 moves y to 40.
    const int32_t top = position.y + size.height;
    size.height = height;
    position.y = top - height;
}

void DropList::openList()
{
    open_ = true;
    int32_t height = static_cast<int32_t>(itemCount() * itemHeight);
    // Ten rows of 20 pixels give 200; a cap of 120 cuts this to 120. An empty list opens to height
    // 0.
    if (maxOpenHeight > 0 && maxOpenHeight < height) height = maxOpenHeight;
    setHeightKeepingTop(height);
}

void DropList::closeList()
{
    open_ = false;
    setHeightKeepingTop(static_cast<int32_t>(itemHeight));
}

int DropList::update(float dt, Event* event)
{
    Point mouse;
    base::Game::mouseState(mouse.x, mouse.y);
    const bool inside = hitTest(mouse.x, mouse.y);
    const uint32_t previous = selected;

    if (open_) {
        // The Listbox's own return value is dropped; this update reports by comparing the
        // selection with previous instead.
        Listbox::update(dt, event);
        // Enter folds the list only while no mouse button is held.
        if (base::Game::keyPressed(SDLK_RETURN) && base::Game::mouseButtons() == 0) closeList();
    } else if (hasFocus() && (base::Game::keyPressed(SDLK_UP) || base::Game::keyPressed(SDLK_DOWN))) {
        // The first key press both unfolds the list and moves the selection.
        openList();
        Listbox::update(dt, event);
    }
    highlight = fade(dt, inside || hasFocus(), highlight);
    // Runs every frame, so a list that loses the focus folds at once.
    if (!hasFocus()) closeList();
    return selected != previous ? static_cast<int>(id) : 0;
}

int DropList::click(Event* event, Point point)
{
    if (open_) {
        // Folding first does not disturb hovered, which the last open update computed, so
        // Listbox::click still picks that row.
        closeList();
        return Listbox::click(event, point);
    }
    // Drawn over, and hit before, the later siblings while unfolded.
    bringToFront();
    openList();
    return 0;
}

void DropList::draw()
{
    if (open_) {
        Listbox::draw();
        return;
    }
    drawPanel(position, size, nullptr, style);
    // An empty list has selected at or past the count, so no text is drawn.
    if (selected < itemCount() && style->font) {
        applyTextColour(hasFocus() ? 2 : 1, highlight);
        style->font->drawText(position.x, position.y, item(selected).text.c_str());
    }
}

} // namespace GUI
