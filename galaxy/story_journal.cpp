// The journal of the epic history: what it knows of each player as it walks
// the story, the tokens it fills into phrase texts, and the epic text
// itself.
//
// The walk holds the generator's (recursive) lock from start to end, so the
// event references it keeps stay valid and no recording thread appends in
// between. Phrase alternatives are drawn from the generator's display
// stream, never from the rule stream.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "core/text_helpers.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/story_log.h"
#include "platform/safeguards.h"

namespace {

// Turns the recorded events into the text of the epic history. WriteEpicHistory drives it: it
// resets the journal, lets AnalyseStory find whose story is told, then walks the events in order.
// TrackEvent first brings m_Journal up to date with each event, then a phrase is chosen for the
// event's topic and one of the Expand methods fills its tokens from that state. A text therefore
// shows players as known at that point of the story. The journal holds plain pointers to events
// the generator owns, so it is only good while those events live.
constexpr LONG kJournalMajorSlots = 13;
// The epic history's calendar: 48 turns a year, 4 a month, from 2226.
constexpr LONG kJournalTurnsPerYear = 48;
constexpr LONG kJournalTurnsPerMonth = 4;
constexpr LONG kJournalFirstYear = 2226;
// FindEvent's bound when the race statuses are looked up.
constexpr LONG kJournalStatusSearchLimit = 500;
// Alignment thresholds of the race-destroyed topics.
constexpr LONG kJournalEvilAlignment = 32;
constexpr LONG kJournalGoodAlignment = 76;

// Guards the journal's per-player arrays; a player number taken from an event must pass it before
// it is used as an index.
bool JournalPlayer(LONG player) { return player >= 0 && player < StoryJournalState::kPlayers; }

// Without a string table the not-found text is returned, so the result can go into a std::string
// either way.
const char* JournalUnit(const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Units", key) : StringTable::NOT_FOUND_TEXT;
}

// The pronoun of a leader: gender 2 is a woman; any other value (-1 for an
// unknown leader too) a man.
const char* HeShe(LONG gender) { return JournalUnit(gender == 2 ? "She" : "He"); }
const char* HimHer(LONG gender) { return JournalUnit(gender == 2 ? "Her" : "Him"); }
const char* HisHer(LONG gender) { return JournalUnit(gender == 2 ? "Her" : "His"); }
const char* SirMaam(LONG gender) { return JournalUnit(gender == 2 ? "Maam" : "Sir"); }

std::string JournalMonthName(LONG turn) {
  // Months count from 1 to 12. Turn 100 is turn 4 of its year, and 4 / 4 + 1 gives month 2; turn
  // 47 gives 47 / 4 + 1 = 12.
  const LONG month = (turn % kJournalTurnsPerYear) / kJournalTurnsPerMonth + 1;
  const char* name = g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetMonthName(month) : nullptr;
  return name != nullptr ? name : "";
}

// Whole years only: turns 0 to 47 give 2226, turn 48 gives 2227 and turn 100 gives 2228.
LONG JournalYear(LONG turn) { return turn / kJournalTurnsPerYear + kJournalFirstYear; }

void ReplaceText(std::string& text, const char* token, const std::string& value) {
  ReplaceAll(text, token, value.c_str());
}

// The tokens a topic's text is filled with.
enum class EpicExpand { kNone, kPlayer, kExtRace, kWar, kInvasion, kRebel };

// The events the epic history tells and the topic of each (a destroyed
// race's topic goes by its alignment).
struct EpicTopic {
  LONG code;
  const char* topic;
  EpicExpand expand;
};
constexpr EpicTopic kEpicTopics[] = {
    {STORY_ALLIANCE_FORMED, "EpicHistory_AllianceFormed_Default", EpicExpand::kNone},
    {STORY_ALLIANCE_BROKEN, "EpicHistory_AllianceBroken_Default", EpicExpand::kNone},
    {STORY_WAR_STARTED, "EpicHistory_WarEventStarts_Default", EpicExpand::kWar},
    {STORY_INVASION_REPELLED, "EpicHistory_Invasion_Failed", EpicExpand::kInvasion},
    {STORY_PLANET_INVADED, "EpicHistory_Invasion_Sucessful", EpicExpand::kInvasion},
    {STORY_RACE_SURRENDERED, "EpicHistory_EndGame_SurrenderLoss", EpicExpand::kPlayer},
    {STORY_PLANET_REVOLTS, "EpicHistory_PlanetRebels", EpicExpand::kRebel},
    {STORY_CULTURE_VICTORY, "EpicHistory_EndGame_CultureWin", EpicExpand::kPlayer},
    {STORY_MILITARY_VICTORY, "EpicHistory_EndGame_MilitaryWin", EpicExpand::kPlayer},
    {STORY_TECHNOLOGY_VICTORY, "EpicHistory_EndGame_ResearchWin", EpicExpand::kPlayer},
    {STORY_ALLIANCE_VICTORY, "EpicHistory_EndGame_AllianceWin", EpicExpand::kPlayer},
    {STORY_MILITARY_DEFEAT, "EpicHistory_EndGame_MilitaryLoss", EpicExpand::kPlayer},
};

// The tokens of one expansion, filled into a text in one pass: a value that
// holds a token itself (a typed leader's name) is never expanded again.
class StoryTokens {
 public:
  // A token must start with '[', because Apply looks for tokens only at that character.
  void Text(const char* token, const std::string& value) { m_Values.emplace_back(token, value); }
  void Number(const char* token, LONG value) { Text(token, std::to_string(static_cast<int>(value))); }
  void Population(const char* token, LONG millions) {
    std::string text;
    FormatMillions(static_cast<DWORD>(millions), text);
    Text(token, text);
  }
  void Date(LONG turn, const char* monthToken, const char* yearToken) {
    Number(yearToken, JournalYear(turn));
    Text(monthToken, JournalMonthName(turn));
  }
  // Left to right; at each place the first token of the list that stands
  // there is replaced, and the scan goes on after the inserted value.
  void Apply(std::string& text) const {
    // The result is built in a second string, so the scan reads only the original text and never
    // an inserted value.
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
      const std::pair<std::string, std::string>* hit = nullptr;
      if (text[at] == '[')
        for (const auto& entry : m_Values)
          if (text.compare(at, entry.first.size(), entry.first) == 0) {
            hit = &entry;
            break;
          }
      // A bracket that starts no listed token is copied like any other character, so unknown
      // tokens stay in the text as they are.
      if (hit == nullptr) {
        out += text[at++];
        continue;
      }
      out += hit->second;
      // Skips the token, not the value: with "[YourMoney]" set to 250, out gains three characters
      // while the scan moves on by eleven.
      at += hit->first.size();
    }
    text.swap(out);
  }

