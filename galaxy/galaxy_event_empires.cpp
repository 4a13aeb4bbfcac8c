// The random events that found empires during a game: the non-aligned
// worlds, a new minor empire, the religious war, rebels and moralists.
//
// Each makes its empire with CreateCivilization, registers its slot for the
// event's special race and dresses it; planets change sides through
// classPlanet::ChangeOwner, which marks the zones of control for their
// rebuild. An empire that gets no home planet is taken out again. Draws come
// from the main thread's crt_rand stream in the order the rules give.
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/name_hash.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_lifecycle.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/random_event_rules.h"
#include "galaxy/story_log.h"
#include "objects/planet.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

using namespace random_events;

namespace {

// Passed to CreateCivilization for every empire made here. Only the race ID, the texts and the
// values set afterwards tell the event empires apart.
constexpr LONG kEventPersonality = 11;
constexpr LONG kHomePlanetClass = 15;
// Exclusive limit: a colony at 29 can join the league, one at 30 stays.
constexpr LONG kUnhappyApproval = 30;
constexpr const char* kLeaguePicture = "gfx\\Juggernaut01.png";
constexpr const char* kUprisingPicture = "gfx\\a_strike_force.png";
constexpr size_t kNameChars = classCivilization::NUM_NAME_CHARS;

// The number in the names of the next new minor empire ("NewCiv_<n>"):
// counted for the whole run of the program, as the texts are shared by
// every game.
ULONG g_ulNextNewEmpireText = 1;

// Null becomes an empty string and a longer text is cut to kNameChars, so EventText and string
// table results can be passed in unchecked. The cut counts chars, not words.
std::string Clip(const char* text) {
  std::string out = text != nullptr ? text : "";
  if (out.size() > kNameChars) out.resize(kNameChars);
  return out;
}

// An event empire's names: name, short name and (unless given) leader.
void NameEmpire(classCivilization& civ, const char* name, const char* leader) {
  // The short name copies the clipped display name, so the two agree. The hash has to be cleared
  // after the display name is set, or a hash taken in between would belong to the old name.
  civ.Banner().m_DisplayName = Clip(name);
  civ.Banner().m_ShortEmpireName = civ.Banner().m_DisplayName;
  civ.Banner().m_RaceLeader = Clip(leader);
  // Designs record their owner by the name's hash: take it from the new
  // name.
  civ.Ships().ClearNameHash();
}

// Takes an event empire out of the galaxy again: its race registration and
// its slot (which deletes it).
void DiscardEmpire(classGalaxy& galaxy, classCivilization* civ, ULONG raceId) {
  // The slot number is read from the empire, so this must come before the deletion in the next
  // call. The caller's pointer is dead afterwards. raceId has to be the ID the empire was
  // registered under.
  galaxy.Empires().SetSpecialRaceSlot(raceId, -1);
  galaxy.SetCivilization(static_cast<ULONG>(civ->m_PlayerID), nullptr);
}

// The rebels' portrait by the rebelling empire's race; null above 10.
const char* OffshootPortrait(LONG raceId) {
  // Indexed directly by race ID, so the order of the entries matters. IDs 0 to 10 have a picture,
  // with 1 and 10 sharing one; a negative ID gives null as well. The bound follows the array size,
  // so an added entry is picked up without further change.
  static const char* const kFiles[] = {
      "Minor_Human_Offshoot.png",   "Minor_Vorkash_Offshoot.png", "Minor_Selvani_Offshoot.png",
      "Minor_Orvanti_Offshoot.png", "Minor_Quelari_Offshoot.png", "RaceImage51.png",
      "Minor_Brakk_Offshoot.png",   "Minor_Vulnith_Offshoot.png", "Minor_Meskari_Offshoot.png",
      "Minor_Aurelid_Offshoot.png", "Minor_Vorkash_Offshoot.png"};
  return raceId >= 0 && raceId < static_cast<LONG>(sizeof kFiles / sizeof kFiles[0]) ? kFiles[raceId]
                                                                                     : nullptr;
}

// A home world for an event empire: its capital with the capital
// improvement, the base influence and the initial colony. Null when the
// galaxy has no free planet.
classPlanet* SettleHomePlanet(classCivilization& civ, LONG influence) {
  // Nothing has been changed on a planet when this comes back null, so the caller only has the
  // empire itself to remove.
  classPlanet* home = civ.Planets().FindStartingPlanet(kHomePlanetClass);
  if (home == nullptr) return nullptr;
  civ.Planets().SetCapitalPlanet(home, true);
  home->SetBaseInfluence(influence);
  home->SetupInitialColony(false);
  return home;
}

}  // namespace

