/*
 * Runs a council vote from the draw of an issue to its result, with m_assembly as the state every
 * step reads. Show resets it, draws an issue, builds the options and fills the rows, texts and
 * voter slots. A pressed row sends its option index up to the window, which stores it as the local
 * choice and enables the vote button. The first press of that button counts the votes and redraws
 * texts and slots with the result; the next one closes the assembly. When no issue is drawn, Show
 * hides the window and the popup queue moves on.
 */
#include "ui/screens/empire/rovere_zavozuz_wnd.h"

#include <string>

#include "control_ids/RovereZavozuzEntryWnd.h"
#include "control_ids/RovereZavozuzWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/sound_system.h"
#include "core/text_helpers.h"
#include "data/rz_issue.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "ports/audio_port.h"
#include "ports/interface_color.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/empire/government_texts.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "platform/safeguards.h"

CRovereZavozuzWnd* g_pRovereZavozuzWnd = nullptr;

namespace {

const char* SenateText(const char* entry) { return government::TableText("RovereZavozuzWin", entry); }

// The range test comes before the cast to ULONG, which would turn a slot of -1 into a huge index.
classCivilization* EmpireOfSlot(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

// "%lu %s": a number of votes and the word for them.
std::string VotesText(LONG votes) {
  std::string out;
  // Negative counts are shown as 0; the unsigned cast alone would print -1 as a number in the
  // billions.
  FormatString(out, "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(votes < 0 ? 0 : votes)),
               SenateText("Votes"));
  return out;
}

// Index 0 gives 'A' and 2 gives 'C'; anything outside 0 to 25 falls back to 'A'.
char OptionLetter(LONG index) { return static_cast<char>('A' + (index >= 0 && index < 26 ? index : 0)); }

// The portrait movies play at 30 frames a second, looping.
constexpr int kPortraitRate = 30;
constexpr int kLoop = 1;

// True only when OpenMovieIn returns 0, so a caller can try another movie after a failure.
bool OpenMovie(MWin* control, const std::string& path, int sound) {
  return control != nullptr && !path.empty() &&
         OpenMovieIn(control, path.c_str(), kPortraitRate, kLoop, sound) == 0;
}

void CloseMovie(MWin* control) { CloseMovieIn(control); }

}  // namespace

// ---- The option rows

CRovereZavozuzEntryWnd::CRovereZavozuzEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowTemplate)
    : CCustomListBoxEntry(list) {
  SetName("RovereZavozuzEntry");
  if (!LoadRowPackage(*this, "screens\\RovereZavozuzEntryWnd.dxpack", rowTemplate,
                      ids::RovereZavozuzEntryWnd::RZ_Vote_Entry_Back))
    return;
  // The highlight starts off; SetTicked turns it on for the chosen row only.
  if (auto* box = FieldAs<PushButton>(GetFieldId(ids::RovereZavozuzEntryWnd::RZ_Vote_Checkbox)))
    box->SetHoverHighlight(0);
}

void CRovereZavozuzEntryWnd::SetOption(const char* text, LONG index) {
  // This is the position in the assembly's option array, not the row's place in the list. The
  // window compares it with the local choice, and the letter comes from it too.
  m_index = index;
  std::string letter;
  FormatString(letter, "%c", OptionLetter(index));
  SetFieldText(GetFieldId(ids::RovereZavozuzEntryWnd::RZ_Vote_Entry_Letter), letter.c_str());
  SetFieldText(GetFieldId(ids::RovereZavozuzEntryWnd::RZ_Vote_Entry_Title), text != nullptr ? text : "");
}

void CRovereZavozuzEntryWnd::SetTicked(bool ticked) {
  m_ticked = ticked;
  const WORD box = GetFieldId(ids::RovereZavozuzEntryWnd::RZ_Vote_Checkbox);
  SetFieldChecked(box, ticked);
  // The ticked box stays down and lit; the others lose the highlight.
  if (auto* button = FieldAs<PushButton>(box)) {
    button->SetLatched(ticked ? 1 : 0);
    button->SetHoverHighlight(ticked ? 1 : 0);
  }
}

LONG CRovereZavozuzEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // Only an activation is the row's own business; everything else keeps the list entry's normal
  // handling.
  if (MWinKind(message) != MWIN_MSG_ACTIVATE)
    return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  Press();
  return 1;
}

