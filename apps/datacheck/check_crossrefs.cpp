// Cross-references between data files: what one record names must exist in
// another file. Follows the names in the files the data loader read, in its
// order, so every message can name the file and the record that holds the
// broken reference, and looks each name up in what the loader registered.
//
// Checked: a race's ship style and political party; a style slot's template;
// a design's components; the predefined ships every empire starts with; the
// technology a technology, part, design, race, improvement or invasion
// tactic requires; cycles among technology prerequisites and among
// improvement upgrades; the achievement or trade good a part's alternative
// cost depends on; the seat of every senate law in the issue table. Texts the
// rules look up in the string tables have a check of their own.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/xml_file.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// One parsed data file, with the path the messages print (relative to the
// folder it came from, so a copy of the data reports the same names).
struct DataFile {
  std::string path;  // full path
  std::string shown;
  pugi::xml_document doc;
};

class Files {
 public:
  explicit Files(std::vector<std::string>& errors) : m_errors(errors) {}

  // Parses one file; a missing optional file is silently skipped.
  const DataFile* Load(const std::string& path, const std::string& shown, bool required) {
    if (!plat::FileExists(path)) {
      if (required) m_errors.push_back(shown + ": missing");
      return nullptr;
    }
    m_files.push_back(std::make_unique<DataFile>());
    DataFile& file = *m_files.back();
    file.path = path;
    file.shown = shown;
    if (!ParseDataFile(path.c_str(), file.doc)) {
      m_errors.push_back(shown + ": cannot be read as XML");
      m_files.pop_back();
      return nullptr;
    }
    return &file;
  }

  // The files the loader read for a kind, in its reading order (the
  // language overlay aside: it holds texts, not records).
  std::vector<const DataFile*> LoadKind(const datacheck::CheckContext& context, const char* kind) {
    std::vector<const DataFile*> out;
    for (const datacheck::DataFileRef& ref : datacheck::FilesOfKind(context, kind))
      if (const DataFile* f = Load(ref.path, ref.shown, false)) out.push_back(f);
    return out;
  }

 private:
  std::vector<std::string>& m_errors;
  std::vector<std::unique_ptr<DataFile>> m_files;
};

