// The trade window over the game model's small galaxy, on the recording
// device, driven by input replay: opened through the UI port's one door,
// money put into the offer through the amount popup, the declare-war and
// peace items, removing rows, the partner buttons, the rows' texts, that
// negotiating changes nothing in the game, the answers to the partner's
// proposals, a deal carried out, and the items' descriptions.
#include "ui/screens/diplomacy/trade_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "tests/ui/screens/diplomacy/trade_window_fixture.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/popup_manager.h"

namespace tradewndtest {

class TradeWndTest : public qvtest::TradeWindowTest {
 protected:
  void Open(LONG slot, LONG mode) {
    GetUiPort().OpenDiplomacy(slot, mode);
    g_pPopupManager->Update();
  }
  std::string At(const RECT& r, int dy = -1) {
    const int y = dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy;
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string(y);
  }
  void Click(const std::string& at) {
    ASSERT_TRUE(harness.RunText("WM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\n"));
  }
  void Press(const char* objId, classEditFieldWin* in = nullptr) {
    classEditFieldWin* owner = in != nullptr ? in : window;
    ASSERT_TRUE(harness.ClickMiddle(owner->GetFieldWindow(owner->GetFieldId(objId)))) << objId;
  }
  // Clicks the line of the item in an available list.
  void ClickItem(int side, TradeItemKind kind, LONG id) {
    ListBox* list = window->AvailableList(side, kind);
    ASSERT_NE(list, nullptr);
    int line = 0;
    for (ListBoxItem* item = list->FirstItem(); item != nullptr && item->identifier != static_cast<DWORD>(id);
         item = item->next)
      ++line;
    ASSERT_LT(line, ListCount(list)) << "item " << id;
    Click(At(list->GetScreenRect(), list->textOffsetY + list->lineHeight * line + list->lineHeight / 2));
  }
  // Clicks the first row of an offer.
  void ClickRow(int side) {
    CustomListBox* offer = window->Offer(side);
    ASSERT_FALSE(offer->rows.empty());
    ASSERT_TRUE(harness.ClickMiddle(offer->rows.front()));
  }
  static int ListCount(const ListBox* list) {
    int n = 0;
    for (ListBoxItem* item = list != nullptr ? list->FirstItem() : nullptr; item != nullptr;
         item = item->next)
      ++n;
    return n;
  }
  std::vector<LONG> Ids(int side, TradeItemKind kind) {
    std::vector<LONG> ids;
    for (ListBoxItem* item = window->AvailableList(side, kind)->FirstItem(); item != nullptr;
         item = item->next)
      ids.push_back(static_cast<LONG>(item->identifier));
    return ids;
  }
  std::vector<std::string> Rows(int side) {
    std::vector<std::string> texts;
    for (CCustomListBoxEntry* row : window->Offer(side)->rows)
      texts.push_back(static_cast<CTradeItemWnd*>(row)->Text());
    return texts;
  }
  // A technology every empire may trade, the empires' tables following the
  // galaxy's.
  classTech* Tech(const char* id) {
    classTech* tech = world.Galaxy().Techs().GetOrCreateTech(id);
    tech->m_Cost = 50;
    tech->m_Category = "Science";
    tech->m_DisplayName = id;
    tech->m_Resolved = 1;
    for (classCivilization* civ : {world.local, world.ai, third}) {
      const std::vector<LONG> known = civ->Research().m_TechPoints;
      civ->Research().ResetResearchForGalaxy();
      std::copy_n(known.begin(), std::min(known.size(), civ->Research().m_TechPoints.size()),
                  civ->Research().m_TechPoints.begin());
    }
    return tech;
  }
  int AvailableTotal() {
    int n = 0;
    for (int side = 0; side < CTradeWnd::kSides; ++side)
      for (int k = TRADE_ITEM_MONEY; k <= TRADE_ITEM_SHIP; ++k)
        n += ListCount(window->AvailableList(side, static_cast<TradeItemKind>(k)));
    return n;
  }
};

TEST_F(TradeWndTest, TheOneDoorOpensTheWindowOnlyWithALocalPlayer) {
  Open(kPartner, TRADE_STATE_GREETING);
  ASSERT_FALSE(window->IsHidden());
  EXPECT_EQ(window->Partner(), kPartner);
  EXPECT_EQ(window->State(), TRADE_STATE_GREETING);
  EXPECT_EQ(window->FieldText("Trade_Video_Title"), "Ambassador Vex: Quorl");
  EXPECT_EQ(window->FieldText("Trade_R_Title"), "The Quorl Offer");
  EXPECT_EQ(window->FieldText("Trade_Send_Button"), "Propose");
  // The treasury of 5000 shows as 100 in the money item.
  ASSERT_NE(window->AvailableList(0, TRADE_ITEM_MONEY)->FindItemById(TRADE_MONEY_ID), nullptr);
  EXPECT_STREQ(window->AvailableList(0, TRADE_ITEM_MONEY)->FindItemById(TRADE_MONEY_ID)->Data(), "100 BC");
  window->Close();
  EXPECT_TRUE(window->IsHidden());

  // An AI-only game has nobody to talk to.
  const ULONG local = g_ulLocalPlayerID;
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  Open(kPartner, TRADE_STATE_PEACE_OFFER);
  EXPECT_TRUE(window->IsHidden());
  g_ulLocalPlayerID = local;
}

TEST_F(TradeWndTest, MoneyGoesInThroughTheAmountPopup) {
  world.ai->Treasury().m_Treasury = 100000;
  Open(kPartner, TRADE_STATE_GREETING);
  // The partner wants 1200 influence's worth: the popup opens with the
  // least the partner accepts.
  world.ai->Influence().m_InfluenceTotal = 5000;
  world.local->Treasury().m_Treasury = 3000;
  window->SetInfluenceItem(1200, kPartner);
  ClickItem(0, TRADE_ITEM_MONEY, TRADE_MONEY_ID);
  CTradeAmountPopup* popup = window->AmountPopup();
  ASSERT_FALSE(popup->IsHidden());
  EXPECT_EQ(popup->Maximum(), 3000);
  EXPECT_EQ(popup->Amount(), 2400);
  EXPECT_EQ(window->LineColour(), CTradeWnd::kAcceptColour);
  // Less money than that: the player's line turns to the refusal colour.
  popup->SetAmount(1000, popup->Maximum(), false);
  EXPECT_EQ(window->LineColour(), CTradeWnd::kRejectColour);
  popup->SetAmount(2400, popup->Maximum(), false);
  EXPECT_EQ(window->LineColour(), CTradeWnd::kAcceptColour);
  Press("Trade_Numbers_Done_Button", popup);
  EXPECT_TRUE(popup->IsHidden());
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"2400 BC"}));
  ASSERT_EQ(window->Deal().playerOffer.size(), 1u);
  EXPECT_EQ(window->Deal().playerOffer[0].amount, 2400);
  // A side without money is told so and gets no popup.
  world.ai->Treasury().m_Treasury = 0;
  window->UpdateFields();
  ClickItem(1, TRADE_ITEM_MONEY, TRADE_MONEY_ID);
  EXPECT_TRUE(popup->IsHidden());
}

