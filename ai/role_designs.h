// The AI empires' role designs: each empire keeps one current design per
// role slot (classCivilization::m_RoleDesign, 20 slots) and designs a new
// candidate for a slot with DesignShipForRole (slot 1) from its
// personality's row of the role tables. The upkeep (ai/design_upkeep.cpp)
// refreshes the slots once a year on the worker, publishes new designs on
// the main thread, spawns warships for galaxy events and picks the best
// existing design for a role (FindBestDesignForRole, slot 16).
//
// A role slot moves: empty -> accepted (pending flag set, owned by the
// empire) -> published (in the galaxy's design list, pending flag clear)
// -> replaced (obsolete, still listed, its ships keep it).
//
// Threads: DesignShipForRole and RefreshShipDesigns run on the AI worker
// under the game-state lock the round holds for the empire; PublishNewDesigns
// runs on the main thread at the end of the AI moves, after the round has
// finished; SpawnWarships runs where the galaxy event runs (phase 3, worker
// idle). The two halves never overlap, so no lock of their own is taken.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/win_types.h"

class CShipDesigner;
class classCivilization;
class classShipTypes;

// The role slots that have a row in some personality's table.
enum EAIRole : LONG {
  AI_ROLE_DEFENDER = 1,
  AI_ROLE_ATTACKER = 2,
  AI_ROLE_TRANSPORT = 3,
  AI_ROLE_FIGHTER = 4,
  AI_ROLE_BATTLESHIP = 5,
  AI_ROLE_COLONY_SHIP = 7,
  AI_ROLE_FREIGHTER = 8,
  AI_ROLE_CONSTRUCTOR = 10,
  AI_ROLE_CRUISER = 11,
  AI_ROLE_ESCORT = 12,
  AI_ROLE_DREADNOUGHT = 15,
  AI_ROLE_HEAVY_FIGHTER = 16,
  AI_ROLE_SCOUT = 17,
  AI_ROLE_SPACE_MINER = 18,
  AI_ROLE_SPORE_SHIP = 19,
};

// The year a game starts; role design names count model years from it, and
// scouts are designed only in it.
constexpr LONG kFirstDesignYear = 2226;
// A design's name field holds this many bytes, the terminating NUL included.
constexpr size_t kDesignNameSize = 40;

// The key of the role's text in the string table "ShipTypes"; null for a
// role without a row anywhere.
const char* RoleTextKey(DWORD role);

// The role's acceptance rule of the empire's personality: whether the new
// design is kept against the slot's current design (null for none) in the
// galaxy's year given.
bool AcceptsRoleDesign(const classCivilization& civ, DWORD role, const classShipTypes& made,
                       const classShipTypes* current, LONG year);

// Registers the design as a component definition of class 7 under its Name
// and links the design to the stored definition.
void RegisterDesignComponent(classShipTypes* design);

// Deletes the design's cached thumbnail file
// ("./Gfx/Thumbnails/<prefix>_[T_]<Model>R<race>.png"). False without a
// design or when disabled (headless and AI-only games pass 0); also false,
// with nothing touched, when the prefix or the Model holds a path separator
// or "..". A missing file is no error.
bool DeleteDesignThumbnail(const classShipTypes* design, const char* prefix, LONG raceId, LONG enabled);

// While it lives, DesignShipForRole of that empire on this thread takes its
// component lists from one load made here instead of loading them for each
// role (RefreshShipDesigns holds one around its walk over the slots).
class CRoleDesignListsScope {
 public:
  explicit CRoleDesignListsScope(const classCivilization& civ);
  ~CRoleDesignListsScope();
  CRoleDesignListsScope(const CRoleDesignListsScope&) = delete;
  CRoleDesignListsScope& operator=(const CRoleDesignListsScope&) = delete;

  // The lists loaded for the empire on this thread, or null.
  static const CShipDesigner* ListsFor(const classCivilization& civ);

 private:
  std::unique_ptr<CShipDesigner> m_pLists;
  const classCivilization* m_pPreviousCiv;
  const CShipDesigner* m_pPreviousLists;
};
