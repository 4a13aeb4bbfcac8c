/*
 * Shows the local empire's government, party and alignment in three text panels and raises the
 * government choice window from a button. Create loads the layout and the fixed titles once.
 * UpdateFields then takes the game-state lock and runs the three fill methods, which build their
 * text in a local string, keep a copy in a member and hand it to the fields. Controls are found by
 * name through Field, so the layout has to be loaded before a fill can reach them.
 */
#include "ui/screens/empire/civ_manager_government_wnd.h"

#include <string>

#include "control_ids/CivManagerGovernmentWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/political_party.h"
#include "data/tech.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "ports/interface_color.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/government_texts.h"
#include "ui/screens/empire/government_wnd.h"
#include "platform/safeguards.h"

// Stays null until MakeCivGovernmentPage hands it to the new page's registration.
CCivManagerGovernmentWnd* g_pCivManagerGovernmentWnd = nullptr;

namespace {

using government::TableText;

const char* PageText(const char* entry) { return TableText("CivManagerGovernmentWnd", entry); }
const char* EthicsWord(const char* entry) { return TableText("EthicsWnd", entry); }

// The alignment panel's ethical names and their bonus-entry numbers, by
// ethical type; an undecided empire reads "None" and entry 99.
struct EthicsEntry {
  const char* word;
  unsigned long number;
};
// The number becomes the tail of a text key: ETHICS_EVIL leads FillAlignment to
// "AlignmentBonuses3", and a type outside the three cases to "AlignmentBonuses99".
EthicsEntry EthicsEntryOf(LONG type) {
  switch (type) {
    case ETHICS_GOOD:
      return {"Good", 1};
    case ETHICS_NEUTRAL:
      return {"Neutral", 2};
    case ETHICS_EVIL:
      return {"Evil", 3};
    default:
      return {"None", 99};
  }
}

// The undecided empire's leaning uses other bounds than the descriptions:
// 61 and up good, 40..60 neutral, below 40 evil.
const char* LeaningWord(LONG alignment) {
  // The tests run from the top down, so the second needs no upper bound: 60 fails the first and
  // reads Neutral, 39 fails both and reads Evil.
  return EthicsWord(alignment >= 61 ? "Good" : alignment >= 40 ? "Neutral" : "Evil");
}

// A bound belongs to the band above it: 19 is very low, 20 is low, 89 is high and 90 very high.
// The tests must stay in rising order, since the first one that holds decides.
const char* ApprovalEntry(LONG rating) {
  if (rating < 20) return "VeryLowApproval";
  if (rating < 45) return "LowApproval";
  if (rating < 70) return "MidApproval";
  if (rating < 90) return "HighApproval";
  return "VeryHighApproval";
}

// Returns the key by value. Callers pass c_str() of the temporary straight into a lookup, where it
// lives until the end of that full expression; a pointer kept longer would dangle.
std::string Numbered(const char* prefix, unsigned long n) {
  std::string key;
  FormatString(key, "%s%lu", prefix, n);
  return key;
}

}  // namespace

CCivManagerGovernmentWnd::CCivManagerGovernmentWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("CivManagerGovernmentWnd");
}

CCivManagerGovernmentWnd::~CCivManagerGovernmentWnd() = default;

// Uses find rather than operator[], which would add an entry for an unknown name and could not be
// called from a const method. A name that is not in the map gives 0xFFFF.
WORD CCivManagerGovernmentWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CCivManagerGovernmentWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\CivManagerGovernmentWnd.dxpack")) return;
  // The rectangle is read before anything moves. A sheet from 10 to 410 makes the page 400 wide,
  // and with both then placed at 0, 0 the sheet fills the page.
  if (MWin* sheet = GetFieldWindow(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Sheet))) {
    const RECT r = sheet->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
    SetPosition(0, 0);
    sheet->SetPosition(0, 0);
  }
  // The slider only shows where the empire stands.
  SetFieldDisabled(Field(ids::CivManagerGovernmentWnd::Ethics_Current_Slider), 1, 0);
  static const char* const kTitles[3] = {"Government", "PoliticalParty", "EthicAlignment"};
  // The control names count from 1 and the array from 0, so n = 3 puts kTitles[2], the alignment
  // title, on the panel that FillAlignment fills.
  for (unsigned long n = 1; n <= 3; ++n) {
    SetFieldText(Field(Numbered("CivManager_Government_Title_", n).c_str()), PageText(kTitles[n - 1]));
    SetFieldText(Field(Numbered("CivManager_Government_Text_Title_", n).c_str()), PageText("Bonus"));
  }
  SetFieldText(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Change_Button),
               PageText("ChangeGovButton"));
}

void CCivManagerGovernmentWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  // Taken before the empire is looked up and held through the three fills, so the panels describe
  // the same moment of the game.
  GameStateGuard state;
  const classCivilization* civ = government::LocalCivilization();
  if (civ == nullptr) return;
  FillAlignment(*civ);
  FillGovernment(*civ);
  FillParty(*civ);
}

// Builds the third panel from the bonus text plus one of two endings: an undecided empire gets the
// research it lacks and its leaning, a decided one gets the empires it has met on the same path.
void CCivManagerGovernmentWnd::FillAlignment(const classCivilization& civ) {
  const LONG a = civ.Ethics().m_Alignment;
  const LONG e = civ.Ethics().GetEthicalType();
  const WORD slider = Field(ids::CivManagerGovernmentWnd::Ethics_Current_Slider);
  // The scale is reversed: an alignment of ALIGNMENT_MAX gives slider value 0, and an alignment of
  // 0 gives ALIGNMENT_MAX.
  SetFieldValue(slider, static_cast<int>(ALIGNMENT_MAX - a), ALIGNMENT_MAX);
  const EthicsEntry entry = EthicsEntryOf(e);
  SetFieldText(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Value_3), EthicsWord(entry.word));

  std::string text = PageText(Numbered("AlignmentBonuses", entry.number).c_str());
  // The longer description of the path is looked up as well but belongs to
  // the ethics dialog; the page keeps to the bonuses.
  if (e == ETHICS_UNDECIDED && g_pGalaxy != nullptr) {
    const LONG techId = g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_XENO_ETHICS);
    // A negative id skips the lookup and leaves tech null. The leaning sits inside this test too,
    // so without the technology neither the research note nor the leaning appears.
    if (const classTech* tech = techId >= 0 ? g_pGalaxy->Techs().GetTech(techId, true) : nullptr) {
      if (!const_cast<classCivilization&>(civ).Research().HasTech(techId)) {
        std::string need;
        FormatTableText(need, PageText("NeedResearch"), "%s", tech->m_DisplayName.c_str());
        text += "\n\n";
        text += need;
      }
      std::string leaning;
      FormatString(leaning, "%s %s.", PageText("EthicalLeaning"), LeaningWord(a));
      text += "\n\n";
      text += leaning;
    }
  }
  text += "\n\n";
  if (e != ETHICS_UNDECIDED && g_pGalaxy != nullptr) {
    std::string names;
    // The relation is read from the other empire's side, and 0 leaves that empire out, as does a
    // different ethical type. The empire's own slot is skipped first, since its own type would
    // match.
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      if (slot == civ.m_PlayerID) continue;
      const classCivilization* other = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
      if (other == nullptr || other->Relations().GetRelation(static_cast<ULONG>(civ.m_PlayerID)) == 0 ||
          other->Ethics().GetEthicalType() != e)
        continue;
      names += other->Banner().m_DisplayName;
      names += "\n";
    }
    if (names.empty()) {
      text += PageText("NoContacts");
    } else {
      text += PageText("Contacts");
      text += "\n\n";
      text += names;
    }
  }
  m_alignment = text;
  SetFieldFormattedText(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Text_3), text.c_str());
  std::string picture;
  civ.Ethics().GetEthicsPicture(picture, true);
  SetPictureFrame(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Logo_3), picture.c_str());
  if (MWin* control = GetFieldWindow(slider)) control->SetColour(255, 255, 255);
}

