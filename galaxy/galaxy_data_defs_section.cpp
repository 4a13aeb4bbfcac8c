// The "Data Defs" block of a saved game: every data definition in force,
// so a saved game loads with the definitions it was played with.
//
// The block is one record of sub-sections, each a 20-byte tag and its
// content; each definition is its owner's record. Counts are checked against
// the registry's capacity and the bytes left before anything is made, and a
// definition its owner refuses fails the whole block: the caller then empties
// the galaxy. An unknown sub-section tag is passed over by itself.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/save_file_io.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

// Saves of versions 24 to 41, both ends included, carry six extra LONGs right after the
// technologies. LoadDefsSection has to step over them to find the next tag.
constexpr DWORD kOldTechWordsFrom = 24;
constexpr DWORD kOldTechWordsUntil = 41;
constexpr int kOldTechWords = 6;

// The values index kDefsTags, so the two must be changed together. They are not stored in the
// save, which knows a sub-section only by its tag. DEFS_COUNT is both the size of the table and
// the answer for an unknown tag.
enum DefsSection {
  DEFS_TECHS,
  DEFS_IMPROVEMENTS,
  DEFS_COMPONENTS,
  DEFS_SHIP_TYPES,
  DEFS_SHIP_TEMPLATES,
  DEFS_HARDPOINTS,
  DEFS_ANOMALY_TYPES,
  DEFS_RANDOM_EVENTS,
  DEFS_RZ_ISSUES,
  DEFS_RESOURCE_TYPES,
  DEFS_INVASION_TACTICS,
  DEFS_STARBASE_MODULES,
  DEFS_PARTIES,
  DEFS_PLANET_TYPES,
  DEFS_STAR_TYPES,
  DEFS_MINING_MODULES,
  DEFS_SHIP_STYLES,
  DEFS_SHIP_CONFIGS,  // read from older games, never written
  DEFS_COUNT
};

// These strings are part of the save format: with one altered, the matching sub-section of
// existing saves would no longer be recognised.
const char* const kDefsTags[DEFS_COUNT] = {
    "TechDefs",         "ImprovementDB", "Component Defs",   "ShipTypes",    "ShipTemplates",
    "ParsedHardpoints", "AnomalyTypes",  "RandomEvents",     "RZIssues",     "ResourceTypes",
    "InvasionTactics",  "SBmodules",     "PoliticalParties", "Planet Types", "Star Types",
    "AFMBModules",      "ShipStyles",    "ShipConfigs",
};

int FindDefsSection(const unsigned char* tag) {
  for (int i = 0; i < DEFS_COUNT; ++i)
    if (SaveTagIs(tag, kDefsTags[i])) return i;
  return DEFS_COUNT;
}

// Returns false in every case so that a loader can log and fail in a single return statement. The
// entry number counts from 0.
bool RefuseEntry(const char* tag, DWORD i) {
  DebugError("Data Defs, %s: entry %u is damaged", tag, i);
  return false;
}

}  // namespace

// Runs before a load because most loaders append to their lists, so definitions left in place
// would end up mixed with the saved ones. It runs again after a failed load to drop whatever had
// been read by then.
void GalaxySaves::ClearDefinitionsForLoad() {
  Self().ClearTechs();
  Self().ClearTechDefinitions();
  Self().ClearRegistries();
  Self().ClearShipDefinitions();
  Self().SetPlanetImpDatabase(nullptr);
}

