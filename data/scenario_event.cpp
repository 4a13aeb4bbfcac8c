/*
 * Creates scenario events from their kind number, reads their keys from a file section, saves and
 * loads them, and words their conditions. The shared methods know no kind in detail: each class
 * supplies Fields(), which pairs file keys with pointers to its members, and Describe() for the
 * text. ReadKeys, Save and Load walk that same list, so its order is also the saved order.
 */
#include "data/scenario_event.h"

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/profile_reader.h"
#include "data/scenario.h"
#include "platform/format.h"
#include "platform/safeguards.h"

// The position is the race's index, and the names double as section names and keys in scenario
// files. Changing the order or a spelling would make existing files read differently.
const char* const g_szScenarioRaceNames[NUM_SCENARIO_RACES] = {
    "Human",   "Vorkash", "Selvani", "Orvanti", "Quelari", "Zyth",   "Brakk",
    "Vulnith", "Meskari", "Aurelid", "Tesskar", "Ovrel",   "Custom", "Morvanes"};

const char* ScenarioRaceName(LONG race) {
  // Tested before the range check, so the menace id gives "Morvanes" whatever number it has.
  if (race == RACE_ID_MENACE) return g_szScenarioRaceNames[NUM_SCENARIO_RACES - 1];
  if (race < 0 || race >= NUM_SCENARIO_RACES) return nullptr;
  return g_szScenarioRaceNames[race];
}

namespace {

const char* const kOutcomeNames[] = {"Defeat", "Victory"};
const char* const kRelationNames[] = {"Unknown", "At War", "Hostile",  "Unfriendly", "Cool",
                                      "Neutral", "Warm",   "Friendly", "Close",      "Ally"};
const char* const kComparisonNames[] = {"Lower", "Higher"};
static_assert(sizeof(kRelationNames) / sizeof(kRelationNames[0]) == SCENARIO_RELATION_LEVELS);
static_assert(sizeof(kComparisonNames) / sizeof(kComparisonNames[0]) == SCENARIO_COMPARISONS);
// A planet name of a scenario file fills at most this buffer.
constexpr std::size_t kPlanetNameCapacity = 260;

template <std::size_t N>
const char* NameOr(const char* const (&names)[N], LONG value) {
  // ReadKeys and Load store numbers without a range check, so a value outside the table is shown
  // as "?" and not used as an index.
  return value >= 0 && value < static_cast<LONG>(N) ? names[value] : "?";
}

}  // namespace

// ---- Shared

std::unique_ptr<CQVEvent> CQVEvent::Create(LONG kind) {
  // These numbers are both the "type" in scenario files and the kind in saved records, so they
  // must keep their meaning.
  switch (kind) {
    case EVENT_PLANET_OWNER:
      return std::make_unique<CPlanetOwnerEvent>();
    case EVENT_PLAYER_ELIMINATION:
      return std::make_unique<CPlayerEliminationEvent>();
    case EVENT_DIPLOMATIC_RELATION:
      return std::make_unique<CDiplomaticRelationEvent>();
    case EVENT_AGENT:
      return std::make_unique<CAgentEvent>();
    case EVENT_SHIP:
      return std::make_unique<CShipEvent>();
    case EVENT_TEAM_ELIMINATION:
      return std::make_unique<CTeamEliminationEvent>();
    default:
      return nullptr;
  }
}

std::string CQVEvent::GetText() const {
  // A text that was set wins; otherwise the wording is built afresh from the current fields on
  // each call.
  if (!m_Text.empty()) return m_Text;
  std::string text;
  Describe(text);
  return text;
}

void CQVEvent::ReadKeys(const ProfileReader& file, const char* section) {
  // A field has either a number or a text pointer, and the null one tells which kind of value to
  // read.
  for (const Field& field : Fields()) {
    if (field.number != nullptr)
      *field.number = file.GetInt(section, field.key, 0);
    else
      *field.text = file.GetText(section, field.key, "", kPlanetNameCapacity);
  }
}

void CQVEvent::Save(MemBuffer& out) const {
  // The kind goes first, because Load must know it to create the object whose Fields() tell what
  // follows.
  out.WriteValue(static_cast<DWORD>(m_Kind));
  // Fields() hands out pointers to the members; saving only reads them.
  for (const Field& field : const_cast<CQVEvent*>(this)->Fields()) {
    if (field.number != nullptr)
      out.WriteValue(*field.number);
    else
      out.WriteString(*field.text);
  }
  // GetText() is written and not m_Text, so an event without its own text is saved with the
  // generated wording and keeps that as fixed text after a load.
  out.WriteString(GetText());
}

