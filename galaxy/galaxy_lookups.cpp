// The galaxy's searches over its tables and lists: objects by name or
// identifier, the planets of an empire, ships by design, and ship designs by
// identifier or class name with the folders of their configuration files.
#include <cstring>
#include <string>

#include "data/ship_definition_file.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Case counts here, unlike the plat::EqualsNoCase lookups further down. A null on either side
// matches nothing, so callers may pass a null name straight through.
bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

classStarShip* NextShip(const classStarShip* ship) { return KXOwnedList<classStarShip>::Next(ship); }

// Length of the common beginning of two names, letters folded to small.
std::size_t CommonBeginning(const std::string& a, const char* b) {
  // The size test has to come before a[n] is read, and b must not be null. "Terran" against
  // "terrible" gives 4.
  std::size_t n = 0;
  while (n < a.size() && b[n] != '\0' && plat::ToLowerAscii(a[n]) == plat::ToLowerAscii(b[n])) ++n;
  return n;
}

// The find-by-name prompt's choice among candidates offered one by one:
// an exact match (ignoring case) ends the search; with partial the longest
// common beginning is kept, the first of equal length.
template <typename T>
class SearchByName {
 public:
  SearchByName(const char* name, bool partial) : m_name(name), m_partial(partial) {}
  // True when the search is over.
  bool Offer(T* candidate, const std::string& candidateName) {
    // An exact match replaces whatever partial candidate was held, however long its common
    // beginning.
    if (plat::EqualsNoCase(candidateName, m_name)) {
      m_best = candidate;
      return true;
    }
    if (!m_partial) return false;
    const std::size_t length = CommonBeginning(candidateName, m_name);
    // Since m_bestLength starts at 0, a candidate that differs in its first letter is never kept.
    // The match need not cover the whole typed text: "Solx" still finds "Solaris" with length 3,
    // and a later "Sol II", also 3, does not displace it.
    if (length > m_bestLength) {
      m_bestLength = length;
      m_best = candidate;
    }
    return false;
  }
  T* Result() const { return m_best; }

 private:
  // Borrowed, not copied: the caller's text must outlive the search.
  const char* m_name;
  bool m_partial;
  T* m_best = nullptr;
  std::size_t m_bestLength = 0;
};

// Filters what the find prompt may offer, so a hidden or removed object is neither returned nor
// centred on. The plain by-name lookups do not apply it.
bool Searchable(const QVObject& object) {
  return object.IsActive() && !object.IsRemoved() && !object.IsHidden();
}

void CentreOn(QVObject* object) {
  const WorldPoint& p = object->GetPosition();
  GetUiPort().CenterMapOn(p.x, p.y);
}

// Within the planets below count, stepping from start by step (+1 or -1)
// round the table, the first planet that passes.
template <typename Pass>
classPlanet* WalkPlanetsRound(const classGalaxy& galaxy, LONG count, LONG start, LONG step, Pass pass) {
  if (count <= 0) return nullptr;
  LONG i = start;
  // Exactly count steps are taken, so a start inside the table is itself tested last: with count
  // 5, start 3 and step +1 the order is 4, 0, 1, 2, 3. A start of -1 is also fine, giving 0 to 4
  // going forward and 4 down to 0 going backward, because the index is brought into range before
  // each lookup.
  for (LONG n = 0; n < count; ++n) {
    i += step;
    if (i >= count) i = 0;
    if (i < 0) i = count - 1;
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet != nullptr && pass(*planet)) return planet;
  }
  return nullptr;
}

}  // namespace

// ---- Objects by name and index

classStar* GalaxyObjects::FindStarByName(const char* name) const {
  // Stops at the first match in table order, so of two stars with the same name the later one
  // cannot be reached this way.
  for (LONG i = 0; i < m_lStarCount; ++i) {
    classStar* star = GetStar(i);
    if (star != nullptr && SameName(star->QVObject::GetName().c_str(), name)) return star;
  }
  return nullptr;
}

classPlanet* GalaxyObjects::FindPlanetByName(const char* name) const {
  for (LONG i = 0; i < m_lPlanetCount; ++i) {
    classPlanet* planet = GetPlanet(i);
    if (planet != nullptr && SameName(planet->QVObject::GetName().c_str(), name)) return planet;
  }
  return nullptr;
}