// Each sub-section is a tag followed by its content, mostly a count and that many records. The
// layout has to mirror what LoadDefsSection reads, including which registries write a zero for an
// empty slot and which leave it out. The checksum goes out through the parameter, and the result
// is whatever closing the chunk returns.
DWORD GalaxySaves::SaveDataDefinitions(MemBuffer& out, DWORD& checksum) {
  MemBufferChunk chunk;
  chunk.Begin(&out, MemBufferChunk::kWrite, 0);
  // Taken after the chunk has begun, so anything written at its start stays outside the checksum.
  const DWORD bodyStart = out.GetPosition();

  WriteSaveTag(out, kDefsTags[DEFS_TECHS]);
  // The count covers all slots, and an empty one is written as a zero size, because a technology's
  // position is its id. Slots holding a technology, nothing and a technology give the count 3,
  // with a lone zero in the middle.
  out.WriteValue(static_cast<DWORD>(Self().m_Techs.size()));
  for (const auto& tech : Self().m_Techs) {
    if (tech)
      tech->Save(out);
    else
      out.WriteValue(DWORD{0});
  }

  // The database is one record without a count in front; the zero stands for having no database.
  WriteSaveTag(out, kDefsTags[DEFS_IMPROVEMENTS]);
  if (Self().m_pPlanetImpDatabase)
    SaveRecordOrEmpty(out, [&] { Self().m_pPlanetImpDatabase->Save(out); });
  else
    out.WriteValue(DWORD{0});

  WriteSaveTag(out, kDefsTags[DEFS_COMPONENTS]);
  SaveComponentDefs(out);

  WriteSaveTag(out, kDefsTags[DEFS_SHIP_TYPES]);
  // The list is walked twice because the number of designs has to precede the designs themselves.
  DWORD designs = 0;
  for (classShipTypes* d = Self().m_ShipTypes.First(); d != nullptr; d = KXOwnedList<classShipTypes>::Next(d))
    ++designs;
  out.WriteValue(designs);
  for (classShipTypes* d = Self().m_ShipTypes.First(); d != nullptr; d = KXOwnedList<classShipTypes>::Next(d))
    d->Save(out);
  WriteSaveTag(out, kDefsTags[DEFS_SHIP_TEMPLATES]);
  DWORD templates = 0;
  for (classShipTypes* d = Self().m_ShipTemplates.First(); d != nullptr; d = KXOwnedList<classShipTypes>::Next(d))
    ++templates;
  out.WriteValue(templates);
  for (classShipTypes* d = Self().m_ShipTemplates.First(); d != nullptr; d = KXOwnedList<classShipTypes>::Next(d))
    d->Save(out);

  // The ship graphics' loaded configurations (a game without ship graphics
  // writes the count 0).
  WriteSaveTag(out, kDefsTags[DEFS_HARDPOINTS]);
  SaveHardpointPrefsCache(out);

  WriteSaveTag(out, kDefsTags[DEFS_ANOMALY_TYPES]);
  // The anomaly types, random events, issues and invasion tactics live in arrays with possible
  // gaps. Each slot up to the counter is written, empty ones as zero, so that LoadDefsTable can
  // put the entries back at the same index.
  out.WriteValue(static_cast<DWORD>(Self().m_lAnomalyTypeCount));
  for (LONG i = 0; i < Self().m_lAnomalyTypeCount; ++i) {
    if (Self().m_AnomalyTypes[i])
      SaveRecordOrEmpty(out, [&] { Self().m_AnomalyTypes[i]->Save(&out); });
    else
      out.WriteValue(DWORD{0});
  }
  WriteSaveTag(out, kDefsTags[DEFS_RANDOM_EVENTS]);
  out.WriteValue(static_cast<DWORD>(Self().m_NumRandomEventTypes));
  for (LONG i = 0; i < Self().m_NumRandomEventTypes; ++i) {
    if (Self().m_RandomEventTypes[i])
      Self().m_RandomEventTypes[i]->Save(out);
    else
      out.WriteValue(DWORD{0});
  }
  WriteSaveTag(out, kDefsTags[DEFS_RZ_ISSUES]);
  out.WriteValue(static_cast<DWORD>(Self().m_NumRZIssues));
  for (LONG i = 0; i < Self().m_NumRZIssues; ++i) {
    if (Self().m_RZIssues[i])
      Self().m_RZIssues[i]->Save(out);
    else
      out.WriteValue(DWORD{0});
  }
  WriteSaveTag(out, kDefsTags[DEFS_RESOURCE_TYPES]);
  out.WriteValue(static_cast<DWORD>(Self().m_ResourceTypes.size()));
  // Entries are used without a null test, so the list must not hold an empty pointer. The same
  // goes for the starbase modules, planet types, star types and mining modules below.
  for (const auto& type : Self().m_ResourceTypes) SaveRecordOrEmpty(out, [&] { type->Save(&out); });
  WriteSaveTag(out, kDefsTags[DEFS_INVASION_TACTICS]);
  out.WriteValue(static_cast<DWORD>(Self().m_lInvasionTacticCount));
  for (LONG i = 0; i < Self().m_lInvasionTacticCount; ++i) {
    if (Self().m_InvasionTactics[i])
      Self().m_InvasionTactics[i]->Save(out);
    else
      out.WriteValue(DWORD{0});
  }
  WriteSaveTag(out, kDefsTags[DEFS_STARBASE_MODULES]);
  out.WriteValue(static_cast<DWORD>(Self().m_StarbaseModules.size()));
  for (const auto& module : Self().m_StarbaseModules) module->Save(&out);
  WriteSaveTag(out, kDefsTags[DEFS_PARTIES]);
  DWORD parties = 0;
  for (auto* p = Self().m_PoliticalParties.First(); p != nullptr; p = KXOwnedList<classPoliticalPartyType>::Next(p))
    ++parties;
  out.WriteValue(parties);
  for (auto* p = Self().m_PoliticalParties.First(); p != nullptr; p = KXOwnedList<classPoliticalPartyType>::Next(p))
    p->Save(out);
  WriteSaveTag(out, kDefsTags[DEFS_PLANET_TYPES]);
  out.WriteValue(static_cast<DWORD>(Self().m_PlanetTypeEntries.size()));
  for (const auto& entry : Self().m_PlanetTypeEntries) entry->Save(out);
  WriteSaveTag(out, kDefsTags[DEFS_STAR_TYPES]);
  out.WriteValue(static_cast<DWORD>(Self().m_StarTypes.size()));
  for (const auto& type : Self().m_StarTypes) type->Save(out);
  WriteSaveTag(out, kDefsTags[DEFS_MINING_MODULES]);
  out.WriteValue(static_cast<DWORD>(Self().m_MiningBaseModules.size()));
  for (const auto& module : Self().m_MiningBaseModules) SaveRecordOrEmpty(out, [&] { module->Save(&out); });
  WriteSaveTag(out, kDefsTags[DEFS_SHIP_STYLES]);
  // Only filled slots are counted and written, since the loader takes a zero size as the end of
  // the styles. A gap is closed by this: a style, an empty slot and a style become the count 2 and
  // two records in a row.
  DWORD styles = 0;
  for (const auto& style : Self().m_ShipStyles) styles += style ? 1 : 0;
  out.WriteValue(styles);
  for (const auto& style : Self().m_ShipStyles)
    if (style) style->Save(out);

  // GetData describes the whole buffer, which may hold other blocks before this one, so the start
  // of the body is subtracted. With a body starting at 100 and an end of 700, the checksum covers
  // 600 bytes. It has to follow the last write to cover the full body.
  void* data = nullptr;
  DWORD end = 0;
  out.GetData(data, end);
  checksum = MemBuffer::ChecksumBytes(static_cast<const unsigned char*>(data) + bodyStart, end - bodyStart);
  return chunk.End();
}

