/*
 * Shows the local empire's ready agents, the foreign and own agents in two lists, and the
 * espionage spending with the money and time that follow from it. UpdateFields rebuilds all of it
 * under the game-state lock and ends in UpdateSpendingTexts, which a slider move calls alone so
 * that the lists stay as they are. Buttons and double-clicks lead to Recall or Eliminate, which
 * copy the selected row's reference and ask the planet's surface to remove the agent. If that
 * succeeds, AfterAgentRemoved notifies the planet and refills the page. UpdateFields does nothing
 * until Create has run.
 */
#include "ui/screens/empire/domestic_espionage_wnd.h"

#include <cstring>
#include <string>

#include "control_ids/EspionageManagerWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "ports/interface_color.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/empire/domestic_texts.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/ui_commands_map.h"
#include "platform/safeguards.h"

CDomesticEspionageWnd* g_pDomesticEspionageWnd = nullptr;

namespace domesticespionage {

constexpr const char kTable[] = "DomesticEspionageWnd";
constexpr const char kAgentPicture[] = "Gfx\\AgentIcon.png";

const char* Text(const char* entry) { return domestic::Text(kTable, entry); }

std::string Count(LONG value) {
  std::string out;
  FormatTableText(out, "%ld", "%ld", static_cast<long>(value));
  return out;
}

}  // namespace domesticespionage

CDomesticEspionageWnd::CDomesticEspionageWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("DomesticEspionageWnd");
}

CDomesticEspionageWnd::~CDomesticEspionageWnd() {
  // Clears the global only if it still points here, so destroying this page cannot drop a pointer
  // to another instance.
  if (g_pDomesticEspionageWnd == this) g_pDomesticEspionageWnd = nullptr;
}

void CDomesticEspionageWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\EspionageManagerWnd.dxpack", "Espionage_Page_Back")) return;
  using domesticespionage::Text;
  // Each pair is a control's name in the package and the entry of its text in this page's table.
  const std::pair<const char*, const char*> titles[] = {
      {"Espionage_Agents_Title", "AgentsTitle"},
      {"Espionage_Foreign_Agents_Title", "ForeignAgentsTitle"},
      {"Espionage_Our_Agents_Title", "PlacedAgentsTitle"},
      {"Espionage_Spending_Title", "SpendingTitle"},
      {"Espionage_Spending_Time_Title", "SpendingTimeTitle"},
      {"Espionage_Slider_Title", "SliderTitle"},
      {"Espionage_Recover_Button", "RemoveBtn"},
      {"Espionage_Eliminate_Button", "NullifyBtn"},
  };
  for (const auto& [objId, key] : titles) SetFieldText(Field(objId), Text(key));
  // The ids are kept because OnButton and OnMessage tell the controls apart by comparing against
  // them.
  m_place = Field(ids::EspionageManagerWnd::Espionage_Place_Button);
  m_recall = Field(ids::EspionageManagerWnd::Espionage_Recover_Button);
  m_eliminate = Field(ids::EspionageManagerWnd::Espionage_Eliminate_Button);
  m_slider = Field(ids::EspionageManagerWnd::Espionage_Slider_Back);
  m_foreignList = FieldAs<CustomListBox>(Field(ids::EspionageManagerWnd::Espionage_Foreign_Agents_List));
  m_ownList = FieldAs<CustomListBox>(Field(ids::EspionageManagerWnd::Espionage_Our_Agents_List));
  for (CustomListBox* list : {m_foreignList, m_ownList})
    if (list != nullptr) list->listFlags |= CLF_RESELECT;
  if (auto* icon = FieldAs<PictoGraph>(Field(ids::EspionageManagerWnd::Espionage_Agents_Pictorgraph))) {
    icon->SetName("Agent_Pictograph");
    // Falls back to the plain path when the search finds no file, so the image name is never null.
    const char* found = ResourceManagerFindFile(domesticespionage::kAgentPicture);
    icon->SetImageName(found != nullptr ? found : domesticespionage::kAgentPicture);
    icon->SetLevelCount(kIconLevels);
  }
  // The progress bar and the slider start at 0; UpdateSpendingTexts gives them the empire's
  // values.
  SetFieldValue(Field(ids::EspionageManagerWnd::Espionage_Race_Agents_Status), 0, 100);
  if (auto* slider = FieldAs<Slider>(m_slider)) slider->SetPosition(0);
}

void CDomesticEspionageWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Orders rows by planet name. A row of another type compares as equal to everything, so it is
// never put first on the strength of a name it lacks.
int CDomesticEspionageWnd::CompareAgentRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
  const auto* left = dynamic_cast<const CDomesticAgentRow*>(a);
  const auto* right = dynamic_cast<const CDomesticAgentRow*>(b);
  if (left == nullptr || right == nullptr) return 0;
  // Byte order: upper-case names come before lower-case ones.
  return std::strcmp(left->planetName.c_str(), right->planetName.c_str());
}

// Empties the list and makes one new row for each agent, so row pointers and the selection from
// before the call must not be used after it. The agents are borrowed and read here, which needs
// the game-state lock the caller holds.
void CDomesticEspionageWnd::FillList(CustomListBox* list, const std::vector<classSpyAgent*>& agents) {
  if (list == nullptr) return;
  list->ClearEntries();
  DWORD index = 0;
  for (classSpyAgent* agent : agents) {
    auto* row = new CDomesticAgentRow(list, &m_rowCache);
    // Numbers the rows from 0 in the order the empire keeps its agents, before the sort below.
    row->key = index++;
    row->SetAgent(agent);
    // Stores indices instead of the agent's pointer: the agent may be gone by the time the player
    // acts on the row, and the indices can be looked up afresh.
    row->ref = {agent->GetPlanetIndex(), agent->GetRow(), agent->GetColumn(), agent->GetOwnerIndex()};
    if (classPlanet* planet = agent->GetPlanet()) row->planetName = planet->GetName();
    list->AddEntry(row, 0, false);
  }
  list->Relayout();
  list->SortEntries([](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) { return CompareAgentRows(a, b) < 0; },
                    true);
}

void CDomesticEspionageWnd::UpdateFields() {
  if (!m_created) return;
  {
    // The block ends before UpdateSpendingTexts, which takes the lock for itself.
    GameStateGuard state;
    classCivilization* civ = domestic::LocalCiv();
    if (civ == nullptr) return;
    // The upper limit depends on the empire's super ability. It is set before UpdateSpendingTexts
    // places the slider, so that the position is judged against the current range.
    if (auto* slider = FieldAs<Slider>(m_slider))
      slider->SetRange(civ->Abilities().GetSuperAbility() == kSuperAbility ? kSpendingCapSuper : kSpendingCap,
                       0);
    const LONG available = civ->Espionage().m_AgentsAvailable;
    SetFieldText(Field(ids::EspionageManagerWnd::Espionage_Agents_Value),
                 domesticespionage::Count(available).c_str());
    // Clamped before the cast, since -1 as a DWORD would ask for 4294967295 icons. The text beside
    // it shows the number unclamped.
    if (auto* icon = FieldAs<PictoGraph>(Field(ids::EspionageManagerWnd::Espionage_Agents_Pictorgraph)))
      icon->SetValue(static_cast<DWORD>(std::max<LONG>(0, available)));
    // With no agent ready the place button turns into a remove button: 0 gives the removing texts,
    // 1 the placing ones. The same flag goes to the map below, so that label and map mode agree.
    const bool removing = available <= 0;
    SetFieldText(m_place, domesticespionage::Text(removing ? "RemoveAgentBtn" : "PlaceAgentBtn"));
    SetFieldText(Field(ids::EspionageManagerWnd::Espionage_Place_Discription_Title),
                 domesticespionage::Text(removing ? "RemoveAgentBtnTitle" : "PlaceAgentBtnTitle"));
    // The map's agent mode removes while no agent is ready to place.
    UISetRemovingAgent(removing);
    // The empire keeps ownership of the agents; these plain pointers are used only inside this
    // locked block.
    std::vector<classSpyAgent*> foreign, own;
    for (const auto& agent : civ->Espionage().GetForeignAgents()) foreign.push_back(agent.get());
    for (const auto& agent : civ->Espionage().GetOwnAgents()) own.push_back(agent.get());
    SetFieldText(Field(ids::EspionageManagerWnd::Espionage_Foreign_Agents_Value),
                 domesticespionage::Count(static_cast<LONG>(foreign.size())).c_str());
    SetFieldText(Field(ids::EspionageManagerWnd::Espionage_Our_Agents_Value),
                 domesticespionage::Count(static_cast<LONG>(own.size())).c_str());
    FillList(m_foreignList, foreign);
    FillList(m_ownList, own);
  }
  UpdateSpendingTexts();
}

