/*
 * Shows the local empire's trade routes in a fixed set of row slots, with the chosen route's
 * details, its home planet's model, a mini map and the total trade income. Create builds the rows
 * once; UpdateFields then rereads the game state under the lock and rewrites the rows in place.
 * The slot number ties it together: it is a row's key, the index of the empire's route and the
 * value of m_selected, which decides the route FillDetails shows. Selecting a row, cancelling a
 * route and switching the map's scope each finish through UpdateFields.
 */
#include "ui/screens/empire/domestic_trade_wnd.h"

#include <string>

#include "control_ids/DomesticTradeWnd.h"
#include "control_ids/TradeRouteListEntry.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_topics.h"
#include "graphics/galaxy_view.h"
#include "objects/planet.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/scene_node.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/domestic_texts.h"
#include "ui/screens/empire/trade_minimap.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CDomesticTradeWnd* g_pDomesticTradeWnd = nullptr;

namespace domestictrade {

constexpr const char kTable[] = "DomesticTradeWnd";

const char* Text(const char* entry) { return domestic::Text(kTable, entry); }

// One parsed copy of the row package for every route row of the run.
std::vector<EFDXObjectDef>& RowCache() {
  // Built on the first call and kept until the program ends, so the pointer handed to each row
  // stays valid.
  static std::vector<EFDXObjectDef> cache;
  return cache;
}

// Despite the name the value is formatted as signed: -5 reads "-5".
std::string Unsigned(LONGLONG value) {
  std::string out;
  FormatTableText(out, "%ld", "%ld", static_cast<long>(value));
  return out;
}

// The owner is tested before the cast, because -1 as a ULONG would become 4294967295 and be used
// as a player id. A null planet or an unowned one has no owner.
const classCivilization* OwnerOf(const classPlanet* planet) {
  return planet != nullptr && planet->GetOwner() >= 0 && g_pGalaxy != nullptr
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()))
             : nullptr;
}

// Counts the lines of the text the field holds now, so the text must be set first. A field that is
// not a formatted text control gives 0.
int LineCount(const classEditFieldWin& page, WORD field) {
  const auto* text = page.FieldAs<const FormattedTextWin>(field);
  return text != nullptr ? text->lineCount : 0;
}

}  // namespace domestictrade

// ---------------------------------------------------------------- rows

CTradeRouteListEntry::CTradeRouteListEntry(MWin* list) : CCustomListBoxEntry(list) {
  SetName("TradeRouteListEntry");
  LoadRowPackage(*this, "screens\\TradeRouteListEntry.dxpack", &domestictrade::RowCache(),
                     "TradeRouteListEntryBG");
}

// Answers 0 to everything and does not pass messages on to the base class.
LONG CTradeRouteListEntry::OnMessage(MWin*, DWORD, WPARAM, LPARAM) { return 0; }

// Writes one slot's columns, either from an active route or as an empty slot. An active route must
// have both its planets, since their names are read without a test.
void CTradeRouteListEntry::SetRoute(const CTradeRoute* route) {
  if (route != nullptr && route->IsActive()) {
    // Slots count from 0 and ranks from 1, so slot 0 reads "1".
    SetFieldText(GetFieldId(ids::TradeRouteListEntry::Rank), domestictrade::Unsigned(slot + 1).c_str());
    SetFieldText(GetFieldId(ids::TradeRouteListEntry::HomePlanet), route->m_pSource->GetName());
    SetFieldText(GetFieldId(ids::TradeRouteListEntry::Destination), route->m_pDestination->GetName());
    if (const classCivilization* owner = domestictrade::OwnerOf(route->m_pSource))
      SetFieldTextColour(GetFieldId(ids::TradeRouteListEntry::HomePlanet), owner->Banner().m_RaceColor);
    if (const classCivilization* owner = domestictrade::OwnerOf(route->m_pDestination))
      SetFieldTextColour(GetFieldId(ids::TradeRouteListEntry::Destination), owner->Banner().m_RaceColor);
    SetFieldText(GetFieldId(ids::TradeRouteListEntry::CurrentValue),
                 domestictrade::Unsigned(route->m_lLastIncome).c_str());
    // No route records a maximum value: the column stays empty.
    SetFieldText(GetFieldId(ids::TradeRouteListEntry::MaxValue), "");
    return;
  }
  // Reads the row's disabled state, so UpdateFields must call SetDisabled before SetRoute. An
  // empty slot the empire may use says "Open"; one beyond its allowance stays blank.
  SetFieldText(GetFieldId(ids::TradeRouteListEntry::HomePlanet),
               disabled == 0 ? domestictrade::Text("Open") : "");
  // The rows are reused, so the texts of a route that has ended must be wiped here.
  for (const char* objId : {"Rank", "Destination", "CurrentValue", "MaxValue"}) SetFieldText(GetFieldId(objId), "");
}

