// The lease and maintenance page: leases largest first with their total,
// a zero lease left out, a lease's registered picture, the pay-off cost
// and its refusal, the ships that cost upkeep (fleets and freighters on a
// route never; a fill again shows what a list made anew shows), and
// Decommission asking for the selected ships that are not about to attack,
// whose yes scraps them and fills the list again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/empire_records.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"
#include "tests/ui/screens/empire/domestic_fixture.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/empire/domestic_lease_wnd.h"
#include "ui/screens/game/prompts.h"

namespace leasepagetest {

class LeasePort : public qvtest::RecordingUiPort {
 public:
  LONG Prompt(PromptRequest request) override {
    requests.push_back(request);
    return RecordingUiPort::Prompt(std::move(request));
  }
  void ShowLeasePayoffTooHigh() override { ++refusals; }
  std::vector<PromptRequest> requests;
  int refusals = 0;
};

class LeasePageTest : public qvtest::DomesticScreenTest {
 protected:
  void SetUp() override {
    DomesticScreenTest::SetUp();
    design = world.AbilityDesign("Cutter", "None");
  }
  classLease* Lease(LONG payment, LONG weeks, const char* name = "Gfx\\Leases\\Orbital_Dock.png") {
    auto* lease = new classLease();
    lease->m_PerTurnPayment = payment;
    lease->m_Turns = weeks;
    lease->m_Price = 0;
    lease->m_Name = name;
    local->Leases().RegisterLease(lease);
    return lease;
  }
  classStarShip* Ship(const char* name, LONG upkeep, LONG col) {
    classStarShip* ship = world.Ship(design, col, 4, local->m_PlayerID, name);
    ship->m_lUpkeep = upkeep;
    ship->m_lPaysUpkeep = 1;
    return ship;
  }
  void OpenLeases() {
    Open();
    Press(screen, "Domestic_Lease_Tab");
  }
  static std::vector<LONG> Payments(const CustomListBox* list) {
    std::vector<LONG> out;
    for (const CCustomListBoxEntry* row : list->rows)
      if (const auto* lease = dynamic_cast<const CDomesticLeaseEntry*>(row)) out.push_back(lease->GetPayment());
    return out;
  }
  static std::vector<std::string> ShipNames(const CustomListBox* list) {
    std::vector<std::string> out;
    for (const CCustomListBoxEntry* row : list->rows)
      out.emplace_back(row->GetFieldText(row->GetFieldId("Lease_Maintence_Title")));
    return out;
  }

  LeasePort port;
  qvtest::UiPortScope portScope{&port};
  classShipTypes* design = nullptr;
};

TEST_F(LeasePageTest, LeasesLargestFirstWithTheirTotalAndTheFirstSelected) {
  Lease(30, 4);
  Lease(0, 9);
  Lease(50, 2);
  Lease(10, 8);
  OpenLeases();
  CustomListBox* list = g_pDomesticLeaseAndMaintWnd->LeaseList();
  EXPECT_EQ(Payments(list), (std::vector<LONG>{50, 30, 10})) << "the 0 lease is neither listed nor counted";
  EXPECT_EQ(g_pDomesticLeaseAndMaintWnd->LeaseTotal(), 90);
  EXPECT_EQ(TextOf(g_pDomesticLeaseAndMaintWnd, "Lease_Lease_Value"), "90 bc per week in all");
  ASSERT_NE(list->GetSelectedEntry(), nullptr);
  EXPECT_EQ(dynamic_cast<const CDomesticLeaseEntry*>(list->GetSelectedEntry())->GetPayment(), 50);
  EXPECT_FALSE(Disabled(g_pDomesticLeaseAndMaintWnd, "Lease_Lease_Pay_Button"));
}

// A ship bought on a lease is named after its thumbnail, which exists only
// in the named-texture cache, never as a file: the row shows that texture.
TEST_F(LeasePageTest, ALeaseRowShowsThePictureRegisteredUnderItsName) {
  IDirect3DTexture9* thumbnail = nullptr;
  ASSERT_EQ(
      harness.device()->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &thumbnail, nullptr),
      S_OK);
  AddNamedTexture("Gfx/Thumbnails/Lease_Cutter.png", thumbnail);
  Lease(40, 5, "Gfx/Thumbnails/Lease_Cutter.png");
  OpenLeases();
  CustomListBox* list = g_pDomesticLeaseAndMaintWnd->LeaseList();
  ASSERT_EQ(list->rows.size(), 1u);
  const MWin* icon = list->rows[0]->GetFieldWindow(list->rows[0]->GetFieldId("Lease_Entry_Icon"));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->texturePainter, nullptr);
  EXPECT_EQ(icon->texturePainter->StateTextures(1), (std::vector<IDirect3DTexture9*>{thumbnail}));
  RemoveNamedTexture("Gfx/Thumbnails/Lease_Cutter.png");
  thumbnail->Release();
}

