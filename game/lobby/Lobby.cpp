// Builds the lobby screen and turns its events into settings, hosting, joining and the discovery list.
#include "game/lobby/Lobby.h"

#include <cstdio>
#include <cstdlib>

#include "base/Game.h"
#include "game/lobby/ColourTable.h"
#include "gui/Button.h"
#include "gui/DropList.h"
#include "gui/Label.h"

namespace {

// These ids are given to the controls in buildScreen and come back from root_->update; handleEvent
// switches on them, and an id of 0 is never handled because update treats 0 as no event.
enum ControlId : uint32_t {
    NameField = 1,
    ColourList = 2,
    RefreshButton = 6,
    HostButton = 7,
    GamesList = 10,
    ConnectButton = 12,
    CancelButton = 18,
    ArenaList = 40,
    ParticleList = 41,
};

constexpr int EscapeKey = 27;
// chooseArenaSize rounds each of these up to a multiple of 64: 500, 1000, 2000 and 4000 become
// 512, 1024, 2048 and 4032.
const char* const arenaItems[] = {"500", "1000", "2000", "4000"}; // 500 << i
const char* const particleItems[] = {"Low", "Medium", "High"};
// Labels are added to the dialog in this order, so the message number given to
// showConnectionMessage is the index of its label here; dialogMessageX holds the x offset of each
// label.
const char* const dialogMessages[] = {"Connecting to server...", "Connection timeout", "Connection Failed",
                                      "Failed to create server"};
constexpr int32_t dialogMessageX[] = {30, 50, 80, 30};

// The leading decimal integer of a text typed by the player; 0 when there is none.
long decimalValue(const char* text)
{
    // strtol stops at the first character that is not part of a number, so "12abc" gives 12 and
    // "abc" gives 0.
    return text ? std::strtol(text, nullptr, 10) : 0;
}

GUI::Style copyWith(const GUI::Style& from, base::Colour border, base::Colour focused, base::Colour hovered)
{
    GUI::Style style = from;
    style.colours[GUI::Style::Border] = border;
    style.colours[GUI::Style::FocusedText] = focused;
    style.colours[GUI::Style::HoveredText] = hovered;
    return style;
}

unsigned channelByte(float channel)
{
    // Truncates after scaling and keeps the low eight bits: 1.0 gives 255 and 0.5 gives 127.
    return static_cast<unsigned>(channel * 255.0f) & 255u;
}

} // namespace

// The lambda runs at once, so the discovery service exists before it is handed to the delegated
// constructor.
Lobby::Lobby(const base::Font* font) : Lobby(font, [] {
    const net::Endpoint any{0, net::DiscoveryPort};
    return net::createDiscoveryService(&any, {net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize});
}())
{
}

Lobby::Lobby(const base::Font* font, std::unique_ptr<net::DiscoveryService> discovery)
    : font_(font), discovery_(std::move(discovery))
{
    // A missing service is tolerated: each use below checks discovery_ first or runs only when it
    // is set.
    if (!discovery_) std::printf("Failed to create discovery service\n");
    GUI::Control::defaultStyle.font = font_;

    panelStyle_.font = font_;
    panelStyle_.fade = 0.1f;
    panelStyle_.colours[GUI::Style::Background] = base::Colour(0x100000u);
    panelStyle_.colours[GUI::Style::Border] = base::Colour::orange;
    panelStyle_.colours[GUI::Style::Text] = base::Colour::orange;
    panelStyle_.colours[GUI::Style::FocusedText] = base::Colour::yellow;
    panelStyle_.colours[GUI::Style::HoveredText] = base::Colour::yellow;
    fieldStyle_ = copyWith(panelStyle_, base::Colour(0x603000u), base::Colour(0xffd000u), base::Colour(0xffd000u));
    buttonStyle_ = copyWith(panelStyle_, base::Colour::transparent, base::Colour::yellow, base::Colour::yellow);

    buildScreen();
    scanForGames();
}

// Destroys the controls before clearing the shared default font, and clears that font only when it
// is still this lobby's, so another owner's font is left alone.
Lobby::~Lobby()
{
    root_.reset();
    if (GUI::Control::defaultStyle.font == font_) GUI::Control::defaultStyle.font = nullptr;
}