// ---------------------------------------------------------------- the page

CDomesticTradeWnd::CDomesticTradeWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("DomesticTradeWnd");
  // Both types are registered before Create loads the package, whose mini map and planet model
  // controls are then fetched as these types.
  RegisterTradeMiniMapType(*controlGroup);
  RegisterModelViewType(*controlGroup);
}

CDomesticTradeWnd::~CDomesticTradeWnd() {
  // The list, a control of the page, is gone by now (the window tree frees
  // a window's children first); the rows are the page's own.
  for (CTradeRouteListEntry*& row : m_rows) {
    // The list was told not to own these rows, so nothing is freed twice. Slots left null by a
    // Create that found no list are harmless to delete.
    delete row;
    row = nullptr;
  }
  if (g_pDomesticTradeWnd == this) g_pDomesticTradeWnd = nullptr;
}

void CDomesticTradeWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\DomesticTradeWnd.dxpack", "DTrade_BG")) return;
  using domestictrade::Text;
  const std::pair<const char*, const char*> titles[] = {
      {"DTrade_Routes_None_Title", "NoRoutes"},     {"DTrade_Stats_Title", "StatsTitle"},
      {"DTrade_Overall_Title", "OverallTitle"},     {"DTrade_TradeMiniMap_Title", "MinimapTitle"},
      {"DTrade_Kill_Route_Button", "KillRoutesBtn"}, {"DTrade_Show_All_Routes_Button", "ShowAllRoutesBtn"},
      {"DTrade_Button_Back", "DoneBtn"},
  };
  for (const auto& [objId, key] : titles) SetFieldText(Field(objId), Text(key));
  m_kill = Field(ids::DomesticTradeWnd::DTrade_Kill_Route_Button);
  m_showAllButton = Field(ids::DomesticTradeWnd::DTrade_Show_All_Routes_Button);
  m_done = Field(ids::DomesticTradeWnd::DTrade_Button_Back);
  m_list = FieldAs<CustomListBox>(Field(ids::DomesticTradeWnd::DTrade_Route_ListBox));
  m_miniMap = FieldAs<CTradeMiniMap>(Field(ids::DomesticTradeWnd::DTrade_MiniMap));
  if (m_miniMap != nullptr) {
    m_miniMap->Show();
    m_miniMap->SetShowOtherEmpires(m_showAll);
    m_miniMap->Redraw();
  }
  m_planetView = FieldAs<CModelViewWindow>(Field(ids::DomesticTradeWnd::DTrade_Planet_Model));
  if (m_planetView != nullptr) {
    m_planetView->Show();
    m_planetView->InitCamera();
    m_planetView->SetAutoRotation(kPlanetTurnSpeed);
  }
  if (m_list != nullptr) {
    // The page keeps its twelve rows for the run.
    m_list->ownsRows = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      m_rows[slot] = new CTradeRouteListEntry(m_list);
      // The slot serves the row's own display, while the key lets the page get the same number
      // back from the list's selected entry.
      m_rows[slot]->slot = slot;
      m_rows[slot]->key = static_cast<DWORD>(slot);
      m_list->AddEntry(m_rows[slot], 0, false);
    }
    m_list->Relayout();
  }
}

void CDomesticTradeWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  if (m_miniMap != nullptr) {
    m_miniMap->InvalidateCanvas();
    m_miniMap->Redraw();
  }
  classEditFieldWin::Refresh();
}