// Has two stages. While no league is registered, a roll decides whether to found one. Once it
// exists no roll is made: a league marked as rebels is turned into a proper league, and otherwise
// one unhappy colony goes over per call. An eliminated league ends the event for good as long as
// it stays registered.
LONG GalaxyEvents::RunNonAlignedWorlds() {
  DebugMessage("Random Event: Non-Aligned Worlds Attempt");
  const LONG player = PlayerSlot();
  if (classCivilization* league = Self().GetCivOfRace(RACE_ID_LEAGUE)) {
    if (league->Banner().m_Eliminated != 0) return 0;
    DebugMessage("Random Event: Non Aligned 2");
    // The change of type takes up the whole call, so no colony joins until the next one.
    if (league->Banner().m_CivType == CIV_TYPE_REBELS) {
      league->Banner().m_CivType = CIV_TYPE_LEAGUE;
      ShowEventMessage(EventText("Event_League_4"), kLeaguePicture);
      league->Banner().m_DisplayName = Clip(EventText("NewCiv_11"));
      return 1;
    }
    DebugMessage("Random Event: non aligned 3");
    // One unhappy colony a turn joins the league.
    for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
      classPlanet* planet = Self().GetPlanet(i);
      // Capitals and planets without population are passed over. The scan goes up by index and
      // stops at the first match, so of two unhappy colonies the one with the lower index goes
      // first.
      if (planet == nullptr || planet->GetOwner() == league->m_PlayerID || planet->IsCapital() ||
          planet->GetPopulation() <= 0 || planet->GetApproval() >= kUnhappyApproval)
        continue;
      // Read before the transfer, because GetOwner gives the league afterwards and the message
      // needs the old owner.
      const LONG former = planet->GetOwner();
      planet->ChangeOwner(league->m_PlayerID, false, true, OWNER_CHANGE_NONE);
      std::string text;
      if (former == player)
        FormatTableText(text, EventText("Event_League_3"), "%s", planet->GetName());
      else
        FormatTableText(text, EventText("Event_League_2"), "%s %s", planet->GetName(),
                        NameOf(CivAt(Galaxy(), former)));
      ShowEventMessage(text, kLeaguePicture);
      break;
    }
    // Reached whether or not a colony joined, so 1 does not prove that a planet changed hands.
    return 1;
  }

  // This draw is made only when no league is registered; an existing one leaves the random stream
  // untouched here.
  if (Roll(105) != 3) return 0;
  const char* name = EventText("NewCiv_11");
  classCivilization* civ = Self().CreateCivilization(name, RACE_ID_LEAGUE, kEventPersonality, nullptr);
  if (civ == nullptr) return 0;
  civ->Banner().m_RaceID = RACE_ID_LEAGUE;
  Self().SetSpecialRaceSlot(RACE_ID_LEAGUE, civ->m_PlayerID);
  NameEmpire(*civ, name, EventText("NewCiv_11_Leader"));
  civ->Banner().m_CivType = CIV_TYPE_LEAGUE;
  civ->Identity().SetDescription(EventText("NewCiv_Description_11"));
  civ->Abilities().SetAbilityAdjustment(ABILITY_HITPOINTS, 100);
  civ->Abilities().SetAbilityAdjustment(ABILITY_SOLDIERING, 100);
  civ->Race().m_IntelligenceRating = Roll(30) + 40;
  civ->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 6);
  // The techs come from the leading empire, whereas the minor empire and the religious one copy
  // the player's. Without a leader the league gets none from here.
  if (classCivilization* leader = CivAt(Galaxy(), Self().GetLeadingCiv()))
    civ->Research().GiveAllTechsOf(leader);
  // Later calls test this flag first and do nothing for an eliminated league.
  civ->Banner().m_Eliminated = 0;
  civ->Ethics().SetAlignment(static_cast<DWORD>(Roll(100) + 1));
  civ->Treasury().m_Treasury = 5000;
  civ->Abilities().RecalcAllAbilities();

  classPlanet* home = SettleHomePlanet(*civ, 25);
  // The race ID is padded to two digits, so an ID of 7 would ask for RaceLogo07.png. An empty
  // search result means there is no such file, and the default logo is used.
  FormatString(civ->Banner().m_Logo, "Gfx\\Race\\RaceLogo%02lu.png",
               static_cast<unsigned long>(civ->Banner().m_RaceID));
  if (GetGraphicsPort().FindResourceFile(civ->Banner().m_Logo.c_str()).empty())
    civ->Banner().m_Logo = "Gfx\\Race\\RaceLogo_default.png";
  // With no free planet the registration goes too, so a later call can roll for the league again.
  if (home == nullptr) {
    DiscardEmpire(Galaxy(), civ, RACE_ID_LEAGUE);
    return 0;
  }
  if (home->GetOwner() != civ->m_PlayerID) return 0;
  if (Self().m_pStoryGenerator)
    Self().m_pStoryGenerator->RecordRaceStatus(Galaxy(), civ->m_PlayerID, STORY_SPECIAL_RACE_22_STATUS);
  std::string text;
  FormatTableText(text, EventText("Event_League_1"), "%s %s", NameOf(civ), home->GetName());
  ShowEventMessage(text, kLeaguePicture);
  return 1;
}

