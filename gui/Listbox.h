// A list of text items, one row each from the top edge, chosen by click or by Up and Down while focused.
#pragma once

#include <string>
#include <vector>

#include "gui/Control.h"

namespace GUI {

struct ListItem {
    std::string text; // the list's own copy
    float highlight = 0.0f;
};

class Listbox : public Control {
public:
    // No items; rows as tall as "X" in the style's font, else 20 pixels.
    Listbox(int32_t width, int32_t height, const Style* style, uint32_t id);

    // Appends a copy of the text, chosen when choose is set; returns the new item count.
    size_t addItem(const char* text, bool choose);
    // Removes every item; selection and hover go back to 0.
    void clear();
    size_t itemCount() const { return items_.size(); }
    const ListItem& item(size_t index) const { return items_[index]; }

    // Reports when the selection moves to an existing item.
    int update(float dt, Event* event) override;
    void draw() override;
    // Chooses the hovered row; a row under the last item chooses nothing and reports nothing.
    int click(Event* event, Point point) override;

    uint32_t itemHeight;
    // An index not below the item count means no item: hovered is the count while the mouse is outside.
    uint32_t selected = 0;
    uint32_t hovered = 0;

private:
    std::vector<ListItem> items_;
};

} // namespace GUI
