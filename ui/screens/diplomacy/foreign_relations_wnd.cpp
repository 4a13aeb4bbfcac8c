/*
 * Lists the living major empires the local player has met and shows one of them in detail.
 * UpdateFields is the centre: it refills the rows, makes sure m_shown still names a met empire,
 * and hands it to ShowCivilization, which fills the detail fields and notifies the page's owner.
 * Input arrives in OnMessage, which either moves m_shown or runs a player command on the game
 * model and then redraws what the command touched. Refresh calls Create first, because
 * UpdateFields does nothing until Create has found the list control.
 */
#include "ui/screens/diplomacy/foreign_relations_wnd.h"

#include <string>

#include "control_ids/ForeignRelationEntryWnd.h"
#include "control_ids/ForeignRelationsWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "platform/safeguards.h"

CForeignRelationsWnd* g_pForeignRelationsWnd = nullptr;

namespace foreignrelations {

constexpr const char kTable[] = "ForeignRelationsWnd";
constexpr const char kRowPackage[] = "screens\\ForeignRelationEntryWnd.dxpack";
constexpr const char kRelationsValue[] = "Foreign_Relations_Entry_Relations_Value";

const char* Text(const char* entry) { return foreign::Text(kTable, entry); }

// "%lu %s" of an amount and its unit.
std::string Amount(LONG amount, const char* unit) {
  std::string out;
  FormatTableText(out, "%lu %s", "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(amount)), unit);
  return out;
}

// A "Common" text named by a number ("Relations_9"), shown as written:
// only its name is formatted, the text itself never is.
const char* CommonNumbered(const char* prefix, unsigned long number) {
  return foreign::NumberedText("Common", prefix, number);
}

}  // namespace foreignrelations

// ---------------------------------------------------------------- rows

CForeignRelationsEntry::CForeignRelationsEntry(MWin* list, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "ForeignRelationsEntry", foreignrelations::kRowPackage, "Foreign_Relations_Entry_Back",
                rowTemplate);
  SetFieldText(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Military_Title),
               foreignrelations::Text("Military"));
  SetFieldText(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Economy_Title),
               foreignrelations::Text("Economy"));
  SetFieldText(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Relations_Title),
               foreignrelations::Text("Relations"));
  // The package's own text colour is remembered here, before SetCivilization can paint the value
  // red, so that it can be put back later.
  if (MWin* value = GetFieldWindow(Field(foreignrelations::kRelationsValue))) {
    m_defaultColour = value->textColour;
    m_hasDefaultColour = true;
  }
}

CForeignRelationsEntry::~CForeignRelationsEntry() = default;

// The state is passed on to the container as well, since the base class call alone does not reach
// that control.
void CForeignRelationsEntry::SetImageState(UINT state) {
  CCustomListBoxEntry::SetImageState(state);
  if (MWin* container =
          GetFieldWindow(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Container)))
    container->SetImageState(state);
}

void CForeignRelationsEntry::SetCivilization(classCivilization* civ) {
  const WORD bar = Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Bar);
  if (civ == nullptr) {
    // The -1 and the cleared known flag make the row name no empire, and UpdateFields adds only
    // rows that are known and alive.
    m_civ = -1;
    m_known = false;
    SetPictureFrame(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Race_Logo), nullptr);
    for (const char* objId : {"Foreign_Relations_Entry_Title", "Foreign_Relations_Entry_Economy_Value",
                              "Foreign_Relations_Entry_Military_Value", foreignrelations::kRelationsValue})
      SetFieldText(Field(objId), "");
    SetFieldValue(bar, 0, 0);
    return;
  }
  const classCivilization* local = foreign::LocalCiv();
  // Relation 0 means the two have not met, and a missing local player is treated the same way, so
  // the row then counts as unknown.
  const DWORD ours =
      local != nullptr ? local->Relations().GetRelation(static_cast<ULONG>(civ->m_PlayerID)) : 0;
  m_known = ours != 0;
  m_civ = civ->m_PlayerID;
  m_alive = civ->Banner().m_Eliminated == 0;
  foreign::SetPicture(*this, "Foreign_Relations_Race_Logo", civ->Banner().m_Logo);
  SetFieldText(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Title),
               civ->Banner().m_DisplayName.c_str());
  SetFieldText(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Economy_Value),
               foreignrelations::CommonNumbered("RankDescription",
                                                static_cast<ULONG>(civ->Statistics().m_EconomicRating)));
  SetFieldText(Field(ids::ForeignRelationEntryWnd::Foreign_Relations_Entry_Military_Value),
               foreignrelations::CommonNumbered("RankDescription",
                                                static_cast<ULONG>(civ->Statistics().m_MilitaryRating)));
  SetFieldText(Field(foreignrelations::kRelationsValue), foreignrelations::CommonNumbered("Relations_", ours));
  // The two directions are read separately and may differ: the text above shows our relation
  // toward the empire, while the bar shows the empire's relation toward us.
  const DWORD theirs =
      local != nullptr ? civ->Relations().GetRelation(static_cast<ULONG>(local->m_PlayerID)) : 0;
  // The team level is the bar's maximum, so a bar at that level is full; an empire that has not
  // met us gives 0 and an empty bar.
  SetFieldValue(bar, static_cast<int>(theirs), classCivilization::RELATION_TEAM);
  SetColourARGB(civ->Banner().m_InterfaceColor);
  // Rows are reused across updates, so the colour is set in both directions: without the second
  // branch a value once red for war would stay red after peace.
  if (ours == classCivilization::RELATION_WAR)
    SetFieldTextColour(Field(foreignrelations::kRelationsValue), CForeignRelationsWnd::kWarColour);
  else if (m_hasDefaultColour)
    SetFieldTextColour(Field(foreignrelations::kRelationsValue), m_defaultColour);
}