 private:
  std::vector<std::pair<std::string, std::string>> m_Values;
};

// S0 of a WarshipDesigned event (the design's name); empty for none.
std::string DesignName(const CStoryEvent* event) {
  return event != nullptr ? event->GetString(0) : std::string();
}

}  // namespace

// ---- State

void CStoryGenerator::ResetJournalState() { m_Journal = StoryJournalState(); }

// Adds up three attack values, counting a negative one as nothing: 3, -1 and 2 make 5. TrackEvent
// takes a design as armed only when the sum is above zero.
LONG CStoryGenerator::DesignAttack(const CStoryEvent& event) {
  const LONG a1 = event.GetLong(5);
  const LONG a2 = event.GetLong(6);
  const LONG a0 = event.GetLong(7);
  return (a1 >= 1 ? a1 : 0) + (a2 > 0 ? a2 : 0) + (a0 >= 1 ? a0 : 0);
}

// Later events overwrite what earlier ones left, so events must be passed in story order. It
// stores the event's address, not a copy; the caller must hold the lock and pass an event from the
// list.
void CStoryGenerator::TrackEvent(const CStoryEvent& event) {
  StoryJournalState& j = m_Journal;
  const LONG p0 = event.GetPlayer(0);
  switch (event.GetStoryId()) {
    case STORY_RACE_STATUS:
      if (!JournalPlayer(p0)) break;
      j.raceStatus[p0] = &event;
      if (p0 == j.perspectivePlayer) j.perspectiveAlignment = event.GetLong(3);
      break;
    case STORY_WARSHIP_DESIGNED:
      if (DesignAttack(event) <= 0 || !JournalPlayer(p0)) break;
      // The old latest design has to move down before it is overwritten; the other way round both
      // entries would name the new design.
      j.previousArmedDesign[p0] = j.latestArmedDesign[p0];
      j.latestArmedDesign[p0] = &event;
      break;
    case STORY_PLANET_INVADED: {
      const LONG p1 = event.GetPlayer(1);
      // Filed under the second player, the one invaded, so LatestInvasionOfWar can ask each side
      // of a war what it suffered.
      if (JournalPlayer(p1)) j.lastInvasionSuffered[p1] = &event;
      break;
    }
    default:
      break;
  }
}

