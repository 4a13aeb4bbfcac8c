// Contact between empires: asking for the diplomacy screen, first contact
// with its greeting and news, and surrender.
#include "empire/civilization_contact.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "data/empire_records.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_texts.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

using empire_texts::CivAt;

namespace {

using empire_texts::IsLocalPlayer;

// Turns that must have passed since the last diplomacy turn before the screen opens again: 16 at
// war, 8 otherwise. RequestDiplomacy halves them to 8 and 4 for an empire with the diplomat super
// ability.
constexpr LONG kWarWait = 16;
constexpr LONG kPeaceWait = 8;
// Zero is a real super ability here; an empire without one reads -1, so this must not be tested as
// a truth value.
constexpr LONG kDiplomatSuperAbility = 0;
// Races first contact greets in silence: the menace, the pirates and the
// third special power.
constexpr LONG kSilentRaces[] = {RACE_ID_MENACE, RACE_ID_PIRATES, RACE_ID_OUTSIDE_DIPLOMACY};
constexpr LONG kNewsFirstContact = 29;
constexpr LONG kNewsSurrendered = 20;

// Goes by race, not by slot. Silence on either side suppresses the greeting only; the met flags,
// the relations and the news still follow.
bool IsSilentRace(const classCivilization& civ) {
  return std::find(std::begin(kSilentRaces), std::end(kSilentRaces), civ.Banner().m_RaceID) !=
         std::end(kSilentRaces);
}

// Gives -1 without a galaxy. Both callers take any negative value as "no such technology", so a
// result of 0 or more also tells them that g_pGalaxy is set.
LONG TranslatorTech() {
  return g_pGalaxy != nullptr
             ? g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_UNIVERSAL_TRANSLATOR)
             : -1;
}

// The tiles an empire's ships and planets see, for a game nobody plays at
// this machine: built once per call of CheckFirstContacts.
class SensorCoverage {
 public:
  // Without a sector mapper, or with an empty map, the tile table stays empty and Sees answers
  // false for everything. The galaxy pointer is not checked here, so the caller must have done it.
  explicit SensorCoverage(LONG owner) {
    if (g_pSectorMapper == nullptr) return;
    m_width = static_cast<LONG>(g_pSectorMapper->GetSectorsAcross()) * TILES_PER_SECTOR;
    m_height = static_cast<LONG>(g_pSectorMapper->GetSectorsDown()) * TILES_PER_SECTOR;
    if (m_width <= 0 || m_height <= 0) return;
    // One byte per tile, row after row: on a map 30 tiles wide, column 4 of row 2 is entry 2 * 30
    // + 4 = 64. Cover and Sees must use the same formula.
    m_seen.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      if (ship->GetOwner() == owner && !ship->IsRemoved() && ship->IsActive()) Cover(*ship);
    for (LONG i = 0; i < std::min<LONG>(g_pGalaxy->Objects().GetPlanetCount(), MAX_PLANETS); ++i) {
      classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
      if (planet != nullptr && planet->GetOwner() == owner && !planet->IsRemoved()) Cover(*planet);
    }
  }
  // The bounds are tested before the table is read, so an object off the map is simply unseen.
  // With a size of 0 by 0 no tile passes.
  bool Sees(const QVObject& object) const {
    const LONG col = object.GetTileX();
    const LONG row = object.GetTileY();
    return col >= 0 && row >= 0 && col < m_width && row < m_height &&
           m_seen[static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(col)] != 0;
  }

 private:
  // Marks a square, not a circle, and cuts it at the map's edges: column 1 with range 3 on a map
  // 10 wide marks columns 0 to 4. Overlapping squares only set the same bytes again.
  void Cover(QVObject& object) {
    // The upper bound is at least 1 because the constructor returns before any call when a side is
    // not positive. A range as long as the longer side already reaches every tile from anywhere on
    // the map.
    const LONG range = std::clamp<LONG>(object.GetSensorRange(), 0, std::max(m_width, m_height));
    const LONG col = object.GetTileX();
    const LONG row = object.GetTileY();
    for (LONG r = std::max<LONG>(row - range, 0); r <= std::min(row + range, m_height - 1); ++r)
      for (LONG c = std::max<LONG>(col - range, 0); c <= std::min(col + range, m_width - 1); ++c)
        m_seen[static_cast<size_t>(r) * static_cast<size_t>(m_width) + static_cast<size_t>(c)] = 1;
  }
  LONG m_width = 0;
  LONG m_height = 0;
  std::vector<unsigned char> m_seen;
};

}  // namespace

