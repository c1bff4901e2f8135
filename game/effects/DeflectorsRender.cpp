// Drawing of the deflector walls as bands fading from each wall back along its recent motion.
#include <GL/gl.h>

#include "game/effects/Deflectors.h"

void Deflectors::render()
{
    glBegin(GL_QUADS);
    for (uint32_t i = head; i != tail; i = next(i)) {
        const Deflector& wall = records[i];
        if (wall.strength <= 0.0f) continue;
        const base::Vec2 sideways(wall.normal.y, -wall.normal.x);
        const base::Vec2 forwards = wall.normal * wall.speed;
        const base::Vec2 bEarlier = wall.b - (forwards - sideways * spread) * wall.trail;
        const base::Vec2 aEarlier = wall.a - (forwards + sideways * spread) * wall.trail;
        glColor4fv(&wall.colour.r);
        glVertex2fv(&wall.a.x);
        glVertex2fv(&wall.b.x);
        glColor4fv(&base::Colour::transparent.r);
        glVertex2fv(&bEarlier.x);
        glVertex2fv(&aEarlier.x);
    }
    glEnd();
}