// Finds the perspective player and the alignment that go with the story. FindEvent locks m_Lock
// again inside this lock, which needs the mutex to be recursive. With no events it leaves the
// journal untouched.
void CStoryGenerator::AnalyseStory() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  if (m_Events.empty()) return;
  StoryJournalState& j = m_Journal;
  for (LONG i = 0; i < kJournalMajorSlots; ++i) {
    const CStoryEvent* status = FindEvent(STORY_RACE_STATUS, 0, i, kJournalStatusSearchLimit);
    if (status == nullptr || !JournalPlayer(status->GetPlayer(0))) continue;
    j.raceStatus[status->GetPlayer(0)] = status;
    if (status->GetPlayer(0) == j.perspectivePlayer) j.perspectiveAlignment = status->GetLong(3);
  }
  // Every event but the newest (the game's outcome).
  const size_t walked = m_Events.size() - 1;
  bool colonised = false;
  bool perspectiveFound = false;
  for (size_t i = 0; i < walked; ++i) {
    const CStoryEvent* event = m_Events[i].get();
    if (event == nullptr) continue;
    // The first galaxy status wins; its value at index 3 is the local player that
    // RecordGalaxyStatus filed. Later ones are ignored.
    if (!perspectiveFound && event->GetStoryId() == STORY_GALAXY_STATUS) {
      j.perspectivePlayer = event->GetLong(3);
      perspectiveFound = true;
    }
    if (event->GetStoryId() == STORY_PLANET_COLONIZED) colonised = true;
  }
  // When no planet was colonized the tracking walk is skipped, but the perspective player found
  // above is kept.
  if (!colonised) return;
  for (size_t i = 0; i < walked; ++i)
    if (const CStoryEvent* event = m_Events[i].get()) TrackEvent(*event);
  // The walk leaves its perspective; the per-player tables start again.
  for (LONG p = 0; p < StoryJournalState::kPlayers; ++p) {
    // After the walk these tables describe the end of the game. Left in place, they would let an
    // early paragraph name a warship design or an invasion that comes later in the story.
    j.raceStatus[p] = nullptr;
    j.latestArmedDesign[p] = nullptr;
    j.previousArmedDesign[p] = nullptr;
    j.lastInvasionSuffered[p] = nullptr;
  }
}

// ---- Queries

std::string CStoryGenerator::GetStatusText(LONG player, int k) const {
  // A negative k is refused before the cast, which would otherwise turn it into a huge index. An
  // unknown player or one without a status yields an empty text.
  if (!JournalPlayer(player) || m_Journal.raceStatus[player] == nullptr || k < 0) return std::string();
  return m_Journal.raceStatus[player]->GetString(static_cast<ULONG>(k));
}