TEST_F(TradeWndTest, TheDeclarationOfWarIsOfferedAlone) {
  Open(kPartner, TRADE_STATE_GREETING);
  const int before = AvailableTotal();
  ASSERT_GT(before, 0);
  ClickItem(0, TRADE_ITEM_TREATY, TRADE_TREATY_OBJECT + 2);
  EXPECT_EQ(AvailableTotal(), 0);
  ASSERT_EQ(Rows(0).size(), 1u);
  // Taking it back brings every list back.
  ClickRow(0);
  EXPECT_TRUE(window->Offer(0)->rows.empty());
  EXPECT_EQ(AvailableTotal(), before);
}

TEST_F(TradeWndTest, TheTreatiesThatStandAloneComeBackWhenTheTableIsEmpty) {
  Open(kPartner, TRADE_STATE_GREETING);
  const LONG declareWar = TRADE_TREATY_OBJECT + 2;
  ASSERT_NE(window->AvailableList(0, TRADE_ITEM_TREATY)->FindItemById(declareWar), nullptr);
  window->SetInfluenceItem(5, kLocal);
  EXPECT_EQ(window->AvailableList(0, TRADE_ITEM_TREATY)->FindItemById(declareWar), nullptr);
  ClickRow(0);
  EXPECT_TRUE(window->Offer(0)->rows.empty());
  EXPECT_NE(window->AvailableList(0, TRADE_ITEM_TREATY)->FindItemById(declareWar), nullptr);
}

