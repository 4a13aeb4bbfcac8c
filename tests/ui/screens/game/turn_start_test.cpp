// The start of the player's turn through the screens' port: which of the
// local empire's message slots become news entries and with which icon, the
// relation news aged once, a saved planet index outside the planet table,
// and the yearly report on its turns, leaving the rule stream as it was.
#include "ui/screens/game/turn_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/empire_records.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/screens_ui_port.h"

namespace {

// What the screens were handed: the yearly report's dialogs and the turn's
// news entries.
class TurnDisplay : public ScreensDisplay {
 public:
  void ShowYearlyStatusDialog(LONG, const char* title, const char*, const char*) override {
    reports.push_back(title != nullptr ? title : "");
  }
  // Keeps one list per call, an empty one included, so a test can tell the latest turn start from
  // earlier ones.
  void ShowTurnMessages(const std::vector<TurnNewsEntry>& shown) override {
    calls.push_back(shown);
  }
  std::vector<std::string> reports;
  std::vector<std::vector<TurnNewsEntry>> calls;
};

class TurnStartTest : public ::testing::Test {
 protected:
  // The port is handed `display` by reference, so `display` is declared before it. Installing it
  // makes yearly reports and news raised by the turn start land in `display`.
  TurnStartTest() : port(display, nullptr) { previous = InstallUiPort(&port); }
  // The earlier port goes back before the members are destroyed, so the global never points at a
  // dead port. `project` stays null in tests that make none, and is released while `world` still
  // exists.
  ~TurnStartTest() override {
    InstallUiPort(previous);
    if (project != nullptr) project->Release();
  }

