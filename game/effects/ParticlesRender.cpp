// Drawing of a particle ring: every live streak as one line, all in one batch.
#include <GL/gl.h>

#include "game/effects/Particles.h"

void Particles::render()
{
    if (written == 0) return;
    glBegin(GL_LINES);
    for (uint32_t i = head; i != tail; i = next(i)) {
        const Particle& record = records[i];
        if (record.streak <= 0.0f) continue;
        const base::Vec2 end = record.position - record.velocity * record.streak;
        glColor4fv(&record.colour.r);
        glVertex2fv(&record.position.x);
        glVertex2fv(&end.x);
    }
    glEnd();
}
