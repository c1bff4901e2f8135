// The one summary line of a run: messages by type, chat lines lost, repeated or reordered, longest update gap.
#include "tools/bot/BotSummary.h"

#include <cmath>
#include <cstdio>

// Sums every bot's counters and ledger figures. longestGap is the largest gap any one bot saw, not
// a sum. For each bot connected throughout, it also counts the lines each other
// connected-throughout bot sent that never reached it.
BotSummary summarise(const BotRun* runs, uint32_t count)
{
    BotSummary summary;
    summary.bots = count;
    for (uint32_t r = 0; r < count; ++r) {
        const BotMachine& bot = *runs[r].machine;
        if (bot.welcomed()) ++summary.welcomed;
        for (uint32_t type = 0; type < net::MessageTypeCount; ++type) {
            summary.counts.sent[type] += bot.counts().sent[type];
            summary.counts.received[type] += bot.counts().received[type];
        }
        summary.counts.dropped += bot.counts().dropped;
        summary.chatLost += bot.ledger().lost();
        summary.chatDuplicated += bot.ledger().duplicated();
        summary.chatReordered += bot.ledger().reordered();
        if (bot.gaps().longest() > summary.longestGap) summary.longestGap = bot.gaps().longest();
        // Only a receiver that stayed connected can be held to every later line of its fellows; a
        // bot that dropped adds only the holes its own ledger saw.
        if (!runs[r].connectedThroughout) continue;
        // fellowLinesBeforeWelcome holds MaxCount entries, so s is capped there even if count were
        // larger.
        for (uint32_t s = 0; s < count && s < BotOptions::MaxCount; ++s) {
            if (s == r || !runs[s].connectedThroughout) continue;
            const BotMachine& fellow = *runs[s].machine;
            summary.chatLost += bot.ledger().missingAtEnds(fellow.id(), runs[r].fellowLinesBeforeWelcome[s] + 1,
                                                           fellow.chatSequence());
        }
    }
    return summary;
}

std::string summaryLine(const BotSummary& summary)
{
    char part[160];
    std::string line = "arvex-bot: bots " + std::to_string(summary.bots) + " welcomed " +
                       std::to_string(summary.welcomed) + " sent";
    for (uint32_t type = 0; type < net::MessageTypeCount; ++type) {
        // Each " type:count" field is far shorter than the 160 bytes of part, so snprintf never
        // cuts it.
        std::snprintf(part, sizeof part, " %u:%llu", type, static_cast<unsigned long long>(summary.counts.sent[type]));
        line += part;
    }
    line += " received";
    for (uint32_t type = 0; type < net::MessageTypeCount; ++type) {
        std::snprintf(part, sizeof part, " %u:%llu", type,
                      static_cast<unsigned long long>(summary.counts.received[type]));
        line += part;
    }
    // The gap is kept in seconds and printed as rounded milliseconds, e.g. 0.0347 s prints as 35.
    std::snprintf(part, sizeof part, " chat-lost %u chat-duplicated %u chat-reordered %u update-gap-ms %lld",
                  summary.chatLost, summary.chatDuplicated, summary.chatReordered,
                  static_cast<long long>(std::llround(summary.longestGap * 1000.0)));
    line += part;
    return line;
}