// Not found is reported as MAX_PLANETS, not -1, for a null planet as well as for one outside the
// table. Test for it before using the result as an index.
LONG GalaxyObjects::GetPlanetIndex(const classPlanet* planet) const {
  if (planet == nullptr) return MAX_PLANETS;
  for (LONG i = 0; i < m_lPlanetCount; ++i)
    if (GetPlanet(i) == planet) return i;
  return MAX_PLANETS;
}

namespace {

classPlanet* FindPlanetOfCiv(const classGalaxy& galaxy, LONG count, LONG start, ULONG slot, bool needStarport,
                             LONG step) {
  // Resolved once, up front, so that the empire looked up and the owner compared below are the
  // same slot.
  slot = ResolveCivSlot(slot);
  const classCivilization* civ = galaxy.GetCivilization(slot);
  if (civ == nullptr || civ->Banner().m_Eliminated) return nullptr;
  // If the start planet is the only one that qualifies, the walk comes round and returns it again;
  // null means that the empire has no such planet at all.
  return WalkPlanetsRound(galaxy, count, start, step, [&](classPlanet& planet) {
    return planet.GetOwner() == static_cast<LONG>(slot) && planet.IsActive() &&
           (!needStarport || planet.HasStarport());
  });
}

}  // namespace

classPlanet* GalaxyObjects::FindNextPlanetOfCiv(LONG start, ULONG slot, bool needStarport) const {
  return FindPlanetOfCiv(Galaxy(), m_lPlanetCount, start, slot, needStarport, 1);
}

classPlanet* GalaxyObjects::FindPrevPlanetOfCiv(LONG start, ULONG slot, bool needStarport) const {
  return FindPlanetOfCiv(Galaxy(), m_lPlanetCount, start, slot, needStarport, -1);
}

// An owner of -1 counts the ships of every empire; any other value is resolved to a slot first,
// and one that resolves to no empire's slot counts 0.
LONG GalaxyObjects::CountShipsOfType(const classShipTypes* design, LONG owner, bool includeRefits) const {
  if (design == nullptr) return 0;
  if (owner != -1) {
    const ULONG resolved = ResolveCivSlot(static_cast<ULONG>(owner));
    if (!IsCivSlot(resolved)) return 0;
    owner = static_cast<LONG>(resolved);
  }
  LONG count = 0;
  for (classStarShip* ship = GetFirstShip(); ship != nullptr; ship = NextShip(ship)) {
    if (ship->IsRemoved() || (owner != -1 && ship->GetOwner() != owner)) continue;
    // A ship under refit counts for the design it is becoming. While its current design is still
    // the old one it counts there too, so with includeRefits the counts of two designs may share a
    // ship and should not be added up as a fleet size.
    const bool refitting =
        includeRefits && ship->m_lRefitTurns > 0 && ship->m_lRefitDesignId == design->GetIdentifier();
    // One test joined by "or", so a ship that meets both conditions is still counted once.
    if (ship->GetDesign() == design || refitting) ++count;
  }
  return count;
}

// Goes by the ship's mining target, not its position. The range check comes first, so an index
// outside the table cannot match a ship that merely holds the same number as its target.
classStarShip* GalaxyObjects::GetShipAtAsteroidField(LONG fieldIndex) const {
  if (fieldIndex < 0 || fieldIndex >= m_lAsteroidFieldCount) return nullptr;
  for (classStarShip* ship = GetFirstShip(); ship != nullptr; ship = NextShip(ship))
    if (ship->GetMiningTargetID() == fieldIndex) return ship;
  return nullptr;
}

CAsteroidField* GalaxyObjects::FindAsteroidFieldByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (LONG i = 0; i < m_lAsteroidFieldCount; ++i) {
    CAsteroidField* field = GetAsteroidField(i);
    if (field != nullptr && plat::EqualsNoCase(field->GetName(), name)) return field;
  }
  return nullptr;
}

classStarShip* GalaxyObjects::FindShipByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (classStarShip* ship = GetFirstShip(); ship != nullptr; ship = NextShip(ship))
    if (plat::EqualsNoCase(ship->GetName(), name)) return ship;
  return nullptr;
}

