/*
 * Lets the player pick a tactic for landing a ship or fleet on a planet, then passes the choice
 * on. SetInvasion stores the two objects, fills the tactic list and both sides' summaries, and
 * calls UpdateFields, which shows the selected tactic and runs again when the list reports a
 * choice. The planet and the ship are looked up again at each use, so UpdateFields and Attack have
 * to cope with either being gone. Attack reads the selection, hides the window and either opens
 * the invasion or first raises the question of war.
 */
#include "ui/screens/fleet/invasion_options_wnd.h"

#include <string>

#include "control_ids/InvasionOptionsWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "data/high_score.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/empire_texts.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/war_prompts.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CInvasionOptionsWnd* g_pInvasionOptionsWnd = nullptr;

namespace {

constexpr const char* kOptionsTable = "InvasionOptionsWnd";
constexpr const char* kOptionsAttackButton = "Invasion_Attack_Button";
constexpr const char* kOptionsCancelButton = "Invasion_Cancel_Button";
constexpr const char* kOptionsTacticList = "Invasion_Options_Listbox_back";

std::string OptionsText(const char* entry) { return PlanetTableText(kOptionsTable, entry); }

LONG Advantage(classCivilization* civ) {
  // Whole-number division: an ability of 25 shows as 2 and one of 9 as 0. Without an empire the
  // advantage is 0.
  return civ != nullptr ? civ->Abilities().GetAbility(ABILITY_SOLDIERING) / 10 : 0;
}

// The troops the ship lands: a fleet's troop carriers together, else the
// ship's own.
LONG TroopsOf(classStarShip& ship) {
  return ship.IsFleet() ? static_cast<CFleet&>(ship).CountTroops() : ship.m_lCargoCount;
}

// Two whole numbers into a table text; nothing for an empty text.
void AddPair(std::string& out, const char* entry, long long first, long long second) {
  const std::string format = OptionsText(entry);
  // A table without the entry answers with the entry's own name, so a text equal to the key means
  // there is none, and the line is left out.
  if (format.empty() || format == entry) return;
  std::string line;
  FormatTableText(line, format.c_str(), "%lld %lld", first, second);
  out += line;
  out += "\n";
}

}  // namespace

CInvasionOptionsWnd::CInvasionOptionsWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("InvasionOptionsWnd");
}

CInvasionOptionsWnd::~CInvasionOptionsWnd() = default;

void CInvasionOptionsWnd::Create() {
  if (m_created) return;
  m_created = true;
  LoadScreenPackage(*this, "screens\\InvasionOptionsWnd.dxpack");
  FitToBackControl(Field(ids::InvasionOptionsWnd::Invasion_Options_Back));
  // These texts do not depend on the invasion, so they are set once; the others are written by
  // SetInvasion and UpdateFields.
  static constexpr struct {
    const char* objId;
    const char* entry;
  } kFixed[] = {{"Invasion_Window_Title", "WindowTitle"},
                {"Invasion_List_Title", "ListTitle"},
                {kOptionsAttackButton, "AttackBtn"},
                {kOptionsCancelButton, "CancelBtn"}};
  for (const auto& fixed : kFixed) SetFieldText(Field(fixed.objId), OptionsText(fixed.entry).c_str());
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  classEditFieldWin::Create();
}

// Looked up by name at each call and not kept. FillTactics and SelectedTacticIndex both accept a
// null list.
ListBox* CInvasionOptionsWnd::TacticList() const { return FieldAs<ListBox>(Field(kOptionsTacticList)); }

classPlanet* CInvasionOptionsWnd::Planet() const { return dynamic_cast<classPlanet*>(m_planet.Find()); }
classStarShip* CInvasionOptionsWnd::Ship() const { return m_ship.FindShip(); }