TEST_F(TradeWndTest, PeaceIsOnBothSidesAtOnce) {
  Meet(kLocal, kPartner, classCivilization::RELATION_WAR);
  Open(kPartner, TRADE_STATE_GREETING);
  ClickItem(0, TRADE_ITEM_TREATY, TRADE_TREATY_PEACE);
  EXPECT_EQ(window->Offer(0)->rows.size(), 1u);
  EXPECT_EQ(window->Offer(1)->rows.size(), 1u);
  EXPECT_EQ(window->Offer(0)->rows.front()->key, MakeTreatyKey(TRADE_TREATY_PEACE, kPartner));
  EXPECT_EQ(window->Offer(1)->rows.front()->key, MakeTreatyKey(TRADE_TREATY_PEACE, kLocal));
  for (int side = 0; side < 2; ++side)
    EXPECT_EQ(window->AvailableList(side, TRADE_ITEM_TREATY)->FindItemById(TRADE_TREATY_PEACE), nullptr);
  ClickRow(1);
  EXPECT_TRUE(window->Offer(0)->rows.empty());
  EXPECT_TRUE(window->Offer(1)->rows.empty());
  for (int side = 0; side < 2; ++side)
    EXPECT_NE(window->AvailableList(side, TRADE_ITEM_TREATY)->FindItemById(TRADE_TREATY_PEACE), nullptr);
}

TEST_F(TradeWndTest, TheTreatyPopupNamesTheThirdEmpire) {
  classCivilization* ally = world.Empire(3);
  ally->Banner().m_CivType = CIV_TYPE_MAJOR;
  ally->Banner().m_DisplayName = "Aster";
  Meet(kPartner, 3, classCivilization::RELATION_ALLIED);  // never an attack target
  Open(kPartner, TRADE_STATE_GREETING);
  // The partner attacks: only the empires at levels 2 to 6 with it.
  ClickItem(1, TRADE_ITEM_TREATY, TRADE_TREATY_ATTACK);
  CTradeTreatyPopup* popup = window->TreatyPopup();
  ASSERT_FALSE(popup->IsHidden());
  std::vector<LONG> listed;
  for (ListBoxItem* item = popup->List()->FirstItem(); item != nullptr; item = item->next)
    listed.push_back(static_cast<LONG>(item->identifier));
  EXPECT_EQ(listed, (std::vector<LONG>{kThird}));
  EXPECT_EQ(popup->Chosen(), kThird);
  Press("Trade_List_Button_Cancel", popup);
  EXPECT_TRUE(popup->IsHidden());
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"Declare War On Drakh"}));
  EXPECT_EQ(window->Offer(1)->rows.front()->key, MakeTreatyKey(TRADE_TREATY_ATTACK, kThird));
  // Making peace lists only empires at war with the giver: none here, so
  // Done adds nothing.
  ClickItem(1, TRADE_ITEM_TREATY, TRADE_TREATY_MAKE_PEACE);
  EXPECT_EQ(popup->List()->FirstItem(), nullptr);
  Press("Trade_List_Button_Cancel", popup);
  EXPECT_EQ(Rows(1).size(), 1u);
}