// Refreshes whatever depends on the spending share without touching the agent lists. It takes its
// own lock, as it is called both from UpdateFields and from the slider's message.
void CDomesticEspionageWnd::UpdateSpendingTexts() {
  GameStateGuard state;
  classCivilization* civ = domestic::LocalCiv();
  if (civ == nullptr) return;
  const WORD spending = Field(ids::EspionageManagerWnd::Espionage_Spending_Value);
  SetFieldText(spending, domestic::Money(civ->Espionage().m_EspionageBudget).c_str());
  const char* percent = domestic::Text("Common", "Percent");
  std::string tip;
  // The arguments must keep the order and types of the pattern: spending share, gross income with
  // its unit, espionage ability, then the resulting budget with its unit.
  FormatTableText(tip, domesticespionage::Text("Espionage_Spending_Value"), "%ld%s %ld %s %ld%s %ld %s",
                  static_cast<long>(civ->Espionage().GetEspionageSpending()), percent,
                  static_cast<long>(civ->Treasury().m_GrossIncome), domestic::CurrencyUnit(),
                  static_cast<long>(civ->Abilities().GetAbility(ABILITY_ESPIONAGE)), percent,
                  static_cast<long>(civ->Espionage().m_EspionageBudget), domestic::CurrencyUnit());
  SetFieldToolTip(spending, tip.c_str());
  std::string value;
  FormatTableText(value, "%ld%s", "%ld%s", static_cast<long>(civ->Espionage().GetEspionageSpending()),
                  percent);
  SetFieldText(Field(ids::EspionageManagerWnd::Espionage_Slider_Value), value.c_str());
  // Placed from the share the empire stored, not from where the player left it, so the slider
  // shows what was actually accepted.
  if (auto* slider = FieldAs<Slider>(m_slider)) slider->SetPosition(civ->Espionage().GetEspionageSpending());
  // One turn reads as one week. 1 takes the singular, 2 the plural, and anything below 1 means no
  // agent is coming and shows the "Never" text.
  const LONG weeks = civ->Espionage().GetTurnsToNextAgent();
  std::string time;
  if (weeks >= 1)
    FormatTableText(time, "%ld %s", "%ld %s", static_cast<long>(weeks),
                    domesticespionage::Text(weeks == 1 ? "WeekSingular" : "WeekPlural"));
  else
    time = domesticespionage::Text("Never");
  SetFieldText(Field(ids::EspionageManagerWnd::Espionage_Race_Agents_Value), time.c_str());
  const LONG progress = civ->Espionage().GetAgentProgressPercent();
  // A value above 100 widens the bar's range: the bar is full.
  SetFieldValue(Field(ids::EspionageManagerWnd::Espionage_Race_Agents_Status), progress, 100);
}

// Called only after a removal succeeded. The planet is told first, then the lists are refilled,
// and last the game screen's agent button follows the new state. The index is passed by value
// because the row it came from does not outlast UpdateFields.
void CDomesticEspionageWnd::AfterAgentRemoved(LONG planetIndex) {
  {
    GameStateGuard state;
    if (classPlanet* planet = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(planetIndex) : nullptr)
      planet->NotifyChanged();
  }
  UpdateFields();
  if (g_pGameScreen != nullptr) g_pGameScreen->UpdateAgentButton();
}