// Ends in one of three ways: the screen opens, the other empire's portrait speaks a refusal, or
// nothing happens (own slot, empty slot, no translator technology in the game). The last diplomacy
// turn is only read here, not set.
void CivContact::RequestDiplomacy(LONG slot) {
  classCivilization* other = CivAt(slot);
  if (slot == Civ().m_PlayerID || other == nullptr) return;
  const char* key = nullptr;
  const char* table = "Diplomacy";
  // Tested before the translator, so an eliminated empire gets its own answer whether or not this
  // one could understand it.
  if (other->Banner().m_Eliminated != 0) {
    key = "DeadCivsCannotSpeak";
  } else {
    const LONG translator = TranslatorTech();
    if (translator < 0) return;
    if (!Civ().Research().HasTech(translator)) {
      key = "CannotSpeak";
    } else {
      const bool war = Civ().Relations().IsAtWarWith(static_cast<ULONG>(slot));
      const bool diplomat = Civ().Abilities().GetSuperAbility() == kDiplomatSuperAbility;
      LONG wait = war ? kWarWait : kPeaceWait;
      if (diplomat) wait /= 2;
      const LONG turn = g_pGalaxy->Calendar().GetTurnNumber();
      // The difference is taken in 64 bits so that an extreme stored turn cannot overflow it. With
      // the last talk on turn 100, turn 110 is too early at war (10 < 16) but late enough for a
      // diplomat (10 >= 8). A relation above 8 skips the wait altogether.
      if (static_cast<LONGLONG>(turn) - Civ().Relations().m_LastDiplomacyTurn[slot] >= wait ||
          Civ().Relations().GetRelation(static_cast<ULONG>(slot)) > 8) {
        GetUiPort().OpenDiplomacy(slot, 1);
        return;
      }
      table = "TradeWnd";
      key = war ? (diplomat ? "Trade_WarDiplomat" : "Trade_War")
                : (diplomat ? "Trade_TooOftenDiplomat" : "Trade_TooOften");
    }
  }
  GetUiPort().ShowDiplomaticMessage(other->Banner().m_Portrait.c_str(), empire_texts::Text(table, key),
                                    other->Identity().GetSoundCue().c_str(), slot, -1, -1);
}

