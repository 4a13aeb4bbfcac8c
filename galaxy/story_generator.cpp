// The story generator's list, its searches and its event file.
#include <memory>
#include <mutex>
#include <string>

#include "core/debug_log.h"
#include "core/xml_writer.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

// Keeps the story's events in the order they were added, and records, searches and saves them. The
// Record methods build a complete event first and hand it to AddEvent, which takes ownership under
// m_Lock. The searches return pointers into that list or copies of values, and they take the lock
// again when the journal, already holding it, calls them; that works because the mutex is
// recursive. The position of a player, text or number within an event is its meaning, so recorders
// and readers must agree on the order.
bool g_bStoryLogWanted = false;

CStoryGenerator::CStoryGenerator() { m_DisplayRandom.m_dwSeed = m_DisplayRandom.MakeSeed(); }

void CStoryGenerator::AddEvent(std::unique_ptr<CStoryEvent> event) {
  if (!event) return;
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_Events.push_back(std::move(event));
}

// Pointers returned earlier by the searches must not be used after this.
void CStoryGenerator::ClearEvents() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_Events.clear();
}

bool CStoryGenerator::Matches(const CStoryEvent& event, LONG code, LONG player) const {
  // Only the event's first player is compared, and -1 accepts any; a second player is never found
  // by this filter.
  return event.GetStoryId() == code && (player == -1 || event.GetPlayer(0) == player);
}

const CStoryEvent* CStoryGenerator::FindEvent(LONG code, LONG start, LONG player, LONG limit) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  LONG examined = 0;
  // A negative start turns into a huge unsigned index, so the loop does not run and the result is
  // null.
  for (size_t i = static_cast<ULONG>(start); i < m_Events.size(); ++i) {
    const CStoryEvent* event = m_Events[i].get();
    if (event != nullptr && Matches(*event, code, player)) return event;
    ++examined;
    // The limit counts entries passed over, whatever their code; a negative limit searches to the
    // end. From start 0 with limit 2, entries 0, 1 and 2 are looked at.
    if (limit >= 0 && examined > limit) break;
  }
  return nullptr;
}

const CStoryEvent* CStoryGenerator::FindLastEvent(LONG code, LONG /*ignored*/, LONG player) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // The test decrements after comparing, so the body sees size - 1 down to 0 and an empty list is
  // never entered, though i is unsigned.
  for (size_t i = m_Events.size(); i-- > 0;) {
    const CStoryEvent* event = m_Events[i].get();
    if (event != nullptr && Matches(*event, code, player)) return event;
  }
  return nullptr;
}

// Unlike FindEvent, a match whose text is empty does not end the search; a later event with the
// same code may still supply one.
std::string CStoryGenerator::FindStringValue(LONG code, LONG textIndex, LONG start, LONG player) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  for (size_t i = static_cast<ULONG>(start); i < m_Events.size(); ++i) {
    const CStoryEvent* event = m_Events[i].get();
    if (event == nullptr || !Matches(*event, code, player)) continue;
    std::string text = event->GetString(static_cast<ULONG>(textIndex));
    if (!text.empty()) return text;
  }
  return std::string();
}

std::string CStoryGenerator::FindLastStringValue(LONG code, LONG textIndex, LONG /*ignored*/,
                                                 LONG player) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  for (size_t i = m_Events.size(); i-- > 0;) {
    const CStoryEvent* event = m_Events[i].get();
    if (event == nullptr || !Matches(*event, code, player)) continue;
    std::string text = event->GetString(static_cast<ULONG>(textIndex));
    if (!text.empty()) return text;
  }
  return std::string();
}

// The first matching event decides, even if it holds 0. No match gives 0 too, so callers cannot
// tell the two apart.
LONG CStoryGenerator::FindLongValue(LONG code, LONG index, LONG start, LONG player) const {
  const CStoryEvent* event = FindEvent(code, start, player, -1);
  return event != nullptr ? event->GetLong(static_cast<ULONG>(index)) : 0;
}

LONG CStoryGenerator::FindLastLongValue(LONG code, LONG index, LONG ignored, LONG player) const {
  const CStoryEvent* event = FindLastEvent(code, ignored, player);
  return event != nullptr ? event->GetLong(static_cast<ULONG>(index)) : 0;
}

const CStoryEvent* CStoryGenerator::GetNewestEvent() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_Events.empty() ? nullptr : m_Events.back().get();
}

