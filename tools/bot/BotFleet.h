// The ENet edge of arvex-bot: one client host per bot, all serviced from one loop at 60 frames per second unless told otherwise.
#pragma once

#include "tools/bot/BotOptions.h"

// Connects the bots, plays until the deadline or SIGINT/SIGTERM, lets the lines in flight arrive, leaves,
// and prints the summary. Returns the exit status: 0, or 1 when no bot was welcomed.
int runBots(const BotOptions& options);
