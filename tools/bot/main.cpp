// arvex-bot: fills a hosted Arvex game with headless client machines and reports how the game held.
#include <cstdio>
#include <string>

#include "tools/bot/BotFleet.h"
#include "tools/bot/BotOptions.h"

int main(int argc, char** argv)
{
    // Every line goes out whole at once, so that whoever watches the output sees it as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BotOptions options;
    std::string error;
    if (!parseBotOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "arvex-bot: %s\n%s\n", error.c_str(), BotUsage);
        return 1;
    }
    return runBots(options);
}