TEST_F(LeasePageTest, PayingOffCostsPaymentTimesWeeksAndIsRefusedWhenTheTreasuryFallsShort) {
  Lease(20, 6);
  OpenLeases();
  const CCustomListBoxEntry* row = g_pDomesticLeaseAndMaintWnd->LeaseList()->rows.front();
  EXPECT_STREQ(row->GetFieldText(row->GetFieldId("Lease_Entry_Payoff_Title")), "Pay-off: 120 bc");

  local->Treasury().AddTreasury(119 - local->Treasury().GetTreasury());
  const ULONGLONG before = Hash();
  Press(g_pDomesticLeaseAndMaintWnd, "Lease_Lease_Pay_Button");
  EXPECT_EQ(port.refusals, 1);
  EXPECT_EQ(Hash(), before) << "a refused pay-off changes nothing";
  EXPECT_EQ(local->Leases().GetLeases().Count(), 1);

  local->Treasury().AddTreasury(1);
  Press(g_pDomesticLeaseAndMaintWnd, "Lease_Lease_Pay_Button");
  EXPECT_EQ(local->Treasury().GetTreasury(), 0);
  EXPECT_EQ(local->Leases().GetLeases().Count(), 0);
  EXPECT_TRUE(g_pDomesticLeaseAndMaintWnd->LeaseList()->rows.empty());
  EXPECT_TRUE(Disabled(g_pDomesticLeaseAndMaintWnd, "Lease_Lease_Pay_Button")) << "an empty list, no selection";
}

TEST_F(LeasePageTest, TheSelectedLeaseThatEndedMeanwhileIsNotPaid) {
  classLease* lease = Lease(20, 6);
  local->Treasury().AddTreasury(1000);
  OpenLeases();
  // The lease ends between two frames; another of other terms takes its place.
  local->Leases().PayOffLease(lease);
  Lease(25, 3);
  const LONG treasury = local->Treasury().GetTreasury();
  Press(g_pDomesticLeaseAndMaintWnd, "Lease_Lease_Pay_Button");
  EXPECT_EQ(local->Treasury().GetTreasury(), treasury);
  EXPECT_EQ(local->Leases().GetLeases().Count(), 1);
}

TEST_F(LeasePageTest, ShipsThatCostUpkeepLargestFirstAndNeverFleetsOrFreeOnes) {
  classStarShip* small = Ship("Small", 2, 3);
  classStarShip* large = Ship("Large", 9, 5);
  Ship("Free", 0, 7);
  classStarShip* exempt = Ship("Exempt", 4, 9);
  exempt->m_lPaysUpkeep = 0;
  world.Fleet(11, 4, local->m_PlayerID, 1, {small});
  OpenLeases();
  CustomListBox* list = g_pDomesticLeaseAndMaintWnd->MaintenanceList();
  EXPECT_EQ(ShipNames(list), (std::vector<std::string>{"Large", "Small"}));
  EXPECT_EQ(g_pDomesticLeaseAndMaintWnd->UpkeepTotal(), 11);
  EXPECT_EQ(g_pDomesticLeaseAndMaintWnd->UpkeepTotal(), local->Treasury().CalcShipMaintenance())
      << "the list counts what the empire pays";
  (void)large;
}

// What a maintenance list shows, row by row in list order: the ship, its
// texts, its picture and whether the row is selected; then the total.
std::vector<std::string> ShownShips(const CDomesticLeaseAndMaintWnd& page) {
  std::vector<std::string> shown;
  for (const CCustomListBoxEntry* row : page.MaintenanceList()->rows) {
    std::string line = std::to_string(row->key) + "|" +
                       row->GetFieldText(row->GetFieldId("Lease_Maintence_Title")) + "|" +
                       row->GetFieldText(row->GetFieldId("Lease_Maintence_Cost_Title"));
    const MWin* icon = row->GetFieldWindow(row->GetFieldId("Lease_Maintence_Icon"));
    if (icon != nullptr && icon->texturePainter != nullptr)
      for (IDirect3DTexture9* texture : icon->texturePainter->StateTextures(1))
        line += "|" + std::to_string(reinterpret_cast<std::uintptr_t>(texture));
    line += row->selected != 0 ? "|selected" : "";
    shown.push_back(line);
  }
  shown.push_back(page.GetFieldText(page.GetFieldId("Lease_Maintence_Value")));
  return shown;
}

