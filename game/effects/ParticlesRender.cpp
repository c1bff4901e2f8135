// Drawing of a particle ring: every live streak as one line, all in one call from a client array.
#include <GL/gl.h>

#include "game/effects/Particles.h"

// Returns before any OpenGL state changes when there is nothing to draw, so an empty frame toggles
// no client arrays.
void Particles::drawStreakVertices(uint32_t count) const
{
    if (count == 0) return;
    const StreakVertex* vertices = streakVertices.get();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Both pointers use the stride of one StreakVertex, so OpenGL reads positions and colours from
    // the same interleaved array; GL_LINES joins vertices 0-1, 2-3 and so on, one line per record.
    glVertexPointer(2, GL_FLOAT, sizeof(StreakVertex), &vertices[0].position.x);
    glColorPointer(4, GL_FLOAT, sizeof(StreakVertex), &vertices[0].colour.r);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Particles::render()
{
    if (written == 0) return;
    StreakVertex* vertex = streakVertices.get();
    // Starts past the known finished run at the head instead of at head itself.
    for (uint32_t i = firstUnfinished(); i != tail; i = next(i)) {
        const Particle& record = records[i];
        if (!(record.streak > 0.0f)) continue;
        vertex[0] = {record.position, record.colour};
        // The far end is where the head was streak seconds ago: position (100, 50), velocity (200,
        // 0) and streak 0.1 give (80, 50).
        vertex[1] = {record.position - record.velocity * record.streak, record.colour};
        vertex += 2;
    }
    // The count is twice the number of drawn records, and the buffer holds two vertices for every
    // slot, so it cannot be overrun.
    drawStreakVertices(static_cast<uint32_t>(vertex - streakVertices.get()));
}
