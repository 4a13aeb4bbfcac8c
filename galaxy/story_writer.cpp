// The story log: the generator's events as readable paragraphs, each from
// the "StoryLogs" text of its code.
//
// The texts come from string tables, which mods replace, so every one goes
// through FormatTableText against the argument list its code binds: a text
// that asks for more or other arguments is refused and the plain list is
// written instead. Counts inside an event (battle sides, fleet members,
// votes) come from event files too, so every list is bounded by the numbers
// the event really holds.
#include <cstdio>
#include <mutex>
#include <string>

#include "core/safe_format.h"
#include "core/string_table.h"
#include "galaxy/save_slots.h"
#include "galaxy/story_log.h"
#include "galaxy/story_log_texts.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// Looks a key up in the "StoryLogs" table and still returns a text when no string table is loaded,
// so callers need no null test of their own for that case.
const char* StoryLogText(const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("StoryLogs", key, 0, 1)
                                   : StringTable::NOT_FOUND_TEXT;
}

// The event's values as the texts take them: a missing player or number is
// -1, a missing text is empty.
struct StoryArgs {
  // Copies the texts up front, so the pointers S returns stay valid for as long as this object
  // lives, through a whole formatting call.
  explicit StoryArgs(const CStoryEvent& e) : event(e) {
    for (ULONG i = 0; i < kTexts; ++i) texts[i] = e.GetString(i);
  }
  // The casts give the texts' "%d" places a plain int, whatever width the stored type has.
  int T() const { return static_cast<int>(event.GetTurn()); }
  int X() const { return static_cast<int>(event.GetX()); }
  int Y() const { return static_cast<int>(event.GetY()); }
  int P(ULONG i) const { return static_cast<int>(event.GetPlayer(i)); }
  int N(ULONG i) const { return static_cast<int>(event.GetLong(i)); }
  // An index past the copied texts yields an empty text instead of reading outside the array.
  const char* S(ULONG i) const { return i < kTexts ? texts[i].c_str() : ""; }

  // The race status is the longest user, with texts 0 to 4. A list that needs a sixth text must
  // raise this, or S returns an empty text for it.
  static constexpr ULONG kTexts = 5;
  // A reference, not a copy: the event must outlive the arguments built from it.
  const CStoryEvent& event;
  std::string texts[kTexts];
};

// The key of a code among codes sharing one argument list.
const char* KeyOf(LONG code, LONG first, std::initializer_list<const char*> keys) {
  // Works for codes that follow each other without gaps, listed in that order. Code 37 with first
  // 36 gives 1, the second key. Codes below or beyond the list yield an empty key. The list holds
  // pointers to literals, so the returned one outlives the list.
  const LONG at = code - first;
  return at >= 0 && static_cast<size_t>(at) < keys.size() ? keys.begin()[at] : "";
}

// "%d" of numbers [first, first + count), joined by `separator`, or each
// followed by it; only numbers the event holds.
std::string StoryNumberList(const CStoryEvent& event, long long first, long long count, bool trailing) {
  std::string out;
  // Positions are long long because the counts come from the event itself: adding a large LONG
  // count to the start cannot overflow here.
  const long long present = event.GetLongCount();
  // A negative count is taken as 0 and gives an empty list.
  const long long end = first + (count < 0 ? 0 : count);
  // Ends at whichever comes first, the claimed count or the numbers held. An event that claims
  // 1000 members but holds three more numbers lists those three.
  for (long long i = first < 0 ? 0 : first; i < end && i < present; ++i) {
    // Numbers 7, 8 and 9 become "7, 8, 9" without trailing, and "7, 8, 9, " with it, the form
    // FleetLine uses.
    if (!out.empty() && !trailing) out += ", ";
    out += std::to_string(static_cast<int>(event.GetLong(static_cast<ULONG>(i))));
    if (trailing) out += ", ";
  }
  return out;
}

// One side of a battle: "...Ship" with its one ship, else "...Fleet" with
// the count and the listed members.
std::string StoryBattleSide(const CStoryEvent& event, long long countAt, const char* shipKey,
                            const char* fleetKey) {
  // A position past the end counts as -1. That takes the fleet branch below, which then prints -1
  // and an empty list.
  const LONG count = countAt < event.GetLongCount() ? event.GetLong(static_cast<ULONG>(countAt)) : -1;
  std::string out;
  // The count decides, not what was recorded: a fleet with one member is told with the single-ship
  // text too. The ship's index stands right behind the count.
  if (count == 1) {
    FormatTableText(out, StoryLogText(shipKey), QV_STORY_FMT_BATTLE_SHIP,
                    static_cast<int>(event.GetLong(static_cast<ULONG>(countAt + 1))));
  } else {
    // The count is printed as stored, while the list is limited to the numbers present, so the two
    // can differ for a damaged event.
    const std::string list = StoryNumberList(event, countAt + 1, count, false);
    FormatTableText(out, StoryLogText(fleetKey), QV_STORY_FMT_BATTLE_FLEET, static_cast<int>(count),
                    list.c_str());
  }
  return out;
}