// Fills the two text columns, the planet view and the cancel button for one route. A null or
// inactive route empties all of them and disables the button, so nothing of the previous selection
// remains.
void CDomesticTradeWnd::FillDetails(const CTradeRoute* route) {
  const WORD titlesField = Field(ids::DomesticTradeWnd::DTrade_Stats_Category_Titles);
  const WORD valuesField = Field(ids::DomesticTradeWnd::DTrade_Stats_Category_Values);
  if (route == nullptr || !route->IsActive()) {
    SetFieldFormattedText(titlesField, "");
    SetFieldFormattedText(valuesField, "");
    if (m_planetView != nullptr) m_planetView->SetModel(nullptr);
    SetFieldDisabled(m_kill, 1, 1);
    return;
  }
  // The two calculations below are not const. Removing const is sound because UpdateFields obtains
  // the route from a non-const empire.
  auto* editable = const_cast<CTradeRoute*>(route);
  const LONG length = editable->GetLength(false);
  std::string turn;
  // Progress and length are both held in hundredths of the unit shown and the remainder is
  // dropped: 450 of 1200 reads "4 / 12".
  FormatTableText(turn, "%ld / %ld", "%ld / %ld", static_cast<long>(editable->CalcProgress() / 100),
                  static_cast<long>(length / 100));
  const classCivilization* partner = domestictrade::OwnerOf(route->m_pDestination);
  const std::pair<const char*, std::string> lines[] = {
      {"HomePlanet", route->m_pSource->GetName()},
      {"DestPlanet", route->m_pDestination->GetName()},
      {"TradingPartner", partner != nullptr ? partner->Banner().m_DisplayName : std::string()},
      {"Turn", turn},
      {"Value", domestictrade::Unsigned(route->m_lLastIncome)},
      // The route holds no maximum: the line repeats the value.
      {"MaxValue", domestictrade::Unsigned(route->m_lLastIncome)},
  };
  std::string titles, values;
  for (const auto& [key, value] : lines) {
    // Each title stands level with its value: the column with fewer
    // display lines is padded to the other's.
    SetFieldFormattedText(titlesField, domestictrade::Text(key));
    // The real controls are used to measure: each pair is put in alone, so its line count reflects
    // the wrapping at that control's width. The joined columns replace these trial texts after the
    // loop.
    SetFieldFormattedText(valuesField, value.c_str());
    const int titleLines = domestictrade::LineCount(*this, titlesField);
    const int valueLines = domestictrade::LineCount(*this, valuesField);
    titles += domestictrade::Text(key);
    values += value;
    // A partner name that wraps to 2 lines beside a 1-line title adds one newline to the titles.
    // Both columns then get their closing newline, and the next pair starts level.
    if (titleLines < valueLines) titles.append(static_cast<size_t>(valueLines - titleLines), '\n');
    if (valueLines < titleLines) values.append(static_cast<size_t>(titleLines - valueLines), '\n');
    titles += "\n";
    values += "\n";
  }
  SetFieldFormattedText(titlesField, titles.c_str());
  SetFieldFormattedText(valuesField, values.c_str());
  if (m_planetView != nullptr) {
    ISceneNode* graphic =
        g_pMainMap != nullptr ? g_pMainMap->CreatePlanetGraphic(route->m_pSource, false, true, -1.0f) : nullptr;
    if (graphic != nullptr) {
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      // Resets the node's local transform, so the view gets the planet without any offset, turn or
      // scale of its own.
      graphic->SetLocalMatrix(&identity);
      m_planetView->SetModel(graphic);
      // Gives up the reference obtained from CreatePlanetGraphic, and only after SetModel has
      // received the node.
      graphic->Release();
    } else {
      m_planetView->SetModel(nullptr);
    }
  }
  SetFieldDisabled(m_kill, 0, 1);
}