TEST_F(TradeWndTest, ThePartnerButtonsPassOverRecentPartners) {
  classCivilization* fourth = world.Empire(3);
  fourth->Banner().m_CivType = CIV_TYPE_MAJOR;
  Meet(kLocal, 3, 5);
  Open(kPartner, TRADE_STATE_GREETING);
  // A deal with the Drakh two turns ago: they are passed over.
  world.local->Relations().m_LastDiplomacyTurn[kThird] = 198;
  Press("Trade_Race_Next_Button");
  EXPECT_EQ(window->Partner(), 3);
  // On from the last: round to the first, never beyond the empire slots.
  Press("Trade_Race_Next_Button");
  EXPECT_EQ(window->Partner(), kPartner);
  Press("Trade_Race_Back_Button");
  EXPECT_EQ(window->Partner(), 3);
  // Nine turns later they may be talked to again.
  world.local->Relations().m_LastDiplomacyTurn[kThird] = 191;
  Press("Trade_Race_Back_Button");
  EXPECT_EQ(window->Partner(), kThird);
}

TEST_F(TradeWndTest, RowsReadTheirAmountAndNegotiatingChangesNothing) {
  Open(kPartner, TRADE_STATE_GREETING);
  // The first number of a money row's text is its amount.
  struct Case {
    const char* text;
    LONG amount;
  };
  const Case cases[] = {{"250 BC and 30 more", 250}, {"no digits at all", 1}, {"Credits: -40", -40}};
  for (const Case& c : cases) {
    auto* row = new CTradeItemWnd(window->Offer(0), TRADE_ITEM_MONEY, nullptr);
    row->SetItemText(c.text);
    EXPECT_EQ(row->Amount(), c.amount) << c.text;
    MWin::DeleteWhenIdle(row);  // with its controls
  }
  // Putting items in and clearing the table: the deal is only proposed,
  // never carried out.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  ClickItem(0, TRADE_ITEM_TREATY, TRADE_TREATY_SURRENDER);
  window->UpdateOffer();
  Press("Trade_Leave_Button");
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

TEST_F(TradeWndTest, ATributeRefusedByCloseKeepsTheWindowOpen) {
  Open(kPartner, TRADE_STATE_TRIBUTE);
  ASSERT_FALSE(window->IsHidden());
  // Close refuses the demand: the partner remembers it and the talk goes on.
  Press("Trade_Button_Close");
  EXPECT_FALSE(window->IsHidden());
  EXPECT_FALSE(window->Locked());
  EXPECT_EQ(window->State(), TRADE_STATE_NEGOTIATION);
  EXPECT_EQ(window->PlayerAnswer(), 2);
  EXPECT_EQ(world.ai->AI().m_TradeGoodwill[kLocal], -1);
  EXPECT_EQ(window->FieldText("Trade_Send_Button"), "Propose");
  Press("Trade_Button_Close");
  EXPECT_TRUE(window->IsHidden());
}

TEST_F(TradeWndTest, AnAcceptedTechnologySwapIsCarriedOut) {
  // One technology each side lacks (every empire knows the first): the
  // partner's swap can only be these.
  Tech("Base Lore");
  classTech* theirs = Tech("Gravitic Looms");
  classTech* ours = Tech("Star Charts");
  world.ai->Research().m_TechPoints[static_cast<size_t>(theirs->m_Id)] = -1;
  world.local->Research().m_TechPoints[static_cast<size_t>(ours->m_Id)] = -1;
  Open(kPartner, TRADE_STATE_TECH_SWAP);
  // The partner proposes the swap and holds the offer to it.
  EXPECT_TRUE(window->Locked());
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"Star Charts"}));
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"Gravitic Looms"}));
  EXPECT_EQ(window->FieldText("Trade_Send_Button"), "Accept");
  Press("Trade_Send_Button");
  EXPECT_TRUE(world.local->Research().KnowsTech(theirs->m_Id));
  EXPECT_TRUE(world.ai->Research().KnowsTech(ours->m_Id));
  EXPECT_FALSE(window->IsHidden());
  EXPECT_EQ(window->PlayerAnswer(), 1);
  EXPECT_EQ(window->State(), TRADE_STATE_NEGOTIATION);
  EXPECT_TRUE(window->Offer(0)->rows.empty());
  EXPECT_TRUE(window->Offer(1)->rows.empty());
  // The deal holds the player back from this partner for a while.
  EXPECT_EQ(world.local->Relations().m_LastDiplomacyTurn[kPartner], 200);
}

