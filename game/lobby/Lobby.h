// The menu screen before and between matches: name, colour, arena size, particle level, the games found on
// the network, hosting and joining. It owns the discovery service and the network host.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Colour.h"
#include "base/Font.h"
#include "game/lobby/GameInfo.h"
#include "game/net/DiscoveryService.h"
#include "game/net/NetworkHost.h"
#include "gui/Container.h"
#include "gui/Event.h"
#include "gui/Frame.h"
#include "gui/Input.h"
#include "gui/Listbox.h"
#include "gui/Style.h"

class Lobby {
public:
    // What update reports.
    enum Result { Stay = 0, Hosted = 1, Joined = 2, Leave = -1 };
    // Messages of the connection dialog, in the order of its labels.
    enum Message { Connecting = 0, TimedOut = 1, ConnectFailed = 2, HostFailed = 3 };
    static constexpr float ConnectSeconds = 4.0f;

    // Discovery on UDP port 1235 of every local address. Needs the network library started and a Game
    // for the window size and input.
    explicit Lobby(const base::Font* font);
    // With the given discovery service; null means none ("Failed to create discovery service").
    Lobby(const base::Font* font, std::unique_ptr<net::DiscoveryService> discovery);
    // Releases the screen, the discovery service and the host.
    ~Lobby();
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    // One frame: 1 hosted, 2 joined, -1 Escape, 0 stay.
    int update(float dt);
    void draw();
    // One discovery pass without waiting, so a hosting machine keeps answering during its match.
    void pollDiscovery();
    // After a match: disconnects the peers, stops answering probes and looks for games again.
    void endSession();

    // Destroys any previous host and listens on the port; the game is advertised from now on.
    bool hostGame(uint16_t port);
    // Destroys any previous host and starts connecting.
    bool joinGame(const net::Endpoint& address);
    // Forgets the games found and probes again.
    void scanForGames();
    // The arena side for the next hosted game, as the Arena list sets it: rounded up to a multiple of 64.
    void chooseArenaSize(long side);
    // Shows one message of the connection dialog and the dialog.
    void showConnectionMessage(int message);

    ENetHost* host() const { return network_.get(); }
    const char* playerName() const { return playerName_; }
    const base::Colour& playerColour() const { return playerColour_; }
    int32_t arenaSize() const { return arenaSize_; }
    int32_t particleLimit() const { return particleLimit_; }
    const GameInfo& gameInfo() const { return gameInfo_; }
    float connectTimer() const { return connectTimer_; }
    net::DiscoveryService* discovery() const { return discovery_.get(); }
    GUI::Container& root() const { return *root_; }
    GUI::Listbox& gamesList() const { return *gamesList_; }
    GUI::Frame& connectionDialog() const { return *connectionDialog_; }

private:
    void buildScreen();
    void handleEvent(int id, const GUI::Event& event);
    void listDiscoveredGames();
    // The join of a discovered game or of the typed address; shows how it went.
    void startJoin(bool resolved, const net::Endpoint& address);
    uint16_t typedPort() const;

    const char* playerName_ = "Player";
    base::Colour playerColour_ = base::Colour::white;
    const base::Font* font_;
    std::unique_ptr<net::DiscoveryService> discovery_;
    net::NetworkHost network_;
    float connectTimer_ = 0.0f;
    GameInfo gameInfo_;
    int32_t arenaSize_ = 1024;
    int32_t particleLimit_ = 1280000;

    // The styles outlive the controls that point at them: the screen is declared after them.
    GUI::Style panelStyle_;
    GUI::Style fieldStyle_;
    GUI::Style buttonStyle_;
    std::unique_ptr<GUI::Container> root_;
    GUI::Listbox* gamesList_ = nullptr;
    GUI::Input* addressInput_ = nullptr;
    GUI::Input* portInput_ = nullptr;
    GUI::Frame* connectionDialog_ = nullptr;
};