// Walks from the head of the list, remembering the last ship of any owner and the last one of the
// wanted owner. The first ship, a null and a ship not in the list all give null; there is no
// wrapping round as with planets.
classStarShip* GalaxyObjects::GetPreviousShip(const classStarShip* ship, LONG owner) const {
  if (owner != -1) {
    const ULONG resolved = ResolveCivSlot(static_cast<ULONG>(owner));
    owner = IsCivSlot(resolved) ? static_cast<LONG>(resolved) : NUM_CIV_SLOTS;  // matches no ship
  }
  classStarShip* before = nullptr;
  classStarShip* lastOfOwner = nullptr;
  for (classStarShip* s = GetFirstShip(); s != nullptr; s = NextShip(s)) {
    // The owner is a preference, not a condition. With ships A (owner 1), B (owner 2) and C (owner
    // 1), the one before C is A for owner 1, but for owner 3, who has none, it is B. Callers that
    // need the owner to match must check it.
    if (s == ship) return lastOfOwner != nullptr ? lastOfOwner : before;
    before = s;
    if (owner == -1 || s->GetOwner() == owner) lastOfOwner = s;
  }
  return nullptr;
}

classStar* GalaxyObjects::FindStarForSearch(const char* name, bool partial, bool centre) const {
  if (name == nullptr || *name == '\0') return nullptr;
  SearchByName<classStar> search(name, partial);
  for (LONG i = 0; i < m_lStarCount; ++i) {
    classStar* star = GetStar(i);
    // The filter runs before Offer, so an unsearchable star can neither end the search with an
    // exact match nor become the best partial one.
    if (star != nullptr && Searchable(*star) && search.Offer(star, star->QVObject::GetName())) break;
  }
  classStar* found = search.Result();
  // The map and the selection change only when something was found; a failed search leaves both as
  // they were.
  if (found != nullptr && centre) {
    CentreOn(found);
    GetUiPort().SelectStar(found);
  }
  return found;
}

classPlanet* GalaxyObjects::FindPlanetForSearch(const char* name, bool partial, bool centre) const {
  if (name == nullptr || *name == '\0') return nullptr;
  SearchByName<classPlanet> search(name, partial);
  for (LONG i = 0; i < m_lPlanetCount; ++i) {
    classPlanet* planet = GetPlanet(i);
    if (planet != nullptr && Searchable(*planet) && search.Offer(planet, planet->QVObject::GetName())) break;
  }
  classPlanet* found = search.Result();
  if (found != nullptr && centre) {
    CentreOn(found);
    GetUiPort().SelectObject(found);
  }
  return found;
}

classStarShip* GalaxyObjects::FindShipForSearch(const char* name, bool partial, bool centre) const {
  if (name == nullptr || *name == '\0') return nullptr;
  SearchByName<classStarShip> search(name, partial);
  for (classStarShip* ship = GetFirstShip(); ship != nullptr; ship = NextShip(ship))
    if (Searchable(*ship) && search.Offer(ship, ship->GetName())) break;
  classStarShip* found = search.Result();
  // Unlike the star and planet searches, this one moves the map but does not change the selection.
  if (found != nullptr && centre) CentreOn(found);
  return found;
}

CAsteroidFieldMiningBase* GalaxyObjects::FindMiningBaseById(LONG id) const {
  for (LONG i = 0; i < m_lAsteroidFieldCount; ++i) {
    CAsteroidFieldMiningBase* base = GetMiningBase(i);
    // The id is compared with the base's own index, not with the table position i. The table is
    // walked up to the asteroid field count, and positions without a base are skipped.
    if (base != nullptr && base->GetIndex() == id) return base;
  }
  return nullptr;
}

// ---- Ship designs

namespace {

classShipTypes* NextDesign(const classShipTypes* design) { return KXOwnedList<classShipTypes>::Next(design); }

// The first design of the list with that class name that skip does not
// refuse; with minVersion every design of the name counts and the first
// that reaches the version wins, else the last of the name.
template <typename Skip>
classShipTypes* FindDesignByName(classShipTypes* first, const char* name, LONG minVersion, Skip skip) {
  if (name == nullptr || *name == '\0') return nullptr;
  classShipTypes* last = nullptr;
  for (classShipTypes* d = first; d != nullptr; d = NextDesign(d)) {
    if (std::strcmp(d->GetName(), name) != 0) continue;
    if (minVersion <= 0) {
      if (!skip(*d)) return d;
      continue;
    }
    // For list versions 1, 3, 2, a minVersion of 2 returns version 3, the first that reaches it. A
    // minVersion of 5 returns version 2, the last in the list rather than the highest, so a caller
    // that truly needs the version must check the result.
    if (d->GetVersion() >= minVersion) return d;
    last = d;
  }
  // Still null when minVersion is 0 or less, since last is set only in the version search; a name
  // whose designs were all refused therefore gives null.
  return last;
}

}  // namespace