// Rereads everything the page shows. Before Create has run, or without a local empire, it leaves
// the page as it is.
void CDomesticTradeWnd::UpdateFields() {
  if (!m_created) return;
  {
    GameStateGuard state;
    classCivilization* civ = domestic::LocalCiv();
    if (civ == nullptr) return;
    const WORD none = Field(ids::DomesticTradeWnd::DTrade_Routes_None_Title);
    const bool member = civ->TradeRoutes().m_RZMember != 0;
    // Routes need both the membership and the "Trade" technology; the message shown otherwise
    // tells which is lacking, with membership reported first.
    const bool trade = member && civ->Research().HasTechNamed("Trade");
    if (!trade) {
      SetFieldHidden(none, false, false);
      SetFieldText(none, domestictrade::Text(member ? "NoRoutes" : "NotInRZ"));
      if (m_list != nullptr) m_list->Hide(0);
    } else {
      SetFieldHidden(none, true, false);
      if (m_list != nullptr) m_list->Show();
      const LONG allowed = civ->TradeRoutes().GetMaxTradeRoutes();
      for (int slot = 0; slot < kSlots; ++slot) {
        // With no choice made yet, the first pass settles on slot 0. Later refills keep the
        // player's slot, even when its route has ended.
        if (m_selected == -1) m_selected = slot;
        const CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(slot);
        const bool active = route != nullptr && route->IsActive();
        if (m_rows[slot] != nullptr) {
          // Only an empty slot past the allowance is disabled. With 3 allowed, an active route in
          // slot 3 stays usable, an empty slot 3 is disabled, and an empty slot 2 is open.
          m_rows[slot]->SetDisabled(!active && slot >= allowed ? 1 : 0, 1);
          m_rows[slot]->SetRoute(route);
        }
      }
    }
    if (m_list != nullptr) m_list->Relayout();
    // Runs without trade as well, when m_selected may still be -1; the range test then passes null
    // and the details are cleared.
    FillDetails(m_selected >= 0 && m_selected < kSlots ? civ->TradeRoutes().GetTradeRoute(m_selected)
                                                       : nullptr);
    SetPictureFrame(Field(ids::DomesticTradeWnd::DTrade_Race_Icon_Image),
                    civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
    std::string overall;
    FormatTableText(overall, "%ld %s", "%ld %s", static_cast<long>(civ->Treasury().m_TradeIncome),
                    domestic::CurrencyUnit());
    SetFieldText(Field(ids::DomesticTradeWnd::DTrade_Overall_Value), overall.c_str());
  }
  if (m_miniMap != nullptr) m_miniMap->Redraw();
  // The label names what the next click will do, not what the map shows now.
  SetFieldText(m_showAllButton, domestictrade::Text(m_showAll ? "MyRoutesBtn" : "ShowAllRoutesBtn"));
}

// Takes the slot from the list's selected entry and looks the route up again under the lock,
// because the route may have ended since the row was filled. If there is none, it returns without
// any message or refill.
void CDomesticTradeWnd::KillSelectedRoute() {
  const CCustomListBoxEntry* selected = m_list != nullptr ? m_list->GetSelectedEntry() : nullptr;
  if (selected == nullptr) return;
  const int slot = static_cast<int>(selected->key);
  {
    GameStateGuard state;
    classCivilization* civ = domestic::LocalCiv();
    CTradeRoute* route = civ != nullptr ? civ->TradeRoutes().GetTradeRoute(slot) : nullptr;
    if (route == nullptr) return;
    route->Cancel();
  }
  // Sent after the cancellation and outside the guard's scope, carrying the player and the slot of
  // the cancelled route.
  UISendMapMessage(kMapRouteCancelled, g_ulLocalPlayerID, static_cast<LPARAM>(slot));
  UpdateFields();
  UIRequestTreasuryUpdate();
}

void CDomesticTradeWnd::ToggleShowAll() {
  m_showAll = !m_showAll;
  if (m_miniMap != nullptr) m_miniMap->SetShowOtherEmpires(m_showAll);
  // Needed for both the new button label and the redraw of the mini map with the changed setting.
  UpdateFields();
}

LONG CDomesticTradeWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_LIST_SELECT:
      // The entry's key is the slot number, so the choice is stored as a number and not as a row
      // pointer. A message that arrives with nothing selected keeps the earlier choice.
      if (m_list != nullptr && m_list->GetSelectedEntry() != nullptr) {
        m_selected = static_cast<int>(m_list->GetSelectedEntry()->key);
        UpdateFields();
      }
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (field == m_kill) {
        KillSelectedRoute();
      } else if (field == m_showAllButton) {
        ToggleShowAll();
      } else if (field == m_done) {
        if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
      }
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