const CStoryEvent* CStoryGenerator::GetEvent(LONG i) const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  const size_t at = static_cast<ULONG>(i);
  return at < m_Events.size() ? m_Events[at].get() : nullptr;
}

size_t CStoryGenerator::EventCount() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_Events.size();
}

void CStoryGenerator::Record(LONG code, LONG turn, std::initializer_list<LONG> players,
                             std::initializer_list<LONG> values) {
  // The coordinates -1, -1 mean no place: SaveEvents leaves out negative positions.
  auto event = std::make_unique<CStoryEvent>(code, turn, -1, -1);
  for (LONG player : players) event->SetPlayer(player, -1);
  for (LONG value : values) event->SetLong(value, -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordGalaxyStatus(LONG sectorsAcross, LONG civilizations, LONG localPlayer) {
  // Twice the width, capped at 30: 10 gives 20, 20 gives 30. The local player must stay the fourth
  // value, since AnalyseStory reads it at index 3.
  const LONG twice = sectorsAcross * 2 < 30 ? sectorsAcross * 2 : 30;
  Record(STORY_GALAXY_STATUS, 0, {}, {sectorsAcross, civilizations, twice, localPlayer});
}

void CStoryGenerator::RecordStarbaseNoticed(LONG code, LONG turn, LONG player,
                                            const classStarShip* starbase) {
  if (starbase == nullptr) return;
  auto event = std::make_unique<CStoryEvent>(code, turn, starbase->GetTileX(), starbase->GetTileY());
  event->SetPlayer(player, -1);
  // The noticing player goes first and the owner second, so a search by player finds the one who
  // noticed.
  event->SetPlayer(starbase->GetOwner(), -1);
  event->SetString(starbase->GetName(), -1);
  event->SetLong(starbase->GetIndex(), -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordPlanetRevolt(LONG turn, const classColony* colony, LONG newOwner) {
  if (colony == nullptr) return;
  classPlanet* planet = colony->GetPlanet();
  const char* name = planet != nullptr ? planet->GetName() : nullptr;
  auto event = std::make_unique<CStoryEvent>(91, turn, planet != nullptr ? planet->GetTileX() : 0,
                                             planet != nullptr ? planet->GetTileY() : 0);
  event->SetPlayer(newOwner, -1);
  // The colony's present owner is filed as the one losing it, so this must run before the colony
  // changes hands.
  event->SetPlayer(colony->GetOwner(), -1);
  event->SetString(name != nullptr ? name : "", -1);
  event->SetLong(colony->GetPlanetClass(), -1);
  event->SetLong(colony->GetPopulation(), -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordPlayerEvent(LONG code, LONG turn, LONG player) {
  auto event = std::make_unique<CStoryEvent>(code, turn, -1, -1);
  if (player != -1) event->SetPlayer(player, -1);
  AddEvent(std::move(event));
}

bool CStoryGenerator::SaveEvents(const char* path) const {
  XmlDocumentWriter writer("Events");
  if (writer.GetDocument() == nullptr) {
    DebugMessage("Failed to create parser for story generator save events.");
    return false;
  }
  pugi::xml_node& root = writer.GetRootElement();
  {
    // The lock covers only the building of the document; it is released before the file is
    // written, so recording need not wait for the disk.
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    for (const auto& entry : m_Events) {
      if (!entry) continue;
      const CStoryEvent& e = *entry;
      pugi::xml_node node;
      writer.AddElement(node, "Event", root);
      pugi::xml_node child;
      XmlAddIntElement(child, node, "StoryID", e.GetStoryId());
      XmlAddIntElement(child, node, "Turn", e.GetTurn());
      if (e.GetX() >= 0) XmlAddIntElement(child, node, "XPos", e.GetX());
      if (e.GetY() >= 0) XmlAddIntElement(child, node, "YPos", e.GetY());
      // Players, texts and numbers are written in list order without an index, so their order
      // alone carries their position.
      for (LONG player : e.m_Players) XmlAddIntElement(child, node, "PlayerID", player);
      for (const std::string& text : e.m_Strings) {
        // An empty text still takes its place, as an element without content.
        if (text.empty())
          writer.AddElement(child, "StringVal", node);
        else
          XmlAddElement(child, node, "StringVal", text.c_str());
      }
      for (LONG value : e.m_Longs) XmlAddIntElement(child, node, "LongVal", value);
    }
  }
  if (path == nullptr || *path == '\0') return false;
  DebugMessage("Saving story events.");
  return writer.Save(path) == 0;
}