void CRovereZavozuzEntryWnd::Press() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(3);
  // Pressing the row already chosen still clicks, but sends nothing, as the choice would not
  // change.
  if (m_ticked) return;
  // The list sits inside the window's background frame: the message goes up
  // to the voting window itself.
  for (MWin* up = parent; up != nullptr; up = up->parent) {
    if (dynamic_cast<CRovereZavozuzWnd*>(up) == nullptr || up->messageProc == nullptr) continue;
    // The row's id goes in the message and the option index in wparam, where the window's
    // OnMessage reads it as the new choice.
    up->messageProc(up, MWinMessage(CRovereZavozuzWnd::kVoteEntryMessage, id), static_cast<WPARAM>(m_index),
                    0);
    break;
  }
}

// ---- The window

CRovereZavozuzWnd::CRovereZavozuzWnd(MWin* parent) : classEditFieldWin(parent) {
  // Done in the constructor, so the movie type is registered before CreateControls loads the
  // package.
  RegisterMovieControlType(*controlGroup);
  SetName("RovereZavozuzWnd");
}

CRovereZavozuzWnd::~CRovereZavozuzWnd() = default;

WORD CRovereZavozuzWnd::Field(const char* objId) const {
  // An unknown name gives 0xFFFF without adding an entry to the map. ShowVoterSlot uses that value
  // to skip slots the screen has no container for.
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

WORD CRovereZavozuzWnd::IndexedField(const char* prefix, int slot) const {
  std::string name;
  // The prefix "RZ_Race_Logo_" with slot 2 gives "RZ_Race_Logo_2", so the package's control names
  // must follow this numbering.
  FormatString(name, "%s%lu", prefix, static_cast<unsigned long>(slot));
  return Field(name.c_str());
}

void CRovereZavozuzWnd::Create() {
  if (!CreateOnce(m_created)) return;
  CreateControls();
}

void CRovereZavozuzWnd::CreateControls() {
  if (!LoadScreenPackage(*this, "screens\\RovereZavozuzWnd.dxpack")) return;
  // The window goes where the package centred its back control.
  FitToBackControl(Field(ids::RovereZavozuzWnd::RZ_Back));
  m_list = FieldAs<CustomListBox>(Field(ids::RovereZavozuzWnd::RZ_Vote_ListBox));
  m_chart = FieldAs<PieGraph>(Field(ids::RovereZavozuzWnd::RZ_Player_Influance_Chart));
  m_voteButton = Field(ids::RovereZavozuzWnd::RZ_Player_Vote_Button);
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Title), SenateText("RovereZavozuz"));
  const WORD leave = Field(ids::RovereZavozuzWnd::RZ_Leave_Button);
  SetFieldText(leave, SenateText("LeaveRZ"));
  // The leave button is labelled but hidden; the vote button closes the window once the votes are
  // counted.
  SetFieldHidden(leave, true, false);
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Player_Influance_Title), SenateText("Influence"));
  if (m_chart != nullptr) m_chart->SetShaded(true);
}

void CRovereZavozuzWnd::Refresh() {
  classEditFieldWin::Refresh();
  Create();
  SetColourARGB(GetInterfaceColor());
}

void CRovereZavozuzWnd::FillChart() {
  if (m_chart == nullptr) return;
  m_chart->Clear();
  const auto slice = [this](const RZVoter& voter, bool rebuild) {
    const classCivilization* civ = EmpireOfSlot(voter.slot);
    // A slice of no votes would only be a line.
    if (civ == nullptr || voter.votes < 1) return;
    // Each colour byte is scaled to 0..1: 0xFFFF8000 gives red 1.0, green 128/255 or about 0.5,
    // and blue 0. The alpha byte is dropped and every slice is opaque.
    const D3DCOLOR c = civ->Banner().m_RaceColor;
    m_chart->AddSlice(static_cast<DWORD>(voter.votes), ((c >> 16) & 0xFF) / 255.0f,
                      ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f, rebuild);
  };
  for (LONG i = 0; i < m_assembly.voterCount; ++i) slice(m_assembly.voters[i], false);
  slice(m_assembly.local, true);
}

void CRovereZavozuzWnd::ClearRows() {
  if (m_list != nullptr) m_list->ClearEntries();
}

