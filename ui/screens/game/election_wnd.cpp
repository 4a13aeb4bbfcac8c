/*
 * Runs a senate vote in two steps held in m_mode: an even mode shows the question, and the vote
 * button works out the result and raises the mode by one to show it. The popup opener stores the
 * mode, attack, victim and government before it calls Show. Vote leaves its result in m_shares,
 * m_passed and m_paragraph, and UpdateFields draws from these, so a redraw does not poll the
 * senate again. The done button, hidden while the question is up, calls CarryOut when m_passed is
 * set.
 */
#include "ui/screens/game/election_wnd.h"

#include <string>
#include <vector>

#include "control_ids/ElectionWnd.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "data/political_party.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/audio_port.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/slider.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/senate_control.h"
#include "ui/screens/game/war_prompts.h"
#include "platform/safeguards.h"

CElectionWnd* g_pElectionWnd = nullptr;

namespace {

constexpr int kGovernments = 4;
// Pictures and names of the governments, by government type.
const char* const kGovernmentPictures[kGovernments] = {
    "Gfx\\Government\\Gov_Imperial.png", "Gfx\\Government\\Gov_Republic.png",
    "Gfx\\Government\\Gov_Democracy.png", "Gfx\\Government\\Gov_StarFederation.png"};
// The preamble names them from the government screen's table, the passed
// vote from the government page's.
const char* const kGovernmentNames[kGovernments] = {"Imperial", "Republic", "Democracy", "StarFed"};
// Indexed by the same government type as the array above; the two differ in the last key alone, so
// one cannot stand in for the other.
const char* const kGovernmentPageNames[kGovernments] = {"Imperial", "Republic", "Democracy", "Federation"};

constexpr D3DCOLOR kTextWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kPassedColour = 0xFF00FF00;
constexpr D3DCOLOR kFailedColour = 0xFFFF0000;
// Elections and government changes give their verdict as this text table.
constexpr const char* kElectionTable = "ElectionWnd";

const char* ElectionText(const char* entry) { return ReportText(kElectionTable, entry); }

const char* GovernmentPicture(LONG type) {
  return type >= 0 && type < kGovernments ? kGovernmentPictures[type] : "";
}

// Looked up afresh on each use rather than kept in the window. Null means no galaxy or no local
// player, and the callers then draw empty fields or leave the vote without effect.
classCivilization* ElectionCiv() {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

// The slot is tested while still signed: -1 stands for no empire here and would become a huge slot
// number after the cast. The text belongs to the empire's banner, so callers format it at once and
// do not keep it.
const char* CivName(LONG slot) {
  const classCivilization* civ =
      g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  return civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "";
}

const classPoliticalPartyType* PartyById(LONG id) {
  return g_pGalaxy != nullptr && id >= 0 ? g_pGalaxy->Registries().FindPoliticalPartyById(id) : nullptr;
}

// The galaxy's parties in their order.
std::vector<const classPoliticalPartyType*> PartiesInOrder() {
  std::vector<const classPoliticalPartyType*> parties;
  if (g_pGalaxy == nullptr) return parties;
  for (const classPoliticalPartyType* party = g_pGalaxy->Registries().GetFirstPoliticalParty();
       party != nullptr; party = static_cast<const classPoliticalPartyType*>(party->GetNext()))
    parties.push_back(party);
  return parties;
}

// Builds the names of numbered controls and texts: "ElectionWnd_Party_Title%lu" with 3 gives
// "ElectionWnd_Party_Title3".
std::string Numbered(const char* format, int i) {
  std::string out;
  FormatTableText(out, format, "%lu", static_cast<unsigned long>(i));
  return out;
}

// "For: N  Against: M" after a vote of the senate.
std::string ForAgainst(LONG tally) {
  // The tally is a percentage, so the votes against are the remainder: 62 for gives 38 against.
  std::string out;
  FormatTableText(out, ReportText("SenateScreen", "ForAgainst"), "%ld %ld", static_cast<long>(tally),
                  static_cast<long>(100 - tally));
  return out;
}

}  // namespace

CElectionWnd::CElectionWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterSenateControlType(*controlGroup);
  SetName("ElectionWnd");
}

CElectionWnd::~CElectionWnd() = default;