std::unique_ptr<CQVEvent> CQVEvent::Load(MemBuffer& in, const char* record) {
  DWORD kind = 0;
  if (!in.ReadValue(kind)) {
    DebugError("%s: record ends before an event", record);
    return nullptr;
  }
  // Compared while still unsigned, so a kind such as 4000000000 becomes -1, which Create answers
  // with null.
  std::unique_ptr<CQVEvent> event = Create(kind < NUM_EVENT_KINDS ? static_cast<LONG>(kind) : -1);
  if (!event) {
    // Each kind has its own fields, so nothing after an unknown kind can be
    // found again.
    DebugError("%s: unknown event kind %u", record, kind);
    return nullptr;
  }
  // The results of single reads are not looked at. An overrun marks the buffer failed, and the
  // GetError test below then drops the half-filled event.
  for (const Field& field : event->Fields()) {
    if (field.number != nullptr)
      in.ReadValue(*field.number);
    else
      in.ReadString(*field.text);
  }
  std::string text;
  in.ReadString(text);
  event->m_Text = text;
  if (in.GetError() != 0) {
    DebugError("%s: record ends inside an event of kind %u", record, kind);
    return nullptr;
  }
  return event;
}

const char* CQVEvent::RaceName() const {
  const char* name = ScenarioRaceName(m_Race);
  return name != nullptr ? name : "?";
}

const char* CQVEvent::OutcomeName() const { return NameOr(kOutcomeNames, m_Outcome); }

// ---- Kind 0: planet owner

void CPlanetOwnerEvent::Describe(std::string& out) const {
  out = plat::Format("If %s owns %s then %s", RaceName(), m_PlanetName.c_str(), OutcomeName());
}

// Saved records hold the values without their keys, in this order, so moving or adding an entry
// breaks older saves. The planet name is under "star" here but under "planet" in agent events.
std::vector<CQVEvent::Field> CPlanetOwnerEvent::Fields() {
  return {{"race", &m_Race, nullptr}, {"star", nullptr, &m_PlanetName}, {"outcome", &m_Outcome, nullptr}};
}

// ---- Kind 1: player elimination

void CPlayerEliminationEvent::Describe(std::string& out) const {
  out = plat::Format("If %s is eliminated then %s", RaceName(), OutcomeName());
}

std::vector<CQVEvent::Field> CPlayerEliminationEvent::Fields() {
  return {{"race", &m_Race, nullptr}, {"outcome", &m_Outcome, nullptr}};
}

// ---- Kind 2: diplomatic relation

void CDiplomaticRelationEvent::Describe(std::string& out) const {
  // Race 5, comparison 0, level 3 and outcome 1 read "If relations with Zyth are Lower than
  // Unfriendly then Victory."
  out = plat::Format("If relations with %s are %s than %s then %s.", RaceName(),
                     NameOr(kComparisonNames, m_Comparison), NameOr(kRelationNames, m_RelationLevel),
                     OutcomeName());
}

std::vector<CQVEvent::Field> CDiplomaticRelationEvent::Fields() {
  return {{"race", &m_Race, nullptr},
          {"relation", &m_RelationLevel, nullptr},
          {"op", &m_Comparison, nullptr},
          {"outcome", &m_Outcome, nullptr}};
}

// ---- Kind 3: agents on a planet

void CAgentEvent::Describe(std::string& out) const {
  // The text names one agent more than the condition asks for; the scenario
  // texts were written against that, so it stays.
  out = plat::Format("If %s have %lld agents on %s then %s", RaceName(),
                     static_cast<long long>(m_AgentCount) + 1, m_PlanetName.c_str(), OutcomeName());
}

std::vector<CQVEvent::Field> CAgentEvent::Fields() {
  return {{"race", &m_Race, nullptr},
          {"outcome", &m_Outcome, nullptr},
          {"agents", &m_AgentCount, nullptr},
          {"planet", nullptr, &m_PlanetName}};
}

// ---- Kind 4: ship in a sector

void CShipEvent::Describe(std::string& out) const {
  out = plat::Format("If %s have ship at [%d][%d] then %s", RaceName(), m_SectorX, m_SectorY, OutcomeName());
}

std::vector<CQVEvent::Field> CShipEvent::Fields() {
  return {{"race", &m_Race, nullptr},
          {"outcome", &m_Outcome, nullptr},
          {"sectorX", &m_SectorX, nullptr},
          {"sectorY", &m_SectorY, nullptr}};
}

// ---- Kind 5: team elimination

void CTeamEliminationEvent::Describe(std::string& out) const {
  out = plat::Format("If Team %d is eliminated then %s.", m_Race, OutcomeName());
}

// The team number is kept in m_Race, so the race table and RaceName() do not apply to this kind.
std::vector<CQVEvent::Field> CTeamEliminationEvent::Fields() {
  return {{"teamNum", &m_Race, nullptr}, {"outcome", &m_Outcome, nullptr}};
}
