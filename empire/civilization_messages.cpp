// An empire's news: the message slots, their ageing, the queue the event
// list shows, and the completion news of ships and improvements.
#include "empire/civilization_messages.h"

#include <string>

#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/planet_improvement.h"
#include "data/record_io.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// A message is freed on the call after its age reached this.
constexpr LONG kLastAge = 3;

bool IsNeverQueued(LONG kind) {
  return kind == NEWS_IMPROVEMENT_COMPLETED || kind == NEWS_SHIP_COMPLETED || kind == NEWS_AGENT_AVAILABLE;
}

// A table text, or null without string tables (the caller's own text then
// stands).
const char* TableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
}

// The name of what the planet's colony builds next; empty while it builds
// nothing.
std::string NextProjectName(classPlanet* planet) {
  const classColony* colony = planet != nullptr ? planet->GetColony() : nullptr;
  return colony != nullptr ? colony->GetSocialProjectName() : std::string();
}

}  // namespace

void CivMessages::AddMessage(const ONNMessage& message) {
  for (int i = 0; i < NUM_MESSAGE_SLOTS; ++i) {
    ONNMessage& slot = m_Messages[i];
    if (slot.m_InUse != 0) continue;
    slot.CopyFrom(message);
    slot.m_InUse = 1;
    PostMessage(slot, true);
    ++m_NumMessages;
    return;
  }
}

void CivMessages::PostMessage(const ONNMessage& message, bool stampTurn) {
  if (IsNeverQueued(message.m_Kind)) return;
  ONNMessage& queued = m_MessageQueue.emplace_back();
  queued.CopyFrom(message);
  if (stampTurn && g_pGalaxy != nullptr) queued.m_Turn = g_pGalaxy->Calendar().GetTurnNumber();
}

const ONNMessage* CivMessages::GetQueuedMessage(DWORD index) const {
  return index < m_MessageQueue.size() ? &m_MessageQueue[index] : nullptr;
}

void CivMessages::AddProductionMessage(classPlanet* planet, classStarShip* ship,
                                             IPlanetImprovement* improvement, const char* text) {
  ONNMessage* slot = nullptr;
  for (int i = 0; i < NUM_MESSAGE_SLOTS && slot == nullptr; ++i)
    if (m_Messages[i].m_InUse == 0) slot = &m_Messages[i];
  if (slot == nullptr) return;

  ++m_NumMessages;
  slot->m_InUse = 1;
  slot->m_Planet = planet != nullptr ? planet->GetIndex() : -1;
  slot->m_Age = 0;
  const std::string planetName = planet != nullptr ? planet->GetName() : std::string();
  std::string headline;
  if (ship != nullptr) {
    slot->m_Kind = NEWS_SHIP_COMPLETED;
    slot->m_Object = ship->GetIndex();
    slot->m_FourthText[0] = '\0';
    // The table text may come from a mod: it is checked against what the
    // code passes before it is used.
    FormatTableText(headline, TableText("Dialog", "ShipComplete"), "%s completed at %s.",
                    ship->GetName().c_str(), planetName.c_str());
    std::string picture;
    if (classShipTypes* design = ship->GetDesign()) {
      const char* prefix = Civ().Ships().m_pShipStyle != nullptr ? Civ().Ships().m_pShipStyle->GetPrefix() : "";
      design->GetThumbnailPath(prefix, Civ().Banner().m_RaceID, picture);
    }
    CopyToField(slot->m_Picture, sizeof(slot->m_Picture), picture.c_str());
  } else if (improvement != nullptr) {
    slot->m_Kind = NEWS_IMPROVEMENT_COMPLETED;
    // The improvement itself cannot stand in a 32-bit saved word; nothing
    // reads a slot's object.
    slot->m_Object = -1;
    CopyToField(slot->m_FourthText, sizeof(slot->m_FourthText), text != nullptr ? text : "");
    const auto tableText = [](const char* table, const char* entry, const char* fallback) {
      const char* found = TableText(table, entry);
      return std::string(found != nullptr ? found : fallback);
    };
    std::string name;
    improvement->GetString(name, "S_Name");
    headline = name + " " + tableText("Dialog", "CompletedOn", "completed on") + " " + planetName + ".\n";
    const std::string next = NextProjectName(planet);
    if (next.empty())
      headline += tableText("SocialProjects", "NowIdle", "The colony is now idle.");
    else
      headline += tableText("SocialProjects", "NowBuilding", "Now building") + " " + next;
    std::string icon;
    improvement->GetString(icon, "S_IconName");
    CopyToField(slot->m_Picture, sizeof(slot->m_Picture), icon.c_str());
  }
  // Every headline is cut to its field and ends with a NUL, whatever the
  // names and the table texts hold.
  CopyToField(slot->m_Headline, sizeof(slot->m_Headline), headline.c_str());
}

void CivMessages::AgeMessages() {
  for (int i = 0; i < NUM_MESSAGE_SLOTS; ++i) {
    ONNMessage& message = m_Messages[i];
    // News about a colony of another empire (taken since, or foreign from
    // the start) goes at once.
    if (static_cast<DWORD>(message.m_Planet) < static_cast<DWORD>(MAX_PLANETS) && g_pGalaxy != nullptr &&
        message.m_Kind != NEWS_AGENT_NULLIFIED) {
      const classColony* colony = g_pGalaxy->Objects().GetColony(message.m_Planet);
      if (colony != nullptr && colony->GetOwner() != Civ().m_PlayerID) message.m_Age = kLastAge;
    }
    if (message.m_InUse == 0) continue;
    if (message.m_Age < kLastAge) {
      ++message.m_Age;
      continue;
    }
    message.m_InUse = 0;
    message.m_Age = 0;
    if (m_NumMessages > 0) --m_NumMessages;
    message.m_PosX = -1.0f;
    message.m_PosY = -1.0f;
    message.m_PosWord = 0;
  }
}
