#include "ui/screens/game/turn_start.h"

#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// How many turn starts show a record of the kind: kinds shown once the
// model ages at every turn's empire work; the relation and agent news
// (18 to 23) are raised here, once, so they too show at most twice.
LONG AgeLimit(LONG kind) {
  switch (kind) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 32:
    case 36:
    case 37:
    case 38:
      return 1;
    default:
      return kind >= 18 && kind <= 23 ? 2 : 0;
  }
}

TurnIcon RelationIcon(LONG kind) {
  switch (kind) {
    case 18:
      return TurnIcon::kDeclareWar;
    case 19:
      return TurnIcon::kMakePeace;
    case 20:
      return TurnIcon::kSurrender;
    case 21:
      return TurnIcon::kAgentAvailable;
    case 22:
      return TurnIcon::kAgentDetected;
    default:
      return TurnIcon::kAgentRemoved;
  }
}

// The yearly report draws its wording from the rule stream; the display
// must not move a game's later draws.
void ShowYearlyReportKeepingTheRuleStream(classGalaxy& galaxy) {
  const unsigned int state = crt_get_state();
  galaxy.Events().ShowYearlyStatusReport();
  crt_set_state(state);
}

}  // namespace

std::vector<TurnNewsEntry> UIProcessTurnMessages(classGalaxy& galaxy, bool showQuarterlyReport) {
  std::vector<TurnNewsEntry> entries;
  classCivilization* local = galaxy.GetCivilization(g_ulLocalPlayerID);
  if (local == nullptr) return entries;
  if (showQuarterlyReport && galaxy.Events().IsYearlyStatusReportDue())
    ShowYearlyReportKeepingTheRuleStream(galaxy);

  for (int slot = 0; slot < classCivilization::NUM_MESSAGE_SLOTS; ++slot) {
    ONNMessage* record = local->Messages().GetMessageSlot(slot);
    if (record == nullptr || record->m_InUse == 0 || record->m_Age >= AgeLimit(record->m_Kind)) continue;
    // A saved record's planet index may lie outside the table (or be -1):
    // such a record gets no planet and no planet icon.
    const bool planetKnown = record->m_Planet >= 0 && record->m_Planet < galaxy.Objects().GetPlanetCount() &&
                             galaxy.Objects().GetPlanet(record->m_Planet) != nullptr;
    TurnNewsEntry entry;
    entry.slot = slot;
    entry.kind = record->m_Kind;
    entry.planet = planetKnown ? record->m_Planet : -1;
    switch (record->m_Kind) {
      case 1: {
        const classColony* colony =
            planetKnown ? galaxy.Objects().GetPlanet(record->m_Planet)->GetColony() : nullptr;
        if (colony == nullptr) continue;
        if (colony->GetSocialProjectName().empty()) {
          entry.idlePlanet = true;
          entry.icon = TurnIcon::kPlanet;
        }
        break;
      }
      case 2:
        if (planetKnown) {
          entry.icon = TurnIcon::kShipBuilt;
          entry.iconValue = record->m_Object;
        }
        break;
      case 18:
      case 19:
      case 20:
      case 21:
      case 22:
      case 23:
        entry.icon = RelationIcon(record->m_Kind);
        entry.iconValue = record->m_Kind >= 22 ? record->m_Planet : record->m_Object;
        if (record->m_Age == 0) record->m_Age = 1;
        break;
      default:
        break;  // news without an icon
    }
    entry.message.Assign(*record);
    entries.push_back(entry);
  }
  return entries;
}