// Returns 0 on success and 1 on failure. Sub-sections may come in any order, each chosen by its
// tag, and one that is absent leaves its registry as the clearing left it. On failure the
// definitions are cleared again, so the caller never keeps a half-loaded set.
LONG GalaxySaves::LoadDataDefinitions(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  ClearDefinitionsForLoad();
  bool ok = true;
  while (ok && in.BytesLeft() > 0) {
    // A remainder shorter than a tag cannot start a sub-section; testing here keeps ReadPointer
    // within the block.
    if (in.BytesLeft() < SAVE_TAG_SIZE) {
      DebugError("Data Defs: the block ends inside a tag");
      ok = false;
      break;
    }
    const auto* tag = static_cast<const unsigned char*>(in.ReadPointer(SAVE_TAG_SIZE));
    const int section = FindDefsSection(tag);
    if (section == DEFS_COUNT) {
      DebugMessage("Data Defs: unknown sub-section \"%s\" skipped", SaveTagName(tag).c_str());
      continue;
    }
    const char* name = kDefsTags[section];
    DebugMessage("Loading %s", name);
    ok = LoadDefsSection(section, in, version);
    // Some reads, such as the old technology words, are not checked where they happen. The
    // buffer's error state is therefore tested once after each sub-section, and an overrun fails
    // the load even if the section reported success.
    if (ok && in.GetError() != 0) {
      DebugError("Data Defs, %s: the block ends early", name);
      ok = false;
    }
  }
  // Set on failure too, where it tells how far the reading got.
  consumed = in.GetPosition();
  if (!ok) {
    ClearDefinitionsForLoad();
    return 1;
  }
  // Designs named like a component definition stand for that component.
  for (classShipTypes* d = Self().m_ShipTypes.First(); d != nullptr; d = KXOwnedList<classShipTypes>::Next(d))
    if (const CComponentDef* def = FindComponentDef(d->GetName())) d->SetSourceDefinition(def);
  // The matching waits until the whole block is read because the components may come after the
  // designs.
  for (classShipTypes* d = Self().m_ShipTemplates.First(); d != nullptr; d = KXOwnedList<classShipTypes>::Next(d))
    if (const CComponentDef* def = FindComponentDef(d->GetName())) d->SetSourceDefinition(def);
  // The next request to load the definitions reads the data files again.
  Self().m_lDataSetFormat = 2;
  return 0;
}

