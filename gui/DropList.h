// A list folded to one row that shows its chosen item, unfolding downwards on a click or on Up or Down.
#pragma once

#include "gui/Listbox.h"

namespace GUI {

class DropList : public Listbox {
public:
    // Closed, one row tall; height serves only the list underneath. maxOpenHeight 0 or less: no cap.
    DropList(int32_t width, int32_t height, int32_t maxOpenHeight, const Style* style, uint32_t id);

    // Unfolds to every row (or the cap) with the top edge kept in place.
    void openList();
    // Folds back to one row with the top edge kept in place; nothing changes on a closed list.
    void closeList();
    bool isOpen() const { return open_; }

    // Returns its id whenever the selection changed during this update; folds up without the focus.
    int update(float dt, Event* event) override;
    void draw() override;
    // Open: folds and chooses the hovered row. Closed: comes to the front and unfolds.
    int click(Event* event, Point point) override;

    int32_t maxOpenHeight;
    float highlight = 0.0f;

private:
    // Changes the height while the top edge stays where it is.
    void setHeightKeepingTop(int32_t height);

    bool open_ = false;
};

} // namespace GUI