LONG CStoryGenerator::StatusLong(LONG player, ULONG index) const {
  // Here -1 stands for an unknown player or one without a status; the pronoun helpers treat it as
  // a man.
  if (!JournalPlayer(player) || m_Journal.raceStatus[player] == nullptr) return -1;
  return m_Journal.raceStatus[player]->GetLong(index);
}

LONG CStoryGenerator::GetStatusNumber(LONG player) const { return StatusLong(player, 3); }

// Takes the later of the invasions the two sides suffered, or the only one there is. On equal
// turns the defender's is returned: 40 against 40 gives ofD, 41 against 40 gives ofA.
const CStoryEvent* CStoryGenerator::LatestInvasionOfWar(const CStoryEvent* war) const {
  if (war == nullptr) return nullptr;
  const LONG a = war->GetPlayer(0);
  const LONG d = war->GetPlayer(1);
  const CStoryEvent* ofA = JournalPlayer(a) ? m_Journal.lastInvasionSuffered[a] : nullptr;
  const CStoryEvent* ofD = JournalPlayer(d) ? m_Journal.lastInvasionSuffered[d] : nullptr;
  if (ofA == nullptr) return ofD;
  if (ofD == nullptr) return ofA;
  return ofA->GetTurn() > ofD->GetTurn() ? ofA : ofD;
}

// ---- Tokens

void CStoryGenerator::ReplaceDateTokens(LONG turn, const char* monthToken, const char* yearToken,
                                        std::string& text) {
  // These replacements work directly on the text one after another, unlike StoryTokens, so a later
  // one also scans what an earlier one inserted. The year goes first, and its digits cannot form a
  // token.
  ReplaceAllWithNumber(text, yearToken, JournalYear(turn));
  ReplaceText(text, monthToken, JournalMonthName(turn));
}

void CStoryGenerator::ReplacePopulation(LONG millions, const char* token, std::string& text) {
  std::string population;
  FormatMillions(static_cast<DWORD>(millions), population);
  ReplaceText(text, token, population);
}

// The indexes are the layout of a race status event: texts 0 to 3 are leader, empire, short name
// and homeworld, and among the numbers 1 is warships, 6 worlds, 9 gender and 10 population. The
// other race and war expansions read the same positions, so a change to the layout must reach all
// of them.
void CStoryGenerator::ExpandPlayerTokens(LONG p, std::string& text) const {
  StoryTokens tokens;
  tokens.Text("[YourLeaderName]", GetStatusText(p, 0));
  tokens.Text("[YourEmpireName]", GetStatusText(p, 1));
  tokens.Text("[YourShortCivName]", GetStatusText(p, 2));
  tokens.Text("[YourHomeworld]", GetStatusText(p, 3));
  const LONG gender = StatusLong(p, 9);
  tokens.Text("[YourLeaderHeShe]", HeShe(gender));
  tokens.Text("[YourLeaderHimHer]", HimHer(gender));
  tokens.Text("[YourLeaderHisHer]", HisHer(gender));
  tokens.Text("[YourLeaderSirMaam]", SirMaam(gender));
  tokens.Population("[YourPopulation]", StatusLong(p, 10));
  tokens.Number("[YourNumberOfWorlds]", StatusLong(p, 6));
  tokens.Number("[YourNumWarships]", StatusLong(p, 1));
  tokens.Number("[YourMapControl]", StatusLong(p, 7));
  tokens.Number("[YourApprovalRating]", StatusLong(p, 2));
  tokens.Number("[YourMoney]", StatusLong(p, 4));
  tokens.Number("[YourWeeklyIncome]", StatusLong(p, 5));
  const bool known = JournalPlayer(p);
  // These two tokens take the newest and the second newest armed design met so far; attack values
  // are not compared with each other.
  tokens.Text("[YourStrongestShipDesignName]", DesignName(known ? m_Journal.latestArmedDesign[p] : nullptr));
  tokens.Text("[YourSecondStrongestShipDesign]",
              DesignName(known ? m_Journal.previousArmedDesign[p] : nullptr));
  tokens.Apply(text);
}