// Builds the battle paragraph from parts: a planet sentence and one text per side are formatted
// first, then set into the main text as strings. The code must be one of the 27 battle codes,
// since the array indexes below are not checked here; BuildStoryLine tests the range before
// calling.
std::string BattleLine(const StoryArgs& a, LONG code) {
  // The order mirrors the battle codes, three codes to a kind, so a name moved here would describe
  // another kind of battle.
  static const char* const kKinds[] = {
      "ShipDuelBattle",      "SmallShipBattle",           "MediumShipBattle",
      "LargeShipBattle",     "LoneDefenderOnFleetBattle", "LoneAttackerOnFleetBattle",
      "AttackerOutnumbered", "DefenderOutnumbered",       "StarbaseBattle"};
  // Ordered by the outcome number 0..2 that RecordBattle adds to the kind.
  static const char* const kOutcomes[] = {"_BothDied", "_DefWin", "_AttWin"};
  const LONG at = code - STORY_BATTLE_SHIP_DUEL;
  // Offset 13 from the first battle code gives 13 / 3 = 4 and 13 % 3 = 1, so the key is
  // "LoneDefenderOnFleetBattle_DefWin".
  const std::string key = std::string(kKinds[at / 3]) + kOutcomes[at % 3];
  const CStoryEvent& e = a.event;
  std::string planet;
  // RecordBattle stores an empty name when no planet was involved. The text for that case takes no
  // arguments and is used as it stands, without formatting.
  if (*a.S(0) != '\0')
    FormatTableText(planet, StoryLogText("PlanetBeingDefended"), QV_STORY_FMT_BATTLE_PLANET, a.S(0));
  else
    planet = StoryLogText("NoPlanetBeginDefended");
  // N1 is the attackers' count, then their members; the defenders' count
  // follows them.
  const std::string attackers = StoryBattleSide(e, 1, "AttackersShip", "AttackersFleet");
  const LONG a1 = e.GetLong(1);
  // N0 is the zone owner and N1 the attackers' count, so with 3 attackers the members fill N2..N4
  // and the defenders' count is at N5. A negative count is stepped over as 0, and long long keeps
  // the sum from overflowing.
  const long long defendersAt = 2LL + (a1 > 0 ? a1 : 0);
  const std::string defenders = StoryBattleSide(e, defendersAt, "DefendersShip", "DefendersFleet");
  std::string line;
  FormatTableText(line, StoryLogText(key.c_str()), QV_STORY_FMT_BATTLE, a.T(), a.P(0), a.P(1), a.X(), a.Y(),
                  a.N(0), planet.c_str(), attackers.c_str(), defenders.c_str());
  return line;
}

// Writes a heading for the law and below it one line for each voting empire. Passed and rejected
// laws share the layout and differ in the heading's key.
std::string LawLine(const StoryArgs& a, LONG code) {
  const CStoryEvent& e = a.event;
  std::string line;
  FormatTableText(line, StoryLogText(code == 5 ? "RZLawPassed" : "RZLawRejected"), QV_STORY_FMT_LAW, a.T(),
                  a.S(0), a.N(0), a.P(0), a.N(1));
  std::string votes = "\n";
  // Player 0 belongs to the heading, so the voters start at 1. The heading also uses N0 and N1,
  // which puts the vote of player t at number t + 1: player 1 goes with N2, player 2 with N3. The
  // event's own player count is the limit, and a missing vote prints as -1.
  for (LONG t = 1; t < e.GetPlayerCount(); ++t) {
    std::string vote;
    FormatTableText(vote, StoryLogText("RZLawRaceVote"), QV_STORY_FMT_LAW_VOTE, a.P(static_cast<ULONG>(t)),
                    a.N(static_cast<ULONG>(t + 1)));
    votes += vote;
    votes += "\n";
  }
  // The votes begin with a line break of their own, so an empty line separates them from the
  // heading, and each vote ends its line.
  return line + "\n" + votes;
}

std::string FleetLine(const StoryArgs& a, LONG code) {
  // Matches RecordFleetStory: N2 is the member count and the members start at N3. The list ends in
  // a separator because this text expects the trailing form.
  const std::string members = StoryNumberList(a.event, 3, a.N(2), true);
  std::string line;
  // Any code but 114 reads as disbanded, so the caller must send just 114 and 115 here. The cost
  // N1 is printed before the ability N0.
  FormatTableText(line, StoryLogText(code == 114 ? "FleetFormed" : "FleetDisbanded"), QV_STORY_FMT_FLEET,
                  a.T(), a.P(0), a.X(), a.Y(), a.P(1), a.N(1), a.N(0), a.N(2), members.c_str());
  return line;
}

}  // namespace

