// libFuzzer entry for received game messages on a host and on a client: each packet goes through the check
// built from the receiving arena's own state and, when it passes, to the arena's handler, as the network
// service does; a third arena takes every packet unchecked. Afterwards no arena holds a float a check
// would have refused, and every name, log line and slot stays within its bounds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/arena/Arena.h"
#include "game/arena/Scoreboard.h"
#include "game/effects/Bullets.h"
#include "game/effects/Deflectors.h"
#include "game/net/MessageCheck.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

class SilentOwner : public ArenaOwner {
public:
    void send(uint8_t, uint8_t, const void* payload, uint32_t length, uint8_t, bool) override
    {
        // Whatever the arena sends must be readable in full.
        const uint8_t* bytes = static_cast<const uint8_t*>(payload);
        for (uint32_t i = 0; i < length; ++i) checksum += bytes[i];
    }
    uint32_t ping() const override { return 0; }
    const char* playerName() const override { return "Fuzz"; }
    base::Colour playerColour() const override { return base::Colour::white; }
    uint32_t checksum = 0;
};

void requireBounded(Arena& arena)
{
    for (uint32_t s = 0; s < Arena::SlotCount; ++s) {
        require(std::memchr(arena.player(s).name(), '\0', PlayerRecord::NameSize) != nullptr);
    }
    require(arena.log().count < MessageLog::Capacity);
    require(arena.localSlot() <= Arena::SlotCount);
    uint32_t slots[Arena::SlotCount];
    require(scoreboardOrder(arena, slots) <= Arena::SlotCount);
    arena.log().forEachShown([](const LogEntry& entry, int, int) {
        require(std::memchr(entry.text, '\0', LogEntry::TextCapacity) != nullptr);
    });
}

bool finite(std::initializer_list<float> values)
{
    for (const float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// What the check promises the arena: no non-finite float in any record, shots no faster than a shooter's,
// walls along unit directions or none.
void requireChecked(Arena& arena)
{
    require(arena.size().x >= float(net::ArenaSideMin) && arena.size().x <= float(net::ArenaSideMax));
    for (uint32_t s = 0; s < Arena::SlotCount; ++s) {
        const PlayerRecord& r = arena.player(s).record;
        require(finite({r.health, r.colour.r, r.colour.g, r.colour.b, r.colour.a, r.position.x, r.position.y,
                        r.aim.x, r.aim.y}));
    }
    const Bullets& bullets = arena.bullets();
    for (uint32_t i = bullets.head; i != bullets.tail; i = (i + 1) % bullets.capacity) {
        const Particle& p = bullets.records[i];
        require(finite({p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.streak, p.life}));
        require(std::hypot(double(p.velocity.x), double(p.velocity.y)) <= 300.1);
        require(p.lastDeflector == -1 && (p.flags & ~Particle::OwnerMask) == 0);
    }
    const Deflectors& walls = arena.deflectors();
    for (uint32_t i = walls.head; i != walls.tail; i = (i + 1) % walls.capacity) {
        const base::Vec2& n = walls.records[i].normal;
        const double length = std::hypot(double(n.x), double(n.y));
        require(finite({walls.records[i].a.x, walls.records[i].a.y}));
        require(length == 0.0 || std::fabs(length - 1.0) <= 1.001e-4);
    }
}

} // namespace

// Input: one byte whose low five bits are the slot of the peer the host hears from (bit 5 set: a peer
// without a slot), then packets, each as a length byte and that many bytes (type, player byte, payload).
// Every packet goes to the host's arena as from that peer, to the client's arena as from its host, and
// unchecked to a third arena.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Arenas for the whole run: building their particle rings for every input would leave too few runs.
    // The checks below hold whatever earlier inputs left behind.
    static SilentOwner owner;
    static Arena host(owner, 1024, 1024);
    static Arena client(owner, 2048, 2048);
    static Arena unchecked(owner, 1024, 1024);
    static const bool seated = [] {
        // The host's own player holds slot 0 and a client slot 1, as after a welcome.
        host.handleMessage(net::Welcome, uint8_t(host.allocateSlot()), nullptr, 0);
        host.allocateSlot();
        return true;
    }();
    require(seated);
    if (size < 1) return 0;
    const int32_t sender = (data[0] & 0x20) != 0 ? -1 : int32_t(data[0] & 0x1F);

    size_t at = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        // An exact copy, so that any read past the packet is caught.
        const std::vector<uint8_t> packet(data + at + 1, data + at + 1 + length);
        at += 1 + length;

        net::CheckContext fromClient = host.checkContext(true);
        fromClient.senderSlot = sender;
        if (net::checkMessage(packet.data(), packet.size(), fromClient) == net::Verdict::Accept) {
            host.handleMessage(packet[0], packet[1], packet.data() + 2, uint32_t(packet.size() - 2));
        }
        if (net::checkMessage(packet.data(), packet.size(), client.checkContext(false)) == net::Verdict::Accept) {
            client.handleMessage(packet[0], packet[1], packet.data() + 2, uint32_t(packet.size() - 2));
        }
        if (packet.size() >= 2) {
            unchecked.handleMessage(packet[0], packet[1], packet.data() + 2, uint32_t(packet.size() - 2));
        }
    }
    for (Arena* arena : {&host, &client, &unchecked}) requireBounded(*arena);
    requireChecked(host);
    requireChecked(client);
    return 0;
}