void CRovereZavozuzWnd::AddRows() {
  if (m_list == nullptr) return;
  for (LONG i = 0; i < m_assembly.optionCount; ++i) {
    const RZOption& option = m_assembly.options[i];
    // Skipped options leave a gap in the letters: if option 1 is skipped, the rows read A, C. The
    // index i is passed on unchanged, so a row's letter matches the one in the verdict and the
    // voter slots.
    if (option.value == -1 || option.text.empty()) continue;
    auto* row = new CRovereZavozuzEntryWnd(m_list, &m_rowTemplate);
    row->SetOption(option.text.c_str(), i);
    row->value = option.value;
    m_list->AddEntry(row, 0, true);
  }
}

void CRovereZavozuzWnd::Show() {
  // The rows, chart and texts below need the controls, which Refresh builds through Create.
  if (!m_created) Refresh();
  bool ready = false;
  {
    GameStateGuard state;
    if (g_pGalaxy != nullptr) {
      // The order matters: the chart reads the voters, so it follows the reset, and options are
      // built only for an issue that was drawn.
      ResetAssembly(m_assembly, *g_pGalaxy);
      FillChart();
      ready = ChooseIssue(m_assembly, *g_pGalaxy);
      if (ready) BuildOptions(m_assembly, *g_pGalaxy);
    }
  }
  // Rows of the previous assembly go in either case, before new ones are added.
  ClearRows();
  if (!ready) {
    // No issue stands: the senate does not meet this year (logged by the
    // draw), and the queue goes on without the window.
    m_assembly = RZAssembly();
    Hide(0);
    return;
  }
  AddRows();
  UpdateVoteButton();
  {
    GameStateGuard state;
    ShowTexts();
    ShowLocalPlayer();
    for (int slot = 0; slot < kSlots; ++slot) ShowVoterSlot(slot);
  }
  GetAudioPort().Play("RovereZavozuz");
  classEditFieldWin::Show();
}

// Replaces the bracketed names in an issue's text. A placeholder whose object is missing stays as
// written: with planet -1, "[PlanetName]" remains, and without withLocal so do the two "[Your...]"
// names.
std::string CRovereZavozuzWnd::ReplaceNames(const std::string& text, const RZAssembly& assembly,
                                            bool withLocal) {
  std::string out = text;
  if (withLocal) {
    if (const classCivilization* local = EmpireOfSlot(assembly.local.slot)) {
      ReplaceAll(out, "[YourLeaderName]", local->Banner().m_RaceLeader);
      ReplaceAll(out, "[YourEmpireName]", local->Banner().m_DisplayName);
    }
  }
  if (assembly.planet >= 0 && g_pGalaxy != nullptr)
    if (classPlanet* planet = g_pGalaxy->Objects().GetPlanet(assembly.planet))
      ReplaceAll(out, "[PlanetName]", planet->GetName());
  if (const classCivilization* candidate =
          assembly.candidate >= 0 ? EmpireOfSlot(assembly.candidate) : nullptr) {
    ReplaceAll(out, "[OtherEmpireName]", candidate->Banner().m_DisplayName);
    ReplaceAll(out, "[OtherLeaderName]", candidate->Banner().m_RaceLeader);
  }
  return out;
}

// Called by Show before the vote and by CountVotes after it; the finished flag decides whether the
// result field holds the verdict or the no-verdict text.
void CRovereZavozuzWnd::ShowTexts() {
  const classRZIssueType* issue = m_assembly.issue;
  if (issue == nullptr) return;
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Addendum_Title), SenateText("Addendum"));
  SetFieldFormattedText(Field(ids::RovereZavozuzWnd::RZ_Addendum_FText),
                        ReplaceNames(issue->m_Question, m_assembly, true).c_str());
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Vote_Title),
               ReplaceNames(issue->m_SubQuestion, m_assembly, false).c_str());
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Results_Title), SenateText("Verdict"));
  // The winner is an index into the options, so a negative one must stop here before it is used
  // below.
  if (m_assembly.finished == 0 || m_assembly.winner < 0) {
    SetFieldFormattedText(Field(ids::RovereZavozuzWnd::RZ_Results_Text), SenateText("NoVerdict"));
    return;
  }
  const RZOption& winner = m_assembly.options[m_assembly.winner];
  std::string verdict;
  FormatTableText(verdict, SenateText("VerdictParagraph"), "%c %s %lu", OptionLetter(m_assembly.winner),
                  winner.text.c_str(),
                  static_cast<unsigned long>(static_cast<ULONG>(m_assembly.winnerTotal)));
  std::string time;
  // A winner of value 0 gets no time paragraph. Otherwise 5 years in effect gives the timed text
  // with "5", and 0 or less gives the lasting one.
  if (winner.value != 0) {
    if (issue->m_YearsInEffect > 0)
      FormatTableText(time, SenateText("TimeParagraph"), "%lu",
                      static_cast<unsigned long>(static_cast<ULONG>(issue->m_YearsInEffect)));
    else
      time = SenateText("ForeverParagraph");
  }
  std::string text;
  FormatString(text, "%s\n\n%s", verdict.c_str(), time.c_str());
  SetFieldFormattedText(Field(ids::RovereZavozuzWnd::RZ_Results_Text), text.c_str());
}