void CStoryGenerator::ExpandExtRaceTokens(std::string& text) const {
  StoryTokens tokens;
  const LONG e = m_Journal.otherRace;
  // With no other race set, the text is left exactly as it came, tokens included.
  if (e == -1) return;
  tokens.Text("[ExtRaceEmpireName]", GetStatusText(e, 1));
  tokens.Text("[ExtRaceShortCivName]", GetStatusText(e, 2));
  tokens.Text("[ExtRaceHomeworld]", GetStatusText(e, 3));
  tokens.Text("[ExtRaceLeaderName]", GetStatusText(e, 0));
  tokens.Text("[ExtRaceLeaderHisHer]", HisHer(StatusLong(e, 9)));
  tokens.Number("[ExtRaceNumOfWorlds]", StatusLong(e, 6));
  tokens.Number("[ExtRaceTreasury]", StatusLong(e, 4));
  tokens.Number("[ExtRaceWeeklyIncome]", StatusLong(e, 5));
  tokens.Number("[ExtRaceNumOfWarships]", StatusLong(e, 1));
  tokens.Population("[ExtRacePopulation]", StatusLong(e, 10));
  // Without an armed design the token stays in the text.
  if (JournalPlayer(e) && m_Journal.latestArmedDesign[e] != nullptr)
    tokens.Text("[ExtRaceNewestWarshipDesign]", DesignName(m_Journal.latestArmedDesign[e]));
  tokens.Apply(text);
}

void CStoryGenerator::ExpandWarTokens(std::string& text) const {
  StoryTokens tokens;
  const CStoryEvent* w = m_Journal.war;
  if (w == nullptr) return;
  // Both pairs of date tokens get the turn the war event was recorded.
  tokens.Date(w->GetTurn(), "[CurWarStartMonth]", "[CurWarStartYear]");
  tokens.Date(w->GetTurn(), "[MonthLastWarDeclared]", "[YearLastWarDeclared]");
  // Names before pronouns, the attacker before the defender.
  const struct {
    // One row holds a side's player and its token names, so a single loop fills both sides. The
    // event's first player is the attacker and its second the defender.
    LONG player;
    const char* empire;
    const char* shortName;
    const char* leader;
    const char* homeworld;
    const char* hisHer;
    const char* himHer;
    const char* heShe;
    const char* warships;
    const char* worlds;
  } sides[2] = {
      {w->GetPlayer(0), "[AttackingEmpireName]", "[AttackingShortCivName]", "[AttackingLeaderName]",
       "[AttackingHomeworld]", "[AttackingLeaderHisHer]", "[AttackingLeaderHimHer]", "[AttackingLeaderHeShe]",
       "[AttackingNumWarships]", "[AttackingNumWorlds]"},
      {w->GetPlayer(1), "[DefendingEmpireName]", "[DefendingShortCivName]", "[DefendingLeaderName]",
       "[DefendingHomeworld]", "[DefendingLeaderHisHer]", "[DefendingLeaderHimHer]", "[DefendingLeaderHeShe]",
       "[DefendingNumWarships]", "[DefendingNumWorlds]"},
  };
  for (const auto& side : sides) {
    tokens.Text(side.empire, GetStatusText(side.player, 1));
    tokens.Text(side.shortName, GetStatusText(side.player, 2));
    tokens.Text(side.leader, GetStatusText(side.player, 0));
    tokens.Text(side.homeworld, GetStatusText(side.player, 3));
    const LONG gender = StatusLong(side.player, 9);
    tokens.Text(side.hisHer, HisHer(gender));
    tokens.Text(side.himHer, HimHer(gender));
    tokens.Text(side.heShe, HeShe(gender));
    tokens.Number(side.warships, StatusLong(side.player, 1));
    tokens.Number(side.worlds, StatusLong(side.player, 6));
  }
  tokens.Apply(text);
}

