// Drawing of the head-up display in screen space: message log, chat line, frame rate, ping and scoreboard.
#include <GL/gl.h>

#include <cstdio>

#include "base/Game.h"
#include "game/arena/Arena.h"
#include "game/arena/Scoreboard.h"

namespace {
constexpr base::Colour StatusColour{1.0f, 1.0f, 0.0f, 1.0f};
constexpr int PingX = 140;
constexpr int KeyTab = 9;

// The scoreboard: a dark box near the top of the window, one line per player.
constexpr int BoardLeft = 362;
constexpr int BoardRight = 662;
constexpr int BoardTop = 700;
constexpr int BoardLineHeight = 20;
constexpr int BoardMargin = 8;
constexpr base::Colour BoardBackground{0.0f, 0.0f, 0.0f, 0.7f};
} // namespace

void Arena::renderHud()
{
    glEnable(GL_TEXTURE_2D);
    if (font_) {
        // forEachShown hands over each visible line with the position to draw it at.
        log_.forEachShown([this](const LogEntry& entry, int x, int y) {
            glColor4fv(&entry.colour.r);
            font_->drawText(x, y, entry.text);
        });
    }
    if (chat_.isOpen()) chat_.draw();
    // Without a font no text follows, the scoreboard included.
    if (!font_) return;
    glColor4fv(&StatusColour.r);
    font_->drawTextF(0, 0, "FPS: %1.2f", static_cast<double>(fps_));
    const uint32_t ping = owner_.ping();
    // A ping of 0, as on the host, is not shown.
    if (ping != 0) font_->drawTextF(PingX, 0, "Ping: %ums", ping);
    if (base::Game::keyHeld(KeyTab)) drawScoreboard();
}

void Arena::drawScoreboard() const
{
    uint32_t slots[SlotCount];
    const uint32_t count = scoreboardOrder(*this, slots);
    // The box grows down from the top by one line per listed player plus a margin above and below:
    // 5 players give 700 - 100 - 16 = 584.
    const int bottom = BoardTop - static_cast<int>(count) * BoardLineHeight - 2 * BoardMargin;
    // Textures are off for the flat box and back on for the text.
    glDisable(GL_TEXTURE_2D);
    glColor4fv(&BoardBackground.r);
    glBegin(GL_QUADS);
    glVertex2i(BoardLeft, bottom);
    glVertex2i(BoardRight, bottom);
    glVertex2i(BoardRight, BoardTop);
    glVertex2i(BoardLeft, BoardTop);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    // The first baseline sits one margin and one line height below the top, at 672.
    int y = BoardTop - BoardMargin - BoardLineHeight;
    for (uint32_t n = 0; n < count; ++n) {
        const Player& p = player(slots[n]);
        glColor4fv(&p.colour().r);
        // A player with no name is listed by slot, as "Player 7".
        if (p.name()[0] != '\0') {
            font_->drawText(BoardLeft + BoardMargin, y, p.name());
        } else {
            font_->drawTextF(BoardLeft + BoardMargin, y, "Player %u", slots[n]);
        }
        char score[16];
        std::snprintf(score, sizeof score, "%d", p.score());
        // Scores are right-aligned against the box's right margin by their text width.
        font_->drawText(BoardRight - BoardMargin - font_->textWidth(score), y, score);
        y -= BoardLineHeight;
    }
}