// Reads the content that follows a tag and must stop exactly where the next tag begins. What an
// empty record means depends on the section: a kept gap for technologies, the end of the list for
// designs and styles. On false, the entries read so far stay in place for LoadDataDefinitions to
// clear.
bool GalaxySaves::LoadDefsSection(int section, MemBuffer& in, DWORD version) {
  const char* tag = kDefsTags[section];
  const void* body = nullptr;
  DWORD size = 0;
  DWORD n = 0;
  DWORD used = 0;
  switch (section) {
    case DEFS_TECHS: {
      // The largest DWORD means no fixed capacity applies to this list.
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return false;
      DebugMessage("Max num techs: %lu", static_cast<unsigned long>(n));
      Self().m_Techs.clear();
      // All slots exist before the first record is read, so an empty record needs no work: its
      // slot is already null.
      Self().m_Techs.resize(n);
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return false;
        if (size == 0) continue;
        auto tech = std::make_unique<classTech>();
        if (tech->Load(body, size, used, version) != 0) return RefuseEntry(tag, i);
        // The id comes from the position, not from the record. With three entries of which the
        // second is empty, the ids are 0 and 2, which is why gaps must survive saving and loading.
        tech->m_Id = static_cast<LONG>(i);
        Self().m_Techs[i] = std::move(tech);
      }
      if (version >= kOldTechWordsFrom && version <= kOldTechWordsUntil) {
        // An older cache of special technologies; refilled from the names below.
        LONG old[kOldTechWords] = {};
        // Read only to move past them. The values are not used, but left unread they would be
        // taken for the start of the next tag.
        in.Read(old, sizeof old);
      }
      // Has to come after the loop, when the technologies are in place and carry their ids.
      Self().CacheSpecialTechIds();
      return true;
    }
    case DEFS_IMPROVEMENTS: {
      if (!ReadSectionRecord(in, tag, 0, body, size)) return false;
      if (size == 0) return true;
      // The database is filled while only this local reference holds it, and the galaxy receives
      // it once Load has succeeded.
      CCoreRef<CPlanetImpDatabase> database(new CPlanetImpDatabase());
      if (!database->Load(body, size, used, version)) return RefuseEntry(tag, 0);
      Self().SetPlanetImpDatabase(database.Get());
      return true;
    }
    case DEFS_COMPONENTS:
      if (!ReadSectionRecord(in, tag, 0, body, size)) return false;
      // An empty record is accepted as no components. Mind the result: LoadComponentDefs reports
      // success with a non-zero value, unlike the technology loader, where 0 is success.
      // RefuseEntry is reached only on failure and makes the whole expression false.
      return size == 0 || LoadComponentDefs(body, size, used) != 0 || RefuseEntry(tag, 0);
    case DEFS_SHIP_TYPES:
    case DEFS_SHIP_TEMPLATES: {
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return false;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return false;
        // An empty record ends the list here instead of marking a gap.
        if (size == 0) break;
        auto design = std::make_unique<classShipTypes>();
        // Only a negative result is a failure for designs.
        if (design->Load(body, size, used, version) < 0) return RefuseEntry(tag, i);
        // Keeps the next id above each id loaded, so a new design cannot reuse one. Starting from
        // 0, designs with the ids 4, 9 and 2 leave the counter at 10. Designs and templates share
        // this counter, and -1 marks a design without an id.
        if (design->GetIdentifier() != -1)
          Self().m_lNextDesignId = std::max(Self().m_lNextDesignId, design->GetIdentifier() + 1);
        if (section == DEFS_SHIP_TYPES)
          Self().m_ShipTypes.Append(design.release());
        else
          Self().m_ShipTemplates.Append(design.release());
      }
      return true;
    }
    // The hard points are read straight from the buffer, with no count or record taken here, so
    // their loader is responsible for stopping at the next tag.
    case DEFS_HARDPOINTS:
      if (!LoadHardpointPrefsCache(in, version)) {
        DebugError("Data Defs, %s: the cached hard points are damaged", tag);
        return false;
      }
      return true;
    // These four fill arrays of fixed capacity, where the index of an entry matters; the group
    // below fills lists that simply grow.
    case DEFS_ANOMALY_TYPES:
    case DEFS_RANDOM_EVENTS:
    case DEFS_RZ_ISSUES:
    case DEFS_INVASION_TACTICS:
      return LoadDefsTable(section, in, version);
    case DEFS_RESOURCE_TYPES:
    case DEFS_STARBASE_MODULES:
    case DEFS_PARTIES:
    case DEFS_MINING_MODULES:
      return LoadDefsList(section, in, version);
    case DEFS_PLANET_TYPES:
    case DEFS_STAR_TYPES: {
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return false;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return false;
        // There is no test for an empty record in these two: it goes to the type's own Load, which
        // decides whether to accept it.
        if (section == DEFS_PLANET_TYPES) {
          auto entry = std::make_unique<classPlanetTypeEntry>();
          if (entry->Load(body, size, used, version) != 0) return RefuseEntry(tag, i);
          Self().m_PlanetTypeEntries.push_back(std::move(entry));
        } else {
          auto type = std::make_unique<StarType>();
          if (type->Load(body, size, used) != 0) return RefuseEntry(tag, i);
          Self().m_StarTypes.push_back(std::move(type));
        }
      }
      return true;
    }
    case DEFS_SHIP_STYLES: {
      if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return false;
      for (DWORD i = 0; i < n; ++i) {
        if (!ReadSectionRecord(in, tag, i, body, size)) return false;
        if (size == 0) break;
        auto style = std::make_unique<CShipStyle>();
        // Success is exactly 1 for a style; any other result refuses it.
        if (style->Load(body, size, used) != 1) return RefuseEntry(tag, i);
        Self().AddShipStyle(style.release());
      }
      return true;
    }
    default:  // "ShipConfigs": no content
      return true;
  }
}

