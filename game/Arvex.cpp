// The game state's phases, the match's network service and the handling of received messages.
#include "game/Arvex.h"

#include <cstdio>
#include <cstring>

#include "game/effects/Bullets.h"
#include "game/net/GameLink.h"
#include "game/net/HostGreeting.h"
#include "game/net/MessageTable.h"

// The lobby maker is kept and run only once ENet has started, in initNetwork.
Arvex::Arvex()
    : Arvex(std::make_unique<base::Font>("freeserif16.png"),
            [](const base::Font* font) { return std::make_unique<Lobby>(font); })
{
}

Arvex::Arvex(std::unique_ptr<base::Font> font, LobbyMaker makeLobby)
    : base::GameState(0.0f, 0.0f, 0), font_(std::move(font)), makeLobby_(std::move(makeLobby))
{
}

// network_, declared first, is destroyed after all these members, so ENet stops last.
Arvex::~Arvex()
{
    net::NetworkLibrary::shutdownNotice();
    font_.reset();
    lobby_.reset();
    arena_.reset();
}

bool Arvex::initNetwork()
{
    if (!network_.start()) return false;
    lobby_ = makeLobby_(font_.get());
    return true;
}

void Arvex::update(float dt)
{
    switch (phase_) {
    case Starting:
        // Tried once: on failure there is no lobby, so the state is changed to null rather than
        // entering InLobby.
        if (initNetwork()) {
            phase_ = InLobby;
        } else {
            changeState(nullptr);
        }
        return;
    case InLobby: {
        const int result = lobby_->update(dt);
        if (result == Lobby::Hosted) {
            startMatch(true);
        } else if (result == Lobby::Joined) {
            startMatch(false);
        } else if (result == Lobby::Leave) {
            changeState(nullptr);
        }
        return;
    }
    case Playing:
        if (isHost_) lobby_->pollDiscovery();
        // The network is serviced before the arena updates, so messages received this frame are
        // applied before it.
        serviceNetwork();
        if (arena_->update(dt) == 1) leaveMatch();
        return;
    default:
        return;
    }
}

void Arvex::startMatch(bool hosting)
{
    phase_ = Playing;
    // host_ belongs to the lobby; the match only borrows it.
    host_ = lobby_->host();
    isHost_ = hosting;
    if (hosting) {
        const int side = lobby_->arenaSize();
        arena_ = std::make_unique<Arena>(*this, side, side);
        // The host's own player takes its slot as a client would, from a welcome without a record.
        const int slot = arena_->allocateSlot();
        arena_->handleMessage(net::Welcome, static_cast<uint8_t>(slot), nullptr, 0);
    } else {
        arena_ = std::make_unique<Arena>(*this, JoiningArenaSide, JoiningArenaSide);
    }
    arena_->setFont(font_.get());
}

void Arvex::leaveMatch()
{
    // host_ is cleared before endSession, so no later send goes through the lobby's host.
    arena_.reset();
    phase_ = InLobby;
    host_ = nullptr;
    isHost_ = false;
    lobby_->endSession();
}

// Channel and reliability are ignored because net::send takes them from the message table; without
// a host nothing is sent.
void Arvex::send(uint8_t type, uint8_t slot, const void* payload, uint32_t length, uint8_t, bool)
{
    if (host_) net::send(*host_, type, slot, payload, length);
}

bool Arvex::sendTo(ENetPeer& peer, uint8_t type, uint8_t slot, const void* payload, uint32_t length)
{
    return net::sendTo(peer, type, slot, payload, length);
}

void Arvex::welcome(ENetPeer& peer)
{
    std::printf("Client connected\n");
    net::keepUnreliableFlowing(peer);
    // The new client's slot is taken before the welcome, which also carries the record of every
    // other slot in use, with null for unused slots.
    const int32_t slot = arena_->allocateSlot();
    net::welcomeClient(peer, lobby_->arenaSize(), slot, [this](uint32_t other) -> const void* {
        const Player& player = arena_->player(other);
        return player.isInUse() ? &player.record : nullptr;
    });
}

void Arvex::serviceNetwork()
{
    if (!host_ || !arena_) return;
    ENetEvent event;
    // A zero timeout never waits: the loop takes events until none is pending or the service fails
    // with a negative result.
    while (enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A client's own connection was taken by the lobby; only a host greets.
            if (isHost_) welcome(*event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // A client whose host went away keeps its arena until its player leaves.
            if (isHost_) {
                // The departed peer's slot, or a negative value when it held none.
                const int32_t slot = net::announceDeparture(*host_, *event.peer);
                if (slot >= 0) arena_->player(static_cast<uint32_t>(slot)).markUnused();
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // Messages are checked against the arena's context for this side before handlePacket
            // sees them.
            net::receive(*host_, event, arena_->checkContext(isHost_),
                         [this](const uint8_t* data, size_t length) { handlePacket(data, length); });
            break;
        default:
            break;
        }
    }
}

void Arvex::handlePacket(const uint8_t* data, size_t length)
{
    // Byte 0 is the message type, byte 1 the slot, and the payload follows the header; anything
    // shorter than the header is dropped.
    if (length < net::HeaderSize || !arena_) return;
    const uint8_t type = data[0];
    const uint8_t slot = data[1];
    const uint8_t* payload = data + net::HeaderSize;
    const size_t payloadLength = length - net::HeaderSize;
    if (payloadLength > net::MaxPayload) return;
    arena_->handleMessage(type, slot, payload, static_cast<uint32_t>(payloadLength));
    if (type == net::Chat && slot < Arena::SlotCount && payloadLength > 0) {
        char text[net::ChatCapacity + 1];
        std::memcpy(text, payload, payloadLength);
        // The copy is terminated here so printf stops at the payload's end.
        text[payloadLength] = '\0';
        std::printf("<%s> %s\n", arena_->player(slot).name(), text);
    }
}

uint32_t Arvex::ping() const
{
    // On a client, peers[0] is taken as the connection to its host; the host, and anyone outside a
    // match, report 0.
    if (isHost_ || phase_ != Playing || !host_ || host_->peerCount == 0) return 0;
    return host_->peers[0].roundTripTime;
}

const char* Arvex::playerName() const
{
    // Before initNetwork has made a lobby, the name is empty and the colour is white.
    return lobby_ ? lobby_->playerName() : "";
}

base::Colour Arvex::playerColour() const
{
    return lobby_ ? lobby_->playerColour() : base::Colour::white;
}