// Each change alone, the maintenance list filled again shows what a list
// made anew shows (ties in the ships' order, the first row selected), and
// keeps the rows of the ships still listed.
TEST_F(LeasePageTest, AMaintenanceFillAgainShowsWhatAListMadeAnewShows) {
  classStarShip* arrow = Ship("Arrow", 5, 3);
  classStarShip* bolt = Ship("Bolt", 4, 5);
  classStarShip* comet = Ship("Comet", 4, 7);
  OpenLeases();
  CDomesticLeaseAndMaintWnd* page = g_pDomesticLeaseAndMaintWnd;
  CustomListBox* list = page->MaintenanceList();
  auto rowOf = [list](classStarShip* ship) {
    return list->FindEntryByKey(static_cast<DWORD>(ship->GetIndex()));
  };
  CCustomListBoxEntry* kept[] = {rowOf(arrow), rowOf(bolt)};
  auto madeAnew = [this] {
    auto* anew = new CDomesticLeaseAndMaintWnd(harness.root());
    anew->Create();
    anew->FillMaintenanceList();
    std::vector<std::string> shown = ShownShips(*anew);
    MWin::DeleteWhenIdle(anew);  // with its rows
    return shown;
  };
  classStarShip* dart = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"an upkeep: a new order", [&] { bolt->m_lUpkeep = 9; }},
      {"a tie", [&] { comet->m_lUpkeep = 9; }},
      {"a name", [&] { arrow->SetName("Archer"); }},
      {"a ship that no longer pays", [&] { comet->m_lPaysUpkeep = 0; }},
      {"a ship added", [&] { dart = Ship("Dart", 7, 9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list->ClearSelection();
    list->SelectEntry(list->rows.back(), false);
    c.change();
    page->FillMaintenanceList();
    EXPECT_EQ(ShownShips(*page), madeAnew());
  }
  EXPECT_EQ(rowOf(arrow), kept[0]);
  EXPECT_EQ(rowOf(bolt), kept[1]);
  EXPECT_EQ(rowOf(comet), nullptr);
  EXPECT_NE(rowOf(dart), nullptr);
}

TEST_F(LeasePageTest, DecommissionAsksForTheSelectedShipsNotAboutToAttackAndYesScrapsThem) {
  classStarShip* a = Ship("Arrow", 5, 3);
  classStarShip* b = Ship("Bolt", 4, 5);
  classStarShip* c = Ship("Comet", 3, 7);
  c->SetAboutToAttack(true);
  OpenLeases();
  CustomListBox* list = g_pDomesticLeaseAndMaintWnd->MaintenanceList();
  list->ClearSelection();
  for (CCustomListBoxEntry* row : list->rows) list->SelectEntry(row, false);
  Press(g_pDomesticLeaseAndMaintWnd, "Lease_Maintence_Decomission_Button");
  ASSERT_EQ(port.requests.size(), 1u);
  EXPECT_EQ(port.requests[0].ships, (std::vector<LONG>{a->GetIndex(), b->GetIndex()}));

  // Only the attacking ship selected: nothing is asked.
  list->ClearSelection();
  for (CCustomListBoxEntry* row : list->rows)
    if (std::string(row->GetFieldText(row->GetFieldId("Lease_Maintence_Title"))) == "Comet")
      list->SelectEntry(row, false);
  Press(g_pDomesticLeaseAndMaintWnd, "Lease_Maintence_Decomission_Button");
  EXPECT_EQ(port.requests.size(), 1u);

  // The player's yes scraps both and the shown list is filled again.
  CDecommissionShip yes;
  for (const LONG id : port.requests[0].ships)
    yes.vecShips.push_back(PromptObject::Of(world.Galaxy().Objects().FindShipById(id)));
  yes.OnResult(nullptr, 1);
  EXPECT_EQ(ShipNames(list), (std::vector<std::string>{"Comet"}));
}

}  // namespace leasepagetest