// Loads the registries with a fixed number of slots and keeps each entry at its saved index. The
// last branch of each switch serves the invasion tactics, the only other section sent here, so a
// new table section needs its own case in all three.
bool GalaxySaves::LoadDefsTable(int section, MemBuffer& in, DWORD version) {
  const char* tag = kDefsTags[section];
  DWORD capacity = 0;
  switch (section) {
    case DEFS_ANOMALY_TYPES:
      capacity = MAX_ANOMALY_TYPES;
      break;
    case DEFS_RANDOM_EVENTS:
      capacity = MAX_RANDOM_EVENT_TYPES;
      break;
    case DEFS_RZ_ISSUES:
      capacity = MAX_RZ_ISSUES;
      break;
    default:
      capacity = MAX_INVASION_TACTICS;
      break;
  }
  DWORD n = 0;
  // The capacity limits n before the loop, which is what keeps i inside the arrays.
  if (!ReadSectionCount(in, tag, capacity, n)) return false;
  for (DWORD i = 0; i < n; ++i) {
    const void* body = nullptr;
    DWORD size = 0;
    DWORD used = 0;
    if (!ReadSectionRecord(in, tag, i, body, size)) return false;
    if (size == 0) continue;  // an empty entry stays empty
    bool loaded = false;
    switch (section) {
      case DEFS_ANOMALY_TYPES: {
        auto type = std::make_unique<classAnomalyType>();
        loaded = type->Load(body, size, &used, version) == 0;
        // The number follows the slot, so it agrees with the index whatever the record held.
        type->m_lNumber = static_cast<LONG>(i);
        Self().m_AnomalyTypes[i] = std::move(type);
        break;
      }
      case DEFS_RANDOM_EVENTS: {
        auto type = std::make_unique<classRandomEventType>();
        loaded = type->Load(body, size, used, version) == 0;
        Self().m_RandomEventTypes[i] = std::move(type);
        break;
      }
      case DEFS_RZ_ISSUES: {
        auto issue = std::make_unique<classRZIssueType>();
        loaded = issue->Load(body, size, used, version) == 0;
        Self().m_RZIssues[i] = std::move(issue);
        break;
      }
      default: {
        auto tactic = std::make_unique<classInvasionTacticType>();
        loaded = tactic->Load(body, size, used, version) == 0;
        Self().m_InvasionTactics[i] = std::move(tactic);
        break;
      }
    }
    // A refused entry already sits in its slot at this point; the false result makes
    // LoadDataDefinitions clear the definitions.
    if (!loaded) return RefuseEntry(tag, i);
  }
  // The counter keeps its saved value, empty entries included.
  switch (section) {
    case DEFS_ANOMALY_TYPES:
      Self().m_lAnomalyTypeCount = static_cast<LONG>(n);
      break;
    case DEFS_RANDOM_EVENTS:
      Self().m_NumRandomEventTypes = static_cast<LONG>(n);
      break;
    case DEFS_RZ_ISSUES:
      Self().m_NumRZIssues = static_cast<LONG>(n);
      break;
    default:
      Self().m_lInvasionTacticCount = static_cast<LONG>(n);
      break;
  }
  return true;
}