// ---------------------------------------------------------------- the page

CForeignRelationsWnd::CForeignRelationsWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("ForeignRelationsWnd");
}

CForeignRelationsWnd::~CForeignRelationsWnd() {
  // The list, a control of the page, is gone by now (the window tree frees
  // a window's children first); the rows are the page's own.
  for (CForeignRelationsEntry*& row : m_rows) {
    delete row;
    row = nullptr;
  }
  // The global is cleared only when it names this page, so destroying one page does not drop a
  // pointer to another.
  if (g_pForeignRelationsWnd == this) g_pForeignRelationsWnd = nullptr;
}

void CForeignRelationsWnd::Create() {
  // Refresh calls Create each time it runs; m_created is what lets the package load and the texts
  // be set up once rather than on each refresh.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\ForeignRelationsWnd.dxpack")) return;
  FitToBackControl(Field(ids::ForeignRelationsWnd::Foreign_Relations_Page_Back));
  using foreignrelations::Text;
  SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Page_Title), Text("ScreenTitle"));
  SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Speek_Button), Text("SpeakTo"));
  SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Destabilize_Title), Text("Destabilization"));
  SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Embargo_Title), Text("TradeEmbargo"));
  SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Trade_Title), Text("Trade"));
  if (MWin* box = GetFieldWindow(Field(ids::ForeignRelationsWnd::Foreign_Relations_Embargo_Checkbox)))
    box->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
  // If the package fails to load, the return above leaves m_list null, and UpdateFields then
  // returns at once.
  m_list = FieldAs<CustomListBox>(Field(ids::ForeignRelationsWnd::Foreign_Relations_List_Back));
  if (m_list != nullptr) {
    m_list->horizontal = false;
    // The page keeps its rows across updates.
    m_list->ownsRows = 0;
  }
}

void CForeignRelationsWnd::Refresh() {
  Create();
  {
    GameStateGuard state;
    if (const classCivilization* local = foreign::LocalCiv())
      SetColourARGB(local->Banner().m_InterfaceColor);
  }
  classEditFieldWin::Refresh();
}

// Null also for a valid slot whose row UpdateFields has not built yet, such as the local player's
// own, so callers must check the result.
CForeignRelationsEntry* CForeignRelationsWnd::Row(LONG slot) const {
  return slot >= 0 && slot < foreign::kMajorSlots ? m_rows[slot] : nullptr;
}

void CForeignRelationsWnd::UpdateFields() {
  if (m_list == nullptr) return;
  {
    GameStateGuard state;
    // The list only lets go of the rows here; they stay in m_rows, because Create set ownsRows to
    // 0.
    m_list->ClearEntries();
    const LONG localSlot = foreign::LocalSlot();
    for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot) {
      classCivilization* civ = foreign::CivAt(slot);
      if (slot == localSlot || civ == nullptr || civ->Banner().m_CivType != CIV_TYPE_MAJOR) continue;
      // A row is made the first time its slot holds another major empire and is then kept at that
      // index. The rows share one m_rowTemplate, which is handed to each row's loader.
      if (m_rows[slot] == nullptr) m_rows[slot] = new CForeignRelationsEntry(m_list, &m_rowTemplate);
      CForeignRelationsEntry* row = m_rows[slot];
      row->SetCivilization(civ);
      row->key = static_cast<DWORD>(slot);
      // SetCivilization must run before this test, because it sets the known and alive flags. A
      // row that fails the test stays in m_rows, ready for a later update, but is not shown.
      if (row->Known() && row->Alive()) m_list->AddEntry(row, 0, false);
    }
    m_list->Relayout();
    // The shown empire is kept across updates as long as it is still met, even if it has since
    // been eliminated; ShowCivilization then blanks the details. Otherwise the first listed major
    // empire takes its place, or -1 when there is none.
    if (m_shown == -1 || m_shown == localSlot || !foreign::IsMet(m_shown)) {
      m_shown = -1;
      for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot) {
        const classCivilization* civ = foreign::CivAt(slot);
        // IsListedOther comes first because it rules out a null civ before its banner is read.
        if (foreign::IsListedOther(slot) && civ->Banner().m_CivType == CIV_TYPE_MAJOR) {
          m_shown = slot;
          break;
        }
      }
    }
  }
  // Called after the guard's scope ends, because it takes the lock itself and notifies the owner
  // once it has released it. Each update therefore sends the owner a selection message, even when
  // the selection did not change.
  ShowCivilization(m_shown);
  classEditFieldWin::UpdateFields();
}

