/*
 * Runs the window in which the player picks a form of government and puts it into effect. Create
 * finds the controls once, Show selects the empire's current form, and a form button calls
 * SelectGovernment, which changes only what the window shows. The choice waits in m_selected until
 * Accept compares it with the empire's government and applies it or opens the vote. UpdateFields
 * fills the senate's part separately. Methods that read the empire take the game-state lock
 * themselves, and Create must run before SelectGovernment, which writes to the buttons Create
 * finds.
 */
#include "ui/screens/empire/government_wnd.h"

#include <string>

#include "control_ids/DomesticGovntWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/text_helpers.h"
#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_research.h"
#include "empire/election.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "ports/interface_color.h"
#include "shell/preferences.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/government_texts.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/senate_control.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CDomesticGovernmentWnd* g_pDomesticGovernmentWnd = nullptr;

namespace {

using government::TableText;

const char* WindowText(const char* entry) { return TableText("DomesticGovernmentWnd", entry); }

std::string SlotName(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

// The game screen's map mode.
constexpr int kMapMode = 0;

}  // namespace

CDomesticGovernmentWnd::CDomesticGovernmentWnd(MWin* parent) : classEditFieldWin(parent) {
  // Registered in the constructor so that the senate control's type is known before Create loads
  // the package that uses it.
  RegisterSenateControlType(*controlGroup);
  SetName("DomesticGovernmentWnd");
}

CDomesticGovernmentWnd::~CDomesticGovernmentWnd() = default;

// An id the package lacks gives 0xFFFF, the value the stored control ids also start with.
WORD CDomesticGovernmentWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CDomesticGovernmentWnd::Create() {
  // Refresh calls Create every time, so this guard lets the window be built once only.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\DomesticGovntWnd.dxpack")) return;
  // The window goes where the package centred its back control.
  FitToBackControl(Field(ids::DomesticGovntWnd::DGovernment_Back));
  SetFieldText(Field(ids::DomesticGovntWnd::DGovernment_Available_Govs_Title), WindowText("ScreenTitle"));
  SetFieldText(Field(ids::DomesticGovntWnd::DGovernment_Senate_Title), WindowText("SenateTitle"));
  for (int n = 1; n <= government::kForms; ++n) {
    // The package numbers its slots from 1 and the forms count from 0, so DGovernment_GovSlot_Btn1
    // gets form 0, Imperial.
    const government::Form* form = government::FormOf(n - 1);
    SetPictureFrame(Field(SlotName("DGovernment_GovSlot_Icon", n).c_str()), form->picture);
    m_buttons[n - 1] = Field(SlotName("DGovernment_GovSlot_Btn", n).c_str());
    SetFieldText(m_buttons[n - 1], WindowText(form->button));
    // A checked button shows the choice; the hover look would hide it.
    if (auto* button = FieldAs<PushButton>(m_buttons[n - 1])) button->SetHoverHighlight(0);
  }
  m_accept = Field(ids::DomesticGovntWnd::DGovernment_Accept_Btn);
  m_cancel = Field(ids::DomesticGovntWnd::DGovernment_Cancel_Btn);
  m_details = Field(ids::DomesticGovntWnd::DGovernment_ShowBonuses_Btn);
  SetFieldText(m_accept, WindowText("AcceptBtn"));
  SetFieldText(m_cancel, WindowText("CancelBtn"));
  SetFieldText(m_details, WindowText("DetailsBtn"));
  // May be null, which UpdateFields checks before it fills the list.
  m_rundown = FieldAs<CustomListBox>(Field(ids::DomesticGovntWnd::DGovernment_Senate_Rundown_List));
  SetFieldHidden(Field(ids::DomesticGovntWnd::DGovernment_Senate_PieChart), true, false);
  // Comes last because it writes to the form buttons and to Accept, whose ids must be known by
  // now.
  SelectGovernment(0);
}

void CDomesticGovernmentWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  if (MWin* senate = GetFieldWindow(Field(ids::DomesticGovntWnd::DGovernment_Senate))) senate->Show();
  classEditFieldWin::Refresh();
}

// A first showing goes through Refresh, so the controls exist before anything is selected. The
// lock is held just long enough to read the form, and SelectGovernment takes it again for itself.
// Without a local empire the selection falls to 0, Imperial.
void CDomesticGovernmentWnd::Show() {
  if (!m_created) Refresh();
  LONG current = 0;
  {
    GameStateGuard state;
    if (const classCivilization* civ = government::LocalCivilization())
      current = civ->Elections().m_Government;
  }
  SelectGovernment(current);
  classEditFieldWin::Show();
}