// Takes back the agent selected in the own list. With nothing selected, or when the surface
// refuses, the page stays unchanged.
void CDomesticEspionageWnd::Recall() {
  const auto* row = m_ownList != nullptr ? dynamic_cast<const CDomesticAgentRow*>(m_ownList->GetSelectedEntry()) : nullptr;
  if (row == nullptr) return;
  // Copied, because the row is cleared when the lists are refilled.
  const DomesticAgentRef ref = row->ref;
  bool recalled = false;
  {
    GameStateGuard state;
    classPlanet* planet = g_pGalaxy != nullptr && domestic::LocalCiv() != nullptr
                              ? g_pGalaxy->Objects().GetPlanet(ref.planet)
                              : nullptr;
    IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
    // The surface checks that the tile still holds this owner's agent.
    recalled = surface != nullptr && surface->RecallAgent(ref.row, ref.column, ref.owner, -1);
  }
  // Runs after the lock's block has closed; AfterAgentRemoved and UpdateFields lock for
  // themselves.
  if (recalled) AfterAgentRemoved(ref.planet);
}

// Removes the agent selected in the foreign list, in the same steps as Recall but through
// ExpelAgent and on a further condition about the planet's owner.
void CDomesticEspionageWnd::Eliminate() {
  const auto* row =
      m_foreignList != nullptr ? dynamic_cast<const CDomesticAgentRow*>(m_foreignList->GetSelectedEntry()) : nullptr;
  if (row == nullptr) return;
  const DomesticAgentRef ref = row->ref;
  bool expelled = false;
  {
    GameStateGuard state;
    classPlanet* planet = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(ref.planet) : nullptr;
    // A negative owner means nobody holds the planet, and it is tested before the cast to an
    // unsigned index. A planet that was found also proves that g_pGalaxy is set. This local hides
    // the window's own owner member, which OnButton uses.
    classCivilization* owner =
        planet != nullptr && planet->GetOwner() >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner())) : nullptr;
    IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
    // Eliminating spends one of the planet owner's ready agents.
    if (owner != nullptr && owner->Espionage().m_AgentsAvailable > 0 && surface != nullptr)
      expelled = surface->ExpelAgent(ref.row, ref.column);
  }
  if (expelled) AfterAgentRemoved(ref.planet);
}

void CDomesticEspionageWnd::OnButton(WORD controlId) {
  if (controlId == m_place) {
    // The button itself places nothing: it switches the map to agent mode and hides the owning
    // window, and the player picks the spot on the map. Whether that places or removes was decided
    // by the last UpdateFields.
    UISetAgentPlacementMode(true);
    if (owner != nullptr) owner->Hide(0);
  } else if (controlId == m_recall) {
    Recall();
  } else if (controlId == m_eliminate) {
    Eliminate();
  }
}

LONG CDomesticEspionageWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      OnButton(field);
      return 1;
    case 0x8301:
      // The new value is read from the slider control, not from the message. A missing slider or a
      // negative value stores 0, because the clamp comes before the unsigned cast.
      if (field == m_slider) {
        // The scenario's espionage switch is the economy page's and the
        // tab's concern, not this slider's.
        {
          GameStateGuard state;
          const auto* slider = FieldAs<const Slider>(field);
          if (classCivilization* civ = domestic::LocalCiv())
            civ->Espionage().SetEspionageSpending(
                static_cast<DWORD>(std::max<LONG>(0, slider != nullptr ? slider->value : 0)));
        }
        // Outside the block above, so the lock is released first. Calling UpdateFields here
        // instead would rebuild both lists and lose their selection with each slider move.
        UpdateSpendingTexts();
      }
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK:
      // The double-clicked row is the one acted on.
      for (CustomListBox* list : {m_foreignList, m_ownList}) {
        // The message's id is that of the row, not of a list, so both lists are searched for it.
        auto* row = list != nullptr ? dynamic_cast<CCustomListBoxEntry*>(list->FindRowById(field)) : nullptr;
        if (row == nullptr) continue;
        // Must come first, since Recall and Eliminate act on the selected entry.
        list->SelectEntry(row, false);
        if (list == m_foreignList)
          Eliminate();
        else
          Recall();
        // The action may have refilled the lists, so the row is not used again and the search ends
        // here.
        break;
      }
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