void CRovereZavozuzWnd::ShowLocalPlayer() {
  const classCivilization* local = EmpireOfSlot(m_assembly.local.slot);
  if (local == nullptr) return;
  SetPictureFrame(Field(ids::RovereZavozuzWnd::RZ_Player_Logo), local->Banner().m_Logo.c_str());
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Player_Title), local->Banner().m_DisplayName.c_str());
  SetFieldText(Field(ids::RovereZavozuzWnd::RZ_Player_Votes_Title),
               VotesText(m_assembly.local.votes).c_str());
}

// Works in two passes. Before the vote it fills the whole container; after the vote it writes only
// the voter's choice, so the logo, name and running portrait from the first pass are left alone.
void CRovereZavozuzWnd::ShowVoterSlot(int slot) {
  const WORD container = IndexedField("RZ_Race_Container_", slot);
  if (container == 0xFFFF) return;
  const RZVoter& voter = m_assembly.voters[slot];
  const classCivilization* civ = EmpireOfSlot(voter.slot);
  // An empty slot or an eliminated empire hides its container, in both passes.
  if (civ == nullptr || civ->Banner().m_Eliminated != 0) {
    SetFieldHidden(container, true, false);
    return;
  }
  const WORD value = IndexedField("RZ_Race_Votes_Value_", slot);
  if (m_assembly.finished != 0) {
    // The choice indexes the options, so one out of range is logged and the value field is left as
    // it was.
    if (voter.choice < 0 || voter.choice >= m_assembly.optionCount) {
      DebugMessage("Rovere Zavozuz: %s voted for an invalid entry.", civ->Banner().m_DisplayName.c_str());
      DebugMessage("Rovere Zavozuz: option voted for is invalid data.");
      return;
    }
    std::string choice;
    // Choice 1 shows as "B. " followed by the option's text.
    FormatString(choice, "%c. %s", OptionLetter(voter.choice), m_assembly.options[voter.choice].text.c_str());
    SetFieldText(value, choice.c_str());
    return;
  }
  SetFieldHidden(container, false, false);
  if (MWin* frame = GetFieldWindow(container)) {
    frame->EnableColourize(1);
    frame->SetColourARGB(civ->Banner().m_RaceColor);
  }
  SetPictureFrame(IndexedField("RZ_Race_Logo_", slot), civ->Banner().m_Logo.c_str());
  SetFieldText(IndexedField("RZ_Race_Name_Title_", slot), civ->Banner().m_DisplayName.c_str());
  SetFieldText(IndexedField("RZ_Race_Votes_Title_", slot), VotesText(voter.votes).c_str());
  // The controls are reused from one assembly to the next, so the choice written by the last count
  // has to be blanked.
  SetFieldText(value, "");
  // The senate's own clip of the race, else its portrait with its voice; a
  // race with neither leaves the control empty.
  MWin* portrait = GetFieldWindow(IndexedField("RZ_Race_Portrait_", slot));
  // A movie may still be open here from an earlier assembly; it is closed before another is opened
  // in the same control.
  CloseMovie(portrait);
  if (!OpenMovie(portrait, "Movies\\" + civ->Identity().m_RovereZavozuzMovie, 0))
    OpenMovie(portrait, civ->Banner().m_Portrait, 1);
}

void CRovereZavozuzWnd::UpdateEntryChecks() {
  if (m_list == nullptr) return;
  // Every row is set, not just the pressed one, so the earlier tick is cleared. A choice of -1
  // matches no row.
  for (CCustomListBoxEntry* entry : m_list->rows)
    if (auto* row = dynamic_cast<CRovereZavozuzEntryWnd*>(entry))
      row->SetTicked(row->Index() == m_assembly.local.choice);
}