classCivilization* GalaxyEvents::CreateNewMinorEmpire() {
  // Takes the lowest race ID in the range that no empire holds. The size of the range therefore
  // limits how many of these empires can exist at once, and a full range ends the event before any
  // draw.
  ULONG raceId = RACE_ID_NEW_EMPIRE_FIRST;
  while (raceId <= RACE_ID_NEW_EMPIRE_LAST && Self().GetCivOfRace(raceId) != nullptr) ++raceId;
  if (raceId > RACE_ID_NEW_EMPIRE_LAST) return nullptr;

  std::string key;
  FormatString(key, "NewCiv_%lu", static_cast<unsigned long>(g_ulNextNewEmpireText));
  const char* name =
      g_pStringTable != nullptr ? g_pStringTable->GetString("EventScreen", key.c_str(), 1, 0) : nullptr;
  // A missing table or a missing text stops here, before an empire exists that would have to be
  // removed.
  if (name == nullptr) return nullptr;
  // The same empire never comes twice.
  const std::string clipped = Clip(name);
  // The hash is taken from the clipped name because NameEmpire stores that form. Hashing the full
  // text would miss a match for a name longer than kNameChars.
  const LONG hash = HashNameNoCase(clipped.c_str(), static_cast<unsigned>(clipped.size()));
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    if (classCivilization* other = CivAt(Galaxy(), slot);
        other != nullptr && other->Ships().GetNameHash() == hash)
      return nullptr;

  // "MinorRace" is only a placeholder, which NameEmpire replaces below.
  classCivilization* civ = Self().CreateCivilization("MinorRace", raceId, kEventPersonality, nullptr);
  if (civ == nullptr) return nullptr;
  civ->Banner().m_RaceID = static_cast<LONG>(raceId);
  Self().SetSpecialRaceSlot(raceId, civ->m_PlayerID);
  NameEmpire(*civ, name, name);
  civ->Banner().m_CivType = CIV_TYPE_MINOR;
  std::string description;
  FormatString(description, "NewCiv_Description_%lu", static_cast<unsigned long>(g_ulNextNewEmpireText));
  civ->Identity().SetDescription(EventText(description.c_str()));
  civ->Abilities().SetAbilityAdjustment(ABILITY_RESEARCH, 200);
  civ->Race().m_IntelligenceRating = Roll(30) + 1;
  civ->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 6);
  if (classCivilization* p = CivAt(Galaxy(), PlayerSlot())) civ->Research().GiveAllTechsOf(p);
  civ->Banner().m_Eliminated = 0;
  civ->Ethics().SetAlignment(static_cast<DWORD>(Roll(100) + 1));
  civ->Treasury().m_Treasury = 500;
  civ->Abilities().RecalcAllAbilities();

  classPlanet* home = SettleHomePlanet(*civ, 15);
  if (home == nullptr) {
    DiscardEmpire(Galaxy(), civ, raceId);
    return nullptr;
  }
  // Moves on only after a home was found. If NewCiv_4 finds no free planet, the next attempt uses
  // number 4 again. The name and description keys both use the old value, so the increment has to
  // stay below them.
  ++g_ulNextNewEmpireText;
  if (home->GetOwner() != civ->m_PlayerID) return nullptr;
  std::string text;
  FormatTableText(text, EventText("EVENT_NewCivilization"), "%s %s", NameOf(civ), home->GetName());
  ShowEventMessage(text, kLeaguePicture);
  return civ;
}

