/*
 * Lets the local empire pick one of three ethical types and commit to it. CreateEthicsWindow
 * builds a single hidden window, and the popup opener shows that same window again each time. Show
 * drops the pending choice and has UpdateFields fill the texts from the empire under the
 * game-state lock. Activation messages then reach OnMessage: an alignment button only records a
 * choice through Choose, and the Done button passes it to the empire. Choices count from 0 in the
 * arrays, but from 1 in the names of controls and table entries.
 */
#include "ui/screens/game/ethics_wnd.h"

#include <string>

#include "control_ids/EthicsWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_messages.h"
#include "ports/interface_color.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/screens/game/popup_manager.h"
#include "platform/safeguards.h"

// Handed to the registration in CreateEthicsWindow; the popup opener finds the window through it.
CEthicsWnd* g_pEthicsWnd = nullptr;

namespace {

constexpr int kChoices = 3;
// The names of the choices in the window's table, by ethical type.
const char* const kChoiceNames[kChoices] = {"Good", "Neutral", "Evil"};
// Like kChoiceNames, this and the two tip tables are indexed by choice, so all four must keep the
// same order.
const char* const kAlignButtonTexts[kChoices] = {"GoodBtn", "NeutralBtn", "EvilBtn"};
const char* const kYesTips[kChoices] = {"ToolTipGoodYes", "ToolTipNeutralYes", "ToolTipEvilYes"};
const char* const kNoTips[kChoices] = {"ToolTipGoodNo", "ToolTipNeutralNo", "ToolTipEvilNo"};
// What the treasury cannot pay is paid in this many instalments (the
// empire's lease of the rest).
constexpr unsigned long kInstalments = 10;

// Falls back to the entry name when there is no table or no text, so callers can append the result
// untested. The fallback is the caller's own pointer: with a temporary name it must be copied
// within the same expression.
const char* EthicsTableText(const char* table, const char* entry) {
  const char* found = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return found != nullptr ? found : entry;
}

const char* EthicsText(const char* entry) { return EthicsTableText("EthicsWnd", entry); }

// Joins a stem and a number: "Ethics_Choce_Title_" and 2 give "Ethics_Choce_Title_2".
std::string EthicsNumberedName(const char* objId, int k) { return std::string(objId) + std::to_string(k); }

// Null without a galaxy or a local player, so every caller tests the result.
classCivilization* EthicsLocalCivilization() {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

// Passing through ULONG keeps a negative value within that type's width, where a wider unsigned
// long would otherwise receive it sign-extended.
unsigned long EthicsUnsigned(LONG value) { return static_cast<unsigned long>(static_cast<ULONG>(value)); }

}  // namespace

CEthicsWnd::CEthicsWnd(MWin* parent) : classEditFieldWin(parent) { SetName("EthicsWnd"); }

CEthicsWnd::~CEthicsWnd() = default;

WORD CEthicsWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CEthicsWnd::Create() {
  // Refresh calls Create every time, so the guard must end repeated calls. If the package fails to
  // load, m_done and m_align keep 0xFFFF.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\EthicsWnd.dxpack")) return;
  // The window goes where the package centred its back control.
  FitToBackControl(Field(ids::EthicsWnd::Ethics_Window_Back));
  m_done = Field(ids::EthicsWnd::Ethics_Diologue_Done_Button);
  SetFieldText(Field(ids::EthicsWnd::Ethics_Diologue_Title), EthicsText("DialogTitle"));
  SetFieldText(Field(ids::EthicsWnd::Ethics_Discription_Title), EthicsText("WindowDescriptionTitle"));
  SetFieldFormattedText(Field(ids::EthicsWnd::Ethics_Disctiption_Text), EthicsText("WindowDescription"));
  SetFieldText(m_done, EthicsText("DoneBtn"));
  for (int k = 1; k <= kChoices; ++k) {
    SetFieldText(Field(EthicsNumberedName("Ethics_Choce_Title_", k).c_str()),
                 EthicsText(kChoiceNames[k - 1]));
    SetFieldText(Field(EthicsNumberedName("Ethics_Choce_Cost_Title_", k).c_str()), EthicsText("Cost"));
    m_align[k - 1] = Field(EthicsNumberedName("Ethics_Choce_Align_Button_", k).c_str());
    SetFieldText(m_align[k - 1], EthicsText(kAlignButtonTexts[k - 1]));
    // A checked button shows the choice; the hover look would hide it.
    if (auto* button = FieldAs<PushButton>(m_align[k - 1])) button->SetHoverHighlight(0);
  }
  // The slider only shows where the empire stands.
  SetFieldDisabled(Field(ids::EthicsWnd::Ethics_Current_Slider), 1, 0);
}

void CEthicsWnd::Refresh() {
  // The button numbers in m_align come from Create, so it has to run before the loop below
  // unchecks them.
  Create();
  SetColourARGB(GetInterfaceColor());
  for (WORD button : m_align) SetFieldChecked(button, false);
  classEditFieldWin::Refresh();
}

void CEthicsWnd::Show() {
  classEditFieldWin::Show();
  // The window is reused, so without this the choice of an earlier showing would still be pending.
  m_choice = kNoChoice;
  SetFieldDisabled(m_done, 1, 1);
  UpdateFields();
}

void CEthicsWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  GameStateGuard state;
  const classCivilization* civ = EthicsLocalCivilization();
  // Without a local empire the choice fields keep the texts they had.
  if (civ == nullptr) return;

