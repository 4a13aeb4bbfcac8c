// The info icon bar on the game screen: where icons drop in and rest, the
// three ends of turn an ignored icon fades through, clearing while icons
// still drop, the ship-built icon's second action, the pointer's sounds,
// and deleting icons whose window-transform processes still run (clean
// under ASan: the processes are killed first).
#include "ui/screens/game/info_icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/process_manager.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/audio_port.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/game_screen.h"

namespace {

class IconSoundRecorder : public AudioPort {
 public:
  void Play(const char* name) override { played.emplace_back(name); }
  std::vector<std::string> played;
};

class InfoIconBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = qvtest::MakeGameScreen(harness.root());
    processes = CProcessManager::Create();
    g_pProcessManager = processes.get();
    previousAudio = InstallAudioPort(&audio);
    g_pInfoIconBar = &bar;
  }
  void TearDown() override {
    InstallAudioPort(previousAudio);
    g_pInfoIconBar = nullptr;
    bar.RemoveAllIcons();
    bar.AddIcon(nullptr);  // the waiting icons go
    processes->DetachAll();
    g_pProcessManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // Runs the processes for that long, in frames of 16 ms.
  void Run(LONG ms) {
    for (LONG t = 0; t < ms; t += 16) processes->UpdateProcesses(16);
  }
  CInfoIcon* Add(const char* text = "news") {
    auto* icon = new CDeclareWarIcon(text, 1);
    bar.AddIcon(icon);
    return icon;
  }
  static BYTE Alpha(const MWin* window) { return static_cast<BYTE>(window->colour >> 24); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CGameScreen* screen = nullptr;
  CProcessManager::Owner processes;
  CInfoIconBar bar;
  IconSoundRecorder audio;
  AudioPort* previousAudio = nullptr;
};

TEST_F(InfoIconBarTest, IconsDropIntoTheirSlotsAndTheEleventhFindsNoRoom) {
  std::vector<CInfoIcon*> icons;
  for (int i = 0; i < 11; ++i) icons.push_back(Add());
  // Half way through the first icon's drop (462 x 2 ms) it is half way down.
  Run(464);
  EXPECT_NEAR(icons[0]->y, 231, 8);
  Run(2000);
  struct Case {
    int index, y;
    bool shown;
  };
  for (const Case& c : {Case{0, 462, true}, Case{1, 414, true}, Case{9, 30, true}, Case{10, -18, false}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(icons[c.index]->x, 1024 - 64);
    EXPECT_EQ(icons[c.index]->y, c.y);
    EXPECT_EQ(!icons[c.index]->IsHidden(), c.shown);
    EXPECT_EQ(Alpha(icons[c.index]), 255);
  }
  EXPECT_EQ(CInfoIconBar::SlotY(0), 462);
}

TEST_F(InfoIconBarTest, AnIgnoredIconFadesOverThreeEndsOfTurnAndTheOnesAboveSlideDown) {
  CInfoIcon* old = Add("old");
  Run(2000);
  bar.FadeIcons();
  CInfoIcon* young = Add("young");
  Run(2000);
  EXPECT_EQ(Alpha(old), 191);
  bar.FadeIcons();
  EXPECT_EQ(Alpha(old), 127);
  EXPECT_EQ(Alpha(young), 191);
  EXPECT_EQ(bar.GetIconCount(), 2);
  bar.FadeIcons();
  ASSERT_EQ(bar.GetIconCount(), 1);
  EXPECT_EQ(bar.Entries()[0].icon, young);
  EXPECT_EQ(old->parent, nullptr);  // off the game screen, waiting to go
  Run(240);
  EXPECT_NEAR(young->y, 438, 4);  // half way from slot 1 (414) to slot 0
  Run(400);
  EXPECT_EQ(young->y, 462);
}

TEST_F(InfoIconBarTest, ClearingWhileIconsDropRemovesThemWithoutSliding) {
  std::vector<CInfoIcon*> icons = {Add(), Add(), Add()};
  Run(100);
  bar.RemoveAllIcons();
  EXPECT_EQ(bar.GetIconCount(), 0);
  EXPECT_EQ(bar.WaitingCount(), 3u);
  for (CInfoIcon* icon : icons) EXPECT_EQ(icon->parent, nullptr);
  // Their processes are dead: nothing moves them any more, and the next
  // bar operation deletes them (ASan checks nothing touches them after).
  bar.AddIcon(nullptr);
  EXPECT_EQ(bar.WaitingCount(), 0u);
  Run(2000);
}

TEST_F(InfoIconBarTest, RemovingAnIconKillsItsProcessBeforeTheIconGoes) {
  CInfoIcon* first = Add();
  CInfoIcon* second = Add();
  Run(50);
  const SmartPtr<CProcess> dropping = bar.Entries()[0].process;
  bar.RemoveIcon(first, true);
  EXPECT_TRUE(dropping->IsDead());
  bar.FadeIcons();  // deletes the removed icon
  Run(2000);
  EXPECT_EQ(second->y, 462);
}

TEST_F(InfoIconBarTest, TheShipBuiltIconOffersItsSecondActionOnlyForAShipWithoutOrders) {
  classPlanet* planet = world.World().AddPlanet(4, 4, 0);
  classStarShip* ship = world.Ship(world.scout, 4, 4, 0);
  ASSERT_TRUE(ship->EnterOrbit(planet));
  auto* idle = new CShipBuiltIcon("built", planet->GetIndex(), ship->GetIndex());
  bar.AddIcon(idle);
  EXPECT_TRUE(bar.HasAlternateActions());

  // Ordered away: no alternate action, and a right click only removes the
  // icon (the ship stays in orbit).
  ship->SetDestination(WorldPoint{850.0f, 850.0f, 0.0f}, false);
  ASSERT_TRUE(ship->HasOrders());
  EXPECT_FALSE(bar.HasAlternateActions());
  idle->OnMessage(idle, MWinMessage(MWIN_MSG_RCLICK, 0), 0, 0);
  EXPECT_EQ(bar.GetIconCount(), 0);
  EXPECT_EQ(ship->m_pOrbitedPlanet, planet);
  EXPECT_EQ(audio.played, std::vector<std::string>{"Click1"});

  // Without orders the drop-down's launch takes it out of the orbit.
  ship->ClearOrders(true);
  bar.AddIcon(new CShipBuiltIcon("built", planet->GetIndex(), ship->GetIndex()));
  bar.LaunchAlternates();
  EXPECT_EQ(ship->m_pOrbitedPlanet, nullptr);
  EXPECT_EQ(bar.GetIconCount(), 0);
  // A ship gone since (by identifier) offers nothing.
  bar.AddIcon(new CShipBuiltIcon("built", planet->GetIndex(), 99999));
  EXPECT_FALSE(bar.HasAlternateActions());
}

TEST_F(InfoIconBarTest, HoverShowsTheTextAndALeftClickPlaysClickThreeAndRemovesTheIcon) {
  CInfoIcon* icon = Add("War declared");
  Run(2000);
  const WORD text = icon->GetFieldId("Info_Text");
  ASSERT_NE(text, 0);
  EXPECT_TRUE(icon->GetFieldWindow(text)->IsHidden());
  EXPECT_STREQ(icon->GetFieldText(text), "War declared");
  icon->OnMessage(icon, MWinMessage(MWIN_MSG_MOUSE_ENTER, 0), 0, 0);
  EXPECT_FALSE(icon->GetFieldWindow(text)->IsHidden());
  icon->OnMessage(icon, MWinMessage(MWIN_MSG_MOUSE_LEAVE, 0), 0, 0);
  EXPECT_TRUE(icon->GetFieldWindow(text)->IsHidden());
  icon->OnMessage(icon, MWinMessage(MWIN_MSG_LCLICK, 0), 0, 0);
  EXPECT_EQ(bar.GetIconCount(), 0);
  ASSERT_EQ(audio.played.size(), 1u);
  EXPECT_NE(audio.played[0].find("_Click3"), std::string::npos) << audio.played[0];
}

TEST_F(InfoIconBarTest, EachKindHasItsPictureAndColour) {
  struct Case {
    CInfoIcon* icon;
    const char* picture;
    int r, g, b;
  };
  const Case cases[] = {
      {new CPlanetIcon("", 0), "./gfx/InfoIcons/Planet.png", 0, 255, 0},
      {new CShipBuiltIcon("", 0, 1), "./gfx/InfoIcons/Ship.png", 0, 0, 255},
      {new CDeclareWarIcon("", 1), "./gfx/InfoIcons/Diplomacy.png", 255, 0, 0},
      {new CMakePeaceIcon("", 1), "./gfx/InfoIcons/Diplomacy.png", 24, 234, 236},
      {new CSurrenderIcon("", 1), "./gfx/InfoIcons/Diplomacy.png", 236, 229, 24},
      {new CAgentAvailableIcon(""), "./gfx/InfoIcons/Spy_Dropdown_Logo.png", 24, 255, 24},
      {new CAgentDetectedIcon("", 0), "./gfx/InfoIcons/Spy_Dropdown_Logo.png", 255, 24, 24},
      {new CAgentRemovedIcon("", 0), "./gfx/InfoIcons/Spy_Dropdown_Logo.png", 255, 255, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_STREQ(c.icon->GetImage(), c.picture);
    const CInfoIcon::Colour colour = c.icon->GetColour();
    EXPECT_EQ(static_cast<int>(colour.r * 255.0f + 0.5f), c.r);
    EXPECT_EQ(static_cast<int>(colour.g * 255.0f + 0.5f), c.g);
    EXPECT_EQ(static_cast<int>(colour.b * 255.0f + 0.5f), c.b);
    EXPECT_EQ(colour.a, 1.0f);
    bar.AddIcon(c.icon);
  }
}

}  // namespace