TEST_F(TradeWndTest, ADealThatDeclaresWarClosesTheWindow) {
  Open(kPartner, TRADE_STATE_GREETING);
  ClickItem(0, TRADE_ITEM_TREATY, TRADE_TREATY_OBJECT + 2);
  EXPECT_EQ(window->State(), TRADE_STATE_DECLARE_WAR);
  // The partner hears the declaration; the deal is carried out at once.
  Press("Trade_Send_Button");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(world.ai->Relations().GetRelation(kLocal), classCivilization::RELATION_WAR);
}

TEST_F(TradeWndTest, ARightClickDescribesTheItem) {
  classTech* tech = Tech("Gravitic Looms");
  world.ai->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = -1;
  Open(kPartner, TRADE_STATE_GREETING);
  struct Case {
    TradeItemKind kind;
    LONG id;
    DWORD key;
    bool offered;
    std::string expected;  // empty: no text
  };
  std::string techText;
  world.Galaxy().Descriptions().GetTechDescription(techText, tech);
  ASSERT_FALSE(techText.empty());
  const std::vector<Case> cases = {
      {TRADE_ITEM_TREATY, TRADE_TREATY_PEACE, 0, false, "A peace treaty ends the war between both empires at once."},
      {TRADE_ITEM_TREATY, 0, MakeTreatyKey(TRADE_TREATY_OBJECT + 2, kLocal), true,
       "The giver surrenders: its worlds and fleets pass to the other empire."},
      {TRADE_ITEM_TREATY, 0, MakeTreatyKey(TRADE_TREATY_OBJECT + 6, kLocal), true, "The sharing of research ends."},
      {TRADE_ITEM_TREATY, TRADE_TREATY_OBJECT, 0, false, ""},
      {TRADE_ITEM_TECH, tech->m_Id, 0, false, techText},
      {TRADE_ITEM_PLANET, 0, 0, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(window->ItemDescription(c.kind, c.id, c.key, c.offered), c.expected) << c.kind << " " << c.id;
  // The right click on the list shows the text in a message box.
  const size_t queued = manager.QueuedCount();
  ListBox* treaties = window->AvailableList(0, TRADE_ITEM_TREATY);
  ASSERT_NE(treaties->FindItemById(TRADE_TREATY_SURRENDER), nullptr);
  int line = 0;
  for (ListBoxItem* item = treaties->FirstItem(); item->identifier != TRADE_TREATY_SURRENDER; item = item->next)
    ++line;
  const RECT r = treaties->GetScreenRect();
  const std::string at = At(r, treaties->textOffsetY + treaties->lineHeight * line + treaties->lineHeight / 2);
  ASSERT_TRUE(harness.RunText("WM_RBUTTONDOWN " + at + "\nWM_RBUTTONUP " + at + "\n"));
  ASSERT_EQ(manager.QueuedCount(), queued + 1);
  EXPECT_EQ(manager.QueuedKinds().back(), 10);
  EXPECT_TRUE(window->Offer(0)->rows.empty()) << "a right click puts nothing into the offer";
}

}  // namespace tradewndtest