  // Where the empire stands: its choice, or while it has none the way its
  // alignment leans.
  const LONG type = civ->Ethics().GetEthicalType(false);
  LONG leaning = kNoChoice;
  std::string leaningName;
  const WORD currentTitle = Field(ids::EthicsWnd::Ethics_Current_Title);
  const WORD currentValue = Field(ids::EthicsWnd::Ethics_Current_Value);
  if (type == ETHICS_UNDECIDED) {
    const LONG a = civ->Ethics().m_Alignment;
    // 61 and above leans good, 40 to 60 neutral, 39 and below evil. The result indexes
    // kChoiceNames directly, so the ethical types must keep matching its order.
    leaning = a >= 61 ? ETHICS_GOOD : a >= 40 ? ETHICS_NEUTRAL : ETHICS_EVIL;
    leaningName = EthicsText(kChoiceNames[leaning]);
    SetFieldText(currentTitle, EthicsText("CurrentlyLeaning"));
    SetFieldText(currentValue, leaningName.c_str());
  } else {
    SetFieldText(currentTitle, EthicsText("CurrentlyAligned"));
    // The range test protects the array; a type outside 0 to 2 shows an empty name.
    SetFieldText(currentValue, type >= 0 && type < kChoices ? EthicsText(kChoiceNames[type]) : "");
  }

  const LONG treasury = civ->Treasury().GetTreasury();
  for (int k = 1; k <= kChoices; ++k) {
    const LONG choice = k - 1;
    const LONG cost = civ->Ethics().GetEthicsCost(choice);
    std::string text =
        EthicsTableText("CivManagerGovernmentWnd", EthicsNumberedName("AlignmentDescription", k).c_str());
    text += "\n\n";
    // The note appears only when the price exceeds the treasury; an equal treasury gets none. The
    // test for 0 keeps a free choice without the note even when the treasury is negative.
    if (cost != 0 && treasury < cost) {
      std::string shortfall;
      FormatTableText(shortfall, EthicsText("NotEnoughMoney"), "%s %lu %lu", EthicsText(kChoiceNames[choice]),
                      kInstalments, EthicsUnsigned(cost) / kInstalments);
      text += shortfall;
    }
    text += EthicsTableText("CivManagerGovernmentWnd", "Bonus");
    text += "\n";
    text += EthicsTableText("CivManagerGovernmentWnd", EthicsNumberedName("AlignmentBonuses", k).c_str());
    SetFieldFormattedText(Field(EthicsNumberedName("Ethics_Choce_Discription_Text_", k).c_str()),
                          text.c_str());

    // An empire leaning neutral gets the "Yes" tip on the neutral choice, and on the other two the
    // "No" tip with the name of neutral filled in.
    std::string tip;
    if (leaning == choice)
      tip = EthicsText(kYesTips[choice]);
    else
      FormatTableText(tip, EthicsText(kNoTips[choice]), "%s", leaningName.c_str());
    SetFieldToolTip(Field(EthicsNumberedName("Ethics_Choce_Cost_Button_", k).c_str()), tip.c_str());

    std::string value;
    FormatTableText(value, "%lu %s", "%lu %s", EthicsUnsigned(cost), EthicsTableText("Units", "Money"));
    SetFieldText(Field(EthicsNumberedName("Ethics_Choce_Cost_Value_", k).c_str()), value.c_str());
  }

  const WORD slider = Field(ids::EthicsWnd::Ethics_Current_Slider);
  // The slider runs against the alignment: an alignment of ALIGNMENT_MAX puts it at 0, and lower
  // alignments move it up.
  SetFieldValue(slider, static_cast<int>(ALIGNMENT_MAX - civ->Ethics().m_Alignment), ALIGNMENT_MAX);
  if (MWin* control = GetFieldWindow(slider)) control->SetColour(255, 255, 255);
}

// Makes the three buttons act as one group: checking one unchecks the others. Nothing reaches the
// empire here; the call only stores the choice and enables Done.
void CEthicsWnd::Choose(LONG choice) {
  m_choice = choice;
  for (int k = 0; k < kChoices; ++k) SetFieldChecked(m_align[k], k == choice);
  SetFieldDisabled(m_done, 0, 1);
}

LONG CEthicsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE: {
      // The low 16 bits of an activation message carry the number of the control.
      const WORD control = static_cast<WORD>(message & 0xFFFF);
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
      // Done is also tested against kNoChoice, so SetEthics cannot receive the value that stands
      // for no choice.
      if (control == m_done && m_choice != kNoChoice) {
        {
          // The inner block releases the game-state lock before the window is hidden.
          GameStateGuard state;
          if (classCivilization* civ = EthicsLocalCivilization()) civ->Ethics().SetEthics(m_choice, true);
        }
        Hide(1);
        return 1;
      }
      for (int k = 0; k < kChoices; ++k)
        if (control == m_align[k]) Choose(k);
      return 1;
    }
    // Swallowed here, so mouse moves and clicks do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CEthicsWnd* CreateEthicsWindow(MWin* parent) {
  auto* window = new CEthicsWnd(parent);
  window->registration.Register(window, g_pEthicsWnd)
      .PopupKind(CEthicsWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        // The opener reads the global instead of capturing the window, and answers with no popup
        // when it is null.
        CEthicsWnd* dialog = g_pEthicsWnd;
        if (dialog == nullptr) return nullptr;
        dialog->EnableKeyMap(0);
        dialog->Show();
        return dialog;
      });
  window->Hide(0);
  return window;
}
