// Tests of the received-message check: every hostile case is dropped for its reason, every honest message passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "base/Random.h"
#include "game/net/MessageCheck.h"
#include "game/net/MessageTable.h"
#include "tests/support/MessageBytes.h"

namespace {

using namespace testing_support;
using net::CheckContext;
using net::Verdict;

// A quiet NaN and an infinity to write over float fields.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Slots 0, 1 and 2 in use, one bullet system that draws streaks of up to 0.3 seconds.
CheckContext client()
{
    CheckContext context;
    context.slotsInUse = 0x7;
    return context;
}

CheckContext hostFrom(int32_t senderSlot)
{
    // Starts from the client context so that slots in use and the streak limit match; a senderSlot
    // of -1 marks a peer without a slot, which the host drops.
    CheckContext context = client();
    context.isHost = true;
    context.senderSlot = senderSlot;
    return context;
}

// Checks a copy that lies in a buffer of exactly its size, so that a read past the end trips the sanitizer.
Verdict check(const Bytes& bytes, const CheckContext& context)
{
    // new uint8_t[0] still yields a pointer for an empty message, and memcpy is skipped in that
    // case.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    return net::checkMessage(exact.get(), bytes.size(), context);
}

Particle honestShot(uint32_t owner = 1)
{
    // An owner-1 shot fired from (400, 300) along the unit aim (0.6, 0.8), with each draw in [0,
    // 1] set to its middle; the cases below change one field of it.
    return firedShot(owner, {400.0f, 300.0f}, {0.6f, 0.8f}, 0.5f, 0.5f, 0.5f);
}

template <class Change>
Bytes shotWith(Change change)
{
    // Only the one field the change touches differs, so the verdict points at that field's check.
    Particle shot = honestShot();
    change(shot);
    return shotMessage(shot);
}

Bytes sized(uint8_t type, size_t payloadLength)
{
    // Slot byte 1 and a zeroed payload of the given length; the cases using it expect the length
    // to be rejected before any value is read.
    return message(type, 1, Bytes(payloadLength, 0));
}

struct Case {
    const char* what;
    Bytes bytes;
    CheckContext context;
    Verdict expected;
};

void expectVerdicts(const std::vector<Case>& cases)
{
    // Each case runs on its own, and a failure names the case.
    for (const Case& c : cases) EXPECT_EQ(check(c.bytes, c.context), c.expected) << c.what;
}

TEST(MessageCheck, HostileFramingIsDropped)
{
    // Messages begin with a type byte and a slot byte, so fewer than two bytes is too short; types
    // 10 and 255 are unknown, slot bytes of 32 or more name no slot, and shots naming bullet
    // system 1 or 255 find none.
    expectVerdicts({
        {"empty packet", {}, client(), Verdict::TooShort},
        {"type byte only", {4}, client(), Verdict::TooShort},
        {"type 10", message(10, 0), client(), Verdict::UnknownType},
        {"type 255", message(255, 0, Bytes(16, 0)), client(), Verdict::UnknownType},
        // Unknown types are dropped before the host asks who sent them.
        {"type 10 from a slotless peer", message(10, 0), hostFrom(-1), Verdict::UnknownType},
        {"slot byte 32", message(4, 32, floats({1, 2, 0, 1})), client(), Verdict::BadSlot},
        {"slot byte 255", message(3, 255, playerRecord()), client(), Verdict::BadSlot},
        {"arena size, slot byte 32", message(0, 32, int32(1024)), client(), Verdict::BadSlot},
        {"player left, slot byte 200", message(2, 200), client(), Verdict::BadSlot},
        {"chat, slot byte 32", message(8, 32, text("hi")), client(), Verdict::BadSlot},
        {"deflector, slot byte 32", message(9, 32, floats({1, 2, 0, 1})), client(), Verdict::BadSlot},
        {"kill, killer byte 32", message(6, 32, int32(1)), client(), Verdict::BadSlot},
        {"shot from bullet system 1", shotMessage(honestShot(), 1), client(), Verdict::NoBulletSystem},
        {"shot from bullet system 255", shotMessage(honestShot(), 255), client(), Verdict::NoBulletSystem},
    });
}

TEST(MessageCheck, PayloadLengthsOtherThanEachTypesSizeAreDropped)
{
    // Lengths on both sides of each size that honest messages use are dropped: 4 for arena size,
    // health and kill; 16 for move and deflector; 80 for a record or a full welcome; 48 for a
    // shot; 0 for player left; and 1 to 127 for chat.
    expectVerdicts({
        {"arena size 3", sized(0, 3), client(), Verdict::BadLength},
        {"arena size 5", sized(0, 5), client(), Verdict::BadLength},
        {"arena size empty", sized(0, 0), client(), Verdict::BadLength},
        {"welcome 79", sized(1, 79), client(), Verdict::BadLength},
        {"welcome 81", sized(1, 81), client(), Verdict::BadLength},
        {"welcome 4", sized(1, 4), client(), Verdict::BadLength},
        {"player left 1", sized(2, 1), client(), Verdict::BadLength},
        {"record 79", sized(3, 79), client(), Verdict::BadLength},
        {"record 81", sized(3, 81), client(), Verdict::BadLength},
        {"record empty", sized(3, 0), client(), Verdict::BadLength},
        {"move 15", sized(4, 15), client(), Verdict::BadLength},
        {"move 17", sized(4, 17), client(), Verdict::BadLength},
        {"health 3", sized(5, 3), client(), Verdict::BadLength},
        {"health 8", sized(5, 8), client(), Verdict::BadLength},
        {"kill 3", sized(6, 3), client(), Verdict::BadLength},
        {"kill 5", sized(6, 5), client(), Verdict::BadLength},
        {"shot 47", message(7, 0, Bytes(47, 0)), client(), Verdict::BadLength},
        {"shot 49", message(7, 0, Bytes(49, 0)), client(), Verdict::BadLength},
        {"chat empty", sized(8, 0), client(), Verdict::BadLength},
        {"chat 128", message(8, 1, text(std::string(128, 'x'))), client(), Verdict::BadLength},
        {"deflector 15", sized(9, 15), client(), Verdict::BadLength},
        {"deflector 17", sized(9, 17), client(), Verdict::BadLength},
        // A length far beyond any payload must not wrap anything.
        {"move of 70000 bytes", sized(4, 70000), client(), Verdict::BadLength},
    });
}

TEST(MessageCheck, ValuesOutsideTheirBoundsAreDropped)
{
    // Arena sides from 64 to 16384 pass, while both neighbours, 0, negatives and INT32_MAX fail;
    // victims 0 to 31 pass. A deflector payload is a position and then a direction, so (3, 4), of
    // length 5, is dropped.
    expectVerdicts({
        {"arena side 63", message(0, 0, int32(63)), client(), Verdict::BadArenaSize},
        {"arena side 16385", message(0, 0, int32(16385)), client(), Verdict::BadArenaSize},
        {"arena side 0", message(0, 0, int32(0)), client(), Verdict::BadArenaSize},
        {"arena side -1024", message(0, 0, int32(-1024)), client(), Verdict::BadArenaSize},
        {"arena side INT32_MAX", message(0, 0, int32(INT32_MAX)), client(), Verdict::BadArenaSize},
        {"arena side 64", message(0, 0, int32(64)), client(), Verdict::Accept},
        // A wall's direction mirrors rebounding shots: only a unit vector, or none, keeps their speed.
        {"deflector along (3, 4)", message(9, 1, floats({1, 2, 3, 4})), client(), Verdict::LaunchNotUnit},
        {"deflector along (1e30, 0)", message(9, 1, floats({1, 2, 1e30f, 0})), client(), Verdict::LaunchNotUnit},
        {"deflector along (0.5, 0)", message(9, 1, floats({1, 2, 0.5f, 0})), client(), Verdict::LaunchNotUnit},
        {"deflector along (0, 0)", message(9, 1, floats({1, 2, 0, 0})), client(), Verdict::Accept},
        {"arena side 16384", message(0, 0, int32(16384)), client(), Verdict::Accept},
        {"victim -1", message(6, 0, int32(-1)), client(), Verdict::BadVictim},
        {"victim 32", message(6, 0, int32(32)), client(), Verdict::BadVictim},
        {"victim INT32_MIN", message(6, 0, int32(INT32_MIN)), client(), Verdict::BadVictim},
        {"victim 31", message(6, 0, int32(31)), client(), Verdict::Accept},
    });
}

// The owner sits in the flags from bit 1 up (owner 5 is 5 × 2), and bit 0, bit 31 and the spent,
// rebounded and colour-rate bits must all be clear on arrival.
TEST(MessageCheck, ShotsNoHonestShooterSendsAreDropped)
{
    // The host requires the owner's slot to be in use, while a client accepts an unused owner as
    // long as it is not beyond slot 31; speed is limited by length, not per axis, and (-3e38,
    // 3e38), whose squared length overflows, is still dropped; the streak limit comes from the
    // context's longestStreak.
    expectVerdicts({
        // A shot can overtake its owner's record, which travels on the other channel: a client takes it.
        {"owner 5 not in use yet", shotWith([](Particle& s) { s.flags = 5 * 2; }), client(), Verdict::Accept},
        {"owner 5 not in use, at the host", shotWith([](Particle& s) { s.flags = 5 * 2; }), hostFrom(5),
         Verdict::ShotOwnerNotInUse},
        // The owner bits reach 63; slots end at 31.
        {"owner 40", shotWith([](Particle& s) { s.flags = 40 * 2; }), client(), Verdict::ShotOwnerNotInUse},
        {"owner 63", shotWith([](Particle& s) { s.flags = Particle::OwnerMask; }), client(), Verdict::ShotOwnerNotInUse},
        {"spent", shotWith([](Particle& s) { s.flags |= Particle::Spent; }), client(), Verdict::ShotBadFlags},
        {"rebounded", shotWith([](Particle& s) { s.flags |= Particle::Rebounded; }), client(), Verdict::ShotBadFlags},
        {"colour-rate bits", shotWith([](Particle& s) { s.flags |= 1u << Particle::ColourRateShift; }), client(),
         Verdict::ShotBadFlags},
        {"bit 0", shotWith([](Particle& s) { s.flags |= 1u; }), client(), Verdict::ShotBadFlags},
        {"bit 31", shotWith([](Particle& s) { s.flags |= 0x80000000u; }), client(), Verdict::ShotBadFlags},
        {"speed 301 along x", shotWith([](Particle& s) { s.velocity = {301.0f, 0.0f}; }), client(), Verdict::ShotTooFast},
        {"speed 300.1 diagonally",
         shotWith([](Particle& s) { s.velocity = base::Vec2(0.6f, 0.8f) * 300.1f; }), client(), Verdict::ShotTooFast},
        {"huge velocity", shotWith([](Particle& s) { s.velocity = {-3e38f, 3e38f}; }), client(), Verdict::ShotTooFast},
        // The allowance for rounding is 300.03.
        {"speed 300.04", shotWith([](Particle& s) { s.velocity = {0.0f, -300.04f}; }), client(), Verdict::ShotTooFast},
        {"speed 300.02", shotWith([](Particle& s) { s.velocity = {0.0f, -300.02f}; }), client(), Verdict::Accept},
        {"life 5.11", shotWith([](Particle& s) { s.life = 5.11f; }), client(), Verdict::ShotLifeTooLong},
        {"life 1e30", shotWith([](Particle& s) { s.life = 1e30f; }), client(), Verdict::ShotLifeTooLong},
        {"life 5.1", shotWith([](Particle& s) { s.life = 5.1f; }), client(), Verdict::Accept},
        {"streak 0.31", shotWith([](Particle& s) { s.streak = 0.31f; }), client(), Verdict::ShotStreakTooLong},
        {"streak 0.3", shotWith([](Particle& s) { s.streak = 0.3f; }), client(), Verdict::Accept},
        {"streak past a shorter system's longest", shotWith([](Particle& s) { s.streak = 0.15f; }),
         [] { CheckContext c = client(); c.longestStreak = 0.1f; return c; }(), Verdict::ShotStreakTooLong},
        // Only the receiver's deflector ring gives the index meaning, and it resets it on arrival.
        {"any deflector index", shotWith([](Particle& s) { s.lastDeflector = 1234567; }), client(), Verdict::Accept},
    });
}

TEST(MessageCheck, HostHoldsEachClientToItsOwnSlot)
{
    // The host drops a sender without a slot before anything else; arena size, welcome and player
    // left may come only from the host; every other message must carry the sender's slot, which
    // for a kill is the victim in the payload, since the slot byte holds the killer.
    const CheckContext fromSlot1 = hostFrom(1);
    expectVerdicts({
        {"slotless peer, its own-looking move", message(4, 1, floats({1, 2, 0, 1})), hostFrom(-1), Verdict::NoSenderSlot},
        {"slotless peer, chat", message(8, 0, text("hi")), hostFrom(-1), Verdict::NoSenderSlot},
        {"arena size from a client", message(0, 0, int32(1024)), fromSlot1, Verdict::HostOnlyType},
        {"welcome from a client", message(1, 1, playerRecord()), fromSlot1, Verdict::HostOnlyType},
        {"player left from a client", message(2, 1), fromSlot1, Verdict::HostOnlyType},
        {"record for slot 0", message(3, 0, playerRecord()), fromSlot1, Verdict::NotOwnSlot},
        {"move for slot 2", message(4, 2, floats({1, 2, 0, 1})), fromSlot1, Verdict::NotOwnSlot},
        {"health for slot 0", message(5, 0, floats({50})), fromSlot1, Verdict::NotOwnSlot},
        {"kill of slot 0 credited to slot 1", message(6, 1, int32(0)), fromSlot1, Verdict::NotOwnSlot},
        {"shot owned by slot 2", shotMessage(honestShot(2)), fromSlot1, Verdict::NotOwnSlot},
        {"chat as slot 0", message(8, 0, text("hi")), fromSlot1, Verdict::NotOwnSlot},
        {"deflector for slot 2", message(9, 2, floats({1, 2, 0, 1})), fromSlot1, Verdict::NotOwnSlot},
        // Its own death, whoever killed it, is the client's to announce.
        {"own death credited to slot 0", message(6, 0, int32(1)), fromSlot1, Verdict::Accept},
        {"own shot", shotMessage(honestShot(1)), fromSlot1, Verdict::Accept},
        {"own chat", message(8, 1, text("hi")), fromSlot1, Verdict::Accept},
    });
}

// Every float of every type that carries floats, made infinite or not a number in turn.
TEST(MessageCheck, NonFiniteFloatsAreDroppedWhereverTheyLie)
{
    struct Carrier {
        const char* what;
        Bytes bytes;
        std::vector<size_t> floatOffsets; // within the whole message
    };
    // Record floats sit at payload offsets 40 to 72 and shot floats at 0 to 36, each shifted past
    // the two header bytes.
    std::vector<size_t> recordFloats;
    for (size_t offset = 40; offset < 76; offset += 4) recordFloats.push_back(2 + offset);
    std::vector<size_t> shotFloats;
    for (size_t offset = 0; offset < 40; offset += 4) shotFloats.push_back(2 + offset);
    const Carrier carriers[] = {
        {"welcome", message(1, 1, playerRecord()), recordFloats},
        {"record", message(3, 1, playerRecord()), recordFloats},
        {"move", message(4, 1, floats({1, 2, 0, 1})), {2, 6, 10, 14}},
        {"health", message(5, 1, floats({50})), {2}},
        {"shot", shotMessage(honestShot()), shotFloats},
        {"deflector", message(9, 1, floats({1, 2, 0, 1})), {2, 6, 10, 14}},
    };
    for (const Carrier& carrier : carriers) {
        // Each carrier first passes unaltered, so any later NonFinite verdict comes from the one
        // float overwritten.
        ASSERT_EQ(check(carrier.bytes, client()), Verdict::Accept) << carrier.what;
        for (const size_t offset : carrier.floatOffsets) {
            for (const float bad : {NaN, Inf, -Inf}) {
                Bytes bytes = carrier.bytes;
                putFloat(bytes, offset, bad);
                EXPECT_EQ(check(bytes, client()), Verdict::NonFinite) << carrier.what << " offset " << offset << ' ' << bad;
            }
        }
    }
    // Fields that are not floats may hold any bits, a NaN's included.
    Bytes record = message(3, 1, playerRecord());
    putFloat(record, 2 + 36, NaN); // score
    putFloat(record, 2 + 32, Inf); // reserved
    putFloat(record, 2 + 0, NaN);  // the name's first bytes
    // Non-float fields holding NaN or infinity bits still pass, so finiteness is tested only where
    // floats lie.
    EXPECT_EQ(check(record, client()), Verdict::Accept);
    Bytes shot = shotMessage(honestShot());
    putFloat(shot, 2 + 44, NaN); // the deflector index
    EXPECT_EQ(check(shot, client()), Verdict::Accept);
}

// What this program's own players, bullets and chat line send, on a client and on the host from its sender.
std::vector<std::pair<const char*, Bytes>> honestMessages()
{
    // Each entry uses slot 1, or for the kill names victim 1, so all of them also pass at the host
    // from a slot-1 sender.
    return {
        {"record after a spawn", message(3, 1, playerRecord("Alice"))},
        {"record after the welcome, not yet spawned", message(3, 1, playerRecord("", 0.0f, {0, 0}, {0, 0}))},
        {"record with a 31-character name", message(3, 1, playerRecord(std::string(31, 'n').c_str()))},
        {"move", message(4, 1, floats({512.0f, 300.0f, 0.6f, 0.8f}))},
        {"move aiming at its own centre", message(4, 1, floats({0.0f, 1024.0f, 0.0f, 0.0f}))},
        {"health after a hit", message(5, 1, floats({96.0f}))},
        {"health at death", message(5, 1, floats({0.0f}))},
        {"death credited to slot 0", message(6, 0, int32(1))},
        {"shot", shotMessage(honestShot())},
        {"chat of one character", message(8, 1, text("h"))},
        {"chat of 127 characters", message(8, 1, text(std::string(127, 'c')))},
        {"deflector launch", message(9, 1, floats({519.8f, 310.4f, 0.6f, 0.8f}))},
    };
}

TEST(MessageCheck, HonestMessagesPassOnClientAndHost)
{
    for (const auto& [what, bytes] : honestMessages()) {
        EXPECT_EQ(check(bytes, client()), Verdict::Accept) << what << " on a client";
        EXPECT_EQ(check(bytes, hostFrom(1)), Verdict::Accept) << what << " on the host from slot 1";
    }
    // What only the host sends, as a client receives it.
    expectVerdicts({
        {"arena size 1024", message(0, 0, int32(1024)), client(), Verdict::Accept},
        {"welcome with the record", message(1, 1, playerRecord("", 0.0f, {0, 0}, {0, 0})), client(), Verdict::Accept},
        {"welcome without a record", message(1, 0), client(), Verdict::Accept},
        {"player left", message(2, 2), client(), Verdict::Accept},
        // Relayed messages speak for other slots, including free ones.
        {"relayed move of a free slot", message(4, 30, floats({1, 2, 0, 1})), client(), Verdict::Accept},
    });
}

TEST(MessageCheck, EveryShotAFiringPlayerMakesPasses)
{
    // Aims all round the circle, at the centre (0, 0), and draws at both ends of [0, 1] and in between.
    std::vector<base::Vec2> aims{{0.0f, 0.0f}};
    // 0.0174533 turns degrees into radians, giving 360 unit aims that, with the zero aim, make
    // 361.
    for (int step = 0; step < 360; ++step) aims.push_back(base::Vec2::fromAngle(float(step) * 0.0174533f));
    const float ends[] = {0.0f, 1.0f};
    base::restartRand();
    int checked = 0;
    for (const base::Vec2 aim : aims) {
        for (const float u1 : ends) {
            for (const float u2 : ends) {
                for (const float u3 : ends) {
                    // Owner 2 fires from (1000, 3) and is checked at the host from slot 2, with
                    // every mix of draws at 0 and 1.
                    const Particle shot = firedShot(2, {1000.0f, 3.0f}, aim, u1, u2, u3);
                    ASSERT_EQ(check(shotMessage(shot), hostFrom(2)), Verdict::Accept) << aim.x << ',' << aim.y;
                    ++checked;
                }
            }
        }
        for (int draw = 0; draw < 20; ++draw) {
            // Twenty random draws per aim from near the far arena corner, with owner 0 checked on
            // a client.
            const Particle shot =
                firedShot(0, {16383.0f, 16383.0f}, aim, base::randUnit(), base::randUnit(), base::randUnit());
            ASSERT_EQ(check(shotMessage(shot), client()), Verdict::Accept) << aim.x << ',' << aim.y;
            ++checked;
        }
    }
    // Each aim gives 8 end combinations and 20 random draws, 28 shots, across 361 aims.
    EXPECT_EQ(checked, 361 * 28);
}

// A message cut short anywhere is dropped, and the check reads only the bytes it was given.
TEST(MessageCheck, EveryTruncationOfAnHonestMessageIsDropped)
{
    auto messages = honestMessages();
    // Adds the host-only arena size and a welcome carrying its record, which honestMessages lacks.
    messages.push_back({"arena size", message(0, 0, int32(1024))});
    messages.push_back({"welcome", message(1, 1, playerRecord())});
    for (const auto& [what, bytes] : messages) {
        const uint8_t type = bytes[0];
        // Tries every prefix, from empty up to one byte short.
        for (size_t length = 0; length < bytes.size(); ++length) {
            const Bytes cut(bytes.begin(), bytes.begin() + length);
            const Verdict verdict = check(cut, client());
            // A prefix whose payload is itself valid for its type is a complete message and is
            // skipped; messageKinds is indexed by the type byte, which is 0 to 9 here.
            const bool stillWhole = length >= 2 && net::payloadLengthValid(net::messageKinds[type], length - 2);
            if (stillWhole) continue; // a shorter chat line, or a welcome cut to its header
            // Any other cut must fail on length and nowhere later, and the exact-size buffer makes
            // any read past the cut visible to the sanitizer.
            EXPECT_TRUE(verdict == Verdict::TooShort || verdict == Verdict::BadLength) << what << " cut to " << length;
        }
    }
}

} // namespace
