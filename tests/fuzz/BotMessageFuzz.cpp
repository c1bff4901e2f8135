// libFuzzer entry for the messages a bot receives, as one bot machine takes and plays them.
// Each packet goes to the machine, which checks it as a client does, and the bot plays a frame after them. Afterwards its own player stays inside the arena
// with finite values, and every packet was either taken or dropped.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/bot/BotMachine.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

class CountingLink : public BotLink {
public:
    bool send(uint8_t type, uint8_t, const void* payload, uint32_t length) override
    {
        require(type < net::MessageTypeCount && length <= net::MaxPayload);
        // Whatever the bot sends must be readable in full.
        const uint8_t* bytes = static_cast<const uint8_t*>(payload);
        for (uint32_t i = 0; i < length; ++i) checksum += bytes[i];
        return true;
    }
    uint32_t checksum = 0;
};

uint64_t total(const uint64_t (&counts)[net::MessageTypeCount])
{
    uint64_t sum = 0;
    for (const uint64_t count : counts) sum += count;
    return sum;
}

} // namespace

// Input: one byte that is not read (so that the arena's message corpus fits too), then packets, each as a
// length byte and that many bytes (type, player byte, payload).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One bot for the whole run: building its arena for every input would leave too few runs.
    static CountingLink link;
    static BotMachine bot(link, ChatSender{1, 0}, 99u, 0.05f);
    if (size < 1) return 0;
    size_t at = 1;
    uint64_t packets = 0;
    const uint64_t before = bot.counts().dropped + total(bot.counts().received);
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        // An exact copy, so that any read past the packet is caught.
        const std::vector<uint8_t> packet(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        bot.receive(packet.data(), packet.size(), double(packets) / 60.0);
        ++packets;
    }
    bot.frame(1.0f / 60.0f);
    require(bot.counts().dropped + total(bot.counts().received) == before + packets);
    if (Player* local = bot.arena().localPlayer()) {
        const PlayerRecord& r = local->record;
        require(std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.health));
        require(r.position.x >= 0.0f && r.position.x <= bot.arena().size().x);
        require(r.position.y >= 0.0f && r.position.y <= bot.arena().size().y);
        require(std::isfinite(r.aim.x) && std::isfinite(r.aim.y));
    }
    require(bot.gaps().longest() >= 0.0 && std::isfinite(bot.gaps().longest()));
    return 0;
}