// Turns one event into its paragraph. Each case joins a text key, the format constant that
// describes its arguments, and the arguments themselves; these three must agree, and
// StoryLogTextFormats must list the key with the same constant. The argument order is that of the
// text, which often differs from the order in which the recorder stored the values.
std::string CStoryGenerator::BuildStoryLine(const CStoryEvent& event) {
  const StoryArgs a(event);
  // The cases compare plain numbers, while the recording side uses the STORY_ names, so a changed
  // constant has to be changed here as well.
  const LONG code = event.GetStoryId();
  std::string line;
  auto text = [](const char* key) { return StoryLogText(key); };
  switch (code) {
    case 0:
      // The empire's name S1 comes before the leader S0. Just N0..N7 are printed; the eliminated
      // flag and what follows it are stored in the event but not shown.
      FormatTableText(line, text("Data_RaceStatus"), QV_STORY_FMT_RACE_STATUS, a.T(), a.P(0), a.S(1), a.S(0),
                      a.S(2), a.S(3), a.S(4), a.X(), a.Y(), a.N(0), a.N(1), a.N(2), a.N(3), a.N(4), a.N(5),
                      a.N(6), a.N(7));
      break;
    case 1:
      // N0 fills two places in a row, so the text shows the same stored number twice.
      FormatTableText(line, text("Data_GalaxyStatus"), QV_STORY_FMT_GALAXY_STATUS, a.N(0), a.N(0), a.N(1),
                      a.N(2), a.N(3));
      break;
    case 2:
    case 3:
      FormatTableText(line, text(KeyOf(code, 2, {"Data_ShipRenamed", "Data_PlanetRenamed"})),
                      QV_STORY_FMT_RENAMED, a.T(), a.N(0), a.X(), a.Y(), a.P(0), a.S(0));
      break;
    case 4:
      FormatTableText(line, text("EthicalAllignmentChosen"), QV_STORY_FMT_ALIGNMENT, a.T(), a.P(0), a.N(3),
                      a.N(0), a.N(2), a.N(1));
      break;
    case 5:
    case 6:
      line = LawLine(a, code);
      break;
    case 7:
      FormatTableText(line, text("RZLawTimedOut"), QV_STORY_FMT_LAW_TIMED_OUT, a.T(), a.S(0), a.N(0));
      break;
    case 8:
      FormatTableText(line, text("RaceLeftTheRZ"), QV_STORY_FMT_T_P, a.T(), a.P(0));
      break;
    case 9:
      FormatTableText(line, text("RandomEvent"), QV_STORY_FMT_RANDOM_EVENT, a.T(), a.S(0), a.P(0), a.N(0),
                      a.N(1));
      break;
    case 10:
      FormatTableText(line, text("RandomEventOnPlanet"), QV_STORY_FMT_RANDOM_ON_PLANET, a.T(), a.S(0), a.P(0),
                      a.S(1), a.X(), a.Y(), a.N(0), a.N(1));
      break;
    case 11:
    case 12:
      FormatTableText(line, text(KeyOf(code, 11, {"TreasuryDropsBelowZero", "TreasuryOutOfDebt"})),
                      QV_STORY_FMT_T_P_N_N, a.T(), a.P(0), a.N(0), a.N(1));
      break;
    case 13:
      // After N0 and N1 the text takes its values in pairs from two stored runs, N6 to N9 each
      // followed by its partner from N2 to N5, and closes with N10.
      FormatTableText(line, text("BalancedBudget"), QV_STORY_FMT_BUDGET, a.T(), a.P(0), a.N(0), a.N(1),
                      a.N(6), a.N(2), a.N(7), a.N(3), a.N(8), a.N(4), a.N(9), a.N(5), a.N(10));
      break;
    case 14:
      FormatTableText(line, text("ChangedGovernment"), QV_STORY_FMT_T_P_N_N, a.T(), a.P(0), a.N(0), a.N(1));
      break;
    case 15:
    case 16:
      FormatTableText(line, text(KeyOf(code, 15, {"ElectionSuceeded", "ElectionFailed"})),
                      QV_STORY_FMT_ELECTION, a.T(), a.P(0), a.S(0), a.N(0), a.S(1), a.N(1), a.S(2), a.N(2));
      break;
    case 17:
    case 18:
      // S2 leads the three texts here, although it was stored last.
      FormatTableText(line, text(KeyOf(code, 17, {"WarVotePassed", "WarVoteRejected"})),
                      QV_STORY_FMT_WAR_VOTE, a.T(), a.P(0), a.P(1), a.S(2), a.S(0), a.S(1), a.X(), a.Y());
      break;
    case 19:
      FormatTableText(line, text("MoraleMightBelowFifty"), QV_STORY_FMT_MORALE, a.T(), a.P(0), a.N(0), a.N(1),
                      a.N(2));
      break;
    case 20:
      FormatTableText(line, text("FirstContact"), QV_STORY_FMT_FIRST_CONTACT, a.T(), a.P(0), a.P(1), a.X(),
                      a.Y(), a.N(0));
      break;
    case 21:
    case 22:
    case 23:
    case 24:
      // N1 is printed before N0 for all four, so a recorder must keep the same number order for
      // raised, lowered, started and broken.
      FormatTableText(
          line,
          text(KeyOf(code, 21, {"RelationsRaised", "RelationsLowered", "StartedAlliance", "BrokeAlliance"})),
          QV_STORY_FMT_T_P_P_N_N, a.T(), a.P(0), a.P(1), a.N(1), a.N(0));
      break;
    case 25:
    case 26:
    case 27:
    case 28:
    case 51:
    case 112:
    case 113: {
      // Seven codes share one argument list but are not consecutive: 51, 112 and 113 are picked by
      // hand, and 25 to 28 go through KeyOf.
      const char* key =
          code == 51    ? "TradedForPeace"
          : code == 112 ? "AcceptedTributeDemand"
          : code == 113
              ? "RejectedTributeDemand"
              : KeyOf(code, 25, {"AcceptedGift", "RejectedGift", "HelpUsPleaAccepted", "HelpUsPleaRejected"});
      // The second player is printed first, so P1 takes the place that P0 has in most other lists.
      FormatTableText(line, text(key), QV_STORY_FMT_DIPLOMACY, a.T(), a.P(1), a.P(0), a.N(0), a.N(1), a.N(2),
                      a.N(3), a.N(4), a.N(5));
      break;
    }
    case 31:
    case 32:
      // The third player comes before the second in this text.
      FormatTableText(line, text(KeyOf(code, 31, {"AcceptAlliedWar", "RejectAlliedWar"})),
                      QV_STORY_FMT_T_P_P_P, a.T(), a.P(0), a.P(2), a.P(1));
      break;
    case 33:
      // Each player is followed by its own might, N1 for P0 and N2 for P1; the noticed object's
      // index N0 comes after both.
      FormatTableText(line, text("NoticedShipBuildup"), QV_STORY_FMT_BUILDUP, a.T(), a.P(0), a.N(1), a.P(1),
                      a.N(2), a.N(0), a.X(), a.Y());
      break;
    case 34:
    case 35:
      FormatTableText(line, text(KeyOf(code, 34, {"NoticedCultureStarbase", "NoticedMilitaryStarbase"})),
                      QV_STORY_FMT_BASE_NOTICED, a.T(), a.P(0), a.P(1), a.N(0), a.S(0), a.N(1), a.X(), a.Y());
      break;
    case 36:
    case 37:
    case 38:
    case 39:
      // The keys follow the codes 36 to 39: culture, economy, military, mining. The owner's base
      // count N1 is printed before the base's index N0, and the resource type comes last.
      FormatTableText(line,
                      text(KeyOf(code, 36,
                                 {"CultureStarbaseStarted", "EconomyStarbaseStarted",
                                  "MilitaryStarbaseStarted", "MiningStarbaseStarted"})),
                      QV_STORY_FMT_BASE_STARTED, a.T(), a.P(0), a.S(0), a.X(), a.Y(), a.P(1), a.N(1), a.N(0),
                      a.N(2));
      break;
    case 40:
      // The weapon's name S2 is set in behind the attack values N5..N7 and the defence's name S3
      // behind N8..N10; the remaining numbers run in the order in which RecordWarshipDesigned
      // stored them.
      FormatTableText(line, text("WarshipDesigned"), QV_STORY_FMT_WARSHIP, a.T(), a.P(0), a.S(0), a.S(1),
                      a.N(0), a.N(1), a.N(2), a.N(3), a.N(4), a.N(5), a.N(6), a.N(7), a.S(2), a.N(8), a.N(9),
                      a.N(10), a.S(3), a.N(11), a.N(12), a.N(13), a.N(14), a.N(15));
      break;
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
      // The key order is that of codes 41 to 46, not the order in which StoryShipBuiltCode tests
      // the abilities. For an unarmed ship N4..N9 are missing and print as -1.
      FormatTableText(line,
                      text(KeyOf(code, 41,
                                 {"ColonyShipBuilt", "TransportBuilt", "ConstructorBuilt", "FreighterBuilt",
                                  "AttackShipBuilt", "GenericShipBuilt"})),
                      QV_STORY_FMT_SHIP_BUILT, a.T(), a.S(0), a.S(1), a.X(), a.Y(), a.P(0), a.N(0), a.N(1),
                      a.N(2), a.N(3), a.N(4), a.N(5), a.N(6), a.N(7), a.N(8), a.N(9));
      break;
    case 47:
      FormatTableText(line, text("WarStarted"), QV_STORY_FMT_WAR_STARTED, a.T(), a.P(0), a.P(1), a.N(0),
                      a.N(1), a.N(2), a.N(3), a.N(4), a.N(5), a.N(6), a.N(7));
      break;
    case 48:
    case 49:
    case 50:
      // The invasion's numbers are far from stored order: N4 stands beside the first player, N2
      // and N3 beside the second, then N0 and N1.
      FormatTableText(
          line,
          text(KeyOf(code, 48, {"PlanetInvasionFailed", "PlanetInvasionSuceeded", "PlanetInvasionTied"})),
          QV_STORY_FMT_INVASION, a.T(), a.P(0), a.S(0), a.X(), a.Y(), a.N(4), a.P(1), a.N(2), a.N(3), a.N(0),
          a.N(1), a.S(1), a.S(2));
      break;
    case 52:
      FormatTableText(line, text("AcceptedTradeForPeace"), QV_STORY_FMT_T_P_P, a.T(), a.P(0), a.P(1));
      break;
    case 54:
      FormatTableText(line, text("RaceSurrendered"), QV_STORY_FMT_SURRENDERED, a.T(), a.P(0), a.P(1), a.N(0),
                      a.N(1), a.N(2), a.N(3), a.N(4));
      break;
    case 55:
      // The last place of this list is filled from number 0, unlike code 52 with the same format,
      // which takes it from player 1. Whoever records this event has to store that value as a
      // number.
      FormatTableText(line, text("RaceDestroyed"), QV_STORY_FMT_T_P_P, a.T(), a.P(0), a.N(0));
      break;
    case 83:
      // The target comes first and the shooter after it, so index 1 is printed before index 0
      // throughout. No turn is passed, since the format has no place for it.
      FormatTableText(line, text("ShipDestroyedInBattle"), QV_STORY_FMT_SHIP_DESTROYED, a.P(1), a.S(1),
                      a.N(1), a.S(2), a.P(0), a.S(0), a.N(0));
      break;
    case 84:
      // Target first again, then the weapon S2 with its strength N1, the shooter, and the target's
      // defence S3 with its strength N3. N4 is the third value of the battle log entry.
      FormatTableText(line, text("ShipShotAtInBattle"), QV_STORY_FMT_SHIP_SHOT_AT, a.P(1), a.S(1), a.N(2),
                      a.S(2), a.N(1), a.P(0), a.S(0), a.N(0), a.S(3), a.N(3), a.N(4));
      break;
    case 85:
      FormatTableText(line, text("PlanetDefenseless"), QV_STORY_FMT_DEFENCELESS, a.T(), a.S(0), a.P(0), a.X(),
                      a.Y(), a.S(1), a.S(2), a.P(1));
      break;
    case 86:
      FormatTableText(line, text("PlanetColonized"), QV_STORY_FMT_COLONIZED, a.T(), a.S(1), a.S(2), a.P(0),
                      a.X(), a.Y(), a.N(0), a.S(0), a.N(1), a.S(3));
      break;
    case 87:
    case 88:
    case 89:
      // The planet S2 precedes the project's names S0 and S1. Rival empires stored behind player 0
      // are not printed.
      FormatTableText(
          line,
          text(KeyOf(code, 87, {"PlanetBuiltWonder", "PlanetBuiltTradeGood", "PlanetBuiltSuperProject"})),
          QV_STORY_FMT_PROJECT, a.T(), a.S(2), a.P(0), a.X(), a.Y(), a.S(0), a.S(1), a.N(0), a.N(1), a.N(2));
      break;
    case 90:
      FormatTableText(line, text("CultureFlipDanger"), QV_STORY_FMT_CULTURE_FLIP, a.T(), a.S(0), a.P(0),
                      a.N(0), a.X(), a.Y(), a.P(1));
      break;
    case 91:
      FormatTableText(line, text("PlanetRevolts"), QV_STORY_FMT_REVOLT, a.T(), a.S(0), a.N(0), a.X(), a.Y(),
                      a.P(1), a.N(1), a.P(0), a.N(2), a.N(3));
      break;
    case 92:
      FormatTableText(line, text("TradeRouteStarted"), QV_STORY_FMT_ROUTE_STARTED, a.T(), a.P(0), a.S(0),
                      a.S(1), a.S(2), a.P(1), a.N(0), a.N(1), a.N(2));
      break;
    case 93:
      FormatTableText(line, text("TradeRouteShipDestroyed"), QV_STORY_FMT_ROUTE_SHIP_LOST, a.T(), a.P(0),
                      a.S(0), a.X(), a.Y());
      break;
    case 94:
      FormatTableText(line, text("TradeRouteEndedTooRisky"), QV_STORY_FMT_ROUTE_ENDED, a.T(), a.P(0), a.P(1),
                      a.S(0), a.S(1), a.N(0), a.N(1), a.N(2));
      break;
    case 95:
      // S1 is the ship and S0 the anomaly, the reverse of their stored order.
      FormatTableText(line, text("AnomalyFound"), QV_STORY_FMT_ANOMALY, a.T(), a.P(0), a.S(1), a.S(0), a.X(),
                      a.Y(), a.P(1), a.N(0), a.N(1), a.N(2));
      break;
    case 96:
    case 97:
      FormatTableText(line, text(KeyOf(code, 96, {"WeaponTechResearched", "HullSizeTechResearched"})),
                      QV_STORY_FMT_TECH, a.T(), a.P(0), a.S(0), a.N(0), a.S(1));
      break;
    case 98:
    case 99:
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
    case 105:
      FormatTableText(line,
                      text(KeyOf(code, 98,
                                 {"EconomicBoomBegins", "EconomicBoomEnds", "RecessionBegins",
                                  "RecessionEnds", "CultureBoomBegins", "CultureBoomEnds",
                                  "CultureBacklashBegins", "CultureBacklashEnds"})),
                      QV_STORY_FMT_T, a.T());
      break;
    case 106:
    case 107:
    case 108:
    case 109:
    case 110:
    case 111:
    case 125:
    case 126: {
      // 125 and 126 lie apart from the run 106 to 111 and are therefore chosen by hand; testing
      // them first keeps them away from KeyOf, which would give an empty key.
      const char* key = code == 125   ? "PlayerComeback"
                        : code == 126 ? "PlayerCloseToCulturalVictory"
                                      : KeyOf(code, 106,
                                              {"CultureVictory", "MilitaryVictory", "TechnologyVictory",
                                               "AllianceVictory", "MilitaryDefeat", "TechnologyDefeat"});
      FormatTableText(line, text(key), QV_STORY_FMT_T_P, a.T(), a.P(0));
      break;
    }
    case 114:
    case 115:
      line = FleetLine(a, code);
      break;
    case 116:
    case 117:
      // The list for unlocked parts has no turn and starts with the player.
      FormatTableText(line, text(KeyOf(code, 116, {"WeaponUnlocked", "DefenseUnlocked"})),
                      QV_STORY_FMT_UNLOCKED, a.P(0), a.S(1), a.S(0), a.N(0), a.N(1), a.N(2), a.N(3));
      break;
    case 118:
    case 119:
      // The shown name S1 and internal name S2 come before the planet S0, which RecordPurchase
      // stored first.
      FormatTableText(line, text(KeyOf(code, 118, {"PurchasedShip", "PurchasedImprovement"})),
                      QV_STORY_FMT_PURCHASED, a.T(), a.S(1), a.S(2), a.P(0), a.S(0), a.X(), a.Y(), a.N(0));
      break;
    case 120:
      FormatTableText(line, text("Data_MiniRaceStatus"), QV_STORY_FMT_MINOR_STATUS, a.T(), a.P(0), a.N(0),
                      a.N(1), a.N(2), a.N(3));
      break;
    case 121:
      FormatTableText(line, text("ShipLeveledUp"), QV_STORY_FMT_LEVELLED_UP, a.T(), a.S(0), a.N(0), a.P(0),
                      a.X(), a.Y(), a.N(1));
      break;
    case 127:
      // The new owner P1 is printed before the old owner P0, and the zone's owner P2 last.
      FormatTableText(line, text("ShipChangedOwners"), QV_STORY_FMT_OWNER_CHANGED, a.T(), a.S(0), a.N(0),
                      a.P(1), a.P(0), a.X(), a.Y(), a.P(2));
      break;
    case 128:
      // A planet's new class reads the ship-owner text with its own values,
      // as the story log always has.
      FormatTableText(line, text("ShipChangedOwners"), QV_STORY_FMT_OWNER_CHANGED, a.T(), a.S(0), a.N(2),
                      a.P(0), a.X(), a.Y(), a.N(0), a.N(1));
      break;
    default:
      // The battle codes fill the range up to the ship-destroyed code without gaps, so one test
      // replaces 27 cases. It also guards the array indexes in BattleLine, which are derived from
      // the code.
      if (code >= STORY_BATTLE_SHIP_DUEL && code < STORY_SHIP_DESTROYED_IN_BATTLE) line = BattleLine(a, code);
      // Codes 29, 30, 53, 122 to 124, 129 and the unknown ones write an
      // empty paragraph.
      break;
  }
  return line;
}

