// The lobby screen driven frame by frame through scripted input, a scripted discovery socket and real ENet
// hosts on loopback addresses.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Game.h"
#include "game/lobby/ColourTable.h"
#include "game/lobby/Lobby.h"
#include "gui/Button.h"
#include "gui/DropList.h"
#include "gui/Input.h"
#include "gui/Label.h"
#include "tests/GuiGlyphSheet.h"
#include "tests/support/EnetLoop.h"
#include "tests/support/ScriptedDatagramPort.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/ScriptedState.h"

using base::Game;
using net::Endpoint;
using net::ipv4;
using testing_support::boundPort;
using testing_support::EventCounts;
using testing_support::pumpUntil;
using testing_support::ScriptedDatagramPort;
using testing_support::ScriptedPlatform;
using testing_support::ScriptedState;

namespace {

::testing::Environment* const enet = ::testing::AddGlobalTestEnvironment(new testing_support::EnetEnvironment);

// Each Game here is 1024 by this height. Control positions count upward from the bottom, while the
// pointer coordinates these tests pass count from the top.
constexpr int ScreenHeight = 768;
// Every probe consists of these bytes, and an answer starts with them too.
const std::vector<uint8_t> ProbeBytes = {0xE2, 0xB2, 0xB3, 0xC7, 0xA9, 0x82, 0x6A, 0xF4};

// Builds a game's answer: the probe bytes, the game port low byte first, the player count, 32,
// then the name with no terminator. The list later shows the count over that 32, as in "[3/32]".
std::vector<uint8_t> response(uint16_t port, uint8_t players, const std::string& name)
{
    std::vector<uint8_t> bytes = ProbeBytes;
    bytes.insert(bytes.end(), {static_cast<uint8_t>(port & 255), static_cast<uint8_t>(port >> 8), players, 32});
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

// Runs the lobby inside a Game whose persistent scripted state passes each frame's dt to
// Lobby::update and keeps the returned result.
struct LobbyFixture : ::testing::Test {
    ScriptedPlatform platform;
    Game game{1024, ScreenHeight, 32, false, platform};
    ScriptedState state{"lobby", nullptr, 0.0f, 0.0f, base::GameState::Persistent};
    std::unique_ptr<base::Font> font = testing_support::makeSheetFont("lobby_tests");
    // This pointer stays valid only while the lobby, and with it the discovery service that owns
    // the port, is alive.
    ScriptedDatagramPort* port = nullptr; // owned by the lobby's discovery service
    std::unique_ptr<Lobby> lobby;
    int result = 0;
    // result is overwritten every frame, so this flag keeps a Joined that a later frame would
    // otherwise hide.
    bool joined = false; // in any frame so far
    std::vector<ENetHost*> servers;

    // focused is static and shared across tests, so it is cleared first. The raw port pointer is
    // taken before ownership moves into the service, and stdout is captured around construction
    // because the constructor prints its scan message.
    void SetUp() override
    {
        GUI::Control::focused = nullptr;
        game.setState(&state);
        auto scripted = std::make_unique<ScriptedDatagramPort>();
        port = scripted.get();
        testing::internal::CaptureStdout();
        lobby = std::make_unique<Lobby>(
            font.get(), std::make_unique<net::DiscoveryService>(
                            std::move(scripted), net::DiscoveryPort,
                            net::DiscoveryProtocol{net::LobbyDiscoveryId1, net::LobbyDiscoveryId2, GameInfo::FixedSize},
                            std::vector<net::LocalInterface>{}));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Scanning for games\n");
        // Installed after construction, so frames run from here on drive the lobby.
        state.onUpdate = [this](float dt) {
            result = lobby->update(dt);
            joined = joined || result == Lobby::Joined;
        };
    }
    // The lobby is destroyed first, then the ENet servers this test created. focused is cleared so
    // the static pointer cannot refer to controls of the destroyed lobby in the next test.
    void TearDown() override
    {
        lobby.reset();
        for (ENetHost* server : servers) enet_host_destroy(server);
        GUI::Control::focused = nullptr;
    }

    // Unchecked downcast of a root child. Index 0 is the options frame, 1 the games frame and 2
    // the connection dialog.
    GUI::Frame& frameAt(size_t i) { return static_cast<GUI::Frame&>(*lobby->root().childAt(i)); }
    // In the games frame, child 4 is the port field and child 3 the address field.
    GUI::Input& portInput() { return static_cast<GUI::Input&>(*frameAt(1).childAt(4)); }
    GUI::Input& addressInput() { return static_cast<GUI::Input&>(*frameAt(1).childAt(3)); }

    // One frame of 40 ms.
    void frame()
    {
        // Each frame moves the scripted clock by 40 ms, so update sees dt 0.04. The connect timer
        // reading 4.0 - 0.04 after one frame confirms this.
        platform.advance(40);
        game.frame();
    }
    // Rests the pointer for a frame (lists take the row under it from that), then clicks; y from the top.
    void clickAt(int x, int y)
    {
        // The pointer rests for one frame before the click, because lists pick the row under the
        // pointer from that frame.
        platform.movePointer(x, y);
        frame();
        platform.click(1);
        frame();
    }
    void press(int key)
    {
        platform.tapKey(key);
        frame();
    }
    // An ENet server bound to one loopback address.
    ENetHost* serverAt(uint32_t host, uint16_t onPort)
    {
        // The server is created with room for 4 peers, 2 channels and no bandwidth limits. Only a
        // successful host is recorded, so TearDown destroys exactly those.
        const ENetAddress address{host, onPort};
        ENetHost* server = enet_host_create(&address, 4, 2, 0, 0);
        if (server) servers.push_back(server);
        return server;
    }
};

// Returns everything the action printed to stdout.
std::string captured(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST_F(LobbyFixture, BuildsTheScreenOfThreeFramesInAddingOrder)
{
    // frame -1 means a direct child of the root. y is the gap from the parent's top edge down to
    // the control's top edge, and id 0 marks controls given no id.
    struct Row {
        int frame; // -1: a child of the root
        size_t index;
        uint32_t id;
        int x, y;
        int width; // -1: from its text
        const char* text;
    };
    const Row rows[] = {
        {-1, 0, 0, 200, 300, 200, "Options"},
        {0, 0, 1, 10, 30, 120, "Player"},
        {0, 1, 2, 10, 50, 120, "white"},
        {0, 2, 0, 10, 100, 0, "Arena:"},
        {0, 3, 40, 100, 100, 90, "1000"},
        {0, 4, 0, 10, 120, 0, "Particles:"},
        {0, 5, 41, 100, 120, 90, "High"},
        {-1, 1, 0, 420, 300, 300, "Games"},
        {1, 0, 6, 100, 4, -1, "Refresh"},
        {1, 1, 7, 190, 4, -1, "Host Game"},
        {1, 2, 10, 10, 30, 280, ""},
        {1, 3, 0, 10, 240, 100, "127.0.0.1"},
        {1, 4, 0, 120, 240, 60, "1234"},
        {1, 5, 12, 200, 240, -1, "Connect"},
        {-1, 2, 0, 234, 426, 300, "Connection"},
        {2, 0, 0, 30, 40, 0, "Connecting to server..."},
        {2, 1, 0, 50, 40, 0, "Connection timeout"},
        {2, 2, 0, 80, 40, 0, "Connection Failed"},
        {2, 3, 0, 30, 40, 0, "Failed to create server"},
        {2, 4, 18, 220, 70, -1, "Cancel"},
    };
    GUI::Container& root = lobby->root();
    ASSERT_EQ(root.childCount(), 3u);
    EXPECT_EQ(frameAt(0).childCount(), 6u);
    EXPECT_EQ(frameAt(1).childCount(), 6u);
    EXPECT_EQ(frameAt(2).childCount(), 5u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Root children are measured against the root itself; other controls against their frame.
        GUI::Control& parent = row.frame < 0 ? static_cast<GUI::Control&>(root) : frameAt(static_cast<size_t>(row.frame));
        GUI::Control* control = row.frame < 0 ? root.childAt(row.index) : frameAt(static_cast<size_t>(row.frame)).childAt(row.index);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->id, row.id);
        EXPECT_EQ(control->position.x - parent.position.x, row.x);
        // Positions grow upward, so each top edge is position.y + height, and parent top minus
        // control top gives the downward offset.
        EXPECT_EQ((parent.position.y + parent.size.height) - (control->position.y + control->size.height), row.y);
        std::string text;
        // The text comes from the first cast that matches, checked in this order. A list shows
        // "items" whenever it holds any entries.
        if (auto* f = dynamic_cast<GUI::Frame*>(control)) text = f->title;
        else if (auto* d = dynamic_cast<GUI::DropList*>(control)) text = d->item(d->selected).text;
        else if (auto* l = dynamic_cast<GUI::Listbox*>(control)) text = l->itemCount() == 0 ? "" : "items";
        else if (auto* i = dynamic_cast<GUI::Input*>(control)) text = i->text();
        else if (auto* b = dynamic_cast<GUI::Button*>(control)) text = b->caption;
        else if (auto* a = dynamic_cast<GUI::Label*>(control)) text = a->text;
        EXPECT_EQ(text, row.text);
        // A width of -1 expects the font's width of the row text, as for the Refresh, Host Game,
        // Connect and Cancel buttons.
        EXPECT_EQ(control->size.width, row.width < 0 ? font->textWidth(row.text) : row.width);
    }
    EXPECT_EQ(frameAt(0).size.height, 270);
    EXPECT_EQ(frameAt(1).size.height, 270);
    EXPECT_EQ(frameAt(2).size.height, 100);
    EXPECT_EQ(lobby->gamesList().size.height, 200);
    EXPECT_FALSE(frameAt(0).movable);
    EXPECT_TRUE(frameAt(2).movable);
    EXPECT_FALSE(frameAt(2).isVisible()) << "the dialog starts hidden";

    // The colour list holds 7 entries ending in magenta. The arena list holds 4 entries ending in
    // "4000".
    const auto& colours = static_cast<GUI::DropList&>(*frameAt(0).childAt(1));
    ASSERT_EQ(colours.itemCount(), 7u);
    EXPECT_EQ(colours.item(6).text, "magenta");
    const auto& arena = static_cast<GUI::DropList&>(*frameAt(0).childAt(3));
    ASSERT_EQ(arena.itemCount(), 4u);
    EXPECT_EQ(arena.item(3).text, "4000");
    EXPECT_EQ(colours.maxOpenHeight, 0) << "no cap on the opened height";

    // The three styles, read from a control of each.
    const GUI::Style& panel = *frameAt(0).style;
    // Between them these cover the panel, field and button styles. The dialog labels and the
    // "Arena:" caption share a style with a neighbour instead of having their own.
    const GUI::Style& field = *colours.style;
    const GUI::Style& button = *frameAt(1).childAt(0)->style;
    EXPECT_EQ(frameAt(2).childAt(0)->style, &panel) << "dialog labels use the panel style";
    EXPECT_EQ(frameAt(0).childAt(2)->style, &field) << "a caption takes the style of the list beside it";
    // These values are the same in all three styles. The styles differ only in the border and
    // highlight colours checked below.
    for (const GUI::Style* style : {&panel, &field, &button}) {
        EXPECT_EQ(style->font, font.get());
        EXPECT_FLOAT_EQ(style->fade, 0.1f);
        EXPECT_FLOAT_EQ(style->colours[GUI::Style::Background].r, 16 / 255.0f);
        EXPECT_FLOAT_EQ(style->colours[GUI::Style::Text].g, 0.5f);
        EXPECT_FLOAT_EQ(style->colours[GUI::Style::FocusedBackground].a, 0.0f);
        EXPECT_FLOAT_EQ(style->colours[GUI::Style::HoveredBorder].b, 1.0f);
    }
    EXPECT_FLOAT_EQ(panel.colours[GUI::Style::Border].g, 0.5f);
    EXPECT_FLOAT_EQ(panel.colours[GUI::Style::FocusedText].g, 1.0f);
    EXPECT_FLOAT_EQ(field.colours[GUI::Style::Border].r, 0x60 / 255.0f);
    EXPECT_FLOAT_EQ(field.colours[GUI::Style::HoveredText].g, 0xd0 / 255.0f);
    EXPECT_FLOAT_EQ(button.colours[GUI::Style::Border].a, 0.0f);
    EXPECT_FLOAT_EQ(button.colours[GUI::Style::FocusedText].g, 1.0f);
    // The lobby puts its font into the global default style. LobbyWithoutDiscovery checks that it
    // is taken back out on destruction.
    EXPECT_EQ(GUI::Control::defaultStyle.font, font.get());

    EXPECT_EQ(std::string(lobby->playerName()), "Player");
    // The starting values: arena 1024 and particle limit 1280000, with no network host yet.
    EXPECT_EQ(lobby->arenaSize(), 1024);
    EXPECT_EQ(lobby->particleLimit(), 1280000);
    EXPECT_EQ(lobby->host(), nullptr);
    EXPECT_EQ(port->sent.size(), 1u) << "a probe went out at start";
}

// The keys act on the focused arena list. Up reaches the 512 entry, and downs go back through 1024
// and 2048 to the "4000" entry, whose size is rounded up to 63 * 64 = 4032 because 4000 / 64 =
// 62.5.
TEST_F(LobbyFixture, ArenaItemsRoundUpToMultiplesOf64)
{
    GUI::Control::focused = frameAt(0).childAt(3);
    const struct {
        int key;
        int32_t size;
    } steps[] = {{SDLK_UP, 512}, {SDLK_DOWN, 1024}, {SDLK_DOWN, 2048}, {SDLK_DOWN, 4032}};
    for (const auto& step : steps) {
        EXPECT_EQ(captured([&] { press(step.key); }), "Game size changed to " + std::to_string(step.size) + "\n");
        EXPECT_EQ(lobby->arenaSize(), step.size);
    }
}

TEST_F(LobbyFixture, ColoursAndParticleLevelsAreChosenAndLogged)
{
    GUI::Control* particles = frameAt(0).childAt(5); // before a click brings the colour list to the front
    // Clicked open, then the row of magenta clicked: rows are 12 pixels from the list's top at y 350.
    const std::string magenta = captured([&] {
        clickAt(215, 356);
        clickAt(215, 350 + 6 * 12 + 6);
    });
    // Each change is logged with the colour's hex value. Magenta shows as g 0 and b 1 in
    // playerColour.
    EXPECT_EQ(magenta, "Colour changed to magenta [0xff00ff]\n");
    EXPECT_FLOAT_EQ(lobby->playerColour().g, 0.0f);
    EXPECT_FLOAT_EQ(lobby->playerColour().b, 1.0f);

    const std::string white = captured([&] {
        clickAt(215, 356);
        clickAt(215, 350 + 6);
    });
    EXPECT_EQ(white, "Colour changed to white [0xffffff]\n");

    // From High, each Up shown moves one level: 1280000 / 8 = 160000, then 160000 / 8 = 20000.
    GUI::Control::focused = particles;
    EXPECT_EQ(captured([&] { press(SDLK_UP); }), "Particle limit: 160000\n");
    EXPECT_EQ(lobby->particleLimit(), 160000);
    EXPECT_EQ(captured([&] { press(SDLK_UP); }), "Particle limit: 20000\n");
}

TEST_F(LobbyFixture, TheNameFollowsTheNameField)
{
    // Backspace drops the last 'r' of "Player" and 'a' is appended, giving "Playea". After this,
    // playerName is the very pointer the field returns.
    auto& field = static_cast<GUI::Input&>(*frameAt(0).childAt(0));
    GUI::Control::focused = &field;
    press(SDLK_BACKSPACE);
    press('a');
    EXPECT_STREQ(lobby->playerName(), "Playea");
    EXPECT_EQ(lobby->playerName(), field.text()) << "reads the field's own text from now on";
}

TEST_F(LobbyFixture, GamesAnsweringInTwoFramesAreListedInArrivalOrderAndTheChosenOneIsJoined)
{
    ENetHost* first = serverAt(ipv4(127, 0, 0, 2), 0);
    ASSERT_NE(first, nullptr);
    const uint16_t gamePort = boundPort(first);
    ENetHost* second = serverAt(ipv4(127, 0, 0, 3), gamePort);
    ASSERT_NE(second, nullptr);

    // Both answer from their discovery port; the game port is inside the answer.
    const std::string log = captured([&] {
        port->arrive({ipv4(127, 0, 0, 2), 1235}, response(gamePort, 3, "alpha"));
        frame();
        port->arrive({ipv4(127, 0, 0, 3), 1235}, response(gamePort, 1, "beta"));
        frame();
    });
    const std::string found1 = "Found game alpha on 127.0.0.2:" + std::to_string(gamePort) + "\n";
    const std::string found2 = "Found game beta on 127.0.0.3:" + std::to_string(gamePort) + "\n";
    // Each frame prints "Discovered games" followed by every known game, so alpha is reported
    // again in the second frame.
    EXPECT_EQ(log, "Discovered games\n" + found1 + "Discovered games\n" + found1 + found2);
    GUI::Listbox& list = lobby->gamesList();
    ASSERT_EQ(list.itemCount(), 2u);
    // The name is padded to a fixed width before "[players/32]".
    EXPECT_EQ(list.item(0).text, "alpha             [3/32]");
    EXPECT_EQ(list.item(1).text, "beta              [1/32]");

    // The list's second row, 12 pixels below the first at y 330.
    const std::string joining = captured([&] { clickAt(440, 330 + 12 + 6); });
    EXPECT_EQ(joining, "Connecting to 127.0.0.3:" + std::to_string(gamePort) + "\n");
    EXPECT_TRUE(lobby->connectionDialog().isVisible());
    EXPECT_TRUE(lobby->connectionDialog().childAt(0)->isVisible());
    EXPECT_FALSE(lobby->connectionDialog().childAt(2)->isVisible());
    EXPECT_FLOAT_EQ(lobby->connectTimer(), 4.0f - 0.04f) << "the click's own frame already counts";

    // The first wait runs frames until one reports Joined, which also hides the dialog and zeroes
    // the timer. The second services the hosts until the second server sees a connect, and the
    // first server must see none.
    EventCounts atFirst, atSecond, atClient;
    ASSERT_TRUE(pumpUntil({{first, &atFirst}, {second, &atSecond}}, [&] {
        frame();
        return joined;
    }));
    EXPECT_FALSE(lobby->connectionDialog().isVisible());
    EXPECT_EQ(lobby->connectTimer(), 0.0f);
    ASSERT_TRUE(pumpUntil({{first, &atFirst}, {second, &atSecond}, {lobby->host(), &atClient}},
                          [&] { return atSecond.connects == 1; }));
    EXPECT_EQ(atFirst.connects, 0);
}

TEST_F(LobbyFixture, TheFirstListedGameCanBeClicked)
{
    // This game advertises port 9. Its row is the first one, hit at 330 + 6 = 336.
    port->arrive({ipv4(127, 0, 0, 2), 1235}, response(9, 1, "only"));
    frame();
    ASSERT_EQ(lobby->gamesList().itemCount(), 1u);
    EXPECT_EQ(captured([&] { clickAt(440, 336); }), "Connecting to 127.0.0.2:9\n");
}

TEST_F(LobbyFixture, RefreshEmptiesTheListAtOnceAndProbesAgain)
{
    // Clearing the sent list leaves Refresh's probe as the only datagram. It is broadcast to every
    // address on port 1235, and focus ends up empty.
    port->arrive({ipv4(127, 0, 0, 2), 1235}, response(1234, 1, "game"));
    frame();
    ASSERT_EQ(lobby->gamesList().itemCount(), 1u);
    port->sent.clear();
    // Refresh sits at (520, 304) from the top-left, 12 pixels tall.
    EXPECT_EQ(captured([&] { clickAt(525, 310); }), "Scanning for games\n");
    EXPECT_EQ(lobby->gamesList().itemCount(), 0u);
    EXPECT_EQ(lobby->discovery()->responseCount(), 0u);
    ASSERT_EQ(port->sent.size(), 1u);
    EXPECT_EQ(port->sent[0].peer, (Endpoint{0xFFFFFFFFu, 1235}));
    EXPECT_EQ(GUI::Control::focused, nullptr);
}

TEST_F(LobbyFixture, EscapeLeavesUnlessAGameWasHostedInThatFrame)
{
    // Escape alone, with nothing else happening in that frame, makes the lobby Leave.
    press(SDLK_ESCAPE);
    EXPECT_EQ(result, Lobby::Leave);

    // A control reporting in the same frame does not keep the lobby.
    GUI::Control::focused = frameAt(0).childAt(5);
    // Up and Escape land in the same frame. The particle change is applied, yet the result is
    // still Leave.
    platform.tapKey(SDLK_UP);
    press(SDLK_ESCAPE);
    EXPECT_EQ(result, Lobby::Leave);
    EXPECT_EQ(lobby->particleLimit(), 160000);

    // Hosting (Enter on the focused Host Game button) in the same frame wins.
    portInput().setText("0");
    // The port field is set to "0" and the Host Game button is focused. Enter and Escape in one
    // frame host, so the result is Hosted with one player counted.
    GUI::Control::focused = frameAt(1).childAt(1);
    platform.tapKey(SDLK_RETURN);
    EXPECT_EQ(captured([&] { press(SDLK_ESCAPE); }), "Hosting on port 0\n");
    EXPECT_EQ(result, Lobby::Hosted);
    EXPECT_NE(lobby->host(), nullptr);
    EXPECT_EQ(lobby->gameInfo().players, 1);
}

TEST_F(LobbyFixture, HostingOnATakenPortShowsTheFailureAndAdvertisesNothing)
{
    // This server holds a port on every address, so hosting on that port fails with the "Failed to
    // create server" label shown.
    ENetHost* other = serverAt(ENET_HOST_ANY, 0);
    ASSERT_NE(other, nullptr);
    portInput().setText(std::to_string(boundPort(other)).c_str());
    GUI::Control::focused = frameAt(1).childAt(1);
    EXPECT_EQ(captured([&] { press(SDLK_RETURN); }), "Failed to create host\n");
    EXPECT_EQ(result, Lobby::Stay);
    EXPECT_TRUE(lobby->connectionDialog().childAt(3)->isVisible()) << "Failed to create server";
    EXPECT_EQ(lobby->discovery()->payloadLength(), 0u);
    port->sent.clear();
    port->arrive({ipv4(127, 0, 0, 5), 1235}, ProbeBytes);
    frame();
    EXPECT_TRUE(port->sent.empty()) << "no answer for a game that does not exist";
}

TEST_F(LobbyFixture, AConnectionNobodyAnswersTimesOutAfterFourSecondsOfFrames)
{
    portInput().setText("9"); // nothing listens on the discard port here
    // (625, 546) from the top is the Connect button.
    EXPECT_EQ(captured([&] { clickAt(625, 546); }), "Connecting to 127.0.0.1:9\n");
    ASSERT_TRUE(lobby->connectionDialog().isVisible());
    testing::internal::CaptureStdout();
    int frames = 0;
    // The 200-frame cap keeps the loop finite if the timer never runs out. At 0.04 s a frame, 4 s
    // takes 100 frames, or 101 if the float sum leaves a tiny remainder.
    while (lobby->connectTimer() > 0.0f && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connection attempt timeout\n");
    // 4 s in 40 ms frames; the float sum may need one frame more.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 101);
    EXPECT_TRUE(lobby->connectionDialog().isVisible());
    EXPECT_TRUE(lobby->connectionDialog().childAt(1)->isVisible());
    EXPECT_FALSE(lobby->connectionDialog().childAt(0)->isVisible());
    // A second frame after the timeout prints nothing, so the timeout message appears once.
    EXPECT_EQ(captured([&] { frame(); }), "") << "the timeout is told once";
    EXPECT_NE(lobby->host(), nullptr) << "the host object stays until it is replaced";
}

TEST_F(LobbyFixture, CancelHidesTheDialogAndStopsTheAttempt)
{
    portInput().setText("9");
    clickAt(625, 546);
    ASSERT_TRUE(lobby->connectionDialog().isVisible());
    // The Cancel click hides the dialog and zeroes the timer.
    clickAt(458, 502); // Cancel, at (454, 496) from the top-left
    EXPECT_FALSE(lobby->connectionDialog().isVisible());
    EXPECT_EQ(lobby->connectTimer(), 0.0f);
}

TEST_F(LobbyFixture, TheDialogCanBeDraggedAndTheFramesBehindItStayUsable)
{
    // An address that resolves to nothing opens the dialog with its failure label and makes no
    // attempt, leaving a still dialog to drag.
    addressInput().setText("no-such-machine.invalid");
    clickAt(625, 546);
    GUI::Frame& dialog = lobby->connectionDialog();
    ASSERT_TRUE(dialog.isVisible());
    const GUI::Point start = dialog.position;
    const GUI::Point cancel = dialog.childAt(4)->position;

    // Pressed on the dialog's background, dragged 50 right and 30 down, released.
    platform.movePointer(500, 450);
    platform.buttonDown(1);
    frame();
    platform.movePointer(550, 480);
    frame();
    platform.buttonUp(1);
    frame();
    EXPECT_EQ(dialog.position.x, start.x + 50);
    EXPECT_EQ(dialog.position.y, start.y - 30);
    EXPECT_EQ(dialog.childAt(4)->position.x, cancel.x + 50) << "its controls follow";

    // A click on Refresh behind the dialog still reaches it while the dialog stays open.
    EXPECT_EQ(captured([&] { clickAt(525, 310); }), "Scanning for games\n") << "Refresh still answers";
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LobbyFixture, PortTextsAreDecimalNumbersTakenModulo65536)
{
    // The text is read as decimal up to the first non-digit and taken modulo 65536. "abc" gives 0,
    // "70000" gives 70000 - 65536 = 4464, "-1" gives 65535 and "12ab" gives 12.
    const struct {
        const char* text;
        unsigned port;
    } cases[] = {{"1234", 1234}, {"abc", 0}, {"70000", 4464}, {"-1", 65535}, {"12ab", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        portInput().setText(c.text);
        EXPECT_EQ(captured([&] { clickAt(625, 546); }), "Connecting to 127.0.0.1:" + std::to_string(c.port) + "\n");
    }
}

TEST_F(LobbyFixture, AnAddressThatResolvesToNothingFailsWithoutAnAttempt)
{
    addressInput().setText("no-such-machine.invalid");
    // Nothing is printed: the failure label shows at once, and no host or timer is started.
    EXPECT_EQ(captured([&] { clickAt(625, 546); }), "");
    EXPECT_TRUE(lobby->connectionDialog().isVisible());
    EXPECT_TRUE(lobby->connectionDialog().childAt(2)->isVisible());
    EXPECT_EQ(lobby->host(), nullptr);
    EXPECT_EQ(lobby->connectTimer(), 0.0f);
}

TEST_F(LobbyFixture, AHostedGameAnswersProbesUntilItsSessionEndsThenDisconnectsItsPeers)
{
    // Hosting on port 0 gets a port bound by the system, which boundPort reads back. The answer to
    // the probe still advertises 0, and sent holds the startup probe plus this reply, hence 2.
    ASSERT_TRUE(lobby->hostGame(0));
    const uint16_t gamePort = boundPort(lobby->host());
    const Endpoint prober{ipv4(127, 0, 0, 5), 1235};
    port->arrive(prober, ProbeBytes);
    lobby->pollDiscovery();
    ASSERT_EQ(port->sent.size(), 2u);
    EXPECT_EQ(port->sent[1].peer, prober);
    EXPECT_EQ(port->sent[1].bytes, response(0, 1, "game")) << "advertises the port asked for";

    net::NetworkHost clients[2];
    EventCounts atClients[2], atHost;
    // Two real clients connect to the hosted game before the session ends.
    for (auto& client : clients) ASSERT_TRUE(client.join({ipv4(127, 0, 0, 1), gamePort}));
    ASSERT_TRUE(pumpUntil({{clients[0].get(), &atClients[0]}, {clients[1].get(), &atClients[1]}, {lobby->host(), &atHost}},
                          [&] { return atHost.connects == 2; }));

    // Ending the session prints the scan message, disconnects both clients and withdraws the
    // advertisement, so a later probe gets no reply.
    EXPECT_EQ(captured([&] { lobby->endSession(); }), "Scanning for games\n");
    ASSERT_TRUE(pumpUntil({{clients[0].get(), &atClients[0]}, {clients[1].get(), &atClients[1]}, {lobby->host(), &atHost}},
                          [&] { return atClients[0].disconnects == 1 && atClients[1].disconnects == 1; }));

    port->sent.clear();
    port->arrive(prober, ProbeBytes);
    lobby->pollDiscovery();
    EXPECT_TRUE(port->sent.empty()) << "no longer advertised";
}

TEST(LobbyWithoutDiscovery, SaysSoAndStillWorks)
{
    ScriptedPlatform platform;
    Game game{1024, ScreenHeight, 32, false, platform};
    auto font = testing_support::makeSheetFont("lobby_tests_plain");
    testing::internal::CaptureStdout();
    {
        // With no discovery service, construction reports the failure once. The scan, poll and end
        // calls still run, and update returns Stay.
        Lobby lobby(font.get(), nullptr);
        lobby.scanForGames();
        lobby.pollDiscovery();
        lobby.endSession();
        EXPECT_EQ(lobby.update(0.04f), Lobby::Stay);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to create discovery service\n");
    EXPECT_EQ(GUI::Control::defaultStyle.font, nullptr) << "the default style does not keep a font the lobby gave it";
}