// The lookup goes by OBJID text rather than by a fixed number, which lets FillPartyRows reach its
// row controls by names built at run time.
WORD CElectionWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CElectionWnd::Create() {
  if (!CreateOnce(m_created)) return;
  // When the package does not load, the control numbers stay 0xFFFF and m_senate stays null, which
  // is why UpdateFields tests m_senate before using it.
  if (!LoadScreenPackage(*this, "screens\\ElectionWnd.dxpack")) return;
  FitReportToBack(*this, ReportField(*this, ids::ElectionWnd::ElectionWnd_BG));
  const struct {
    const char* field;
    const char* entry;
  } titles[] = {{"ElectionWnd_Screen_Title", "ScreenTitle"},      {"ElectionWnd_Preamble_Title", "PreambleTitle"},
                {"ElectionWnd_Senate_Title", "SenateTitle"},      {"ElectionWnd_YourParty_Title", "YourPartyTitle"},
                {"ElectionWnd_LeadParty_Title", "LeadPartyTitle"}, {"ElectionWnd_Done_Btn", "DoneBtn"},
                {"ElectionWnd_Vote_Btn", "VoteBtn"}};
  for (const auto& title : titles) SetFieldText(Field(title.field), ElectionText(title.entry));
  m_vote = Field(ids::ElectionWnd::ElectionWnd_Vote_Btn);
  m_done = Field(ids::ElectionWnd::ElectionWnd_Done_Btn);
  m_up = Field(ids::ElectionWnd::ElectionWnd_Party_Up_Button);
  m_down = Field(ids::ElectionWnd::ElectionWnd_Party_Down_Button);
  m_senate = FieldAs<CSenateControlWnd>(Field(ids::ElectionWnd::ElectionWnd_SenateDisplay));
  if (m_senate != nullptr) m_senate->Show();
}

void CElectionWnd::Show() {
  Create();
  GetAudioPort().Play("SenateVote");
  classEditFieldWin::Show();
}

void CElectionWnd::SetVote(const StartWarAttack& attack, LONG victimSlot) {
  m_attack = attack;
  m_victimSlot = victimSlot;
}

// Works out the empire from the attack's target on each call, so the answer follows the target's
// present owner. The stored slot counts only when the attack names no planet, ship or base.
LONG CElectionWnd::Victim() const {
  if (m_attack.planet != nullptr) return m_attack.planet->GetOwner();
  if (m_attack.targetShip != nullptr) return m_attack.targetShip->GetOwner();
  if (m_attack.base != nullptr) return m_attack.base->GetOwner();
  return m_victimSlot;
}

// A tally of exactly 50 passes while the empire's own party rules and fails otherwise; 51 passes
// in both cases.
bool CElectionWnd::VotePasses(LONG tally, bool ownPartyRules) { return ownPartyRules ? tally >= 50 : tally > 50; }

void CElectionWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  GameStateGuard state;
  // A vote mode builds its question anew on each refresh. A result mode leaves m_paragraph and
  // m_passed alone, since they hold the verdict that Vote stored and nothing here could work it
  // out again.
  if (m_mode == MODE_ELECTION || m_mode == MODE_WAR_VOTE || m_mode == MODE_GOVERNMENT_VOTE) {
    PreparePreamble();
    m_preambleShown = true;
  } else {
    m_preambleShown = false;
    SetFieldDisabled(m_vote, 1, 1);
    SetFieldHidden(m_done, false, false);
  }

  const LONG parties = static_cast<LONG>(PartiesInOrder().size());
  if (parties <= kPartyRows) {
    m_firstRow = m_lastFirstRow = 0;
    SetFieldHidden(m_up, true, false);
    SetFieldHidden(m_down, true, false);
  } else {
    // The highest first row that still fills the list: 11 parties in 8 rows give 3, so the last
    // view shows parties 3 to 10.
    m_lastFirstRow = parties - kPartyRows;
    SetFieldHidden(m_up, false, false);
    SetFieldHidden(m_down, false, false);
    SetFieldDisabled(m_up, 0, 1);
    SetFieldDisabled(m_down, 0, 1);
    // The scroll position survives a refresh, but the number of parties may have shrunk since; a
    // position past the end goes back to the top. Both buttons were enabled just above, so what
    // follows has to disable only the one at its end of the list.
    if (m_firstRow > m_lastFirstRow) m_firstRow = 0;
    if (m_firstRow == m_lastFirstRow) SetFieldDisabled(m_down, 1, 1);
    if (m_firstRow == 0) SetFieldDisabled(m_up, 1, 1);
  }
  FillPartyRows();

  // The ruling party and the empire's own: picture, and name in the
  // party's colour (white and empty when missing).
  const classCivilization* civ = ElectionCiv();
  const auto showParty = [this](const classPoliticalPartyType* party, const char* icon, const char* value) {
    SetPictureFrame(Field(icon), party != nullptr ? party->m_Model : "");
    SetFieldText(Field(value), party != nullptr ? party->m_DisplayName : "");
    SetFieldTextColour(Field(value), party != nullptr ? party->GetColor() : kTextWhite);
  };
  showParty(civ != nullptr ? PartyById(civ->Elections().GetRulingParty()) : nullptr,
            "ElectionWnd_LeadParty_Icon", "ElectionWnd_YourParty_Value");
  showParty(civ != nullptr ? PartyById(civ->Elections().m_PoliticalParty) : nullptr,
            "ElectionWnd_YourParty_Icon", "ElectionWnd_YourParty_Value2");

  const WORD paragraph = Field(ids::ElectionWnd::ElectionWnd_Preamble_Paragraph);
  SetFieldFormattedText(paragraph, m_paragraph.c_str());
  // The question is white. A verdict is green when the vote passed and red when it did not.
  SetFieldTextColour(paragraph, m_preambleShown ? kTextWhite : m_passed ? kPassedColour : kFailedColour);
  if (m_senate != nullptr) m_senate->UpdateFields();
}