// An obsolete design that is refused does not end the search; a later one with the same identifier
// can still be returned.
classShipTypes* GalaxyShips::FindShipTypeById(LONG id, bool includeObsolete) const {
  for (classShipTypes* d = GetFirstShipType(); d != nullptr; d = NextDesign(d))
    if (d->GetIdentifier() == id && (includeObsolete || !d->IsObsolete())) return d;
  return nullptr;
}

classShipTypes* GalaxyShips::FindShipTemplateById(LONG id) const {
  for (classShipTypes* d = GetFirstShipTemplate(); d != nullptr; d = NextDesign(d))
    if (d->GetIdentifier() == id) return d;
  return nullptr;
}

// includeObsolete has no effect once minVersion is above 0: an obsolete design can then be
// returned.
classShipTypes* GalaxyShips::FindShipTypeByName(const char* name, bool includeObsolete,
                                                LONG minVersion) const {
  return FindDesignByName(GetFirstShipType(), name, minVersion,
                          [&](const classShipTypes& d) { return !includeObsolete && d.IsObsolete(); });
}

// Without includeHidden both hidden and obsolete templates are passed over, but again only while
// minVersion is 0 or less.
classShipTypes* GalaxyShips::FindShipTemplateByName(const char* name, int includeHidden,
                                                    LONG minVersion) const {
  return FindDesignByName(GetFirstShipTemplate(), name, minVersion, [&](const classShipTypes& d) {
    return !includeHidden && (d.IsHidden() || d.IsObsolete());
  });
}

// The order of the tests decides: a mod's design gets the mod folder even if it is also
// user-defined or a template, and user-defined comes before template. A null design gets the
// install's ShipCfg folder. Each result ends in a separator, so a file name can be appended
// directly.
std::string GalaxyShips::GetShipConfigDir(const classShipTypes* design) const {
  // The install folder stands for the design's "./Data/": the program does
  // not run from it.
  if (design != nullptr && design->IsMod()) return std::string(Galaxy().DataLoad().m_szLoadedDataFolder) + "\\Data\\ShipCfg\\";
  if (design != nullptr && design->IsUserDefined())
    return (design->IsTemplate() ? GetShipTemplatesDirectory() : GetShipsDirectory()) + "\\";
  if (design != nullptr && design->IsTemplate()) return plat::InstallFolder() + "/Data/ShipTemplates/";
  return plat::InstallFolder() + "/Data/ShipCfg/";
}

bool GalaxyShips::ShipConfigExists(const classShipTypes* design, const char* stylePrefix) const {
  if (design == nullptr) return false;
  // Prefix "Ter" and model "Scout" give "Ter_Scout.shipcfg". A null prefix keeps the underscore,
  // giving "_Scout.shipcfg".
  const std::string file =
      std::string(stylePrefix != nullptr ? stylePrefix : "") + "_" + design->GetModel() + ".shipcfg";
  const std::string userFolder = design->IsTemplate() ? GetShipTemplatesDirectory() : GetShipsDirectory();
  // Four is the most that can be filled, by a template that belongs to a mod. Another candidate
  // folder needs a larger array.
  std::string candidates[4];
  int n = 0;
  // A data set's design keeps its files in that data set's folder; every
  // design may also have one in the player's folder of its kind, and the
  // install holds the bundled ones.
  if (design->IsMod()) candidates[n++] = GetShipConfigDir(design) + file;
  candidates[n++] = userFolder + "\\" + file;
  candidates[n++] = plat::InstallFolder() + "/Data/ShipCfg/" + file;
  if (design->IsTemplate()) candidates[n++] = plat::InstallFolder() + "/Data/ShipTemplates/" + file;
  // One hit in any folder is enough, so true does not mean that the file lies in the folder
  // GetShipConfigDir names for this design.
  for (int i = 0; i < n; ++i)
    if (plat::FileExists(candidates[i])) return true;
  return false;
}