std::string Trim(const char* text) {
  std::string s = text ? text : "";
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string ChildText(const pugi::xml_node& node, const char* name) {
  return Trim(node.child(name).text().get());
}

// A record's name: the Name or ID attribute, else a Name/InternalName child.
std::string RecordName(const pugi::xml_node& node) {
  for (const char* attr : {"Name", "ID"})
    if (const pugi::xml_attribute a = node.attribute(attr)) return a.value();
  for (const char* child : {"Name", "InternalName", "S_InternalName"}) {
    std::string text = ChildText(node, child);
    if (!text.empty()) return text;
  }
  return std::string();
}

template <typename Visit>
void ForEachRecord(const DataFile* file, Visit visit) {
  if (!file) return;
  for (pugi::xml_node item = file->doc.document_element().first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
    visit(item);
  }
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Finds cycles in a name -> names graph; reports each cycle once, from the
// record of the cycle that comes first in the map's order.
void ReportCycles(const std::map<std::string, std::vector<std::string>>& edges,
                  const std::map<std::string, std::string>& fileOf, const char* what, const char* relation,
                  std::vector<std::string>& errors) {
  std::map<std::string, int> state;  // 0 unvisited, 1 on the path, 2 done
  std::vector<std::string> path;
  // Recursion depth is bounded by the number of records.
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    const auto it = edges.find(node);
    if (it != edges.end()) {
      for (const std::string& next : it->second) {
        if (!edges.count(next)) continue;  // unknown names are reported elsewhere
        if (state[next] == 1) {
          std::string cycle;
          bool on = false;
          for (const std::string& p : path) {
            on = on || p == next;
            if (on) cycle += p + " -> ";
          }
          cycle += next;
          const auto file = fileOf.find(next);
          errors.push_back((file != fileOf.end() ? file->second : std::string("?")) + ": " + what + " " +
                           Quote(next) + " " + relation + " itself: " + cycle);
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& entry : edges)
    if (state[entry.first] == 0) visit(entry.first);
}

// The law numbers (issue attributes) the senate's rules give an effect to,
// and the attributes of declarations without force.
const std::set<long> kSenateLaws = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 16, 17,
                                    18, 19, 20, 21, 22, 26, 27, 28, 31, 32, 33, 35, 36};
const std::set<long> kSenateDeclarations = {9, 23, 24};

struct AltCostRef {
  const DataFile* file;
  std::string record;
  std::string prereq;
};

// What the loader registered, by the lookups the rules use.
struct Names {
  const classGalaxy& galaxy;
  bool Tech(const std::string& name) const { return galaxy.Techs().FindTech(name.c_str(), true) != nullptr; }
  static bool Component(const std::string& name) { return FindComponentDef(name.c_str()) != nullptr; }
  bool Template(const std::string& name) const {
    return galaxy.Ships().FindShipTemplateByName(name.c_str(), 1, 0) != nullptr;
  }
  bool Style(const std::string& name) const { return galaxy.Ships().FindShipStyle(name.c_str()) != nullptr; }
};

datacheck::CheckResult CheckCrossReferences(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  std::vector<std::string>& errors = result.errors;
  Files files(errors);
  const Names names{*context.galaxy};
  int references = 0;

  // Technologies: the tree, then the mod's technology files.
  const std::vector<const DataFile*> techFiles = files.LoadKind(context, "TechTree");
  std::map<std::string, std::vector<std::string>> techEdges;
  std::map<std::string, std::string> techFile;
  for (const DataFile* file : techFiles) {
    ForEachRecord(file, [&](const pugi::xml_node& tech) {
      const std::string id = RecordName(tech);
      if (id.empty()) return;
      techFile[id] = file->shown;
      techEdges[id].clear();  // a mod record replaces the technology
    });
  }
  auto requireTech = [&](const DataFile* file, const char* what, const std::string& record,
                         const std::string& tech) {
    ++references;
    // ImpossibleTech marks a record no empire can research or build.
    if (tech.empty() || plat::CompareNoCase(tech, "None") == 0 || tech == "ImpossibleTech") return;
    if (!names.Tech(tech))
      errors.push_back(file->shown + ": " + what + " " + Quote(record) + " requires unknown technology " +
                       Quote(tech));
  };
  for (const DataFile* file : techFiles) {
    ForEachRecord(file, [&](const pugi::xml_node& tech) {
      const std::string id = RecordName(tech);
      if (id.empty()) return;
      for (pugi::xml_node r = tech.child("Requires"); r; r = r.next_sibling("Requires")) {
        const std::string req = Trim(r.text().get());
        requireTech(file, "technology", id, req);
        if (names.Tech(req)) techEdges[id].push_back(req);
      }
    });
  }
  ReportCycles(techEdges, techFile, "technology", "requires", errors);

  // Ship parts, predefined ships and templates, in the loader's order.
  std::vector<const DataFile*> partFiles = files.LoadKind(context, "QV2Types");
  std::vector<const DataFile*> designFiles = files.LoadKind(context, "QV2Ships");
  for (const DataFile* file : files.LoadKind(context, "ShipTemplates")) designFiles.push_back(file);
  std::vector<AltCostRef> altCosts;
  for (const std::vector<const DataFile*>* list : {&partFiles, &designFiles}) {
    for (const DataFile* file : *list) {
      ForEachRecord(file, [&](const pugi::xml_node& def) {
        const std::string name = RecordName(def);
        const bool design = list == &designFiles;
        const char* what = design ? "design" : "part";
        for (pugi::xml_node t = def.child("Tech_Requirement"); t; t = t.next_sibling("Tech_Requirement"))
          requireTech(file, what, name, Trim(t.text().get()));
        if (def.child("AltCost")) altCosts.push_back({file, name, ChildText(def, "AltCostPrereq")});
        if (!design) return;
        for (pugi::xml_node c = def.child("Component"); c; c = c.next_sibling("Component")) {
          ++references;
          const std::string part = Trim(c.text().get());
          if (!Names::Component(part))
            errors.push_back(file->shown + ": design " + Quote(name) + " names unknown component " +
                             Quote(part));
        }
      });
    }
  }

  // Every empire starts with one ship of each of these designs.
  for (const char* start : {"ColonyShip", "SurveyShip", "SpaceMiner"}) {
    ++references;
    if (!Names::Component(start))
      errors.push_back(datacheck::MainFileOf(context, "QV2Ships").shown + ": no predefined ship " +
                       Quote(start) + ", which every empire starts with");
  }

  // Ship styles and their AI slots.
  const std::vector<const DataFile*> styleFiles = files.LoadKind(context, "ShipStyles");
  for (const DataFile* file : styleFiles) {
    ForEachRecord(file, [&](const pugi::xml_node& style) {
      const std::string name = RecordName(style);
      for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot) {
        const std::string key = CShipStyle::SlotKey(slot);
        const pugi::xml_node node = style.child(key.c_str());
        if (!node) continue;  // a missing slot is the ship check's concern
        ++references;
        const std::string templ = Trim(node.text().get());
        if (!names.Template(templ))
          errors.push_back(file->shown + ": ship style " + Quote(name) + " slot " + key +
                           " names unknown template " + Quote(templ));
      }
    });
  }

  // Political parties are numbered in the order they were read.
  const LONG parties = context.galaxy->Registries().GetPoliticalPartyCount();

  // Races: ship style, party and starting technologies.
  const std::vector<const DataFile*> raceFiles = files.LoadKind(context, "RaceConfig");
  const DataFile* races = raceFiles.empty() ? nullptr : raceFiles.front();
  ForEachRecord(races, [&](const pugi::xml_node& race) {
    const std::string name = RecordName(race);
    const std::string style = ChildText(race, "ShipStyle");
    ++references;
    if (!names.Style(style))
      errors.push_back(races->shown + ": race " + Quote(name) + " uses unknown ship style " + Quote(style));
    const pugi::xml_node party = race.child("PoliticalParty");
    if (party) {
      ++references;
      char* end = nullptr;
      const std::string text = Trim(party.text().get());
      const long number = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end || number < 0 || number >= parties)
        errors.push_back(races->shown + ": race " + Quote(name) + " names political party " + Quote(text) +
                         ", not one of the " + std::to_string(parties) + " parties");
    }
    for (pugi::xml_node t = race.child("Tech"); t; t = t.next_sibling("Tech"))
      requireTech(races, "race", name, Trim(t.text().get()));
  });

  // Planet improvements: technology requirement and upgrade chain.
  const std::vector<const DataFile*> impFiles = files.LoadKind(context, "PlanetImprovements");
  std::map<std::string, std::vector<std::string>> upgradeEdges;
  std::map<std::string, std::string> impFile;
  std::map<std::string, std::string> impType;  // name -> kind letter
  for (const DataFile* imps : impFiles) {
    ForEachRecord(imps, [&](const pugi::xml_node& imp) {
      const std::string name = RecordName(imp);
      if (name.empty()) return;
      impFile[name] = imps->shown;
      upgradeEdges[name].clear();  // a mod record replaces the improvement
      // The kind is the first letter of S_Type, either case.
      const std::string type = ChildText(imp, "S_Type");
      impType[name] = type.empty() ? std::string("N") : std::string(1, plat::ToUpperAscii(type[0]));
    });
  }
  for (const DataFile* imps : impFiles) {
    ForEachRecord(imps, [&](const pugi::xml_node& imp) {
      const std::string name = RecordName(imp);
      if (name.empty()) return;
      requireTech(imps, "improvement", name, ChildText(imp, "S_TechRequirement"));
      const std::string target = ChildText(imp, "S_UpgradeTarget");
      if (target.empty()) return;
      ++references;
      if (!upgradeEdges.count(target))
        errors.push_back(imps->shown + ": improvement " + Quote(name) + " upgrades unknown improvement " +
                         Quote(target));
      else
        upgradeEdges[name].push_back(target);
    });
  }
  ReportCycles(upgradeEdges, impFile, "improvement", "upgrades", errors);

  // A part's alternative cost applies while its owner holds the galaxy's one
  // achievement ("GA:") or trade good ("TG:") of that name; any other form
  // silently never applies, which is always a slip in the data.
  for (const AltCostRef& ref : altCosts) {
    ++references;
    const std::size_t colon = ref.prereq.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : ref.prereq.substr(0, colon);
    const std::string name = colon == std::string::npos ? std::string() : ref.prereq.substr(colon + 1);
    const char* kind = plat::CompareNoCase(prefix, "GA") == 0   ? "G"
                       : plat::CompareNoCase(prefix, "TG") == 0 ? "T"
                                                                : nullptr;
    const std::string where = ref.file->shown + ": part " + Quote(ref.record);
    if (!kind) {
      errors.push_back(where + " has an alternative cost whose prerequisite " + Quote(ref.prereq) +
                       " is neither \"GA:<achievement>\" nor \"TG:<trade good>\", so it never applies");
      continue;
    }
    const auto type = impType.find(name);
    if (type == impType.end())
      errors.push_back(where + " has an alternative cost for unknown improvement " + Quote(name));
    else if (type->second != kind)
      errors.push_back(where + " has an alternative cost for " + Quote(name) + ", which is not " +
                       (kind[0] == 'G' ? "a galactic achievement (S_Type G)" : "a trade good (S_Type T)"));
  }

  // Invasion tactics name the technology that unlocks them.
  for (const DataFile* tactics : files.LoadKind(context, "InvTactics")) {
    ForEachRecord(tactics, [&](const pugi::xml_node& tactic) {
      for (pugi::xml_node t = tactic.child("Tech_Requirement"); t; t = t.next_sibling("Tech_Requirement"))
        requireTech(tactics, "invasion tactic", RecordName(tactic), Trim(t.text().get()));
    });
  }

  // Senate issues. The law an issue passes is kept under the issue's table
  // position, and the rules read each law by its attribute number, so an issue
  // that passes law N must sit at position N (else its law would be reported
  // and expire under another issue's name). Declarations without force may
  // sit anywhere. An issue keeps the position of the first record of its
  // name: a mod's record of that name replaces it in place.
  const std::vector<const DataFile*> issueFiles = files.LoadKind(context, "RZIssues");
  std::map<std::string, long> positionOf;
  std::map<long, std::string> seatHolder;  // position -> issue name
  for (const DataFile* issues : issueFiles) {
    ForEachRecord(issues, [&](const pugi::xml_node& issue) {
      const std::string name = RecordName(issue);
      const long position = positionOf.emplace(name, static_cast<long>(positionOf.size())).first->second;
      if (seatHolder.count(position) && seatHolder[position] == name) seatHolder.erase(position);
      const std::string text = ChildText(issue, "Attribute");
      char* end = nullptr;
      const long attribute = std::strtol(text.c_str(), &end, 10);
      ++references;
      if (text.empty() || *end) {
        errors.push_back(issues->shown + ": issue " + Quote(name) + " has no numeric Attribute");
      } else if (kSenateLaws.count(attribute)) {
        if (attribute != position)
          errors.push_back(issues->shown + ": issue " + Quote(name) + " passes law " +
                           std::to_string(attribute) + " but sits at position " + std::to_string(position) +
                           "; it must be issue number " + std::to_string(attribute));
        else
          seatHolder[position] = name;
      } else if (!kSenateDeclarations.count(attribute)) {
        errors.push_back(issues->shown + ": issue " + Quote(name) + " has attribute " +
                         std::to_string(attribute) +
                         ", which is neither a law the senate's rules know nor a declaration");
      }
      // The computer voters know behaviours 0..8; any other casts no vote.
      const std::string how = ChildText(issue, "HowAIWouldVote");
      char* howEnd = nullptr;
      const long behaviour = std::strtol(how.c_str(), &howEnd, 10);
      if (!how.empty() && (*howEnd || behaviour < 0 || behaviour > 8))
        errors.push_back(issues->shown + ": issue " + Quote(name) + " has HowAIWouldVote " + Quote(how) +
                         ", but the computer voters know 0 to 8");
    });
  }
  if (!issueFiles.empty()) {
    for (long law : kSenateLaws)
      if (!seatHolder.count(law))
        errors.push_back(issueFiles.front()->shown + ": no issue passes law " + std::to_string(law) +
                         " at position " + std::to_string(law));
  }

  result.counts.push_back({"references followed", references});
  return result;
}

datacheck::DataCheckRegistrar s_registerCrossRefs("cross-references", &CheckCrossReferences,
                                         datacheck::Scope::BaseAndMods);

}  // namespace
