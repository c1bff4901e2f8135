// Drawing of a player: its outline circle, whose radius shows its health.
#include "base/Circle.h"
#include "game/arena/Player.h"

namespace {
constexpr int CircleSegments = 16;
} // namespace

void Player::draw() const
{
    if (!isAlive()) return;
    base::drawCircle(base::Vec3(record.position.x, record.position.y, 0.0f), radius(), CircleSegments,
                     base::Vec3(0.0f, 0.0f, 1.0f), record.colour);
}
