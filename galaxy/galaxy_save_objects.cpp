// The object sections of a saved game: the sector maps, the map objects,
// the empires, the colonies, the rally points, the ships and fleets, the
// turn event log and the treaties.
//
// Each section is read over its own bytes (the scan bounded them). Counts
// are checked against the bytes left and against the tables before anything
// is made; an index a record carries must lie inside its table and name an
// entry nothing else filled. A record its owner refuses fails the section:
// the caller then empties the galaxy.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/text_helpers.h"
#include "data/save_version.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_records.h"
#include "empire/phrase_database.h"
#include "empire/treaty.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/save_file_io.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

void WriteEmptyRecord(MemBuffer& out) { out.WriteValue(DWORD{0}); }

// Logs why a record is refused; the section's result.
LONG Refuse(const char* section, DWORD i, const char* why, LONG value) {
  DebugError("Loading %s: record %u %s (%ld)", section, i, why, static_cast<long>(value));
  return 1;
}

bool IsSingleShip(const classStarShip& ship) {
  return !ship.IsRemoved() && !ship.IsFleet() && !ship.IsOnTradeRoute() && ship.GetFleetID() == -1;
}

// The fleet whose record the "Fleets" section holds, else null. The ship
// list holds fleets as ships: a fleet is written through its own Save,
// which adds its members to its ship record.
const CFleet* AsSavedFleet(const classStarShip& ship) {
  return !ship.IsRemoved() && ship.IsFleet() ? dynamic_cast<const CFleet*>(&ship) : nullptr;
}

}  // namespace

