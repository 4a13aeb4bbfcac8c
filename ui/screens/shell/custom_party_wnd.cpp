/*
 * Lets the player choose a political party for g_pCustomRaceCiv from a list built once out of the
 * galaxy's registries. A pick travels from OnMessage to ShowParty, which fills the detail fields
 * and ends in CommitToRace. That last step writes to the race just when m_modified is set, so
 * ShowParty also serves Init and UpdateFields for plain display. The list's selection, not the id
 * being shown, is what gets stored, so the two have to agree before a commit.
 */
#include "ui/screens/shell/custom_party_wnd.h"

#include <string>

#include "control_ids/CustomPoliticalWnd.h"
#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_registries.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/shell/custom_race_pages.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "platform/safeguards.h"

CSetupPoliticalPartyWnd* g_pSetupPoliticalPartyWnd = nullptr;

namespace {

constexpr const char* kPartyTable = "SetupPoliticalPartyWnd";

}  // namespace

CSetupPoliticalPartyWnd::CSetupPoliticalPartyWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("SetupPoliticalPartyWnd");
  registration.Register(this, g_pSetupPoliticalPartyWnd);
}

CSetupPoliticalPartyWnd::~CSetupPoliticalPartyWnd() = default;

WORD CSetupPoliticalPartyWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CSetupPoliticalPartyWnd::Create() {
  if (!CreateOnce(m_created)) return;
  Init();
}

void CSetupPoliticalPartyWnd::Init() {
  LoadScreenPackage(*this, "screens\\CustomPoliticalWnd.dxpack");
  const D3DCOLOR colour = GetDefaultInterfaceColor(nullptr, nullptr, nullptr);
  SetColourARGB(colour);
  FitReportToBack(*this, Field(ids::CustomPoliticalWnd::CustomPolitical_Tab_Back));
  SetFieldText(Field(ids::CustomPoliticalWnd::CustomPolitical_Tab_Title),
               ReportText(kPartyTable, "ScreenTitle"));
  SetFieldText(Field(ids::CustomPoliticalWnd::CustomPolitical_Abilities_Title),
               ReportText(kPartyTable, "RaceAbilities"));
  auto* list = FieldAs<ListBox>(Field(ids::CustomPoliticalWnd::CustomPolitical_Avalible_Listbox));
  if (list != nullptr) {
    // One click picks a party.
    list->flags |= LBF_CLICK_SELECTS | LBF_KEEP_SELECTION;
    list->SetColourARGB(colour);
    // The party id becomes the item's identifier. SelectParty searches by it and CommitToRace
    // stores it in the race, so it can't be swapped for a list position, which sorting would
    // change anyway.
    if (g_pGalaxy != nullptr)
      for (const classPoliticalPartyType* party = g_pGalaxy->Registries().GetFirstPoliticalParty();
           party != nullptr; party = static_cast<const classPoliticalPartyType*>(party->GetNext()))
        list->AddItem(party->m_DisplayName, static_cast<DWORD>(party->m_ID), LBI_SORTED, 0, 0);
    // This is the fallback selection: it stands when there is no working race or when the race's
    // party isn't in the list.
    list->SelectFirstEnabledItem();
  }
  if (const classCivilization* race = g_pCustomRaceCiv) {
    SelectParty(race->Elections().m_PoliticalParty);
    ShowParty(race->Elections().m_PoliticalParty);
  }
}

void CSetupPoliticalPartyWnd::SelectParty(LONG id) {
  auto* list = FieldAs<ListBox>(Field(ids::CustomPoliticalWnd::CustomPolitical_Avalible_Listbox));
  // The lookup has to come before ClearSelection; otherwise an unknown id would leave the list
  // with nothing selected.
  if (list == nullptr || list->FindItemById(static_cast<DWORD>(id)) == nullptr) return;
  list->ClearSelection();
  list->SelectById(static_cast<DWORD>(id), false);
}

void CSetupPoliticalPartyWnd::ShowParty(LONG id) {
  const classPoliticalPartyType* party =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindPoliticalPartyById(id) : nullptr;
  // An id without a party returns ahead of the commit, so the race keeps its party and m_modified
  // stays as it was.
  if (party == nullptr) return;
  SetFieldText(Field(ids::CustomPoliticalWnd::CustomPolitical_Name_Title), party->m_DisplayName);
  SetFieldFormattedText(Field(ids::CustomPoliticalWnd::CustomPolitical_Discription_FText),
                        party->m_Description);
  SetPictureFrame(Field(ids::CustomPoliticalWnd::CustomPolitical_Logo_PictureFrame), party->m_Model);
  std::string bonuses;
  g_pGalaxy->Descriptions().GetPartyAbilitiesText(bonuses, party);
  SetFieldFormattedText(Field(ids::CustomPoliticalWnd::CustomPolitical_Bonus_Values), bonuses.c_str());
  CommitToRace();
}

void CSetupPoliticalPartyWnd::CommitToRace() {
  classCivilization* race = g_pCustomRaceCiv;
  // Without this test, merely displaying the page would overwrite the race's party with the list's
  // selection, which may be just the fallback item.
  if (!m_modified || race == nullptr) return;
  const auto* list = FieldAs<const ListBox>(Field(ids::CustomPoliticalWnd::CustomPolitical_Avalible_Listbox));
  const ListBoxItem* item = list != nullptr ? list->GetSelectedItem() : nullptr;
  race->Elections().m_PoliticalParty = item != nullptr ? static_cast<LONG>(item->identifier) : 0;
  m_modified = false;
}

void CSetupPoliticalPartyWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  const classCivilization* race = g_pCustomRaceCiv;
  if (!m_created || race == nullptr) return;
  // Selection goes first because ShowParty can commit: with a pick still pending, it would store
  // whichever item is selected at that moment.
  SelectParty(race->Elections().m_PoliticalParty);
  ShowParty(race->Elections().m_PoliticalParty);
  SetFieldFormattedText(Field(ids::CustomPoliticalWnd::CustomPolitical_Abilities_FText),
                        DescribeRaceAbilities(*race, "\n").c_str());
}

LONG CSetupPoliticalPartyWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_LIST_CHOOSE: {
      // The flag must be set before ShowParty, or CommitToRace returns without storing. Choosing
      // the item with identifier 5 shows party 5 and then writes 5 to the race.
      m_modified = true;
      const auto* list =
          FieldAs<const ListBox>(Field(ids::CustomPoliticalWnd::CustomPolitical_Avalible_Listbox));
      const ListBoxItem* item = list != nullptr ? list->GetSelectedItem() : nullptr;
      ShowParty(item != nullptr ? static_cast<LONG>(item->identifier) : 0);
      return 1;
    }
    case 0x8004:
    case 0x8006:
    case 0x800A:
    case MWIN_MSG_ACTIVATE:
      return 1;
    default:
      return 0;
  }
}