// The answer is a registry slot and not a position in the list, because FillTactics stores the
// slot as the item's identifier. It is -1 when nothing is selected, the item is disabled, the
// identifier is out of range or the slot is empty. UpdateFields dereferences the tactic without a
// test of its own, so these checks must stay.
LONG CInvasionOptionsWnd::SelectedTacticIndex() const {
  ListBox* list = TacticList();
  const ListBoxItem* item = list != nullptr ? list->GetSelectedItem() : nullptr;
  if (item == nullptr || !item->Enabled() || item->identifier >= classGalaxy::MAX_INVASION_TACTICS) return -1;
  const LONG index = static_cast<LONG>(item->identifier);
  return g_pGalaxy != nullptr && g_pGalaxy->Registries().GetInvasionTactic(index) != nullptr ? index : -1;
}

// The table gives the names; the code's own formats put the figures beside
// them, so a mod's text is never a format here.
std::string CInvasionOptionsWnd::DefenderSummary(const classPlanet& planet, classCivilization* defender) {
  // The planet's population stands as the defender's troops. In the last format the doubled
  // percent sign prints one, so a morale of 85 is shown as 85%.
  return PlanetFormat("%s:\n", OptionsText("DefendingRace").c_str()) +
         PlanetFormat("%s: %ld\n", OptionsText("Troops").c_str(), static_cast<long>(planet.GetPopulation())) +
         PlanetFormat("%s: %ld\n", OptionsText("Advantage").c_str(), static_cast<long>(Advantage(defender))) +
         PlanetFormat("%s: %ld%%", OptionsText("Morale").c_str(), static_cast<long>(planet.GetMorale()));
}

std::string CInvasionOptionsWnd::AttackerSummary(classStarShip& ship, classCivilization* attacker) {
  return PlanetFormat("%s:\n", OptionsText("AttackingRace").c_str()) +
         PlanetFormat("%s: %ld\n", OptionsText("Troops").c_str(), static_cast<long>(TroopsOf(ship))) +
         PlanetFormat("%s: %ld\n", OptionsText("Advantage").c_str(), static_cast<long>(Advantage(attacker)));
}

// Builds the text line by line, with a line only for what the tactic has, so the result may be
// empty. The planet is needed for the figures that depend on its people or its influence.
std::string CInvasionOptionsWnd::TacticDetails(const classInvasionTacticType& tactic,
                                               classCivilization* attacker, const classPlanet& planet) {
  std::string out;
  const LONG cost = attacker != nullptr ? tactic.GetCostFor(attacker) : 0;
  // The cost is also 0 when the attacker is unknown, so in both cases no cost line appears.
  if (cost != 0) {
    std::string line;
    FormatTableText(line, OptionsText("Cost").c_str(), "%ld", static_cast<long>(cost));
    out += line + "\n";
  }
  // Types 1 and 2 share one text and types 3 and 4 another, each with the tactic's minimum and
  // maximum as they stand. Type 5 has the planet convert both into numbers of citizens first. Any
  // other type adds no line.
  switch (tactic.m_BonusType) {
    case 1:
    case 2:
      AddPair(out, "OurMilitary", tactic.m_BonusValueMin, tactic.m_BonusValueMax);
      break;
    case 3:
    case 4:
      AddPair(out, "TheirMilitary", tactic.m_BonusValueMin, tactic.m_BonusValueMax);
      break;
    case 5:
      AddPair(out, "UnhappyCitizens", planet.GetUnhappyPopulation(tactic.m_BonusValueMin),
              planet.GetUnhappyPopulation(tactic.m_BonusValueMax));
      break;
    default:
      break;
  }
  // For each of the three penalties the maximum alone decides whether its line is shown.
  if (tactic.m_PlanetQualityPenaltyMax != 0)
    AddPair(out, "PQualPenalty", tactic.m_PlanetQualityPenaltyMin, tactic.m_PlanetQualityPenaltyMax);
  if (tactic.m_ImprovementPenaltyMax != 0)
    AddPair(out, "ImpPenalty", tactic.m_ImprovementPenaltyMin, tactic.m_ImprovementPenaltyMax);
  if (tactic.m_InfluencePenaltyMax != 0) {
    // The planet's influence is read unsigned; the products in 64 bits, so
    // a large influence cannot wrap.
    const long long influence = static_cast<DWORD>(planet.m_lBaseInfluence);
    // Multiplied before dividing, so that small percentages are not lost: an influence of 250 with
    // penalties of 10 and 25 gives 25 and 62, the half being cut off.
    AddPair(out, "InfPenalty", tactic.m_InfluencePenaltyMin * influence / 100,
            tactic.m_InfluencePenaltyMax * influence / 100);
  }
  return out;
}

