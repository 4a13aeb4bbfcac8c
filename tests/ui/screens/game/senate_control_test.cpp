// The senate control built from its shipped package over the game model's
// small galaxy: seats in the galaxy's party order cut at the hundredth,
// none for a share of 0, neutral grey for seats nobody holds (also after a
// fuller senate tinted them), the ruling party's seat; a look that
// changes no state; and the senate list's row.
#include "ui/screens/game/senate_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/election.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_definition.h"
#include "ui/framework/texture_painter.h"

namespace {

constexpr D3DCOLOR kRed = 0xFFC00000, kGreen = 0xFF00C000, kBlue = 0xFF0000C0;
constexpr D3DCOLOR kGrey = CSenateControlWnd::kEmptySeatColour;

class SenateControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three parties, ids 0..2, in this order in the galaxy's list.
    const D3DCOLOR colours[] = {kRed, kGreen, kBlue};
    for (LONG id = 0; id < 3; ++id) {
      auto* party = new classPoliticalPartyType();
      std::snprintf(party->m_InternalName, sizeof party->m_InternalName, "Party%ld", static_cast<long>(id));
      party->m_ID = id;
      party->m_ColorRed = static_cast<LONG>((colours[id] >> 16) & 0xFF);
      party->m_ColorGreen = static_cast<LONG>((colours[id] >> 8) & 0xFF);
      party->m_ColorBlue = static_cast<LONG>(colours[id] & 0xFF);
      world.Galaxy().Registries().AppendPoliticalParty(party);
    }
    world.local->Elections().GetElection()->SetPartyCount(3);
    senate = new CSenateControlWnd(harness.root());
  }
  void Seats(LONG a, LONG b, LONG c, LONG ruling) {
    classElection* election = world.local->Elections().GetElection();
    election->SetSeats(0, a);
    election->SetSeats(1, b);
    election->SetSeats(2, c);
    election->SetRulingParty(ruling);
  }
  // The tint a seat's picture shows (its normal state's colour).
  static D3DCOLOR SeatColour(MWin* seat) {
    return seat->texturePainter != nullptr ? seat->texturePainter->StateColour(1) : 0;
  }
  // The seats' colours as runs: {colour, count}...
  std::vector<std::pair<D3DCOLOR, int>> Runs() {
    std::vector<std::pair<D3DCOLOR, int>> runs;
    for (int i = 0; i < CSenateControlWnd::kSeats; ++i) {
      MWin* seat = senate->Seat(i);
      if (seat == nullptr) return {};
      if (runs.empty() || runs.back().first != SeatColour(seat))
        runs.emplace_back(SeatColour(seat), 1);
      else
        ++runs.back().second;
    }
    return runs;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CSenateControlWnd* senate = nullptr;
};

TEST_F(SenateControlTest, SeatsGoToThePartiesInOrderUpToTheHundredth) {
  using SeatRuns = std::vector<std::pair<D3DCOLOR, int>>;
  const struct {
    const char* what;
    LONG a, b, c, ruling;
    SeatRuns runs;
    D3DCOLOR leading;
  } cases[] = {
      {"shares of exactly 100", 50, 30, 20, 0, {{kRed, 50}, {kGreen, 30}, {kBlue, 20}}, kRed},
      {"over 100: the last party gets the rest, later ones none",
       70,
       50,
       10,
       1,
       {{kRed, 70}, {kGreen, 30}},
       kGreen},
      {"a share of 0 takes no seat", 60, 0, 40, 2, {{kRed, 60}, {kBlue, 40}}, kBlue},
      {"under 100: the rest grey, not the fuller senate's colours",
       20,
       10,
       5,
       0,
       {{kRed, 20}, {kGreen, 10}, {kBlue, 5}, {kGrey, 65}},
       kRed},
      {"no seats at all", 0, 0, 0, 0, {{kGrey, 100}}, kRed},
  };
  for (const auto& c : cases) {
    Seats(c.a, c.b, c.c, c.ruling);
    senate->UpdateFields();
    ASSERT_NE(senate->LeadingSeat(), nullptr) << "the package did not load";
    EXPECT_EQ(Runs(), c.runs) << c.what;
    EXPECT_EQ(SeatColour(senate->LeadingSeat()), c.leading) << c.what;
  }
}

TEST_F(SenateControlTest, ALookChangesNoState) {
  Seats(40, 40, 20, 1);
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  senate->Show();
  senate->UpdateFields();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

TEST_F(SenateControlTest, AListRowShowsItsPartyAndKeepsTheNameWhenGivenNone) {
  std::vector<EFDXObjectDef> rowTemplate;
  auto* row = new CSenateListEntry(harness.root(), &rowTemplate);
  const auto text = [row](const char* objId) {
    MWin* control = row->GetFieldWindow(row->GetFieldId(objId));
    const char* shown = control != nullptr ? control->GetText() : nullptr;
    return std::string(shown != nullptr ? shown : "");
  };
  row->SetData("Technocrats", 45, "");
  EXPECT_EQ(text("SenateListEntry_PartyName_Title"), "Technocrats");
  EXPECT_EQ(text("SenateListEntry_PartyPercent_Value"), "45%");
  row->SetData(nullptr, 7, "");
  EXPECT_EQ(text("SenateListEntry_PartyName_Title"), "Technocrats");
  EXPECT_EQ(text("SenateListEntry_PartyPercent_Value"), "7%");
  EXPECT_GT(row->GetRect().bottom - row->GetRect().top, 0) << "the row takes its background's size";
  // A window does not delete its children: the row's controls go with it.
  row->DeleteChildren();
  delete row;
}

}  // namespace