void Lobby::buildScreen()
{
    root_ = std::make_unique<GUI::Container>();

    auto* options = new GUI::Frame(200, 270, "Options", false, &panelStyle_);
    options->add(new GUI::Input(120, "Player", &fieldStyle_, NameField), 10, 30);
    auto* colours = new GUI::DropList(120, 0, 0, &fieldStyle_, ColourList);
    // The first colour, the second arena size and the third particle level are the preselected
    // items.
    for (size_t i = 0; i < ColourCount; ++i) colours->addItem(colourTable[i].name, i == 0);
    options->add(colours, 10, 50);
    auto* arena = new GUI::DropList(90, 0, 0, &fieldStyle_, ArenaList);
    for (size_t i = 0; i < 4; ++i) arena->addItem(arenaItems[i], i == 1);
    options->addLabelled("Arena:", arena, 10, 100, 90);
    auto* particles = new GUI::DropList(90, 0, 0, &fieldStyle_, ParticleList);
    for (size_t i = 0; i < 3; ++i) particles->addItem(particleItems[i], i == 2);
    options->addLabelled("Particles:", particles, 10, 120, 90);
    root_->add(options, 200, 300);

    auto* games = new GUI::Frame(300, 270, "Games", false, &panelStyle_);
    games->add(new GUI::Button("Refresh", &buttonStyle_, RefreshButton), 100, 4);
    games->add(new GUI::Button("Host Game", &buttonStyle_, HostButton), 190, 4);
    gamesList_ = games->add(new GUI::Listbox(280, 200, &fieldStyle_, GamesList), 10, 30);
    addressInput_ = games->add(new GUI::Input(100, "127.0.0.1", &fieldStyle_, 0), 10, 240);
    portInput_ = games->add(new GUI::Input(60, "1234", &fieldStyle_, 0), 120, 240);
    games->add(new GUI::Button("Connect", &buttonStyle_, ConnectButton), 200, 240);
    root_->add(games, 420, 300);

    connectionDialog_ = new GUI::Frame(300, 100, "Connection", true, &panelStyle_);
    // The labels must be added before Cancel so that Cancel is the last child, as
    // showConnectionMessage assumes.
    for (int i = 0; i < 4; ++i) connectionDialog_->add(new GUI::Label(dialogMessages[i], &panelStyle_), dialogMessageX[i], 40);
    connectionDialog_->add(new GUI::Button("Cancel", &buttonStyle_, CancelButton), 220, 70);
    root_->add(connectionDialog_, 234, 426);

    connectTimer_ = 0.0f;
    // With the timer at zero and the dialog hidden, update does not poll for a connection until a
    // join starts.
    connectionDialog_->hide();
}

void Lobby::scanForGames()
{
    if (!discovery_) return;
    std::printf("Scanning for games\n");
    // The list and the stored responses are cleared before the probe, so only replies that arrive
    // after it fill the list again.
    gamesList_->clear();
    discovery_->clearResponses();
    discovery_->sendProbe();
}

void Lobby::showConnectionMessage(int message)
{
    // With four labels and Cancel there are five children, so four labels are walked; a message
    // outside 0 to 3 hides every label but still shows the dialog.
    const size_t labels = connectionDialog_->childCount() - 1; // the last child is the Cancel button
    for (size_t i = 0; i < labels; ++i) {
        GUI::Control* label = connectionDialog_->childAt(i);
        if (static_cast<int>(i) == message)
            label->show();
        else
            label->hide();
    }
    connectionDialog_->show();
}

bool Lobby::hostGame(uint16_t port)
{
    // The port and a player count of 1 are set before the payload is taken, so the advertised
    // bytes carry them; the payload is published before listening and withdrawn when listening
    // fails.
    gameInfo_.port = port;
    if (discovery_) {
        gameInfo_.players = 1;
        discovery_->setPayload(gameInfo_.bytes(), gameInfo_.wireLength());
    }
    if (network_.listen(port, gameInfo_.maxPlayers)) return true;
    // A game that could not be created is not offered to other machines.
    if (discovery_) discovery_->setPayload(nullptr, 0);
    return false;
}

bool Lobby::joinGame(const net::Endpoint& address)
{
    return network_.join(address);
}

void Lobby::endSession()
{
    // Drops the peers, withdraws the advertisement, then scans so that the list shows other games
    // again.
    network_.disconnectPeers();
    if (discovery_) discovery_->setPayload(nullptr, 0);
    scanForGames();
}

void Lobby::pollDiscovery()
{
    if (discovery_) discovery_->service(0);
}

void Lobby::chooseArenaSize(long side)
{
    arenaSize_ = static_cast<int32_t>((side + 63) / 64 * 64);
    std::printf("Game size changed to %d\n", arenaSize_);
}

// "70000" gives 4464, and "-1" gives 65535.
uint16_t Lobby::typedPort() const
{
    // Out-of-range values wrap as an unsigned 16-bit number would.
    return static_cast<uint16_t>(static_cast<unsigned long>(decimalValue(portInput_->text())));
}

void Lobby::startJoin(bool resolved, const net::Endpoint& address)
{
    // An address that resolves to nothing has nowhere to go: no attempt, the failure shown at once.
    if (resolved && joinGame(address)) {
        showConnectionMessage(Connecting);
        // A running timer is what makes update poll the connection.
        connectTimer_ = ConnectSeconds;
    } else {
        showConnectionMessage(ConnectFailed);
    }
}