void CElectionWnd::FillPartyRows() {
  const std::vector<const classPoliticalPartyType*> parties = PartiesInOrder();
  for (int row = 0; row < kPartyRows; ++row) {
    // Rows count from the scroll position: with m_firstRow 2, row 7 shows the party at index 9. An
    // index past the end gives no party, and that row is hidden.
    const size_t index = static_cast<size_t>(m_firstRow + row);
    const classPoliticalPartyType* party = index < parties.size() ? parties[index] : nullptr;
    const WORD title = Field(Numbered("ElectionWnd_Party_Title%lu", row).c_str());
    const WORD icon = Field(Numbered("ElectionWnd_Party_Icon%lu", row).c_str());
    const WORD bar = Field(Numbered("ElectionWnd_Party_ProgressBar_%lu", row).c_str());
    const WORD value = Field(Numbered("ElectionWnd_PartyVote_Value%lu", row).c_str());
    // A senate of fewer parties than rows leaves the rest empty.
    for (WORD field : {title, icon, bar, value}) SetFieldHidden(field, party == nullptr, false);
    if (party == nullptr) continue;
    LONG share = 0;
    // Shares are found by party id, not by place in the list, so scrolling does not mix them up.
    // While the question is shown they count as 0, because the window is reused and m_shares can
    // still hold an earlier vote's numbers. An id outside the vector also shows 0.
    if (!m_preambleShown && party->m_ID >= 0 && static_cast<size_t>(party->m_ID) < m_shares.size())
      share = m_shares[static_cast<size_t>(party->m_ID)];
    SetFieldText(title, party->m_DisplayName);
    SetFieldTextColour(title, party->GetColor());
    SetPictureFrame(icon, party->m_Model);
    // The bar only displays a share, so the player must not be able to drag it.
    if (auto* slider = FieldAs<Slider>(bar)) slider->flags |= SLF_READ_ONLY;
    SetFieldValue(bar, static_cast<int>(share), 100);
    std::string percent;
    FormatTableText(percent, ElectionText("PartyPercent"), "%ld", static_cast<long>(share));
    SetFieldText(value, percent.c_str());
  }
}