// Loads the lists that grow by appending, where positions are not preserved. The variable read
// counts the entries taken and outlives the loop, because two of the registries continue their
// numbering from it.
bool GalaxySaves::LoadDefsList(int section, MemBuffer& in, DWORD version) {
  const char* tag = kDefsTags[section];
  DWORD n = 0;
  if (!ReadSectionCount(in, tag, 0xFFFFFFFFu, n)) return false;
  DWORD read = 0;
  for (; read < n; ++read) {
    const void* body = nullptr;
    DWORD size = 0;
    DWORD used = 0;
    if (!ReadSectionRecord(in, tag, read, body, size)) return false;
    if (size == 0) break;  // the list ends early; the counter follows it
    bool loaded = false;
    switch (section) {
      case DEFS_RESOURCE_TYPES: {
        auto type = std::make_unique<classResourceType>();
        loaded = type->Load(body, size, &used, version) == 0;
        Self().m_ResourceTypes.push_back(std::move(type));
        break;
      }
      case DEFS_STARBASE_MODULES: {
        auto module = std::make_unique<classStarbaseModule>();
        loaded = module->Load(body, size, &used, version) == 0;
        Self().m_StarbaseModules.push_back(std::move(module));
        break;
      }
      case DEFS_PARTIES: {
        auto party = std::make_unique<classPoliticalPartyType>();
        loaded = party->Load(body, size, used, version) == 0;
        // The galaxy's list takes over the party, hence the release.
        Self().AppendPoliticalParty(party.release());
        break;
      }
      default: {
        auto module = std::make_unique<CAsteroidFieldMiningBaseModule>();
        loaded = module->Load(body, size, &used, version) == 0;
        Self().m_MiningBaseModules.push_back(std::move(module));
        // A new serial is drawn each time a module is added, so the serial changes along with the
        // list.
        Self().m_MiningBaseModulesSerial = GalaxyRegistries::NewMiningBaseModulesSerial();
        break;
      }
    }
    if (!loaded) return RefuseEntry(tag, read);
  }
  // The counters take the number of entries read, not the count stored in the save: if 5 were
  // announced and the record at index 3 is empty, the next id is 3.
  switch (section) {
    case DEFS_STARBASE_MODULES:
      Self().m_lNextStarbaseModuleId = static_cast<LONG>(read);
      break;
    case DEFS_PARTIES:
      Self().m_NextPartyId = static_cast<LONG>(read);
      break;
    default:
      break;  // the lists' lengths are their counters
  }
  return true;
}