void Lobby::handleEvent(int id, const GUI::Event& event)
{
    switch (id) {
    case NameField:
        playerName_ = event.text;
        break;
    case ColourList:
        // event.value is range-checked before it indexes the table.
        if (event.value >= 0 && static_cast<size_t>(event.value) < ColourCount) {
            playerColour_ = colourTable[event.value].colour;
            std::printf("Colour changed to %s [0x%06x]\n", event.text,
                        channelByte(playerColour_.r) << 16 | channelByte(playerColour_.g) << 8 |
                            channelByte(playerColour_.b));
        }
        break;
    case RefreshButton:
        scanForGames();
        GUI::Control::focused = nullptr;
        break;
    case GamesList: {
        GUI::Control::focused = nullptr;
        GameInfo info;
        const bool listed = discovery_ && event.value >= 0 &&
                            static_cast<size_t>(event.value) < discovery_->responseCount();
        if (!listed) break;
        const net::DiscoveryResponse& chosen = discovery_->response(static_cast<size_t>(event.value));
        const bool readable = GameInfo::read(chosen.payload, chosen.payloadLength, info);
        // When the payload cannot be read, startJoin reports the failure without joining, so the
        // unread port in the endpoint is never used.
        startJoin(readable, net::Endpoint{chosen.responder.host, info.port});
        break;
    }
    case ConnectButton: {
        GUI::Control::focused = nullptr;
        net::Endpoint address{0, typedPort()};
        // resolveAddress fills address.host in place, and the port comes from the port field.
        startJoin(net::resolveAddress(addressInput_->text(), address.host), address);
        break;
    }
    case CancelButton:
        connectionDialog_->hide();
        connectTimer_ = 0.0f;
        break;
    case ArenaList:
        chooseArenaSize(decimalValue(event.text));
        break;
    case ParticleList:
        if (event.value >= 0 && event.value < 3) {
            // Shifts of 0, 3 and 6 bits give limits of 20000, 160000 and 1280000.
            particleLimit_ = 20000 << (3 * event.value);
            std::printf("Particle limit: %d\n", particleLimit_);
        }
        break;
    default:
        break;
    }
}

void Lobby::listDiscoveredGames()
{
    std::printf("Discovered games\n");
    gamesList_->clear();
    for (size_t i = 0; i < discovery_->responseCount(); ++i) {
        const net::DiscoveryResponse& found = discovery_->response(i);
        GameInfo info;
        // The service keeps only responses long enough to read; a line per response keeps item i response i.
        if (!GameInfo::read(found.payload, found.payloadLength, info)) info = GameInfo{0, 0, 0, ""};
        std::printf("Found game %s on %s:%u\n", info.name, net::dotted(found.responder.host).text,
                    static_cast<unsigned>(info.port));
        char line[GameInfo::NameCapacity + 32];
        // The name is padded to 18 columns; a 63-character name plus the counts fits in the
        // 96-byte line.
        std::snprintf(line, sizeof line, "%-18s[%d/%d]", info.name, info.players, info.maxPlayers);
        gamesList_->addItem(line, false);
    }
    // No line is chosen, so that a click on any line, the first included, reports it.
    gamesList_->selected = static_cast<uint32_t>(gamesList_->itemCount());
}

int Lobby::update(float dt)
{
    GUI::Event event;
    // root_->update returns the id of the control that reported this frame, or 0 when none did.
    const int reported = root_->update(dt, &event);
    if (reported == HostButton) {
        GUI::Control::focused = nullptr;
        // A host that succeeds leaves the lobby at once; on failure the dialog shows the host
        // message.
        if (hostGame(typedPort())) return Hosted;
        showConnectionMessage(HostFailed);
    } else if (reported != 0) {
        handleEvent(reported, event);
    }

    // Escape is tested after the event has been handled, so a control's report from the same frame
    // still takes effect.
    if (base::Game::keyPressed(EscapeKey)) return Leave;

    // The whole list is rebuilt from every stored response whenever servicing returns more than
    // zero.
    if (discovery_ && discovery_->service(0) > 0) listDiscoveredGames();

    if (network_.get() && connectTimer_ > 0.0f) {
        if (network_.pollConnected()) {
            connectionDialog_->hide();
            connectTimer_ = 0.0f;
            return Joined;
        }
        connectTimer_ -= dt;
        // Once the timer reaches zero, polling stops, so the timeout message is shown only once.
        if (connectTimer_ <= 0.0f) {
            std::printf("Connection attempt timeout\n");
            showConnectionMessage(TimedOut);
        }
    }
    return Stay;
}

void Lobby::draw()
{
    root_->draw();
}
