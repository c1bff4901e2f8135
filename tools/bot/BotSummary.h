// The one summary line of a run: messages by type, chat lines lost, repeated or reordered, longest update gap.
#pragma once

#include <cstdint>
#include <string>

#include "tools/bot/BotMachine.h"
#include "tools/bot/BotOptions.h"

// What the process knows of one of its bots at the end.
struct BotRun {
    const BotMachine* machine = nullptr;
    bool connectedThroughout = false; // welcomed, and its connection never dropped
    // Each fellow bot's chatSequence when this bot was welcomed: every later line of theirs must reach it.
    uint32_t fellowLinesBeforeWelcome[BotOptions::MaxCount] = {};
};

struct BotSummary {
    uint32_t bots = 0;
    uint32_t welcomed = 0;
    BotCounts counts;
    uint32_t chatLost = 0;
    uint32_t chatDuplicated = 0;
    uint32_t chatReordered = 0;
    double longestGap = 0.0; // seconds
};

// Sums the bots' accounts. Besides the holes each bot saw, a line that a bot of this process sent to a
// fellow connected throughout, and that never arrived, is lost too.
BotSummary summarise(const BotRun* runs, uint32_t count);

// "arvex-bot: bots N welcomed W sent 0:a ... 9:j received 0:a ... 9:j chat-lost L chat-duplicated D
// chat-reordered R update-gap-ms G"
std::string summaryLine(const BotSummary& summary);