void CStoryGenerator::ExpandInvasionTokens(std::string& text) const {
  StoryTokens tokens;
  // An invasion already set in the journal wins; the war's latest one is looked up only when there
  // is none. WriteEpicHistory sets the invasion before it calls this.
  const CStoryEvent* v =
      m_Journal.invasion != nullptr ? m_Journal.invasion : LatestInvasionOfWar(m_Journal.war);
  if (v == nullptr) return;
  tokens.Date(v->GetTurn(), "[CurInvasionMonth]", "[CurInvasionYear]");
  tokens.Date(v->GetTurn(), "[CurWarLastInvasionMonth]", "[CurWarLastInvasionYear]");
  // The war's end is dated by this invasion as well, so all three date pairs show the same month
  // and year.
  tokens.Date(v->GetTurn(), "[CurWarEndMonth]", "[CurWarEndYear]");
  tokens.Text("[CurInvasionPlanet]", v->GetString(0));
  tokens.Text("[CurWarLastInvasionPlanet]", v->GetString(0));
  tokens.Text("[CurInvasionStarName]", v->GetString(3));
  tokens.Text("[CurInvasionTactic]", v->GetString(1));
  tokens.Number("[CurInvasionSectorX]", v->GetX());
  tokens.Number("[CurInvasionSectorY]", v->GetY());
  tokens.Text("[CurInvasionAttShortCivName]", GetStatusText(v->GetPlayer(0), 2));
  tokens.Number("[CurInvasionAttTroops]", v->GetLong(0));
  tokens.Number("[CurWarLastInvasionAttTroops]", v->GetLong(0));
  tokens.Text("[CurInvasionDefShortCivName]", GetStatusText(v->GetPlayer(1), 2));
  tokens.Number("[CurInvasionDefTroops]", v->GetLong(2));
  tokens.Apply(text);
}

void CStoryGenerator::ExpandRebelTokens(std::string& text) const {
  StoryTokens tokens;
  const CStoryEvent* r = m_Journal.revolt;
  if (r == nullptr) return;
  tokens.Text("[RebelPlanetName]", r->GetString(0));
  // The event's second player is the old owner and its first the new one, the same order in which
  // RecordPlanetRevolt files them.
  tokens.Text("[RebelPlanetOldLeaderName]", GetStatusText(r->GetPlayer(1), 0));
  tokens.Text("[RebelPlanetNewEmpireName]", GetStatusText(r->GetPlayer(0), 1));
  tokens.Apply(text);
}

// ---- The epic history

void CStoryGenerator::SeedDisplayRandom(DWORD seed) {
  // Replaces the seed made by the constructor; the next phrase texts are drawn from the stream it
  // starts.
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_DisplayRandom.m_dwSeed = seed;
}

// Returns a copy made under the lock, so a later WriteEpicHistory cannot change the text the
// caller holds.
std::string CStoryGenerator::GetEpicText() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_EpicText;
}

