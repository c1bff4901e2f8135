// Decides whether a received game message may be applied and relayed, before anything reads it further.
#include "game/net/MessageCheck.h"

#include <cmath>

#include "game/effects/Particle.h"
#include "game/net/ByteReader.h"
#include "game/net/MessageTable.h"

namespace net {

namespace {

// In the 80-byte player record the floats run from health at offset 40 to the aim's y at offset 72:
// health, colour red, green, blue, alpha, position x, y, aim x, y.
constexpr uint32_t PlayerRecordFloatsOffset = 40;
constexpr uint32_t PlayerRecordFloatCount = 9;

bool isSlot(int64_t value)
{
    return value >= 0 && value < int64_t(SlotCount);
}

bool inUse(const CheckContext& context, uint32_t slot)
{
    return slot < SlotCount && (context.slotsInUse >> slot & 1u) != 0;
}

bool finiteFloats(ByteReader& reader, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        float value;
        if (!reader.readFloat(value) || !std::isfinite(value)) return false;
    }
    return true;
}

bool finitePlayerRecord(ByteReader& reader)
{
    return reader.skip(PlayerRecordFloatsOffset) && finiteFloats(reader, PlayerRecordFloatCount);
}

bool within(double value, float limit)
{
    return value <= double(limit) * (1.0 + double(ShotRounding));
}

bool unitOrZero(float x, float y)
{
    if (x == 0.0f && y == 0.0f) return true;
    const double length = std::sqrt(double(x) * double(x) + double(y) * double(y));
    return std::fabs(length - 1.0) <= double(LaunchUnitTolerance);
}

// Whether the shot could have come from an honest shooter's bullet system; owner receives its owner bits.
Verdict checkShot(ByteReader& reader, const CheckContext& context, uint32_t& owner)
{
    Particle shot;
    if (!reader.readRecord(shot)) return Verdict::BadLength;
    const float floats[] = {shot.position.x, shot.position.y, shot.velocity.x, shot.velocity.y, shot.streak,
                            shot.colour.r,   shot.colour.g,   shot.colour.b,   shot.colour.a,   shot.life};
    for (const float value : floats) {
        if (!std::isfinite(value)) return Verdict::NonFinite;
    }
    owner = (shot.flags & Particle::OwnerMask) >> Particle::OwnerShift;
    if ((shot.flags & ~Particle::OwnerMask) != 0) return Verdict::ShotBadFlags;
    // A client may not have the owner's record yet: it travels on the other channel, which ENet does not order
    // against this one, so a shot fired just after its shooter joined can come first, and dropping it would lose
    // a reliable message. There any slot will do; the host, which gave the sender its slot, keeps it in use.
    if (owner >= SlotCount || (context.isHost && !inUse(context, owner))) return Verdict::ShotOwnerNotInUse;
    // In double, so that the squares neither overflow nor round a limit away.
    const double vx = shot.velocity.x;
    const double vy = shot.velocity.y;
    if (!within(std::sqrt(vx * vx + vy * vy), ShotSpeedMax)) return Verdict::ShotTooFast;
    if (!within(shot.life, ShotLifeMax)) return Verdict::ShotLifeTooLong;
    if (!within(shot.streak, context.longestStreak)) return Verdict::ShotStreakTooLong;
    return Verdict::Accept;
}

} // namespace

const char* verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accept: return "accept";
    case Verdict::TooShort: return "too short";
    case Verdict::UnknownType: return "unknown type";
    case Verdict::NoSenderSlot: return "sender has no slot";
    case Verdict::HostOnlyType: return "host-only type";
    case Verdict::BadLength: return "bad payload length";
    case Verdict::BadSlot: return "bad slot byte";
    case Verdict::NoBulletSystem: return "no such bullet system";
    case Verdict::NonFinite: return "non-finite float";
    case Verdict::BadArenaSize: return "bad arena size";
    case Verdict::BadVictim: return "bad victim slot";
    case Verdict::ShotOwnerNotInUse: return "shot owner not in use";
    case Verdict::ShotBadFlags: return "shot flags";
    case Verdict::ShotTooFast: return "shot too fast";
    case Verdict::ShotLifeTooLong: return "shot life too long";
    case Verdict::ShotStreakTooLong: return "shot streak too long";
    case Verdict::NotOwnSlot: return "not the sender's slot";
    case Verdict::LaunchNotUnit: return "launch direction not a unit vector";
    }
    return "?";
}

Verdict checkMessage(const uint8_t* data, size_t length, const CheckContext& context)
{
    if (length < HeaderSize) return Verdict::TooShort;
    const uint8_t type = data[0];
    const uint8_t player = data[1];
    const MessageKind* kind = messageKind(type);
    if (!kind) return Verdict::UnknownType;

    if (context.isHost) {
        if (!isSlot(context.senderSlot)) return Verdict::NoSenderSlot;
        if (kind->speaker == Speaker::HostOnly) return Verdict::HostOnlyType;
    }

    const size_t payloadLength = length - HeaderSize;
    if (payloadLength > kind->maxPayload || !payloadLengthValid(*kind, uint32_t(payloadLength))) {
        return Verdict::BadLength;
    }
    // A shot's player byte is the index of a bullet system; every other player byte is a slot.
    if (type == Shot) {
        if (player >= context.bulletSystems) return Verdict::NoBulletSystem;
    } else if (player >= SlotCount) {
        return Verdict::BadSlot;
    }

    ByteReader reader(data + HeaderSize, uint32_t(payloadLength));
    int32_t victim = -1;
    uint32_t owner = SlotCount;
    switch (type) {
    case ArenaSize: {
        int32_t side = 0;
        if (!reader.readI32(side)) return Verdict::BadLength;
        if (side < ArenaSideMin || side > ArenaSideMax) return Verdict::BadArenaSize;
        break;
    }
    case Welcome:
        if (payloadLength != 0 && !finitePlayerRecord(reader)) return Verdict::NonFinite;
        break;
    case PlayerRecord:
        if (!finitePlayerRecord(reader)) return Verdict::NonFinite;
        break;
    case PlayerMove: // position and aim
        if (!finiteFloats(reader, 4)) return Verdict::NonFinite;
        break;
    case DeflectorLaunch: {
        float launched[4];
        for (float& value : launched) {
            if (!reader.readFloat(value) || !std::isfinite(value)) return Verdict::NonFinite;
        }
        if (!unitOrZero(launched[2], launched[3])) return Verdict::LaunchNotUnit;
        break;
    }
    case PlayerHealth:
        if (!finiteFloats(reader, 1)) return Verdict::NonFinite;
        break;
    case PlayerKilled:
        if (!reader.readI32(victim)) return Verdict::BadLength;
        if (!isSlot(victim)) return Verdict::BadVictim;
        break;
    case Shot: {
        const Verdict verdict = checkShot(reader, context, owner);
        if (verdict != Verdict::Accept) return verdict;
        break;
    }
    default: // the player left and chat carry nothing to check beyond their length
        break;
    }

    if (context.isHost) {
        int64_t spokenFor = -1;
        switch (kind->speaker) {
        case Speaker::PlayerByte: spokenFor = player; break;
        case Speaker::PayloadSlot: spokenFor = victim; break;
        case Speaker::ShotOwner: spokenFor = owner; break;
        case Speaker::HostOnly: break;
        }
        if (spokenFor != context.senderSlot) return Verdict::NotOwnSlot;
    }
    return Verdict::Accept;
}

} // namespace net