void CCivManagerGovernmentWnd::FillGovernment(const classCivilization& civ) {
  const government::Form* form = government::FormOf(civ.Elections().m_Government);
  std::string approval;
  // An empire without colonies gets no approval line; the rating is not even asked for.
  if (civ.Planets().m_ColonyCount > 0) {
    const LONG r = civ.Statistics().GetApprovalRating();
    FormatTableText(approval, PageText(ApprovalEntry(r)), "%ld", static_cast<long>(r));
  }
  std::string text;
  if (form != nullptr) {
    text = government::BonusText(*form);
    text += "\n\n";
    text += TableText("DomesticGovernmentWnd", government::DescriptionFor(*form, civ.Ethics().m_Alignment));
  } else {
    // Without a known form the panel still carries the approval, which then follows four newlines:
    // these two and the two added below.
    text = "\n\n";
  }
  text += "\n\n";
  text += approval;
  m_government = text;
  SetFieldText(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Value_1),
               form != nullptr ? TableText("DomesticGovernmentWnd", form->title) : "");
  SetFieldFormattedText(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Text_1), text.c_str());
  SetPictureFrame(Field(ids::CivManagerGovernmentWnd::CivManager_Government_Logo_1),
                  form != nullptr ? form->picture : "");
}

// Two parties feed this panel. The heading names the ruling party, while the description and the
// picture come from the empire's own party, so the two can differ.
void CCivManagerGovernmentWnd::FillParty(const classCivilization& civ) {
  const classPoliticalPartyType* own =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindPoliticalPartyById(civ.Elections().m_PoliticalParty)
                           : nullptr;
  const WORD value = Field(ids::CivManagerGovernmentWnd::CivManager_Government_Value_2);
  const WORD textField = Field(ids::CivManagerGovernmentWnd::CivManager_Government_Text_2);
  const WORD logo = Field(ids::CivManagerGovernmentWnd::CivManager_Government_Logo_2);
  // A null party also covers the case without a galaxy, which is why the code below uses g_pGalaxy
  // without testing it again. The fields are emptied so that an earlier fill does not linger.
  if (own == nullptr) {
    m_party.clear();
    SetFieldText(value, "");
    SetFieldFormattedText(textField, "");
    SetPictureFrame(logo, "");
    return;
  }
  // A senate whose ruling party is missing is read as ruled by the empire's
  // own party: nothing to show as a penalty.
  const classPoliticalPartyType* ruling =
      g_pGalaxy->Registries().FindPoliticalPartyById(civ.Elections().GetRulingParty());
  if (ruling == nullptr) ruling = own;
  SetFieldText(value, ruling->m_DisplayName);

  std::string text = government::SenateBonusLines(civ, false);
  text += "\n\n";
  text += own->m_Description;
  text += "\n\n";
  // Government 0 takes the dictator text and ends there, with no penalty and no election
  // countdown.
  if (civ.Elections().m_Government == 0) {
    text += PageText("PoliticalBonusDictatorDesc");
  } else {
    // Comparing pointers is enough, as both come from the same registry or are the same pointer
    // through the fallback above.
    if (ruling != own) {
      std::string penalty;
      FormatTableText(penalty, PageText("PoliticalPenaltyDesc"), "%s", ruling->m_DisplayName);
      text += penalty;
    } else {
      text += PageText("PoliticalBonusDesc");
    }
    text += "\n\n";
    // With the next election on turn 120, turn 118 gives 2 and the plural text, turn 119 gives 1
    // and the singular one. From turn 120 on, d is 0 or negative and the text says the election is
    // now.
    const LONG d =
        civ.Elections().m_NextElectionTurn - static_cast<LONG>(g_pGalaxy->Calendar().GetTurnNumber());
    std::string election;
    if (d > 1)
      FormatTableText(election, PageText("NextElectionPlural"), "%ld", static_cast<long>(d));
    else
      election = PageText(d == 1 ? "NextElectionSingular" : "NextElectionNow");
    text += election;
  }
  m_party = text;
  SetFieldFormattedText(textField, text.c_str());
  SetPictureFrame(logo, own->m_Model);
}

// The message packs its kind together with a field id in the low word. An activation returns 1
// whichever field it came from, even when the government window does not exist yet.
LONG CCivManagerGovernmentWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE:
      if (static_cast<WORD>(message & 0xFFFF) ==
              Field(ids::CivManagerGovernmentWnd::CivManager_Government_Change_Button) &&
          g_pDomesticGovernmentWnd != nullptr) {
        g_pDomesticGovernmentWnd->BringToFront(1);
        g_pDomesticGovernmentWnd->Show();
      }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
}

// Neither loads the layout nor fills the panels; that is left to Create and UpdateFields.
classEditFieldWin* MakeCivGovernmentPage(MWin* container) {
  auto* page = new CCivManagerGovernmentWnd(container);
  page->registration.Register(page, g_pCivManagerGovernmentWnd);
  page->Hide(0);
  return page;
}
