// The description of a hosted game; its leading bytes are the payload that discovery answers probes with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Other lobbies read these bytes from a discovery response: port, players, maximum, then the name's
// characters without the terminator.
struct GameInfo {
    static constexpr size_t FixedSize = 4;      // port, players, maxPlayers
    static constexpr size_t NameCapacity = 64;  // terminator included

    uint16_t port = 1234;     // where the host's game listens
    uint8_t players = 0;
    uint8_t maxPlayers = 32;
    char name[NameCapacity] = "game";

    // Bytes sent: the fixed part and the name without its terminator.
    size_t wireLength() const { return FixedSize + strnlen(name, NameCapacity - 1); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    // Reads a received payload: false, leaving out unchanged, when it is shorter than the fixed part. The name
    // is the rest, cut at 63 characters and at its first zero byte.
    static bool read(const uint8_t* payload, size_t length, GameInfo& out)
    {
        if (!payload || length < FixedSize) return false;
        GameInfo info;
        info.port = static_cast<uint16_t>(payload[0] | payload[1] << 8);
        info.players = payload[2];
        info.maxPlayers = payload[3];
        const size_t nameLength = strnlen(reinterpret_cast<const char*>(payload) + FixedSize,
                                          std::min(length - FixedSize, NameCapacity - 1));
        std::memcpy(info.name, payload + FixedSize, nameLength);
        info.name[nameLength] = '\0';
        out = info;
        return true;
    }
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the port is sent little-endian as it lies");
static_assert(std::is_trivially_copyable<GameInfo>::value, "game descriptions are copied as raw bytes");
static_assert(std::is_standard_layout<GameInfo>::value, "game descriptions need a fixed layout");
static_assert(sizeof(GameInfo) == 68, "a game description is 68 bytes");
static_assert(offsetof(GameInfo, port) == 0, "port");
static_assert(offsetof(GameInfo, players) == 2, "players");
static_assert(offsetof(GameInfo, maxPlayers) == 3, "maxPlayers");
static_assert(offsetof(GameInfo, name) == GameInfo::FixedSize, "name");