std::string CStoryGenerator::BuildStoryLog() const {
  // Held over the whole pass, because the event list is shared and must not change while it is
  // walked. The lock is recursive, so a caller that already holds it can call this.
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  std::string text;
  for (const auto& event : m_Events) {
    // Null entries leave no trace, while an event whose line is empty still adds its two line
    // breaks.
    if (!event) continue;
    text += BuildStoryLine(*event);
    text += "\n\n";
  }
  return text;
}

bool CStoryGenerator::WriteStoryLogAt(const std::string& path) const {
  const std::string text = BuildStoryLog();
  // A log without events returns false before the file is opened, so an existing file at that path
  // is left as it was.
  if (text.empty()) return false;
  // Binary mode writes the line breaks exactly as built, on every platform; opening also empties
  // an older file of the same name.
  std::FILE* file = std::fopen(plat::ResolvePath(path).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing stands on the left of the && so that it happens even after a short write. It is tested
  // too, because buffered bytes may fail to reach the disk only at this point.
  return std::fclose(file) == 0 && written;
}

void CStoryGenerator::WriteStoryLog(const char* name) const {
  // A save name becomes part of a path: only a plain file name.
  const std::string plain = PlainFileName(name != nullptr ? name : "");
  // A name that leaves nothing usable after the reduction writes no log.
  if (plain.empty()) return;
  const std::string path = plat::UserDataFolder() + "/Story Logs/" + plain + ".storylog";
  // Paths of the design's file layer hold 259 characters.
  if (path.size() > 259) return;
  // The result is dropped: a log that cannot be written is not reported to the caller.
  WriteStoryLogAt(path);
}

// Lists every text key with the format its arguments must fit, so the texts can be checked without
// an event at hand. It repeats the pairs used by BuildStoryLine and its helpers, and a new case
// there needs its row here. A null format marks a text that is used without arguments.
const StoryLogTextFormat* StoryLogTextFormats(std::size_t& count) {
  // clang-format off
  static const StoryLogTextFormat kTexts[] = {
      {"Data_RaceStatus", QV_STORY_FMT_RACE_STATUS},
      {"Data_GalaxyStatus", QV_STORY_FMT_GALAXY_STATUS},
      {"Data_ShipRenamed", QV_STORY_FMT_RENAMED}, {"Data_PlanetRenamed", QV_STORY_FMT_RENAMED},
      {"EthicalAllignmentChosen", QV_STORY_FMT_ALIGNMENT},
      {"RZLawPassed", QV_STORY_FMT_LAW}, {"RZLawRejected", QV_STORY_FMT_LAW},
      {"RZLawRaceVote", QV_STORY_FMT_LAW_VOTE},
      {"RZLawTimedOut", QV_STORY_FMT_LAW_TIMED_OUT},
      {"RaceLeftTheRZ", QV_STORY_FMT_T_P},
      {"RandomEvent", QV_STORY_FMT_RANDOM_EVENT},
      {"RandomEventOnPlanet", QV_STORY_FMT_RANDOM_ON_PLANET},
      {"TreasuryDropsBelowZero", QV_STORY_FMT_T_P_N_N}, {"TreasuryOutOfDebt", QV_STORY_FMT_T_P_N_N},
      {"BalancedBudget", QV_STORY_FMT_BUDGET},
      {"ChangedGovernment", QV_STORY_FMT_T_P_N_N},
      {"ElectionSuceeded", QV_STORY_FMT_ELECTION}, {"ElectionFailed", QV_STORY_FMT_ELECTION},
      {"WarVotePassed", QV_STORY_FMT_WAR_VOTE}, {"WarVoteRejected", QV_STORY_FMT_WAR_VOTE},
      {"MoraleMightBelowFifty", QV_STORY_FMT_MORALE},
      {"FirstContact", QV_STORY_FMT_FIRST_CONTACT},
      {"RelationsRaised", QV_STORY_FMT_T_P_P_N_N}, {"RelationsLowered", QV_STORY_FMT_T_P_P_N_N},
      {"StartedAlliance", QV_STORY_FMT_T_P_P_N_N}, {"BrokeAlliance", QV_STORY_FMT_T_P_P_N_N},
      {"AcceptedGift", QV_STORY_FMT_DIPLOMACY}, {"RejectedGift", QV_STORY_FMT_DIPLOMACY},
      {"HelpUsPleaAccepted", QV_STORY_FMT_DIPLOMACY}, {"HelpUsPleaRejected", QV_STORY_FMT_DIPLOMACY},
      {"TradedForPeace", QV_STORY_FMT_DIPLOMACY}, {"AcceptedTributeDemand", QV_STORY_FMT_DIPLOMACY},
      {"RejectedTributeDemand", QV_STORY_FMT_DIPLOMACY},
      {"AcceptAlliedWar", QV_STORY_FMT_T_P_P_P}, {"RejectAlliedWar", QV_STORY_FMT_T_P_P_P},
      {"NoticedShipBuildup", QV_STORY_FMT_BUILDUP},
      {"NoticedCultureStarbase", QV_STORY_FMT_BASE_NOTICED}, {"NoticedMilitaryStarbase", QV_STORY_FMT_BASE_NOTICED},
      {"CultureStarbaseStarted", QV_STORY_FMT_BASE_STARTED}, {"EconomyStarbaseStarted", QV_STORY_FMT_BASE_STARTED},
      {"MilitaryStarbaseStarted", QV_STORY_FMT_BASE_STARTED}, {"MiningStarbaseStarted", QV_STORY_FMT_BASE_STARTED},
      {"WarshipDesigned", QV_STORY_FMT_WARSHIP},
      {"ColonyShipBuilt", QV_STORY_FMT_SHIP_BUILT}, {"TransportBuilt", QV_STORY_FMT_SHIP_BUILT},
      {"ConstructorBuilt", QV_STORY_FMT_SHIP_BUILT}, {"FreighterBuilt", QV_STORY_FMT_SHIP_BUILT},
      {"AttackShipBuilt", QV_STORY_FMT_SHIP_BUILT}, {"GenericShipBuilt", QV_STORY_FMT_SHIP_BUILT},
      {"WarStarted", QV_STORY_FMT_WAR_STARTED},
      {"PlanetInvasionFailed", QV_STORY_FMT_INVASION}, {"PlanetInvasionSuceeded", QV_STORY_FMT_INVASION},
      {"PlanetInvasionTied", QV_STORY_FMT_INVASION},
      {"AcceptedTradeForPeace", QV_STORY_FMT_T_P_P},
      {"RaceSurrendered", QV_STORY_FMT_SURRENDERED},
      {"RaceDestroyed", QV_STORY_FMT_T_P_P},
      {"ShipDuelBattle_BothDied", QV_STORY_FMT_BATTLE}, {"ShipDuelBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"ShipDuelBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"SmallShipBattle_BothDied", QV_STORY_FMT_BATTLE}, {"SmallShipBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"SmallShipBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"MediumShipBattle_BothDied", QV_STORY_FMT_BATTLE}, {"MediumShipBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"MediumShipBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"LargeShipBattle_BothDied", QV_STORY_FMT_BATTLE}, {"LargeShipBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"LargeShipBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"LoneDefenderOnFleetBattle_BothDied", QV_STORY_FMT_BATTLE}, {"LoneDefenderOnFleetBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"LoneDefenderOnFleetBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"LoneAttackerOnFleetBattle_BothDied", QV_STORY_FMT_BATTLE}, {"LoneAttackerOnFleetBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"LoneAttackerOnFleetBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"AttackerOutnumbered_BothDied", QV_STORY_FMT_BATTLE}, {"AttackerOutnumbered_DefWin", QV_STORY_FMT_BATTLE},
      {"AttackerOutnumbered_AttWin", QV_STORY_FMT_BATTLE},
      {"DefenderOutnumbered_BothDied", QV_STORY_FMT_BATTLE}, {"DefenderOutnumbered_DefWin", QV_STORY_FMT_BATTLE},
      {"DefenderOutnumbered_AttWin", QV_STORY_FMT_BATTLE},
      {"StarbaseBattle_BothDied", QV_STORY_FMT_BATTLE}, {"StarbaseBattle_DefWin", QV_STORY_FMT_BATTLE},
      {"StarbaseBattle_AttWin", QV_STORY_FMT_BATTLE},
      {"PlanetBeingDefended", QV_STORY_FMT_BATTLE_PLANET}, {"NoPlanetBeginDefended", nullptr},
      {"AttackersShip", QV_STORY_FMT_BATTLE_SHIP}, {"AttackersFleet", QV_STORY_FMT_BATTLE_FLEET},
      {"DefendersShip", QV_STORY_FMT_BATTLE_SHIP}, {"DefendersFleet", QV_STORY_FMT_BATTLE_FLEET},
      {"ShipDestroyedInBattle", QV_STORY_FMT_SHIP_DESTROYED},
      {"ShipShotAtInBattle", QV_STORY_FMT_SHIP_SHOT_AT},
      {"PlanetDefenseless", QV_STORY_FMT_DEFENCELESS},
      {"PlanetColonized", QV_STORY_FMT_COLONIZED},
      {"PlanetBuiltWonder", QV_STORY_FMT_PROJECT}, {"PlanetBuiltTradeGood", QV_STORY_FMT_PROJECT},
      {"PlanetBuiltSuperProject", QV_STORY_FMT_PROJECT},
      {"CultureFlipDanger", QV_STORY_FMT_CULTURE_FLIP},
      {"PlanetRevolts", QV_STORY_FMT_REVOLT},
      {"TradeRouteStarted", QV_STORY_FMT_ROUTE_STARTED},
      {"TradeRouteShipDestroyed", QV_STORY_FMT_ROUTE_SHIP_LOST},
      {"TradeRouteEndedTooRisky", QV_STORY_FMT_ROUTE_ENDED},
      {"AnomalyFound", QV_STORY_FMT_ANOMALY},
      {"WeaponTechResearched", QV_STORY_FMT_TECH}, {"HullSizeTechResearched", QV_STORY_FMT_TECH},
      {"EconomicBoomBegins", QV_STORY_FMT_T}, {"EconomicBoomEnds", QV_STORY_FMT_T},
      {"RecessionBegins", QV_STORY_FMT_T}, {"RecessionEnds", QV_STORY_FMT_T},
      {"CultureBoomBegins", QV_STORY_FMT_T}, {"CultureBoomEnds", QV_STORY_FMT_T},
      {"CultureBacklashBegins", QV_STORY_FMT_T}, {"CultureBacklashEnds", QV_STORY_FMT_T},
      {"CultureVictory", QV_STORY_FMT_T_P}, {"MilitaryVictory", QV_STORY_FMT_T_P},
      {"TechnologyVictory", QV_STORY_FMT_T_P}, {"AllianceVictory", QV_STORY_FMT_T_P},
      {"MilitaryDefeat", QV_STORY_FMT_T_P}, {"TechnologyDefeat", QV_STORY_FMT_T_P},
      {"PlayerCloseToCulturalVictory", QV_STORY_FMT_T_P}, {"PlayerComeback", QV_STORY_FMT_T_P},
      {"FleetFormed", QV_STORY_FMT_FLEET}, {"FleetDisbanded", QV_STORY_FMT_FLEET},
      {"WeaponUnlocked", QV_STORY_FMT_UNLOCKED}, {"DefenseUnlocked", QV_STORY_FMT_UNLOCKED},
      {"PurchasedShip", QV_STORY_FMT_PURCHASED}, {"PurchasedImprovement", QV_STORY_FMT_PURCHASED},
      {"Data_MiniRaceStatus", QV_STORY_FMT_MINOR_STATUS},
      {"ShipLeveledUp", QV_STORY_FMT_LEVELLED_UP},
      {"ShipChangedOwners", QV_STORY_FMT_OWNER_CHANGED},
  };
  // clang-format on
  count = sizeof kTexts / sizeof kTexts[0];
  // The table is static, so the pointer stays valid for the whole run; the count is taken from the
  // array's size and follows added rows by itself.
  return kTexts;
}
