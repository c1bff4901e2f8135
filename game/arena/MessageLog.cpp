// Adding, ageing and dropping the lines of the message log.
#include "game/arena/MessageLog.h"

#include <cstdio>
#include <cstring>

MessageLog::MessageLog()
{
    for (LogEntry& entry : entries) {
        entry.text[0] = '\0';
        entry.colour = base::Colour::transparent;
        entry.timeLeft = 0.0f;
    }
}

void MessageLog::add(const char* name, const char* text, const base::Colour& colour)
{
    LogEntry& entry = entries[head];
    if (name) {
        // snprintf cuts a long line short to fit the entry's buffer.
        std::snprintf(entry.text, sizeof entry.text, "[%s] %s", name, text);
    } else {
        std::snprintf(entry.text, sizeof entry.text, "%s", text);
    }
    std::printf("Message %u: %s\n", head, entry.text);
    entry.colour = colour;
    entry.timeLeft = LineTime;
    head = (head + 1) % Capacity;
    // count stops at Capacity - 1 because one slot stays free between head and tail; when head
    // catches up, the oldest line is dropped.
    if (count < Capacity - 1) ++count;
    if (tail == head) tail = (tail + 1) % Capacity;
}

void MessageLog::update(float dt)
{
    for (uint32_t n = tail; n != head; n = (n + 1) % Capacity) {
        LogEntry& entry = entries[n];
        entry.timeLeft -= dt;
        // Only the oldest line retires; an expired line behind a live one waits for those before
        // it.
        if (entry.timeLeft <= 0.0f && n == tail) {
            tail = (tail + 1) % Capacity;
            --count;
        }
        // In its last second a line's alpha follows its remaining time, fading it out.
        if (entry.timeLeft < 1.0f) entry.colour.a = entry.timeLeft;
    }
}