void CInvasionOptionsWnd::FillTactics() {
  ListBox* list = TacticList();
  if (list == nullptr) return;
  // Emptied before the checks below, so without a local empire the list stays empty,
  // SelectedTacticIndex answers -1 and UpdateFields changes nothing.
  list->RemoveAllItems();
  classCivilization* local = PromptLocalCiv();
  if (local == nullptr || g_pGalaxy == nullptr) return;
  for (LONG slot = 0; slot < classGalaxy::MAX_INVASION_TACTICS; ++slot) {
    const classInvasionTacticType* tactic = g_pGalaxy->Registries().GetInvasionTactic(slot);
    if (tactic == nullptr) break;  // the table ends at its first empty slot
    // A tactic that names no technology is open to all. One whose technology the local empire
    // lacks is left out of the list and not shown disabled.
    if (!tactic->m_TechRequirement.empty() &&
        !local->Research().KnowsAllowedTechNamed(tactic->m_TechRequirement.c_str()))
      continue;
    // The slot goes in as the identifier because skipped tactics make positions and slots differ:
    // if slot 1 is left out, slot 2 becomes the second row but still has to be found as 2.
    list->AddItem(tactic->m_DisplayName.c_str(), static_cast<DWORD>(slot), LBI_END, 0, 0);
  }
  // Gives SetInvasion a selection to work with when it calls UpdateFields at its end.
  list->SelectFirstEnabledItem();
}

void CInvasionOptionsWnd::SetInvasion(classPlanet* planet, classStarShip* ship) {
  if (!m_created) Create();
  // Both objects are stored before the null test. If either is missing, the list and the texts are
  // left as they were.
  m_planet = PromptObject::Of(planet);
  m_ship = PromptObject::Of(ship);
  if (planet == nullptr || ship == nullptr) return;
  // Held to the end of the method, including the call to UpdateFields, which takes the same lock
  // again; it must allow that on one thread.
  GameStateGuard lock;
  classCivilization* defender = empire_texts::CivAt(planet->GetOwner());
  classCivilization* attacker = empire_texts::CivAt(ship->GetOwner());
  FillTactics();
  std::string title;
  FormatTableText(title, OptionsText("InvasionTitle").c_str(), "%s %s", ship->GetName().c_str(),
                  planet->GetName());
  SetFieldText(Field(ids::InvasionOptionsWnd::Invasion_Title), title.c_str());
  // Writes the name and the logo of one side. Without an empire it passes an empty name and a null
  // picture, so that nothing of an earlier invasion is left standing.
  const auto side = [this](const char* nameId, const char* logoId, const classCivilization* civ) {
    SetFieldText(Field(nameId), civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "");
    SetPictureFrameTexture(
        Field(logoId),
        civ != nullptr && !civ->Banner().m_Logo.empty() ? civ->Banner().m_Logo.c_str() : nullptr, nullptr,
        true, false);
  };
  // The defender is on the right and the attacker on the left, here and in the two summaries
  // below.
  side("Invasion_Name_Right_Title", "Invasion_Logo_Right_Picture", defender);
  side("Invasion_Name_Left_Title", "Invasion_Logo_Left_Picture", attacker);
  SetFieldFormattedText(Field(ids::InvasionOptionsWnd::Invasion_Rights_FText),
                        DefenderSummary(*planet, defender).c_str());
  SetFieldFormattedText(Field(ids::InvasionOptionsWnd::Invasion_Left_FText),
                        AttackerSummary(*ship, attacker).c_str());
  UpdateFields();
}