// The counter outlives a game, so a test that expects NewCiv_1 has to set it back first.
void ResetNewMinorEmpireCounterForTests() { g_ulNextNewEmpireText = 1; }

// Founds an empire without a home planet search: its planets are those taken from empires with an
// alignment below 40. The event does nothing while an empire of this race is registered.
LONG GalaxyEvents::RunReligiousWar() {
  if (Self().GetCivOfRace(RACE_ID_RELIGIOUS) != nullptr) return 0;
  classCivilization* r = Self().CreateCivilization("MinorRace", RACE_ID_RELIGIOUS, kEventPersonality, nullptr);
  if (r == nullptr) return 0;
  r->Banner().m_RaceID = RACE_ID_RELIGIOUS;
  Self().SetSpecialRaceSlot(RACE_ID_RELIGIOUS, r->m_PlayerID);
  const char* name = EventText("Religion_Civ");
  NameEmpire(*r, name, name);
  r->Banner().m_CivType = CIV_TYPE_MINOR;
  r->Identity().SetDescription(EventText("Religion_Description"));
  r->Abilities().SetAbilityAdjustment(ABILITY_RESEARCH, 200);
  r->Race().m_IntelligenceRating = Roll(100);
  r->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 6);
  const LONG player = PlayerSlot();
  if (classCivilization* p = CivAt(Galaxy(), player)) r->Research().GiveAllTechsOf(p);
  r->Banner().m_Eliminated = 0;
  r->Ethics().SetAlignment(100);
  r->Treasury().m_Treasury = 1000;
  r->Abilities().RecalcAllAbilities();

  // One try per whole number below the square root of the sector count.
  LONG taken = 0;
  bool playerLost = false;
  for (LONG i = 0; i < Self().m_SectorsAcross; ++i) {
    // Each try draws a slot afresh, so one empire can lose several planets. A draw that hits an
    // empty slot, an empire at 40 or above, or one without a planet to give is used up and not
    // repeated.
    const LONG slot = Roll(NUM_MAJOR_CIV_SLOTS);
    classCivilization* civ = LivingCiv(Galaxy(), slot);
    if (civ == nullptr || civ->Ethics().m_Alignment >= 40) continue;
    classPlanet* planet = civ->Planets().GetRandomPlanet();
    if (planet == nullptr) continue;
    planet->ChangeOwner(r->m_PlayerID, false, true, OWNER_CHANGE_NONE);
    ++taken;
    if (slot == player) playerLost = true;
  }
  // Without converts the new empire stays in play without planets.
  if (taken == 0) return 0;
  // The result is not used. The call comes after the transfers, when the empire has planets to
  // choose from.
  r->Planets().GetCapitalPlanet(false);
  std::string text;
  FormatTableText(text, EventText(playerLost ? "Event_EvilMustDie_1" : "Event_EvilMustDie_2"), "%s",
                  NameOf(r));
  ShowEventMessage(text, kLeaguePicture);
  return 1;
}

