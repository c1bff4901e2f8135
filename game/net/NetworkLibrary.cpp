// ENet's start and stop.
#include "game/net/NetworkLibrary.h"

#include <enet/enet.h>

#include <cstdio>

namespace net {

bool NetworkLibrary::start()
{
    // The line is written even when ENet is already started.
    std::printf("Initialising Network Interface\n");
    if (started_) return true;
    if (enet_initialize() != 0) {
        std::printf("Initialisation Error\n");
        return false;
    }
    started_ = true;
    return true;
}

NetworkLibrary::~NetworkLibrary()
{
    // A failed or never-called start leaves ENet alone here.
    if (started_) enet_deinitialize();
}

void NetworkLibrary::shutdownNotice()
{
    std::printf("Shutting Down Network Interface\n");
}

} // namespace net