void CForeignRelationsWnd::ShowCivilization(LONG slot) {
  // Stored before anything else, since UpdateDestabilizationText below reads m_shown and not the
  // slot argument.
  m_shown = slot;
  {
    GameStateGuard state;
    classCivilization* local = foreign::LocalCiv();
    classCivilization* civ = foreign::CivAt(slot);
    const WORD box = Field(ids::ForeignRelationsWnd::Foreign_Relations_Embargo_Checkbox);
    const WORD scale = Field(ids::ForeignRelationsWnd::Foreign_Relations_Destabilize_Scale);
    // An eliminated empire keeps its relation level; the page shows it as
    // it shows a stranger.
    if (local != nullptr && foreign::IsAlive(civ) && foreign::IsMet(slot)) {
      foreign::SetPicture(*this, "Foreign_Relations_Logo", civ->Banner().m_Logo);
      foreign::SetPicture(*this, "Foreign_Relations_Picture", civ->Banner().m_Portrait);
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Name_Title),
                   civ->Banner().m_DisplayName.c_str());
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Leader_Title),
                   civ->Banner().m_RaceLeader.c_str());
      // The scale runs from 0 to kMaxDestabilization, so a stored 10 percent stands at 10 of 25.
      SetFieldValue(scale, local->Treasury().GetDestabilizationPercent(slot), kMaxDestabilization);
      // This takes the game-state guard a second time while it is held here, so the guard has to
      // allow nesting on one thread.
      UpdateDestabilizationText();
      const DWORD level = local->Relations().GetRelation(static_cast<ULONG>(slot));
      // One checkbox serves three cases: below allied it shows and toggles the embargo, for an
      // ally it is relabelled as breaking the alliance and shown unchecked, and for a team member
      // it is disabled.
      const bool ally = level == classCivilization::RELATION_ALLIED;
      const bool team = level == classCivilization::RELATION_TEAM;
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Embargo_Title),
                   foreignrelations::Text(ally ? "BreakAlliance" : "TradeEmbargo"));
      SetFieldDisabled(box, team ? 1 : 0, 1);
      SetFieldChecked(box, !ally && !team && local->TradeRoutes().GetTradeEmbargo(slot));
      // Asking the trade figure stores it on the empire; the page keeps
      // nothing, so the stored figure goes back as it was.
      const LONG keptFigure = civ->TradeRoutes().m_TradeIncomeWith;
      const LONG trade = civ->TradeRoutes().CalcTradeIncomeWith(local->m_PlayerID);
      civ->TradeRoutes().m_TradeIncomeWith = keptFigure;
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Trade_Value),
                   foreignrelations::Amount(trade, foreign::Text("Common", "BCPerTurn")).c_str());
      SetFieldDisabled(Field(ids::ForeignRelationsWnd::Foreign_Relations_Speek_Button), 0, 1);
    } else {
      SetPictureFrame(Field(ids::ForeignRelationsWnd::Foreign_Relations_Logo), nullptr);
      SetPictureFrame(Field(ids::ForeignRelationsWnd::Foreign_Relations_Picture), nullptr);
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Name_Title), "");
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Leader_Title), "");
      SetFieldValue(scale, 0, 0);
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Destabilize_Value),
                   foreignrelations::Text("ZeroMoney"));
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Trade_Value),
                   foreignrelations::Text("ZeroMoney"));
      SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Embargo_Title),
                   foreignrelations::Text("TradeEmbargo"));
      SetFieldDisabled(box, 0, 1);
      SetFieldChecked(box, false);
      SetFieldDisabled(Field(ids::ForeignRelationsWnd::Foreign_Relations_Speek_Button), 1, 1);
    }
  }
  // Sent outside the lock and after the fields are filled, for the empty slot -1 too, so the
  // screen's shared selection follows this page.
  foreign::NotifyCivSelected(this, slot);
}