void GalaxySaves::SaveObjectSections(MemBuffer& out) {
  // The sector maps write their own records; without a mapper an empty
  // record keeps the section's place.
  WriteSaveTag(out, SaveSectionTag(SAVE_FOW_MAP));
  SaveRecordOrEmpty(out, [&] {
    if (g_pSectorMapper != nullptr) g_pSectorMapper->SaveFOWMap(&out);
  });
  WriteSaveTag(out, SaveSectionTag(SAVE_ZOC_MAP));
  SaveRecordOrEmpty(out, [&] {
    if (g_pSectorMapper != nullptr) g_pSectorMapper->SaveZOCMap(&out);
  });

  // Stars and planets: one record per entry below the count, an empty entry
  // as an empty record, so the reader's entries line up with the table.
  WriteSaveTag(out, SaveSectionTag(SAVE_PLANETS));
  out.WriteValue(static_cast<DWORD>(Self().m_lPlanetCount));
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
    if (Self().m_Planets[i])
      Self().m_Planets[i]->Save(&out);
    else
      WriteEmptyRecord(out);
  }
  WriteSaveTag(out, SaveSectionTag(SAVE_STARS));
  out.WriteValue(static_cast<DWORD>(Self().m_lStarCount));
  for (LONG i = 0; i < Self().m_lStarCount; ++i) {
    if (Self().m_Stars[i])
      Self().m_Stars[i]->Save(&out);
    else
      WriteEmptyRecord(out);
  }

  WriteSaveTag(out, SaveSectionTag(SAVE_ANOMALIES));
  DWORD anomalies = 0;
  for (const auto& anomaly : Self().m_Anomalies) anomalies += anomaly && !anomaly->IsRemoved() ? 1 : 0;
  out.WriteValue(anomalies);
  out.WriteValue(Self().m_lAnomalyCount);
  for (const auto& anomaly : Self().m_Anomalies)
    if (anomaly && !anomaly->IsRemoved()) SaveRecordOrEmpty(out, [&] { anomaly->Save(&out); });

  WriteSaveTag(out, SaveSectionTag(SAVE_RESOURCES));
  DWORD resources = 0;
  for (LONG i = 0; i < Self().m_lResourceCount; ++i) resources += Self().m_Resources[i] ? 1 : 0;
  out.WriteValue(resources);
  for (LONG i = 0; i < Self().m_lResourceCount; ++i)
    if (Self().m_Resources[i]) SaveRecordOrEmpty(out, [&] { Self().m_Resources[i]->Save(&out); });

  WriteSaveTag(out, SaveSectionTag(SAVE_ASTEROID_FIELDS));
  DWORD fields = 0;
  for (LONG i = 0; i < Self().m_lAsteroidFieldCount; ++i) fields += Self().m_AsteroidFields[i] ? 1 : 0;
  out.WriteValue(fields);
  out.WriteValue(Self().m_lAsteroidFieldCount);
  for (LONG i = 0; i < Self().m_lAsteroidFieldCount; ++i)
    if (Self().m_AsteroidFields[i]) SaveRecordOrEmpty(out, [&] { Self().m_AsteroidFields[i]->Save(&out); });

  WriteSaveTag(out, SaveSectionTag(SAVE_MINING_BASES));
  DWORD bases = 0;
  for (LONG i = 0; i < Self().m_lAsteroidFieldCount; ++i) bases += Self().m_MiningBases[i] ? 1 : 0;
  out.WriteValue(bases);
  out.WriteValue(Self().m_lMiningBaseCount);
  for (LONG i = 0; i < Self().m_lAsteroidFieldCount; ++i)
    if (Self().m_MiningBases[i]) SaveRecordOrEmpty(out, [&] { Self().m_MiningBases[i]->Save(&out); });

  WriteSaveTag(out, SaveSectionTag(SAVE_CIVS));
  DWORD civs = 0;
  for (const auto& civ : Galaxy().m_Civilizations) civs += civ ? 1 : 0;
  out.WriteValue(civs);
  for (const auto& civ : Galaxy().m_Civilizations)
    if (civ) civ->Records().SaveCivRecord(out);

  WriteSaveTag(out, SaveSectionTag(SAVE_COLONIES));
  DWORD colonies = 0;
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) colonies += Self().m_Colonies[i] ? 1 : 0;
  out.WriteValue(colonies);
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i)
    if (Self().m_Colonies[i]) Self().m_Colonies[i]->Save(&out);

  WriteSaveTag(out, SaveSectionTag(SAVE_RALLY_POINTS));
  DWORD points = 0;
  for (classRallyPoint* p = Self().m_RallyPoints.First(); p != nullptr; p = KXOwnedList<classRallyPoint>::Next(p))
    ++points;
  Self().m_lRallyPointCount = static_cast<LONG>(points);
  out.WriteValue(points);
  for (classRallyPoint* p = Self().m_RallyPoints.First(); p != nullptr; p = KXOwnedList<classRallyPoint>::Next(p))
    p->Save(&out);

  DWORD ships = 0;
  DWORD fleets = 0;
  for (classStarShip* s = Self().m_Ships.First(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s)) {
    ships += IsSingleShip(*s) ? 1 : 0;
    fleets += AsSavedFleet(*s) != nullptr ? 1 : 0;
  }
  DebugMessage("Number of ships: %lu, Number of Fleets: %lu", static_cast<unsigned long>(ships),
               static_cast<unsigned long>(fleets));
  WriteSaveTag(out, SaveSectionTag(SAVE_SHIPS));
  out.WriteValue(ships);
  for (classStarShip* s = Self().m_Ships.First(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
    if (IsSingleShip(*s)) s->Save(&out);
  WriteSaveTag(out, SaveSectionTag(SAVE_FLEETS));
  out.WriteValue(fleets);
  for (classStarShip* s = Self().m_Ships.First(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
    if (const CFleet* fleet = AsSavedFleet(*s)) SaveRecordOrEmpty(out, [&] { fleet->Save(&out); });

  // The galaxy keeps no turn event log across turns.
  WriteSaveTag(out, SaveSectionTag(SAVE_TURN_EVENT_LOG));
  WriteEmptyRecord(out);
  WriteSaveTag(out, SaveSectionTag(SAVE_TREATIES));
  SaveTreatiesSection(out);
}

LONG GalaxySaves::LoadObjectSection(int section, MemBuffer& in, DWORD version, std::vector<LONG>& capitals) {
  const char* tag = SaveSectionTag(section);
  const void* body = nullptr;
  DWORD size = 0;
  DWORD n = 0;
  switch (section) {
    case SAVE_FOW_MAP:
    case SAVE_ZOC_MAP: {
      if (!ReadSaveRecord(in, body, size)) return 1;
      // An empty record is a map written without a mapper: nothing to fill.
      // The zones only bridge until the rebuild after the load.
      if (size == 0 || g_pSectorMapper == nullptr) return 0;
      DWORD used = 0;
      // A file with the zones' own record has every tile replaced by it:
      // the sources are checked now and painted only if nothing replaces
      // them (see the "Work State" section and the end of the load).
      const LONG result = section == SAVE_FOW_MAP      ? g_pSectorMapper->LoadFOWMap(body, size, &used, version)
                          : version >= SAVE_ZONES_SINCE ? g_pSectorMapper->LoadZOCMapDeferred(body, size, &used, version)
                                                        : g_pSectorMapper->LoadZOCMap(body, size, &used, version);
      if (result == CSectorMapper::SECTION_REFUSED) return Refuse(tag, 0, "does not fit the map", 0);
      return 0;
    }

    case SAVE_PLANETS: {
      if (!ReadSectionCount(in, tag, static_cast<DWORD>(Self().m_lPlanetCount), n)) return 1;
      Self().FreePlanetSurfaceQueue();
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        if (size == 0) continue;  // an empty entry
        auto planet = std::make_unique<classPlanet>();
        planet->SetIndex(static_cast<LONG>(i));
        planet->SetSectorMapper(g_pSectorMapper);
        DWORD used = 0;
        if (planet->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
        if (planet->GetIndex() != static_cast<LONG>(i))
          return Refuse(tag, i, "names another entry", planet->GetIndex());
        std::string name;
        FormatString(name, "Planet%lu", static_cast<unsigned long>(i));
        planet->SetInternalName(name.c_str());
        if (planet->IsCapital()) capitals.push_back(static_cast<LONG>(i));
        classPlanet* placed = planet.get();
        Self().SetPlanet(static_cast<LONG>(i), planet.release());
        if (placed->IsActive() && !placed->IsSurfaceGenerated()) Self().QueuePlanetSurface(placed);
      }
      return 0;
    }
    case SAVE_STARS: {
      if (!ReadSectionCount(in, tag, static_cast<DWORD>(Self().m_lStarCount), n)) return 1;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        if (size == 0) continue;
        auto star = std::make_unique<classStar>();
        star->SetIndex(static_cast<LONG>(i));
        star->SetSectorMapper(g_pSectorMapper);
        DWORD used = 0;
        if (star->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
        if (star->GetIndex() != static_cast<LONG>(i))
          return Refuse(tag, i, "names another entry", star->GetIndex());
        Self().SetStar(static_cast<LONG>(i), star.release());
      }
      return 0;
    }
    case SAVE_ANOMALIES: {
      if (!ReadSectionCount(in, tag, MAX_ANOMALIES, n)) return 1;
      LONG count = 0;
      if (version >= SAVE_ANOMALY_COUNT_SINCE) in.ReadValue(count);
      if (count < 0 || count > MAX_ANOMALIES) return Refuse(tag, 0, "carries a count past the table", count);
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        if (size == 0) continue;
        auto anomaly = std::make_unique<classAnomaly>();
        anomaly->SetSectorMapper(g_pSectorMapper);
        DWORD used = 0;
        if (anomaly->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
        const LONG index = anomaly->GetIndex();
        if (index < 0 || index >= MAX_ANOMALIES || Self().m_Anomalies[index])
          return Refuse(tag, i, "names an entry outside the table or taken", index);
        if (index >= count) count = index + 1;
        Self().SetAnomaly(index, anomaly.release());
      }
      Self().m_lAnomalyCount = count;
      return 0;
    }
    case SAVE_RESOURCES: {
      if (!ReadSectionCount(in, tag, static_cast<DWORD>(Self().m_lResourceCount), n)) return 1;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        if (size == 0) continue;
        auto resource = std::make_unique<classResource>();
        resource->SetSectorMapper(g_pSectorMapper);
        DWORD used = 0;
        if (resource->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
        const LONG index = resource->GetIndex();
        if (index < 0 || index >= Self().m_lResourceCount || Self().m_Resources[index])
          return Refuse(tag, i, "names an entry outside the table or taken", index);
        Self().SetResource(index, resource.release());
      }
      return 0;
    }
    case SAVE_ASTEROID_FIELDS:
    case SAVE_MINING_BASES: {
      const bool isField = section == SAVE_ASTEROID_FIELDS;
      const LONG capacity = isField ? MAX_ASTEROID_FIELDS : MAX_MINING_BASES;
      if (!ReadSectionCount(in, tag, static_cast<DWORD>(capacity), n)) return 1;
      LONG count = 0;
      if (version >= SAVE_FIELD_COUNTS_SINCE) in.ReadValue(count);
      if (count < 0 || count > capacity) return Refuse(tag, 0, "carries a count past the table", count);
      if (isField)
        Self().m_lAsteroidFieldCount = count;
      else
        Self().m_lMiningBaseCount = count;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        if (size == 0) continue;
        DWORD used = 0;
        if (isField) {
          auto field = std::make_unique<CAsteroidField>();
          field->SetSectorMapper(g_pSectorMapper);
          if (field->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
          const LONG index = field->GetIndex();
          if (index < 0 || index >= capacity || Self().m_AsteroidFields[index])
            return Refuse(tag, i, "names an entry outside the table or taken", index);
          Self().SetAsteroidField(index, field.release());
        } else {
          auto base = std::make_unique<CAsteroidFieldMiningBase>();
          base->SetSectorMapper(g_pSectorMapper);
          if (base->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
          const LONG index = base->GetIndex();
          if (index < 0 || index >= capacity || Self().m_MiningBases[index])
            return Refuse(tag, i, "names an entry outside the table or taken", index);
          Self().SetMiningBase(index, base.release());
        }
      }
      return 0;
    }
    case SAVE_CIVS: {
      if (!ReadSectionCount(in, tag, static_cast<DWORD>(NUM_CIV_SLOTS), n)) return 1;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        // The slot and the personality come first: the empire is made from them.
        DWORD head[2] = {};
        if (size < sizeof head) return Refuse(tag, i, "is too short", static_cast<LONG>(size));
        std::memcpy(head, body, sizeof head);
        if (head[0] >= static_cast<DWORD>(NUM_CIV_SLOTS) || Galaxy().m_Civilizations[head[0]])
          return Refuse(tag, i, "names a slot outside the table or taken", static_cast<LONG>(head[0]));
        if (head[1] >= static_cast<DWORD>(classCivilization::NUM_AI_PERSONALITIES))
          return Refuse(tag, i, "names no AI personality", static_cast<LONG>(head[1]));
        // The stored personality chooses the class, so a loaded empire plans
        // as the one that was saved.
        std::unique_ptr<classCivilization> civ = NewCivilizationForPersonality(static_cast<LONG>(head[1]), 0);
        if (!civ) return Refuse(tag, i, "could not be made", static_cast<LONG>(head[1]));
        DWORD used = 0;
        if (civ->Records().LoadCivRecord(body, size, used, version) != 0)
          return Refuse(tag, i, "is damaged", 0);
        if (civ->Banner().m_RaceID < 0 ||
            civ->Banner().m_RaceID >= static_cast<LONG>(NUM_SPECIAL_RACE_SLOTS))
          return Refuse(tag, i, "names a race outside the table", civ->Banner().m_RaceID);
        civ->Identity().SetAIPersonality(head[1]);
        civ->Identity().m_DialogueTagID = GetDialogueTagIndex(civ->Identity().m_DialogueTag);
        const LONG race = civ->Banner().m_RaceID;
        Galaxy().m_Civilizations[head[0]] = std::move(civ);
        Self().SetSpecialRaceSlot(static_cast<ULONG>(race), static_cast<LONG>(head[0]));
      }
      return 0;
    }
    case SAVE_COLONIES: {
      if (!ReadSectionCount(in, tag, static_cast<DWORD>(Self().m_lPlanetCount), n)) return 1;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        auto colony = std::make_unique<classColony>();
        DWORD used = 0;
        if (colony->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
        const LONG index = colony->m_lPlanetIndex;
        if (index < 0 || index >= Self().m_lPlanetCount || !Self().m_Planets[index] || Self().m_Colonies[index])
          return Refuse(tag, i, "names no planet, or a planet with a colony", index);
        Self().SetColony(index, colony.release());
      }
      return 0;
    }
    case SAVE_RALLY_POINTS: {
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return 1;
      // Making a rally point counts identifiers up; the "Galaxy" record's
      // next identifier stands.
      const LONG nextId = Self().m_lNextRallyPointId;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        classRallyPoint* point = Self().NewRallyPoint(-1);
        DWORD used = 0;
        if (point->Load(body, size, &used, version) != 0) {
          Self().m_lNextRallyPointId = nextId;
          return Refuse(tag, i, "is damaged", 0);
        }
      }
      Self().m_lNextRallyPointId = nextId;
      return 0;
    }
    case SAVE_SHIPS: {
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return 1;
      // A loaded ship takes its index from its record: the "Galaxy" record's
      // next index stands (a failed load empties the galaxy anyway).
      const LONG nextId = Self().m_lNextShipId;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        DWORD used = 0;
        if (Self().CreateShipForLoad(body, size, &used, version) == nullptr) return Refuse(tag, i, "is damaged", 0);
      }
      Self().m_lNextShipId = nextId;
      // Targets saved before the ship they name are linked once every ship is in.
      for (classStarShip* s = Self().m_Ships.First(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
        s->ResolveSavedReferences();
      return 0;
    }
    case SAVE_FLEETS: {
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return 1;
      const LONG nextId = Self().m_lNextShipId;  // the members' records carry their indexes
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return 1;
        if (size == 0) continue;
        auto fleet = std::make_unique<CFleet>();
        fleet->SetSectorMapper(g_pSectorMapper);
        DWORD used = 0;
        if (fleet->Load(body, size, &used, version) != 0) return Refuse(tag, i, "is damaged", 0);
        std::string name;
        FormatString(name, "Fleet%ld", static_cast<long>(fleet->GetFleetID()));
        fleet->SetInternalName(name.c_str());
        Self().AddShipToList(fleet.release());
      }
      Self().m_lNextShipId = nextId;
      return 0;
    }
    case SAVE_TREATIES:
      // Every record is parsed before an empire takes one; the parties are
      // looked up among the empires the "Civs" section made.
      return LoadTreatiesSection(in, version);
    default:
      return 0;
  }
}