// The label tells what the next press does: submit while the vote is open, done once it is
// counted.
void CRovereZavozuzWnd::UpdateVoteButton() {
  if (m_assembly.finished != 0) {
    SetFieldText(m_voteButton, SenateText("Done"));
    return;
  }
  SetFieldText(m_voteButton, SenateText("Submit"));
  // A choice of -1 means nothing is picked yet, and the button stays disabled until ChooseOption
  // stores an index.
  SetFieldDisabled(m_voteButton, m_assembly.local.choice == -1 ? 1 : 0, 1);
}

void CRovereZavozuzWnd::ChooseOption(LONG index) {
  // The local choice is fixed once the votes are counted; a row pressed later still clicks but
  // changes nothing.
  if (m_assembly.finished != 0) return;
  m_assembly.local.choice = index;
  UpdateEntryChecks();
  UpdateVoteButton();
}

void CRovereZavozuzWnd::CountVotes() {
  {
    GameStateGuard state;
    // The leading :: selects the free function that does the counting; inside the class the plain
    // name would find this method instead.
    if (g_pGalaxy != nullptr) ::CountVotes(m_assembly, *g_pGalaxy);
  }
  GetAudioPort().Play(LocalWonTheVote(m_assembly) ? "QV2_WonVote" : "QV2_LostVote");
  GameStateGuard state;
  // The slots and texts read the finished flag and the winner, so they are redrawn only after the
  // count. The lock is taken again for this, having been released while the sound was started.
  for (int slot = 0; slot < kSlots; ++slot) ShowVoterSlot(slot);
  ShowTexts();
}

void CRovereZavozuzWnd::CloseAssembly() {
  // A window already hidden has nothing to close, so a repeated call does not close the assembly
  // twice.
  if (IsHidden()) return;
  ClearRows();
  if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutEventMusic(true);
  {
    GameStateGuard state;
    if (g_pGalaxy != nullptr) ::CloseAssembly(m_assembly, *g_pGalaxy);
  }
  Hide(1);
}

// One button serves both steps: with the vote open it counts and relabels itself, and with the
// vote finished it closes. Without an issue a press does nothing.
void CRovereZavozuzWnd::SubmitOrClose() {
  if (m_assembly.issue == nullptr) return;
  if (m_assembly.finished == 0) {
    CountVotes();
    UpdateVoteButton();
  } else {
    CloseAssembly();
  }
}

LONG CRovereZavozuzWnd::OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM) {
  switch (MWinKind(message)) {
    case 0x0400:
    case 0x0401:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
      return 1;
    case kVoteEntryMessage:
      ChooseOption(static_cast<LONG>(wparam));
      return 0;
    case MWIN_MSG_RCLICK:
      // A right click has no menu here; it only has the chart rebuilt.
      if (m_chart != nullptr) m_chart->Rebuild();
      return 1;
    case MWIN_MSG_LIST_SELECT:
      // A press anywhere on an option row (its check box lies inside the
      // row's background, which the list hands the press to) is the row's.
      if (m_list != nullptr)
        for (CCustomListBoxEntry* entry : m_list->rows)
          if (auto* row = dynamic_cast<CRovereZavozuzEntryWnd*>(entry);
              row != nullptr && row->id == (message & 0xFFFF)) {
            row->Press();
            break;
          }
      return 0;
    case MWIN_MSG_ACTIVATE:
      // Activations of other controls are ignored, and only the vote button plays this click.
      if (static_cast<WORD>(message & 0xFFFF) == m_voteButton) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(1);
        SubmitOrClose();
      }
      return 0;
    default:
      return 0;
  }
}

CRovereZavozuzWnd* CreateRovereZavozuzWindow(MWin* parent) {
  auto* window = new CRovereZavozuzWnd(parent);
  window->registration.Register(window, g_pRovereZavozuzWnd)
      .PopupKind(CRovereZavozuzWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        // The handler captures nothing and finds the window through the global; a null result
        // tells the popup code that there is no window to wait for.
        CRovereZavozuzWnd* senate = g_pRovereZavozuzWnd;
        if (senate == nullptr) return nullptr;
        senate->Show();
        // No issue stood: the request goes and the queue moves on.
        return senate->HasAssembly() ? senate : nullptr;
      });
  window->Hide(0);
  return window;
}
