// libFuzzer entry for received game messages: a receiving machine's context and a packet, through the check,
// then an independent test that whatever passed is a message an honest peer could have sent.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/effects/Particle.h"
#include "game/net/MessageCheck.h"
#include "game/net/MessageTable.h"

namespace {

// Input: a 6-byte context, then the packet.
//   byte 0: bit 0 set when this machine hosts; bit 1 set for a second bullet system
//   byte 1: the sender's slot; 32 to 255 stand for a peer without one (and for out-of-range values)
//   bytes 2-5: the slots in use, one bit each
constexpr size_t ContextSize = 6;

void require(bool condition)
{
    if (!condition) std::abort();
}

net::CheckContext readContext(const uint8_t* data)
{
    net::CheckContext context;
    context.isHost = (data[0] & 1) != 0;
    context.bulletSystems = (data[0] & 2) != 0 ? 2 : 1;
    context.senderSlot = data[1] < 40 ? data[1] : -1;
    std::memcpy(&context.slotsInUse, data + 2, sizeof context.slotsInUse);
    return context;
}

float floatAt(const uint8_t* payload, size_t offset)
{
    float value;
    std::memcpy(&value, payload + offset, sizeof value);
    return value;
}

bool finiteRun(const uint8_t* payload, size_t offset, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(floatAt(payload, offset + 4 * i))) return false;
    }
    return true;
}

bool slotInUse(const net::CheckContext& context, uint32_t slot)
{
    return slot < 32 && (context.slotsInUse >> slot & 1u) != 0;
}

// What the check promises about a message it accepted, restated from the message layouts.
void requireSound(const uint8_t* packet, size_t length, const net::CheckContext& context)
{
    require(length >= 2);
    const uint8_t type = packet[0];
    const uint8_t player = packet[1];
    const uint8_t* payload = packet + 2;
    const size_t payloadLength = length - 2;
    require(type < net::MessageTypeCount);
    const net::MessageKind& kind = net::messageKinds[type];
    require(net::payloadLengthValid(kind, uint32_t(payloadLength)) && payloadLength <= kind.maxPayload);
    require(type == net::Shot ? player < context.bulletSystems : player < 32);

    int32_t spokenFor = player;
    switch (type) {
    case net::ArenaSize: {
        int32_t side;
        std::memcpy(&side, payload, sizeof side);
        require(side >= 64 && side <= 16384);
        break;
    }
    case net::Welcome:
    case net::PlayerRecord:
        require(payloadLength == 0 || finiteRun(payload, 40, 9));
        break;
    case net::PlayerMove:
        require(finiteRun(payload, 0, 4));
        break;
    case net::DeflectorLaunch: {
        require(finiteRun(payload, 0, 4));
        const double direction = std::hypot(double(floatAt(payload, 8)), double(floatAt(payload, 12)));
        require(direction == 0.0 || std::fabs(direction - 1.0) <= 1.001e-4);
        break;
    }
    case net::PlayerHealth:
        require(finiteRun(payload, 0, 1));
        break;
    case net::PlayerKilled:
        std::memcpy(&spokenFor, payload, sizeof spokenFor);
        require(spokenFor >= 0 && spokenFor < 32);
        break;
    case net::Shot: {
        Particle shot;
        std::memcpy(&shot, payload, sizeof shot);
        require(finiteRun(payload, 0, 10));
        require((shot.flags & ~Particle::OwnerMask) == 0);
        spokenFor = int32_t(shot.flags >> Particle::OwnerShift);
        // A client cannot know whether the owner's record is still on its way; the host gave the slot itself.
        require(spokenFor < 32 && (!context.isHost || slotInUse(context, uint32_t(spokenFor))));
        require(std::hypot(double(shot.velocity.x), double(shot.velocity.y)) <= 300.1);
        require(shot.life <= 5.11f && shot.streak <= context.longestStreak * 1.001f);
        break;
    }
    default:
        break;
    }
    if (context.isHost) {
        require(kind.speaker != net::Speaker::HostOnly);
        require(context.senderSlot >= 0 && context.senderSlot < 32 && spokenFor == context.senderSlot);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < ContextSize) return 0;
    const net::CheckContext context = readContext(data);
    const uint8_t* packet = data + ContextSize;
    const size_t length = size - ContextSize;
    const net::Verdict verdict = net::checkMessage(packet, length, context);
    require(net::checkMessage(packet, length, context) == verdict); // the bytes and context alone decide
    // Only what passed is applied by a receiving machine and relayed by the host.
    if (verdict == net::Verdict::Accept) requireSound(packet, length, context);
    return 0;
}