// Does not ask whether the two have met already: a second call would greet and post the news
// again. CheckFirstContacts tests m_CivMet before calling.
void CivContact::MakeFirstContact(LONG slot, LONG x, LONG y) {
  classCivilization* other = CivAt(slot);
  if (slot == Civ().m_PlayerID || other == nullptr) return;
  Civ().Relations().m_CivMet[slot] = 1;
  other->Relations().m_CivMet[Civ().m_PlayerID] = 1;
  // Each direction is raised only from RELATION_NONE, so a relation set earlier, such as a war,
  // survives the meeting.
  if (Civ().Relations().GetRelation(static_cast<ULONG>(slot)) == RELATION_NONE)
    Civ().Relations().SetRelation(static_cast<ULONG>(slot), RELATION_SELF);
  if (other->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID)) == RELATION_NONE)
    other->Relations().SetRelation(static_cast<ULONG>(Civ().m_PlayerID), RELATION_SELF);
  const bool meLocal = IsLocalPlayer(Civ().m_PlayerID);
  // The met flags and relations above are kept for any two empires; the greeting and the news
  // below need the local player as one of them.
  if (!meLocal && !IsLocalPlayer(slot)) return;

  const LONG translator = TranslatorTech();
  if (!IsSilentRace(Civ()) && !IsSilentRace(*other) && translator >= 0) {
    std::string text;
    if (Civ().Research().HasTech(translator)) {
      // The other empire is the speaker and this one the listener, and the alignment is the
      // speaker's. When no phrase fits, the general welcome text is used instead.
      const CPhrase* phrase = FindPhrase("MISC_FIRST_CONTACT", other->Identity().m_DialogueTagID,
                                         Civ().Identity().m_DialogueTagID, other->Ethics().m_Alignment);
      if (phrase != nullptr) {
        text = phrase->GetRandomText();
        ReplaceAll(text, "[SPEAKING_RACE_NAME]", other->Banner().m_DisplayName.c_str());
        ReplaceAll(text, "[LISTENING_RACE_LEADER]", Civ().Banner().m_RaceLeader.c_str());
        ReplaceAll(text, "[YourLeaderName]", Civ().Banner().m_RaceLeader.c_str());
        ReplaceAll(text, "[YourEmpireName]", Civ().Banner().m_DisplayName.c_str());
      } else {
        FormatTableText(text, empire_texts::Text("Diplomacy", "WelcomeMessage"), "%s",
                        other->Banner().m_DisplayName.c_str());
      }
    } else {
      text = empire_texts::Text("Diplomacy", "WelcomeGarbled");
    }
    GetUiPort().ShowDiplomaticMessage(other->Banner().m_Portrait.c_str(), text.c_str(),
                                      other->Identity().GetSoundCue().c_str(), slot, x, y);
  }

  // The news goes to the local player's empire and names the other one, whichever of the two this
  // object is.
  classCivilization* local = meLocal ? &Civ() : other;
  const classCivilization* met = meLocal ? other : &Civ();
  ONNMessage news;
  news.m_Kind = kNewsFirstContact;
  std::string headline;
  FormatTableText(headline, empire_texts::Text("Dialog", "FirstContact"), "%s %s",
                  met->Banner().m_RaceLeader.c_str(), met->Banner().m_DisplayName.c_str());
  plat::CopyString(news.m_Headline, sizeof news.m_Headline, headline.c_str());
  local->Messages().PostMessage(news, true);
}

void CivContact::CheckFirstContacts() {
  if (g_pGalaxy == nullptr) return;
  const LONG local = g_ulLocalPlayerID < CIV_SLOT_NONE ? static_cast<LONG>(g_ulLocalPlayerID) : -1;
  // Without a local player nobody's view decides: another empire's object
  // counts once this empire's sensors reach it.
  std::unique_ptr<SensorCoverage> coverage;
  // Built only when needed, since it walks the ships and planets, and before the search, so all
  // objects are judged by the same picture.
  if (local < 0) coverage = std::make_unique<SensorCoverage>(Civ().m_PlayerID);
  // The owner's range is checked before it indexes m_CivMet. As MakeFirstContact sets that flag,
  // the first object found settles the contact and later objects of the same empire no longer
  // count.
  auto counts = [&](QVObject& object) {
    const LONG owner = object.GetOwner();
    if (object.IsRemoved() || owner == Civ().m_PlayerID || owner < 0 || owner >= NUM_CIV_SLOTS || owner == local ||
        Civ().Relations().m_CivMet[owner] != 0)
      return false;
    return coverage ? coverage->Sees(object) : object.IsVisibleTo(local);
  };
  auto meet = [&](QVObject& object) {
    DebugMessage("First contact: %s at position %f,%f rotation %f", object.GetName().c_str(),
                 static_cast<double>(object.GetPosition().x), static_cast<double>(object.GetPosition().y),
                 static_cast<double>(object.GetRotation().x));
    MakeFirstContact(object.GetOwner(), TruncToLong(object.GetPosition().x),
                     TruncToLong(object.GetPosition().y));
  };
  // Ships go before planets, so the reported place is that of the first counting ship in list
  // order; a planet serves only for an empire no ship has revealed.
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (counts(*ship)) meet(*ship);
  for (LONG i = 0; i < std::min<LONG>(g_pGalaxy->Objects().GetPlanetCount(), MAX_PLANETS); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet != nullptr && planet->IsActive() && planet->GetOwner() != -1 && counts(*planet)) meet(*planet);
  }
}