// Rebuilds the whole text each time. The order matters: the perspective must be known before the
// statuses are loaded, and the statuses must be loaded before the first event is told.
void CStoryGenerator::WriteEpicHistory(const char* /*name*/) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_EpicText.clear();
  ResetJournalState();
  AnalyseStory();
  StoryJournalState& j = m_Journal;
  // Loads the statuses again because AnalyseStory may have emptied the table, and because only now
  // is the perspective player known whose alignment is wanted. Events told before a race's first
  // status can thus already use its names.
  for (LONG i = 0; i < kJournalMajorSlots; ++i) {
    const CStoryEvent* status = FindEvent(STORY_RACE_STATUS, 0, i, kJournalStatusSearchLimit);
    if (status == nullptr || !JournalPlayer(status->GetPlayer(0))) continue;
    j.raceStatus[status->GetPlayer(0)] = status;
    if (status->GetPlayer(0) == j.perspectivePlayer) j.perspectiveAlignment = status->GetLong(3);
  }

  std::vector<std::pair<LONG, std::string>> entries;
  for (const auto& owned : m_Events) {
    if (!owned) continue;
    const CStoryEvent& event = *owned;
    // Tracking comes before telling, so a status or invasion carried by this very event already
    // counts for its own text.
    TrackEvent(event);
    const LONG p0 = event.GetPlayer(0);
    const char* topic = nullptr;
    EpicExpand expand = EpicExpand::kPlayer;
    // The loop does not stop at a match: if two rows had the same code, the last would win. A code
    // without a row leaves topic null and the event is not told.
    for (const EpicTopic& row : kEpicTopics) {
      if (row.code != event.GetStoryId()) continue;
      topic = row.topic;
      expand = row.expand;
    }
    // Only the perspective player's own surrender is told.
    if (event.GetStoryId() == STORY_RACE_SURRENDERED && p0 != j.perspectivePlayer) topic = nullptr;
    if (event.GetStoryId() == STORY_RACE_DESTROYED) {
      // A race without a status is skipped here; its alignment would read as -1 and choose the
      // evil topic. As 13 is the bound tested before raceStatus is indexed,
      // StoryJournalState::kPlayers must not be smaller.
      if (p0 < 0 || p0 >= kJournalMajorSlots || j.raceStatus[p0] == nullptr ||
          j.raceStatus[p0]->GetLong(8) != 0)
        continue;
      // Up to 32 is evil, 33 to 75 neutral, and 76 or more good.
      const LONG alignment = GetStatusNumber(p0);
      topic = alignment <= kJournalEvilAlignment  ? "EpicHistory_EvilRaceDestroyed_Default"
              : alignment < kJournalGoodAlignment ? "EpicHistory_NeutralRaceDestroyed_Default"
                                                  : "EpicHistory_GoodRaceDestroyed_Default";
      expand = EpicExpand::kExtRace;
    }
    if (topic == nullptr) continue;
    const CPhrase* phrase = FindPhrase(topic, j.perspectivePlayer, -1, j.perspectiveAlignment);
    if (phrase == nullptr) continue;
    // This draw uses the display stream, so which alternative an event gets depends on the draws
    // made before it.
    std::string text = phrase->GetRandomText(m_DisplayRandom);
    switch (expand) {
      case EpicExpand::kNone:
        break;
      case EpicExpand::kPlayer:
        ExpandPlayerTokens(j.perspectivePlayer, text);
        break;
      case EpicExpand::kExtRace:
        // The Expand methods read their subject from m_Journal, not from a parameter, so it must
        // be set before the call; the war, invasion and revolt cases below do the same.
        j.otherRace = p0;
        ExpandExtRaceTokens(text);
        break;
      case EpicExpand::kWar:
        j.war = &event;
        ExpandWarTokens(text);
        break;
      case EpicExpand::kInvasion:
        j.invasion = &event;
        ExpandInvasionTokens(text);
        break;
      case EpicExpand::kRebel:
        j.revolt = &event;
        ExpandRebelTokens(text);
        break;
    }
    entries.emplace_back(event.GetTurn(), std::move(text));
  }
  for (const auto& [turn, text] : entries) {
    std::string paragraph;
    // Turn 100 gives the name of the second month, then "2228 - " and the text. Without a galaxy
    // the month name is empty and the paragraph starts with a space.
    FormatString(paragraph, "%s %d - %s", JournalMonthName(turn).c_str(), static_cast<int>(JournalYear(turn)),
                 text.c_str());
    m_EpicText += paragraph;
    m_EpicText += "\n\n\n";
  }
}
