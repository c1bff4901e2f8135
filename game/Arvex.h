// The program's game state: brings networking up, runs the lobby, and plays the match over the network.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <enet/enet.h>

#include "base/Font.h"
#include "base/GameState.h"
#include "game/arena/Arena.h"
#include "game/arena/ArenaOwner.h"
#include "game/lobby/Lobby.h"
#include "game/net/NetworkLibrary.h"

class Arvex : public base::GameState, public ArenaOwner {
public:
    enum Phase : int32_t { Starting = 0, InLobby = 1, Playing = 2 };
    // Makes the lobby once networking is up; tests give their own discovery service this way.
    using LobbyMaker = std::function<std::unique_ptr<Lobby>(const base::Font*)>;
    // Told how long each frame's network service took, for hosts that measure themselves.
    using ServiceListener = std::function<void(std::chrono::steady_clock::duration)>;
    // Side of a joining machine's arena until the host's size arrives.
    static constexpr int JoiningArenaSide = 2048;

    // The glyph sheet "freeserif16.png" and a lobby that looks for games on every local address.
    Arvex();
    Arvex(std::unique_ptr<base::Font> font, LobbyMaker makeLobby);
    // Prints "Shutting Down Network Interface", then releases the font, lobby and arena, and stops ENet last.
    ~Arvex() override;

    // Starting: networking; InLobby: the lobby; Playing: discovery (hosting), the network, then the arena.
    void update(float dt) override;
    void render() override;

    // Starts ENet and makes the lobby; false, with "Initialisation Error", when ENet does not start.
    bool initNetwork();
    // In the lobby: hosts at the port through the lobby, as its Host Game button does, and starts the match;
    // false when the lobby could not host (it printed why) or there is no lobby yet.
    bool hostGame(uint16_t port);
    // Leaves the match as Escape does: the arena goes and the lobby ends the session.
    void leaveMatch();
    void setServiceListener(ServiceListener listener) { serviceListener_ = std::move(listener); }

    // Broadcasts a message to every connected machine of the current game; the message table gives its
    // channel and reliability, as it gave the arena the ones passed here.
    void send(uint8_t type, uint8_t slot, const void* payload, uint32_t length, uint8_t channel,
              bool reliable) override;
    // The same to one peer; false when the message or the peer refused it.
    bool sendTo(ENetPeer& peer, uint8_t type, uint8_t slot, const void* payload, uint32_t length);
    // Takes every pending network event without waiting: the host's welcome and departures, and every
    // received message checked, applied and (on the host) relayed.
    void serviceNetwork();
    // Applies one received message that passed the check; prints chat lines as "<name> text".
    void handlePacket(const uint8_t* data, size_t length);

    uint32_t ping() const override;
    const char* playerName() const override;
    base::Colour playerColour() const override;

    int32_t phase() const { return phase_; }
    bool isHost() const { return isHost_; }
    Lobby* lobby() const { return lobby_.get(); }
    Arena* arena() const { return arena_.get(); }
    ENetHost* host() const { return host_; }

private:
    void startMatch(bool hosting);
    void welcome(ENetPeer& peer);

    // First, so that ENet stops only after everything that holds a host is gone.
    net::NetworkLibrary network_;
    int32_t phase_ = Starting;
    bool isHost_ = false;
    std::unique_ptr<base::Font> font_;
    LobbyMaker makeLobby_;
    ENetHost* host_ = nullptr; // the lobby's, during a match
    std::unique_ptr<Lobby> lobby_;
    std::unique_ptr<Arena> arena_;
    ServiceListener serviceListener_;
};