// The order of steps matters: the winner's territory share is calculated while the planets are
// still here, then they move, the story is recorded, and only then is this empire destroyed.
void CivContact::SurrenderTo(LONG slot) {
  classCivilization* winner = CivAt(slot);
  if (winner == nullptr || winner == &Civ()) return;
  Civ().Identity().m_SurrenderedTo = winner;
  winner->Statistics().CalcTerritoryShare();
  DebugMessage("%s is surrendering to the %s", Civ().Banner().m_DisplayName.c_str(),
               winner->Banner().m_DisplayName.c_str());
  // Out of the game before the planets move, so that handing over the last
  // one does not run the destruction a second time (once below).
  Civ().Banner().m_Eliminated = 1;
  LONG handedOver = 0;
  // Walks the galaxy's planets by number, so changing owners on the way does not disturb the loop.
  for (LONG i = 0; i < std::min<LONG>(g_pGalaxy->Objects().GetPlanetCount(), MAX_PLANETS); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet != nullptr && planet->GetOwner() == Civ().m_PlayerID) {
      planet->ChangeOwner(slot, false, true, OWNER_CHANGE_SURRENDER);
      ++handedOver;
    }
  }
  // Holds the relation in both directions, the number of planets handed over, and the winner's
  // colony count and alignment. It comes after the loop because handedOver is complete only then.
  if (CStoryGenerator* story = g_pGalaxy->DataLoad().GetStoryGenerator())
    story->Record(STORY_RACE_SURRENDERED, g_pGalaxy->Calendar().GetTurnNumber(), {Civ().m_PlayerID, slot},
                  {static_cast<LONG>(Civ().Relations().GetRelation(static_cast<ULONG>(slot))),
                   static_cast<LONG>(winner->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID))),
                   handedOver, winner->Planets().m_ColonyCount, winner->Ethics().m_Alignment});
  winner->Planets().m_ReevaluateColonies = 1;
  Civ().Defeat().DestroyCivilization();
  // Worded from the local player's side: the loser, the winner or a bystander. A game without a
  // local player gets the bystander's text.
  const char* key = IsLocalPlayer(Civ().m_PlayerID) ? "WeSurrender"
                    : IsLocalPlayer(slot)     ? "TheySurrender"
                                              : "OtherSurrender";
  GetUiPort().QueueRelationNews(key, Civ().m_PlayerID, slot);
  // This news is posted for any local player, also one who took no part in the surrender.
  if (classCivilization* local = empire_texts::LocalCiv()) {
    ONNMessage news;
    news.m_Kind = kNewsSurrendered;
    std::string text;
    FormatTableText(text, empire_texts::Text("Dialog", "SurrenderedEvent"), "%s %s",
                    Civ().Banner().m_DisplayName.c_str(), winner->Banner().m_DisplayName.c_str());
    plat::CopyString(news.m_Headline, sizeof news.m_Headline, text.c_str());
    local->Messages().PostMessage(news, true);
  }
}

// True at once for an empire that is itself a minor race. Otherwise a relation above 0 toward a
// minor slot decides, not the m_CivMet flags.
bool CivContact::HasMetMinorRace() const {
  // A slot past the majors is minor unless the galaxy assigns it to one of the four listed races.
  // Without a galaxy no slot qualifies, so the whole query answers false.
  auto isMinor = [](LONG slot) {
    if (slot < NUM_MAJOR_CIV_SLOTS || slot >= NUM_CIV_SLOTS || g_pGalaxy == nullptr) return false;
    for (const LONG race : {23L, 26L, 29L, 30L})
      if (g_pGalaxy->Empires().GetSpecialRaceSlot(static_cast<ULONG>(race)) == slot) return false;
    return true;
  };
  if (isMinor(Civ().m_PlayerID)) return true;
  for (LONG slot = NUM_MAJOR_CIV_SLOTS; slot < NUM_CIV_SLOTS; ++slot)
    if (isMinor(slot) && Civ().Relations().GetRelation(static_cast<ULONG>(slot)) > 0) return true;
  return false;
}