// Resets the dialog to its question: the verdict is cleared, the vote button enabled and the done
// button hidden. Hiding done matters because it is the way to CarryOut, which must wait for a
// vote. UpdateFields holds the game-state lock around this call.
void CElectionWnd::PreparePreamble() {
  m_passed = false;
  SetFieldDisabled(m_vote, 0, 1);
  SetFieldHidden(m_done, true, false);
  const classCivilization* civ = ElectionCiv();
  SetPictureFrame(Field(ids::ElectionWnd::ElectionWnd_Senate_Government_Logo2),
                  civ != nullptr ? civ->Banner().m_Logo.c_str() : "");
  const std::string date =
      g_pGalaxy != nullptr
          ? g_pGalaxy->Calendar().FormatDate(static_cast<DWORD>(g_pGalaxy->Calendar().GetTurnNumber()))
          : std::string();
  SetFieldText(Field(ids::ElectionWnd::ElectionWnd_PreambleDate_Value), date.c_str());
  const LONG government = civ != nullptr ? civ->Elections().m_Government : 0;
  SetPictureFrame(Field(ids::ElectionWnd::ElectionWnd_Senate_Government_Logo), GovernmentPicture(government));

  const char* title = "";
  m_paragraph.clear();
  switch (m_mode) {
    case MODE_ELECTION:
      m_paragraph = ElectionText("PreElectionParagraph");
      title = "ElectionTitle";
      break;
    case MODE_WAR_VOTE:
      FormatTableText(m_paragraph, ElectionText("PreWarVoteParagraph"), "%s", CivName(Victim()));
      title = "WarVoteTitle";
      break;
    // UpdateFields calls this in the three vote modes only, so what remains here is the government
    // vote. The text names the present government first and the proposed one second.
    default: {
      const auto name = [](LONG type) {
        return type >= 0 && type < kGovernments ? ReportText("DomGovernmentScreen", kGovernmentNames[type]) : "";
      };
      FormatTableText(m_paragraph, ElectionText("GovVoteParagraph"), "%s %s", name(government),
                      name(m_government));
      title = "ChangeGovernmentVoteTitle";
      break;
    }
  }
  SetFieldText(Field(ids::ElectionWnd::ElectionWnd_PreambleParagraph_Title), ElectionText(title));
}

void CElectionWnd::Scroll(int step) {
  // With m_lastFirstRow 3, a step of 1 from row 3 would give 4 and is refused, so the list neither
  // wraps nor runs past its ends.
  const int row = m_firstRow + step;
  if (row < 0 || row > m_lastFirstRow) return;
  m_firstRow = row;
  SetFieldDisabled(m_up, row == 0 ? 1 : 0, 1);
  SetFieldDisabled(m_down, row == m_lastFirstRow ? 1 : 0, 1);
  // Reached from a button without the lock, so it is taken here for reading the parties. Refilling
  // the rows is enough; a full UpdateFields would also rebuild the question.
  GameStateGuard state;
  FillPartyRows();
}

void CElectionWnd::VoteElection() {
  classCivilization* civ = ElectionCiv();
  if (civ == nullptr) return;
  // Holds the election and fills m_shares in one call, so it must run once per vote and not on a
  // redraw. Passed means here that the empire's party rules after the election.
  const CivElections::PlayerElection outcome = civ->Elections().HoldPlayerElection(m_shares);
  m_passed = outcome.rulesNow;
  // Four outcomes from two flags: ruling now gives "KeptControl" or "GainedControl", not ruling
  // gives "LostControl" or "ContinueLack", depending on whether the party ruled before.
  m_paragraph = ElectionText(outcome.rulesNow     ? (outcome.ruledBefore ? "KeptControl" : "GainedControl")
                             : outcome.ruledBefore ? "LostControl"
                                                   : "ContinueLack");
  m_paragraph += "\n\n";
  m_paragraph += ElectionText("AbilityModifiers");
  m_paragraph += "\n\n";
  // What the new senate gives or takes, ability by ability.
  for (int ability = 0; ability < NUM_ABILITIES; ++ability) {
    const LONG modifier = civ->Elections().GetSenateBonus(ability);
    if (modifier == 0) continue;
    std::string line;
    // The sign is printed for gains too, so a modifier of 5 reads "+5" and one of -5 reads "-5".
    // Abilities without a modifier were skipped above.
    FormatTableText(line, "%s:  %+ld\n", "%s:  %+ld\n",
                    ReportText("Abilities", Numbered("Ability%lu", ability).c_str()), static_cast<long>(modifier));
    m_paragraph += line;
  }
}

void CElectionWnd::VoteWar() {
  const classCivilization* civ = ElectionCiv();
  // Read once, so that the poll and the verdict text speak of the same empire.
  const LONG victim = Victim();
  const LONG tally = civ != nullptr ? civ->Elections().PollPartySupport(m_shares, 1, victim) : 0;
  m_passed = civ != nullptr && VotePasses(tally, civ->Elections().IsLeadersPartyInPower());
  FormatTableText(m_paragraph, ElectionText(m_passed ? "GoToWar" : "NoWar"), "%s", CivName(victim));
  m_paragraph += "\n\n" + ForAgainst(tally);
}

