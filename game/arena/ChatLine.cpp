// Opening, editing, closing and sending the chat line.
#include "game/arena/ChatLine.h"

#include <cstring>

#include "base/Game.h"
#include "game/arena/Arena.h"
#include "game/net/MessageTable.h"

using base::Game;

namespace {
// Read with Game::keyPressed both to open the line and to send it.
constexpr int KeyEnter = 13;
constexpr uint32_t ChatId = 1;
} // namespace

ChatLine::ChatLine() : style(GUI::Control::defaultStyle), input(Width, "", &style, ChatId)
{
    input.moveTo(X, Y);
}

void ChatLine::setFont(const base::Font* font)
{
    style.font = font;
    // The input is as tall as one line of text in the font; without a font it keeps its size.
    if (font) input.size.height = font->textHeight("X");
}

void ChatLine::update(Arena& arena, float dt)
{
    if (!isOpen()) {
        if (Game::keyPressed(KeyEnter)) {
            input.show();
            // The line takes the focus at once, or the next update would close it again.
            GUI::Control::focused = &input;
            input.setText("");
        }
        return;
    }
    input.update(dt, nullptr);
    // A mouse click, or the focus moving elsewhere, closes the line without sending it.
    if (Game::mouseClicks() != 0 || !input.hasFocus()) input.hide();
    if (Game::keyPressed(KeyEnter)) {
        // Before the welcome there is no player to speak for: the line is dropped.
        if (const Player* local = arena.localPlayer()) {
            const char* text = input.text();
            // The local player's own line is logged at once; an empty line is logged but never
            // sent.
            arena.addMessage(text, local->colour(), arena.localSlot());
            const size_t length = std::strlen(text);
            if (length > 0) arena.send(net::Chat, static_cast<uint8_t>(arena.localSlot()), text, static_cast<uint32_t>(length));
        }
        input.hide();
    }
}