void CInvasionOptionsWnd::UpdateFields() {
  const LONG index = SelectedTacticIndex();
  classPlanet* planet = Planet();
  // With no valid tactic or no planet the details keep what they showed before.
  if (index < 0 || planet == nullptr || g_pGalaxy == nullptr) return;
  GameStateGuard lock;
  const classInvasionTacticType& tactic = *g_pGalaxy->Registries().GetInvasionTactic(index);
  SetFieldText(Field(ids::InvasionOptionsWnd::Invasion_Details_Title), tactic.m_DisplayName.c_str());
  const std::string picture = PlanetFormat("Gfx\\TacticImages\\%s.png", tactic.m_Image.c_str());
  SetPictureFrameTexture(Field(ids::InvasionOptionsWnd::Invasion_Details_Picture), picture.c_str(), nullptr,
                         true, false);
  // Left and right are here the description and the figures of one tactic, unlike in SetInvasion,
  // where they are the two sides.
  SetFieldFormattedText(Field(ids::InvasionOptionsWnd::Invasion_Left_Details_FText),
                        tactic.m_Description.c_str());
  classStarShip* ship = Ship();
  // If the ship has gone, the attacker is null and TacticDetails only drops the cost line.
  classCivilization* attacker = ship != nullptr ? empire_texts::CivAt(ship->GetOwner()) : nullptr;
  SetFieldFormattedText(Field(ids::InvasionOptionsWnd::Invasion_Right_Details_FText),
                        TacticDetails(tactic, attacker, *planet).c_str());
}

void CInvasionOptionsWnd::Attack() {
  classPlanet* planet = Planet();
  classStarShip* ship = Ship();
  // Read before the window is hidden, so the choice does not depend on what hiding does to the
  // list.
  const LONG tactic = SelectedTacticIndex();
  // Comes before the null test, so the window closes even when the planet or the ship has gone in
  // the meantime.
  Hide(1);
  if (planet == nullptr || ship == nullptr) return;
  GameStateGuard lock;
  const classCivilization* attacker = empire_texts::CivAt(ship->GetOwner());
  const bool local = ship->GetOwner() >= 0 && static_cast<ULONG>(ship->GetOwner()) == g_ulLocalPlayerID;
  const bool atWar = attacker != nullptr && planet->GetOwner() >= 0 &&
                     const_cast<classCivilization*>(attacker)->Relations().GetRelation(
                         static_cast<ULONG>(planet->GetOwner())) == classCivilization::RELATION_WAR;
  // Only a ship of the local player that is not at war with the planet's owner leads to the war
  // prompt. With war already on, or with another empire's ship, the invasion opens directly. The
  // two calls take the planet and the ship in opposite order.
  if (!local || atWar)
    UIOpenInvasion(planet, ship, tactic);
  else
    UIPromptStartWarInvade(ship, planet, tactic);
}

LONG CInvasionOptionsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (field == Field(kOptionsAttackButton)) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kClickSound);
        // Attack hides the window itself, so only the cancel branch below calls Hide.
        Attack();
      } else if (field == Field(kOptionsCancelButton)) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kClickSound);
        Hide(1);
      }
      return 1;
    case MWIN_MSG_LIST_CHOOSE:
      // UpdateFields asks the list for its selection and takes nothing from the message, which is
      // then still passed to the base class.
      UpdateFields();
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // Mouse moves and clicks count as handled here and do not reach the base class.
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CInvasionOptionsWnd* CreateInvasionOptionsWindow(MWin* parent) {
  auto* window = new CInvasionOptionsWnd(parent);
  window->registration.Register(window, g_pInvasionOptionsWnd)
      .PopupKind(CInvasionOptionsWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CInvasionOptionsWnd* options = g_pInvasionOptionsWnd;
        auto* planet = dynamic_cast<classPlanet*>(request.pTarget);
        auto* ship = dynamic_cast<classStarShip*>(request.pObject);
        // An object of the wrong class is null after its cast. The request is also refused when
        // planet and ship have the same owner, so the window never opens for an empire's own
        // planet.
        if (options == nullptr || planet == nullptr || ship == nullptr ||
            planet->GetOwner() == ship->GetOwner())
          return nullptr;
        // Filled before it is shown, so the window does not appear with the previous invasion's
        // texts.
        options->SetInvasion(planet, ship);
        options->EnableKeyMap(0);
        options->SetPopup(1);
        options->Show();
        return options;
      });
  window->Create();
  window->Hide(0);
  return window;
}