// The amount is recomputed from the treasury for m_shown, so the percentage has to be stored
// before this is called.
void CForeignRelationsWnd::UpdateDestabilizationText() {
  GameStateGuard state;
  classCivilization* local = foreign::LocalCiv();
  const LONG spending = local != nullptr ? local->Treasury().CalcDestabilization(m_shown) : 0;
  SetFieldText(Field(ids::ForeignRelationsWnd::Foreign_Relations_Destabilize_Value),
               foreignrelations::Amount(spending, foreign::Text("GalaxySetup", "bc")).c_str());
}

void CForeignRelationsWnd::StepShown(int step) {
  // Without a shown empire there is no slot to step from.
  if (m_shown == -1) return;
  LONG next = m_shown;
  {
    GameStateGuard state;
    // The walk accepts any met, living empire among the thirteen slots and does not ask for the
    // major type, so it can reach one that has no row in the list. When there is no other, it
    // returns m_shown and the same empire is drawn again.
    next = foreign::StepListed(m_shown, step);
  }
  ShowCivilization(next);
}

void CForeignRelationsWnd::PressEmbargoBox() {
  {
    GameStateGuard state;
    classCivilization* local = foreign::LocalCiv();
    if (local == nullptr || foreign::CivAt(m_shown) == nullptr) return;
    const DWORD level = local->Relations().GetRelation(static_cast<ULONG>(m_shown));
    // The level decides what the press means: below allied it flips the embargo, exactly allied it
    // breaks the alliance, and anything higher changes nothing.
    if (level < classCivilization::RELATION_ALLIED)
      local->TradeRoutes().SetTradeEmbargo(m_shown, !local->TradeRoutes().GetTradeEmbargo(m_shown));
    else if (level == classCivilization::RELATION_ALLIED)
      local->Relations().BreakAlliance(static_cast<ULONG>(m_shown));
  }
  // The whole page is updated, not just the box, because a broken alliance also changes the
  // relation text in the row and the label of the box.
  UpdateFields();
}

void CForeignRelationsWnd::SetDestabilization(LONG percent) {
  {
    GameStateGuard state;
    classCivilization* local = foreign::LocalCiv();
    if (local == nullptr || foreign::CivAt(m_shown) == nullptr) return;
    // Values above the limit are cut to it, so a request for 40 is stored as 25.
    local->Treasury().SetDestabilizationPercent(m_shown, std::min(percent, kMaxDestabilization));
  }
  // Only the amount is rewritten; the scale is left alone, as it is the control that the new value
  // came from.
  UpdateDestabilizationText();
}

LONG CForeignRelationsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low word of a message names the control or row it came from, and the kind is what remains
  // once MWinKind has taken it out.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // Plain pointer messages end here and do not reach the base class; the page acts on
      // activation, slider and list messages instead.
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (field == Field(ids::ForeignRelationsWnd::Foreign_Relations_Speek_Button)) {
        GameStateGuard state;
        if (classCivilization* local = foreign::LocalCiv(); local != nullptr && foreign::CivAt(m_shown) != nullptr)
          local->Contact().RequestDiplomacy(m_shown);
      } else if (field == Field(ids::ForeignRelationsWnd::Foreign_Relations_Race_Prev)) {
        StepShown(-1);
      } else if (field == Field(ids::ForeignRelationsWnd::Foreign_Relations_Race_Next)) {
        StepShown(1);
      } else if (field == Field(ids::ForeignRelationsWnd::Foreign_Relations_Embargo_Checkbox)) {
        PressEmbargoBox();
      } else {
        return classEditFieldWin::OnMessage(window, message, wparam, lparam);
      }
      return 1;
    case 0x8301:
      if (field == Field(ids::ForeignRelationsWnd::Foreign_Relations_Destabilize_Slider) ||
          field == Field(ids::ForeignRelationsWnd::Foreign_Relations_Destabilize_Scale)) {
        // The value is read from the control when the field really is a Slider; for another type
        // of control the message's own parameter is used.
        const auto* slider = FieldAs<const Slider>(field);
        SetDestabilization(slider != nullptr ? slider->value : static_cast<LONG>(lparam));
        return 1;
      }
      break;
    case MWIN_MSG_LIST_SELECT:
      if (m_list != nullptr)
        for (CCustomListBoxEntry* entry : m_list->rows)
          if (auto* row = dynamic_cast<CForeignRelationsEntry*>(entry); row != nullptr && row->id == field) {
            ShowCivilization(row->Civilization());
            return 1;
          }
      break;
    default:
      break;
  }
  // Slider messages from other controls and selections that match no row also end up here, in the
  // base class.
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
