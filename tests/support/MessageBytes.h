// Builds game messages byte by byte for tests: honest ones as the game's own players and bullets send them,
// and any hostile variation of them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "base/Vec2.h"
#include "game/effects/Particle.h"
#include "game/net/MessageCheck.h"

namespace net {
// Test failures name a verdict rather than print its byte.
inline void PrintTo(Verdict verdict, std::ostream* out)
{
    *out << verdictName(verdict);
}
} // namespace net

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline void appendRaw(Bytes& bytes, const void* data, size_t length)
{
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + length);
}

inline void appendFloat(Bytes& bytes, float value) { appendRaw(bytes, &value, sizeof value); }
inline void appendI32(Bytes& bytes, int32_t value) { appendRaw(bytes, &value, sizeof value); }

inline void putFloat(Bytes& bytes, size_t offset, float value) { std::memcpy(&bytes[offset], &value, sizeof value); }
inline void putU32(Bytes& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, sizeof value); }

inline Bytes message(uint8_t type, uint8_t player, const Bytes& payload = {})
{
    // Sized once: GCC 12 misreads an insert that grows a two-byte vector as a write out of bounds.
    Bytes bytes(2 + payload.size());
    bytes[0] = type;
    bytes[1] = player;
    std::copy(payload.begin(), payload.end(), bytes.begin() + 2);
    return bytes;
}

// The 80-byte player record as a player's machine sends it after a spawn: name, reserved 0, score,
// health, colour, position, aim, in use, padding.
inline Bytes playerRecord(const char* name = "Player", float health = 100.0f, base::Vec2 position = {512.0f, 300.0f},
                          base::Vec2 aim = {0.6f, 0.8f})
{
    Bytes bytes(32, 0);
    std::strncpy(reinterpret_cast<char*>(bytes.data()), name, 31);
    appendI32(bytes, 0);  // reserved
    appendI32(bytes, 20); // score
    appendFloat(bytes, health);
    for (const float component : {0.2f, 0.6f, 1.0f, 1.0f}) appendFloat(bytes, component);
    appendFloat(bytes, position.x);
    appendFloat(bytes, position.y);
    appendFloat(bytes, aim.x);
    appendFloat(bytes, aim.y);
    bytes.push_back(1); // in use
    bytes.insert(bytes.end(), 3, 0);
    return bytes;
}

inline Bytes floats(std::initializer_list<float> values)
{
    Bytes bytes;
    for (const float value : values) appendFloat(bytes, value);
    return bytes;
}

inline Bytes int32(int32_t value)
{
    Bytes bytes;
    appendI32(bytes, value);
    return bytes;
}

inline Bytes text(const std::string& line)
{
    return Bytes(line.begin(), line.end());
}

// One shot as a bullet system's fire makes it: direction atan2(aim) scattered by (u1 - 0.5) x spread,
// a head start of u2 x 0.1 seconds, life u3 x 0.1 + 5, white, owner bits, no deflector.
inline Particle firedShot(uint32_t owner, base::Vec2 origin, base::Vec2 aim, float u1, float u2, float u3,
                          float speed = 300.0f, float spread = 0.1f)
{
    const float theta = std::atan2(aim.x, aim.y) + (u1 - 0.5f) * spread;
    const base::Vec2 velocity = base::Vec2(std::sin(theta), std::cos(theta)) * speed;
    const float headStart = u2 * 0.1f;
    Particle shot;
    shot.position = origin + velocity * headStart;
    shot.velocity = velocity;
    shot.streak = headStart;
    shot.colour = base::Colour(1.0f, 1.0f, 1.0f, 1.0f);
    shot.life = u3 * 0.1f + 5.0f;
    shot.flags = owner * 2;
    shot.lastDeflector = -1;
    return shot;
}

inline Bytes shotMessage(const Particle& shot, uint8_t system = 0)
{
    Bytes payload;
    appendRaw(payload, &shot, sizeof shot);
    return message(7, system, payload);
}

} // namespace testing_support