  // Writes straight into the local empire's own record and returns a reference to it, so a test
  // can read the age after a turn start.
  ONNMessage& Slot(int index, LONG kind, LONG age, LONG planet) {
    ONNMessage& record = *world.local->Messages().GetMessageSlot(index);
    record.m_Kind = kind;
    record.m_InUse = 1;
    record.m_Age = age;
    record.m_Planet = planet;
    record.m_Object = 7;
    return record;
  }
  // The entries of one turn start.
  std::vector<TurnNewsEntry> Start() {
    // `calls` grows over the whole test, so the last list is the one this start produced. This
    // needs a call even when nothing is shown; otherwise `back()` would repeat the previous
    // start's entries.
    port.ProcessTurnMessages();
    return display.calls.empty() ? std::vector<TurnNewsEntry>() : display.calls.back();
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  TurnDisplay display;
  ScreensUiPort port;
  UiPort* previous = nullptr;
  IPlanetImprovement* project = nullptr;
};

TEST_F(TurnStartTest, EachKindShowsWhileYoungEnoughWithItsIcon) {
  classColony* idle = world.AddColony(2, 2, 0, 1000);
  classColony* building = world.AddColony(4, 4, 0, 1000);
  project = world.Make("Lab");
  world.AttachSurface(building)->Enqueue(project, {1, 1});
  // Without a named project this colony would count as idle, and the busy case below would prove
  // nothing.
  ASSERT_FALSE(building->GetSocialProjectName().empty());
  const LONG idlePlanet = idle->GetPlanet()->GetIndex();
  const LONG busyPlanet = building->GetPlanet()->GetIndex();
  const LONG bare = world.World().AddPlanet(6, 6, -1)->GetIndex();

  struct Case {
    const char* what;
    LONG kind, age, planet;
    bool shown;
    TurnIcon icon;
    bool idle;
    LONG ageAfter;
  };
  // Kinds 18, 20 and 22 go from age 0 to 1 when shown; kind 18 still shows at 1 without ageing
  // further, and is dropped at 2. Kinds 2 and 38 are already dropped at age 1. A bad planet index
  // drops kind 1, while kind 2 still shows, only without its icon.
  const Case cases[] = {
      {"idle colony", 1, 0, idlePlanet, true, TurnIcon::kPlanet, true, 0},
      {"colony with a project", 1, 0, busyPlanet, true, TurnIcon::kNone, false, 0},
      {"planet without colony", 1, 0, bare, false, TurnIcon::kNone, false, 0},
      {"planet index 6000", 1, 0, 6000, false, TurnIcon::kNone, false, 0},
      {"planet index -1", 1, 0, -1, false, TurnIcon::kNone, false, 0},
      {"ship built", 2, 0, busyPlanet, true, TurnIcon::kShipBuilt, false, 0},
      {"ship built at age 1", 2, 1, busyPlanet, false, TurnIcon::kNone, false, 1},
      {"ship built at planet 6000", 2, 0, 6000, true, TurnIcon::kNone, false, 0},
      {"plain news", 4, 0, -1, true, TurnIcon::kNone, false, 0},
      {"plain news at age 1", 38, 1, -1, false, TurnIcon::kNone, false, 1},
      {"kind never shown", 5, 0, -1, false, TurnIcon::kNone, false, 0},
      {"declare war", 18, 0, -1, true, TurnIcon::kDeclareWar, false, 1},
      {"declare war at age 1", 18, 1, -1, true, TurnIcon::kDeclareWar, false, 1},
      {"declare war at age 2", 18, 2, -1, false, TurnIcon::kNone, false, 2},
      {"surrender", 20, 0, -1, true, TurnIcon::kSurrender, false, 1},
      {"agent detected", 22, 0, idlePlanet, true, TurnIcon::kAgentDetected, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frees the slots so that slot 3 is the single one in use and the expected size is exactly 0
    // or 1.
    for (int i = 0; i < classCivilization::NUM_MESSAGE_SLOTS; ++i)
      world.local->Messages().GetMessageSlot(i)->m_InUse = 0;
    ONNMessage& record = Slot(3, c.kind, c.age, c.planet);
    const std::vector<TurnNewsEntry> shown = Start();
    // Must be an ASSERT: the checks below index `shown[0]`.
    ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(record.m_Age, c.ageAfter);
    if (!c.shown) continue;
    EXPECT_EQ(shown[0].slot, 3);
    EXPECT_EQ(shown[0].icon, c.icon);
    EXPECT_EQ(shown[0].idlePlanet, c.idle);
    // An index outside the planet table reaches the entry as -1, so 6000 becomes -1 while valid
    // indices and -1 pass unchanged.
    EXPECT_EQ(shown[0].planet, c.planet == 6000 ? -1 : c.planet);
    if (c.kind == 22) {
      EXPECT_EQ(shown[0].iconValue, idlePlanet);
    }
  }
}

// The first start ages slot 0 from 0 to 1, which is still young enough for the second. Slot 1 is
// not aged by a start at all, so it shows again. Slot 2 is not in use; counting it would give 3.
TEST_F(TurnStartTest, TwoStartsWithoutTurnWorkShowYoungNewsTwiceAndRetiredNewsNever) {
  world.AddColony(2, 2, 0, 1000);
  Slot(0, 18, 0, -1);
  Slot(1, 2, 0, 0);
  ONNMessage& unused = Slot(2, 4, 0, -1);
  unused.m_InUse = 0;
  EXPECT_EQ(Start().size(), 2u);
  EXPECT_EQ(Start().size(), 2u);
  EXPECT_EQ(world.local->Messages().GetMessageSlot(0)->m_Age, 1);
  EXPECT_EQ(world.local->Messages().GetMessageSlot(1)->m_Age, 0);
}

TEST_F(TurnStartTest, TheYearlyReportComesOnItsTurnsAndLeavesTheRuleStream) {
  struct Case {
    LONG turn;
    bool reportOn;
    bool shown;
  };
  const Case cases[] = {{24, true, true}, {0, true, false}, {18, true, false}, {24, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    world.Galaxy().Calendar().SetTurnNumber(c.turn);
    display.reports.clear();
    // A fixed seed gives a known state; a random draw left unrestored by the report would make the
    // two states differ.
    crt_srand(11);
    const unsigned int before = crt_get_state();
    // Called directly because the port's call takes no report switch; the dialog still arrives
    // through the installed port.
    UIProcessTurnMessages(world.Galaxy(), c.reportOn);
    EXPECT_EQ(display.reports.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(crt_get_state(), before);
  }
}

TEST_F(TurnStartTest, WithoutALocalEmpireNothingIsShownOrChanged) {
  ONNMessage& record = Slot(0, 18, 0, -1);
  const ULONG local = g_ulLocalPlayerID;
  // No empire in this world has identifier 9. The real identifier returns before the remaining
  // checks, and EXPECT rather than ASSERT in between makes sure that line is reached.
  g_ulLocalPlayerID = 9;
  // Turn 24 with the switch on would otherwise bring a report, and the kind 18 record would age to
  // 1, so both checks below depend on the missing empire.
  world.Galaxy().Calendar().SetTurnNumber(24);
  EXPECT_TRUE(UIProcessTurnMessages(world.Galaxy(), true).empty());
  g_ulLocalPlayerID = local;
  EXPECT_TRUE(display.reports.empty());
  EXPECT_EQ(record.m_Age, 0);
}

}  // namespace