// Goes through the major empires in slot order and stops at the first that rebels, so there is at
// most one rebellion per call and lower slots get their chance first.
LONG GalaxyEvents::RunRebellion() {
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = LivingCiv(Galaxy(), slot);
    if (civ == nullptr || civ->Statistics().CalcTotalPopulation() <= 0) continue;
    const LONG approval = civ->Statistics().GetApprovalRating();
    // The range grows with approval: 0 gives Roll(10), 10 gives Roll(60) and 18 gives Roll(100),
    // so unhappier empires rebel more readily. Above 18 the test short-circuits and no number is
    // drawn.
    if (approval > 18 || Roll(5 * approval + 10) != 1) continue;
    std::vector<classPlanet*> rebels;
    bool first = true;
    for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
      classPlanet* planet = Self().GetPlanet(i);
      if (planet == nullptr || planet->GetOwner() != slot) continue;
      // The empire keeps its first planet whatever the roll.
      if (Roll(3) == 1 && !first) rebels.push_back(planet);
      first = false;
    }
    // The planets are gathered before the new empire is made, so an empty list needs no clean-up.
    // The search then goes on with the next empire.
    if (rebels.empty()) continue;

    std::string key;
    FormatString(key, "Race%lu", static_cast<unsigned long>(static_cast<DWORD>(civ->Banner().m_RaceID)));
    const std::string name = Clip(Text("RebelCivs", key.c_str()));
    std::string description;
    FormatTableText(description, Text("RebelCivs", "RebelCivDescription"), "%s %ld", name.c_str(),
                    static_cast<long>(Self().m_lYear));
    classCivilization* r = Self().CreateCivilization(name.c_str(), RACE_ID_REBELS, kEventPersonality, nullptr);
    if (r == nullptr) return 0;
    r->Banner().m_RaceID = RACE_ID_REBELS;
    Self().SetSpecialRaceSlot(RACE_ID_REBELS, r->m_PlayerID);
    FormatString(key, "RebelLeader%d", static_cast<int>(Roll(5)));
    NameEmpire(*r, name.c_str(), Text("RebelCivs", key.c_str()));
    r->Banner().m_CivType = CIV_TYPE_REBELS;
    r->Race().m_IntelligenceRating = 200;
    // This bonus goes to the empire that lost the planets, not to the rebels. It is recalculated
    // at once because the full recalculation below covers only the new empire.
    civ->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 6);
    civ->Abilities().RecalcAbility(ABILITY_LOGISTICS);
    r->Abilities().SetAbilityAdjustment(ABILITY_WEAPONS, 200);
    // Runs before the description, techs, alignment and treasury are given, so those are laid over
    // whatever start state it sets up.
    r->Lifecycle().InitNewGame();
    r->Identity().SetDescription(description.c_str());
    r->Research().GiveAllTechsOf(civ);
    r->Ethics().SetAlignment(static_cast<DWORD>(Roll(100) + 1));
    r->Treasury().m_Treasury = 5000;
    // Replaces what the old empire held, where the moral uprising adds to the treasury instead.
    civ->Treasury().m_Treasury = 10000;
    for (classPlanet* planet : rebels) planet->ChangeOwner(r->m_PlayerID, false, true, OWNER_CHANGE_NONE);
    // The capital flag records the owner it was set under, so it is set
    // once the planet is the rebels'.
    r->Planets().SetCapitalPlanet(rebels.front(), false);
    // The list has an entry here because an empty one was skipped above. Its front is the rebel
    // planet with the lowest index.
    rebels.front()->SetCapital(true, true);
    r->Abilities().RecalcAllAbilities();
    // A race without a picture in the table leaves the portrait as it was.
    if (const char* file = OffshootPortrait(civ->Banner().m_RaceID))
      r->Banner().m_Portrait = std::string("gfx/race/") + file;
    if (Self().m_pStoryGenerator)
      Self().m_pStoryGenerator->RecordRaceStatus(Galaxy(), r->m_PlayerID, STORY_SPECIAL_RACE_21_STATUS);

    std::string text;
    FormatTableText(text, Text("MilitaryNews", "RevolutionNews"), "%s %s %s", NameOf(civ), NameOf(civ),
                    NameOf(r));
    ShowEventMessage(text, kUprisingPicture);
    return 1;
  }
  return 0;
}