void CDomesticGovernmentWnd::SelectGovernment(LONG type) {
  GameStateGuard state;
  classCivilization* civ = government::LocalCivilization();
  // All four buttons are disabled first and the loop then reopens the permitted ones, so a button
  // enabled for an earlier state does not linger.
  for (WORD button : m_buttons) SetFieldDisabled(button, 1, 1);
  for (int i = 0; i < government::kForms; ++i) {
    const government::Form* form = government::FormOf(i);
    // Imperial names no technology and is open even without an empire; the other forms need an
    // empire that has theirs.
    const bool allowed =
        form->technology == nullptr || (civ != nullptr && civ->Research().HasTechNamed(form->technology));
    if (allowed) SetFieldDisabled(m_buttons[i], 0, 1);
    SetFieldChecked(m_buttons[i], i == type);
  }
  // The range test sends every type outside 1..3 to form 0, so FormOf cannot return null here.
  const government::Form* form = government::FormOf(type >= 1 && type <= 3 ? type : 0);
  SetFieldText(Field(ids::DomesticGovntWnd::DGovernment_Selected_Gov_Title), WindowText(form->title));
  SetFieldFormattedText(Field(ids::DomesticGovntWnd::DGovernment_Selected_Gov_Paragraph),
                        WindowText(form->plain));
  const std::string bonus = government::BonusText(*form);
  SetFieldFormattedText(Field(ids::DomesticGovntWnd::DGovernment_Bonus_Text), bonus.c_str());
  SetPictureFrame(Field(ids::DomesticGovntWnd::DGovernment_Senate_Government_Logo), form->picture);
  m_selected = type;
  const LONG current = civ != nullptr ? civ->Elections().m_Government : 0;
  // Accept is enabled only for a real change: with type 1 in power, selecting 1 disables it and
  // selecting 2 enables it. Without an empire, 0 counts as the current form.
  SetFieldDisabled(m_accept, type == current ? 1 : 0, 1);
}

void CDomesticGovernmentWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  GameStateGuard state;
  classCivilization* civ = government::LocalCivilization();
  if (civ == nullptr || g_pGalaxy == nullptr) return;
  SetPictureFrame(Field(ids::DomesticGovntWnd::DGovernment_Senate_Race_Logo), civ->Banner().m_Logo.c_str());
  const classPoliticalPartyType* ruling =
      g_pGalaxy->Registries().FindPoliticalPartyById(civ->Elections().GetRulingParty());
  SetPictureFrame(Field(ids::DomesticGovntWnd::DGovernment_Senate_LeadingParty_Logo),
                  ruling != nullptr ? ruling->m_Model : "");
  if (auto* senate = FieldAs<CSenateControlWnd>(Field(ids::DomesticGovntWnd::DGovernment_Senate)))
    senate->UpdateFields();
  if (m_rundown == nullptr) return;
  // The rows are rebuilt from the party registry at each update, so the list follows changed
  // shares and parties.
  m_rundown->ClearEntries();
  const classElection* election = civ->Elections().GetElection();
  for (const classPoliticalPartyType* party = g_pGalaxy->Registries().GetFirstPoliticalParty();
       party != nullptr; party = static_cast<const classPoliticalPartyType*>(party->GetNext())) {
    auto* row = new CSenateListEntry(m_rundown, &m_rowTemplate);
    row->partyId = party->m_ID;
    // Without an election every party is still listed, with a share of 0.
    const LONG share = election != nullptr ? election->GetSeats(party->m_ID) : 0;
    row->SetData(party->m_DisplayName, share, party->m_Model);
    row->SetColourARGB(party->GetColor());
    m_rundown->AddEntry(row, 0, false);
  }
  m_rundown->Relayout();
}

// Takes the lock itself, so ShowDetails can call it without one. With no empire, or no bonus, only
// the title and its line breaks come back.
std::string CDomesticGovernmentWnd::SenateBonusText() {
  std::string text = WindowText("SenateBonusTitle");
  text += "\n\n";
  GameStateGuard state;
  if (const classCivilization* civ = government::LocalCivilization())
    text += government::SenateBonusLines(*civ, true);
  return text;
}

// Decides and acts under the lock, then handles the window after the lock is released; the frozen
// flag carries the result across, so the message box opens outside the lock. A frozen government
// leaves this window open with its selection. Otherwise the map returns and the window closes,
// even if the selected form was already in power.
void CDomesticGovernmentWnd::Accept() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(1);
  bool frozen = false;
  {
    GameStateGuard state;
    frozen = g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kFrozenGovernmentLaw);
    classCivilization* civ = government::LocalCivilization();
    if (!frozen && civ != nullptr && m_selected != civ->Elections().m_Government) {
      // Imperial rule answers to no senate; every other form asks it.
      if (civ->Elections().m_Government == 0)
        civ->Elections().SetGovernment(m_selected);
      else
        UIShowGovernmentVote(m_selected);
    }
  }
  if (frozen) {
    UIShowMessageBox("Gfx\\UnitedPlayets_small.png", WindowText("RZ_PreventsChangeOfGov"), nullptr, nullptr);
    return;
  }
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kMapMode, false);
  Hide(1);
}

void CDomesticGovernmentWnd::ShowDetails() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
  const std::string text = SenateBonusText();
  UIShowMessageBox(GetPlayerRobotImagePath().c_str(), text.c_str(), WindowText("GovBonusTitle"), nullptr);
}

LONG CDomesticGovernmentWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  const DWORD kind = MWinKind(message);
  // Kinds outside the range from mouse move to activate are left to others by returning 0.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE) return 0;
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      break;
    default:
      return 0;
  }
  // The low 16 bits name the control that was activated, to be compared with the ids Create
  // stored.
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (control == m_accept) {
    Accept();
  } else if (control == m_cancel) {
    if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(4);
    Hide(1);
  } else if (control == m_details) {
    ShowDetails();
  } else {
    // The position of the matching button is the government type. An activation that matches no
    // button changes nothing but still counts as handled.
    for (int i = 0; i < government::kForms; ++i) {
      if (control != m_buttons[i]) continue;
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(3);
      SelectGovernment(i);
    }
  }
  return 1;
}

// Nothing here calls Create, so the package is loaded by the first Refresh or Show.
CDomesticGovernmentWnd* CreateDomesticGovernmentWindow(MWin* parent) {
  auto* window = new CDomesticGovernmentWnd(parent);
  window->registration.Register(window, g_pDomesticGovernmentWnd);
  window->Hide(0);
  return window;
}
