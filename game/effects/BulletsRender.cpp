// Drawing of the shots: one line per streak, fading from the shot's colour at the head to black at the tail.
#include <GL/gl.h>

#include "game/effects/Bullets.h"

namespace {
constexpr float ShotLineWidth = 1.5f;
} // namespace

void Bullets::render()
{
    StreakVertex* vertex = streakVertices.get();
    for (uint32_t i = firstUnfinished(); i != tail; i = next(i)) {
        const Particle& record = records[i];
        if (!(record.streak > 0.0f)) continue;
        vertex[0] = {record.position, record.colour};
        vertex[1] = {record.position - record.velocity * record.streak, base::Colour::black};
        vertex += 2;
    }
    glLineWidth(ShotLineWidth);
    drawStreakVertices(static_cast<uint32_t>(vertex - streakVertices.get()));
    glLineWidth(1.0f);
}