void CElectionWnd::VoteGovernment() {
  const classCivilization* civ = ElectionCiv();
  const LONG tally = civ != nullptr ? civ->Elections().PollPartySupport(m_shares, 2, -1) : 0;
  m_passed = civ != nullptr && VotePasses(tally, civ->Elections().IsLeadersPartyInPower());
  const char* empire = civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "";
  if (m_passed) {
    // A government outside the table is named by entry 0, which keeps the index within the array.
    // This affects the text alone; CarryOut passes on m_government as it is.
    const char* name = kGovernmentPageNames[m_government >= 0 && m_government < kGovernments ? m_government : 0];
    FormatTableText(m_paragraph, ElectionText("ChangeGov"), "%s %s", ReportText("DomesticGovernmentWnd", name),
                    empire);
  } else {
    FormatTableText(m_paragraph, ElectionText("DoNotChangeGov"), "%s", empire);
  }
  m_paragraph += "\n\n" + ForAgainst(tally);
}

void CElectionWnd::Vote() {
  {
    // The votes are the empire's rules and change its senate.
    GameStateGuard state;
    if (m_mode == MODE_ELECTION)
      VoteElection();
    else if (m_mode == MODE_WAR_VOTE)
      VoteWar();
    else if (m_mode == MODE_GOVERNMENT_VOTE)
      VoteGovernment();
    else
      return;
  }
  // Relies on each result mode being its vote mode plus one: 0 to 1, 2 to 3, 4 to 5. Any other
  // mode returned above, so a second press after a vote neither votes again nor moves the mode.
  // The lock is released by now, and UpdateFields takes it for itself.
  ++m_mode;
  UpdateFields();
}

void CElectionWnd::CarryOut() {
  GameStateGuard state;
  classCivilization* civ = ElectionCiv();
  if (civ == nullptr) return;
  switch (m_mode) {
    case MODE_ELECTION_RESULT:
      civ->Abilities().RecalcAllAbilities();
      break;
    case MODE_WAR_RESULT:
      // An attack with a ship is handed back to the start-war answer. Otherwise war is declared
      // directly, and only on a valid slot that is not the empire's own and not already at war
      // with it.
      if (m_attack.ship != nullptr) {
        // The attack that asked for the vote declares the war and goes on.
        AnswerStartWar(m_attack, true, true);
      } else if (const LONG victim = Victim(); victim >= 0 && victim != civ->m_PlayerID &&
                                               civ->Relations().GetRelation(static_cast<ULONG>(victim)) !=
                                                   classCivilization::RELATION_WAR) {
        civ->Relations().DeclareWar(static_cast<ULONG>(victim));
      }
      break;
    case MODE_GOVERNMENT_RESULT:
      civ->Elections().SetGovernment(m_government);
      break;
    default:
      break;
  }
}

LONG CElectionWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE: {
      // The low 16 bits of the message carry the number of the control that was pressed; MWinKind
      // took the kind from the same value.
      const WORD control = static_cast<WORD>(message & 0xFFFF);
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
      if (control == m_up) {
        Scroll(-1);
      } else if (control == m_down) {
        Scroll(1);
      } else if (control == m_done) {
        if (m_passed) CarryOut();
        Hide(1);
        // Depends on the mode and not on the verdict, so a rejected government change also returns
        // to the domestic screen. It follows CarryOut, so the screen opens after the new
        // government has been set.
        if (m_mode == MODE_GOVERNMENT_RESULT && g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenDomestic, false);
        if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutEventMusic(true);
      } else if (control == m_vote) {
        Vote();
      }
      return 1;
    }
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CElectionWnd* CreateElectionWindow(MWin* parent) {
  auto* window = new CElectionWnd(parent);
  window->registration.Register(window, g_pElectionWnd)
      .PopupKind(CElectionWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        // Every request reuses the one window, so mode, attack, victim and government are all set
        // anew before Show; a value left out would carry over from the previous vote.
        CElectionWnd* dialog = g_pElectionWnd;
        if (dialog == nullptr) return nullptr;
        dialog->EnableKeyMap(0);
        dialog->SetPopup(1);
        dialog->SetMode(request.nParam);
        dialog->SetVote(WarVoteAttack(request), request.nCivID);
        dialog->SetGovernment(request.nFlag);
        dialog->Show();
        return dialog;
      });
  window->Hide(0);
  return window;
}
