// Listbox items, hover and keyboard selection, click choice and row drawing.
#include "gui/Listbox.h"

#include <SDL_keysym.h>

#include "base/Game.h"
#include "gui/Panel.h"

namespace GUI {

Listbox::Listbox(int32_t width, int32_t height, const Style* style_, uint32_t id_)
    : Control(style_, id_), itemHeight(style->font ? static_cast<uint32_t>(style->font->textHeight("X")) : 20u)
{
    size = {width, height};
}

size_t Listbox::addItem(const char* text, bool choose)
{
    items_.push_back({text, 0.0f});
    if (choose) selected = static_cast<uint32_t>(items_.size() - 1);
    return items_.size();
}

void Listbox::clear()
{
    items_.clear();
    selected = 0;
    hovered = 0;
}

int Listbox::update(float dt, Event* event)
{
    const uint32_t count = static_cast<uint32_t>(items_.size());
    Point mouse;
    base::Game::mouseState(mouse.x, mouse.y);
    // Rows of height 0 (a font without an "X") have no row under the mouse rather than a division by 0.
    if (hitTest(mouse.x, mouse.y) && itemHeight > 0) {
        hovered = static_cast<uint32_t>(position.y + size.height - mouse.y) / itemHeight;
    } else {
        hovered = count;
    }

    const uint32_t previous = selected;
    if (hasFocus()) {
        if (base::Game::keyPressed(SDLK_UP) && selected > 0) --selected;
        if (base::Game::keyPressed(SDLK_DOWN) && selected + 1 < count) ++selected;
    }
    for (uint32_t i = 0; i < count; ++i) {
        items_[i].highlight = fade(dt, i == hovered || i == selected, items_[i].highlight);
    }
    if (selected != previous && selected < count) {
        return report(event, static_cast<int32_t>(selected), items_[selected].text.c_str());
    }
    return 0;
}

int Listbox::click(Event* event, Point)
{
    if (selected == hovered) return 0;
    selected = hovered;
    if (selected >= items_.size()) return 0;
    return report(event, static_cast<int32_t>(selected), items_[selected].text.c_str());
}

void Listbox::draw()
{
    drawPanel(position, size, nullptr, style);
    if (!style->font) return;
    // Every item is drawn, also below the bottom edge: only an enclosing frame's clipping bounds them.
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const int state = i == selected ? 2 : i == hovered ? 1 : 0;
        applyTextColour(state, items_[i].highlight);
        const int32_t rowY = position.y + size.height - static_cast<int32_t>((i + 1) * itemHeight);
        style->font->drawText(position.x, rowY, items_[i].text.c_str());
    }
}

} // namespace GUI