// Works like RunRebellion, but is driven by alignment instead of approval: only empires below 40
// qualify, and the planets go to an empire with alignment 100.
LONG GalaxyEvents::RunMoralUprising() {
  const LONG player = PlayerSlot();
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = LivingCiv(Galaxy(), slot);
    if (civ == nullptr || civ->Statistics().CalcTotalPopulation() <= 0 || civ->Ethics().m_Alignment >= 40)
      continue;
    // The lower the alignment, the smaller the range: 0 gives Roll(310) and 39 gives Roll(700).
    // Empires that fail the test above draw nothing.
    if (Roll(10 * civ->Ethics().m_Alignment + 310) != 1) continue;
    std::vector<classPlanet*> listed;
    for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
      classPlanet* planet = Self().GetPlanet(i);
      // A capital is skipped before the roll and uses no draw, unlike the first planet in
      // RunRebellion. An empire whose only planet is its capital thus cannot lose it here.
      if (planet == nullptr || planet->GetOwner() != slot || planet->IsCapital()) continue;
      if (Roll(3) == 1) listed.push_back(planet);
    }
    if (listed.empty()) continue;

    std::string key;
    FormatString(key, "Race%lu", static_cast<unsigned long>(static_cast<DWORD>(civ->Banner().m_RaceID)));
    const std::string name = Clip(Text("Moralists", key.c_str()));
    classCivilization* m = Self().CreateCivilization(name.c_str(), RACE_ID_MORALISTS, kEventPersonality, nullptr);
    if (m == nullptr) return 0;
    m->Banner().m_RaceID = RACE_ID_MORALISTS;
    Self().SetSpecialRaceSlot(RACE_ID_MORALISTS, m->m_PlayerID);
    FormatString(key, "RebelLeader%d", static_cast<int>(Roll(5)));
    // The empire's name comes from the Moralists texts, but its leader is drawn from the same list
    // as the rebels' leaders.
    NameEmpire(*m, name.c_str(), Text("RebelCivs", key.c_str()));
    m->Banner().m_CivType = CIV_TYPE_REBELS;
    m->Race().m_IntelligenceRating = 100;
    m->Abilities().SetAbilityAdjustment(ABILITY_WEAPONS, 100);
    civ->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 6);
    civ->Abilities().RecalcAbility(ABILITY_LOGISTICS);
    m->Lifecycle().InitNewGame();
    m->Identity().SetDescription(Text("CivDescriptions", "Moralists"));
    m->Research().GiveAllTechsOf(civ);
    for (classPlanet* planet : listed) planet->ChangeOwner(m->m_PlayerID, false, true, OWNER_CHANGE_NONE);
    m->Ethics().SetAlignment(100);
    m->Treasury().m_Treasury = 5000;
    civ->Treasury().m_Treasury += 500;
    // Called once the planets have changed hands, as in the religious war, and again the result is
    // dropped.
    m->Planets().GetCapitalPlanet(false);
    m->Abilities().RecalcAllAbilities();
    if (Self().m_pStoryGenerator)
      Self().m_pStoryGenerator->RecordRaceStatus(Galaxy(), m->m_PlayerID, STORY_SPECIAL_RACE_27_STATUS);

    std::string text;
    // The wording depends on whether the player's own empire was hit; both texts get the old
    // empire first and the new one second.
    FormatTableText(text,
                    EventText(slot == player ? "Event_MoralUprising_Human" : "Event_MoralUprising_Foreign"),
                    "%s %s", NameOf(civ), NameOf(m));
    ShowEventMessage(text, kUprisingPicture);
    return 1;
  }
  return 0;
}
