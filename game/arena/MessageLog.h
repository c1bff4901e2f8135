// The message log: a ring of the last lines, each shown for six seconds and fading out over its last one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Colour.h"
#include "game/arena/PlayerRecord.h"
#include "game/net/MessageTable.h"

struct LogEntry {
    // "[name] text" with the longest name and the longest chat text, and its terminating zero.
    static constexpr size_t TextCapacity = 1 + (PlayerRecord::NameSize - 1) + 2 + net::ChatCapacity + 1;

    char text[TextCapacity]; // empty when cleared
    base::Colour colour;     // its alpha fades during the last second
    float timeLeft;          // seconds until the line disappears
};

class MessageLog {
public:
    static constexpr uint32_t Capacity = 32; // one ring entry always stays free, so at most 31 are shown
    static constexpr float LineTime = 6.0f;
    static constexpr int FirstLineY = 300; // the newest line stands 20 pixels below
    static constexpr int LineHeight = 20;
    static constexpr int LineX = 10;

    MessageLog();

    // Adds "[name] text", or the text alone without a name; a full ring drops its oldest line.
    // Longer texts than a chat line are cut to fit.
    void add(const char* name, const char* text, const base::Colour& colour);
    // Ages every shown line; expired lines leave from the oldest end.
    void update(float dt);

    // Calls show(entry, x, y) for every shown line, oldest first, at the place it is drawn.
    template <typename Show>
    void forEachShown(Show&& show) const
    {
        int y = FirstLineY - static_cast<int>(count) * LineHeight;
        for (uint32_t n = tail; n != head; n = (n + 1) % Capacity) {
            show(entries[n], LineX, y);
            y += LineHeight;
        }
    }

    LogEntry entries[Capacity];
    uint32_t head = 0;  // where the next line is written
    uint32_t tail = 0;  // the oldest line shown
    uint32_t count = 0; // lines shown, at most 31
};
