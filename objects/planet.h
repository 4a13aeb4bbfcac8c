// classPlanet: one planet of a star system, a map object (kind 2) with its
// identity (names, star), its looks (class, habitability kind, size, moon or
// rings, textures), its political state (owner, capital, defection warning,
// agents), its orbit slots for ships, and its tile surface, which it creates
// lazily under its own lock. The planet's economy is its colony's (the
// colony record of the same index); the planet forwards the common
// questions to it.
//
// IPlanet is the small interface through which surfaces, colonies,
// improvements and screens reach a planet; classPlanet implements it.
//
// Units: planet.cpp (values, colony questions, influence, names, agents,
// the surface's lifecycle), planet_save.cpp (the record) and
// planet_orbit.cpp (orbit slots, defence and changes of owner).
//
// Saved record (planet_save.cpp): everything below except the orbit slots,
// the orbital defence and fleet, the surface users and the lock; the surface
// rides in the record as its seed, a generated flag and its own record.
// After a load the planet is filed in (or, off the map or removed, taken
// out of) the sector mapper; a missing usable tile count is recounted.
//
// Ownership: the galaxy's planet table owns planets; the planet holds one
// reference on its surface; the colony record is the galaxy's (same index);
// orbiting ships are borrowed from the ship list.
// Threads: the main thread and the AI worker under the game-state lock. The
// surface is created, generated and destroyed under the planet's own lock,
// taken after the game-state lock; IPlanet::GetSurface and CreateSurface may
// be called from the background surface thread as well. Code outside the
// planet that uses another empire's surface holds that lock through
// classPlanet::SurfaceAccess.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "objects/planet_surface.h"
#include "objects/qv_object.h"
#include "platform/sync.h"

class CFleet;
class CPlanetSurface;
class classCivilization;
class IPlanetImprovement;
class IPlanetSurface;
class classColony;
class classStar;
class classStarShip;

class IPlanet {
 public:
  // The planet's display name.
  virtual const char* GetName() = 0;
  // The class after bonuses, never below 0.
  virtual LONG GetEffectivePlanetClass() = 0;
  virtual LONG GetHabitabilityType() = 0;
  // The surface, created and generated on demand for a planet on the map;
  // null when there is none. No reference is added.
  virtual IPlanetSurface* GetSurface() = 0;

 protected:
  ~IPlanet() = default;
};

// A planet's own percentage bonuses, numbered 1..10; each adds to the
// colony's bonus of the same kind.
enum PlanetBonus : LONG {
  PLANET_BONUS_GROUND_DEFENSE = 1,
  PLANET_BONUS_ECONOMIC = 2,
  PLANET_BONUS_QUALITY = 3,  // percent added to the class
  PLANET_BONUS_GROWTH = 4,
  PLANET_BONUS_PRODUCTION = 5,
  PLANET_BONUS_INFLUENCE = 6,
  PLANET_BONUS_EVENTS = 7,  // raised by random events only
  PLANET_BONUS_MORALE = 8,
  PLANET_BONUS_RESEARCH = 9,
  PLANET_BONUS_STARSHIP = 10,
};

// The share of the influence an owner holds on a tile of the zone-of-
// control map: while the owner holds the tile, the strongest rival's
// influence over its own (0.000001 with none of its own); else the
// holder's over its own raised by ownBonus and capped by the holder's
// (99999.9 with none). 0 without an owner empire.
float TileInfluenceRatio(LONG col, LONG row, LONG owner, float ownBonus);

// Influence never leaves this range for a planet with an owner.
constexpr float PLANET_MIN_INFLUENCE = 1.0f;
constexpr float PLANET_MAX_INFLUENCE = 500.0f;

// Why a planet changed hands; the colony's history records it.
enum OwnerChangeReason : LONG {
  OWNER_CHANGE_NONE = -1,  // cheats, events, AI and galaxy rules
  OWNER_CHANGE_CONQUEST = 2,
  OWNER_CHANGE_TRADE = 3,
  OWNER_CHANGE_SURRENDER = 4,
  OWNER_CHANGE_DEFECTION = 7,
};

// The answer of classPlanet::GetOrbitalDefender: the defender (null when
// none) and, when a combined temporary ship was made, that ship, owned here.
struct OrbitalDefender {
  classStarShip* ship = nullptr;
  std::unique_ptr<classStarShip> temporary;
};

class classPlanet : public QVObject, public IPlanet {
 public:
  static constexpr LONG MAX_ORBIT_SLOTS = 10;
  // Planet bonus values are numbered 1 to 10.
  static constexpr LONG NUM_PLANET_BONUSES = 10;
  static constexpr LONG NUM_TILE_BONUS_COUNTS = 11;
  // Fixed-width texts of the record hold one character less than this.
  static constexpr size_t PATH_TEXT_SIZE = 260;
  static constexpr size_t LOOK_TEXT_SIZE = 100;

  classPlanet();
  ~classPlanet() override;

  void RegisterWithSectorMapper() override;

  // ---- IPlanet
  const char* GetName() override;
  // The colony's class bonus plus the class raised by the planet-quality
  // percentage (with the owner's ability 18, at least -99 %); never below 0.
  LONG GetEffectivePlanetClass() override;
  LONG GetHabitabilityType() override;
  IPlanetSurface* GetSurface() override;

  // ---- Colony questions: 0 (or null) without a colony (planet.cpp)
  classColony* GetColony() const;
  LONG GetPopulation() const;
  LONG GetMorale() const;
  LONG GetApproval() const;
  LONG GetIncome() const;
  LONG GetExpenses() const;
  bool HasStarport() const;
  LONG GetColonyBonus(LONG category) const;
  LONG GetColonyRankValue() const;
  LONG GetMaxPopulation() const;
  void DockColonyShip();
  // Unless skip, the colony places its initial improvements; 0 without one.
  LONG SetupInitialColony(bool skip);

  // ---- Identity and looks
  classStar* GetStar() const;
  // Both names.
  void SetNames(const char* name);
  // The display name, and the initial name while it is empty.
  void SetName(const char* name);
  const char* GetNameText() const { return m_InitialName.c_str(); }
  // Copy at most 259 characters; null clears.
  void SetTerrainFile(const char* file);
  void SetTerrainPalette(const char* palette);
  // The looks a hand-made system names: the surface texture (at most 99
  // characters), the moon's and the rings' textures (at most 259).
  void SetTexture(const char* texture);
  void SetMoonTexture(const char* texture);
  void SetRingTexture(const char* texture);
  // A planet has a moon or rings, never both: setting one while the other
  // is set is refused (false); clearing always succeeds and clears the
  // look. A negative variant keeps the variant.
  bool SetMoon(bool on, LONG variant);
  bool SetRings(bool on, LONG variant);
  LONG GetPlanetClass() const { return m_lPlanetClass; }
  // Kinds outside 0..6 are stored as 1; then the class rule above.
  void SetHabitabilityType(LONG kind);
  void SetBaseInfluence(LONG value) { m_lBaseInfluence = value; }
  // Planet bonus value 1..10 (PlanetBonus; 0 outside).
  LONG GetPlanetBonus(LONG number) const;
  void SetPlanetBonus(LONG number, LONG value);

  // ---- Capital
  // The flag is set and was set while the current owner held the planet.
  bool IsCapital() const { return m_lCapital != 0 && m_lCapitalOwner == m_lOwner; }
  // After the local player colonises the planet: once a planet, an empire
  // still undecided in its ethics with more than two planets may be offered
  // the alignment event (the galaxy's first random event). One rule draw
  // (crt_rand): an odd one sets the planet's mark and shows the event; an
  // even one leaves the test for the next colonisation. True when shown.
  bool RollAlignmentEvent();
  // Sets (recording the owner) or clears the flag; with updateSurface and a
  // change, swaps the surface's colony and capital improvements. Always
  // posts the object-changed notification.
  void SetCapital(bool capital, bool updateSurface);
  bool HasCapitalCity();

  // ---- Influence and logistics
  // The planet's influence: exactly the base influence without an owner,
  // else within PLANET_MIN_INFLUENCE..PLANET_MAX_INFLUENCE (a broken
  // intermediate value counts as the base influence).
  float CalcInfluence();
  // This planet's share of the influence on its tile, and the strongest
  // rival there.
  float GetInfluenceRatio();
  LONG GetStrongestRivalAt();
  // Ships the planet's orbit can hold for its owner (1 without improvements
  // that raise it).
  LONG GetLogisticLimit();

  // ---- Surface questions (0 without a surface)
  LONG GetSurfaceQueueLength();
  LONG GetSurfaceTileCount();
  // Completed improvements, indestructible ones included; 0 without a
  // colony or surface.
  LONG CountImprovements();
  // Recounts and stores the tiles of lock level 0 that are empty or under
  // construction.
  LONG CountUsableTiles();
  // Tiles of lock level 0 without an improvement.
  LONG CountFreeTiles();
  // The best tile holding an agent against an improvement property; for
  // "None", the first tile with an agent and an improvement.
  PlanetTile FindAgentHeldTile(const char* property);
  void ExpelAgentAt(const PlanetTile& tile);

  // ---- Agents and warnings
  void SetDefectionWarned(bool warned) { m_lDefectionWarned = warned ? 1 : 0; }
  // Agents of a player slot on the planet; 0 (ignored) outside 0..35.
  LONG GetAgentsOf(LONG slot) const;
  void SetAgentsOf(LONG slot, LONG count);
  bool HasAgents() const { return m_lAgentCount > 0; }
  // The agents of every empire placed on the planet's tiles.
  LONG GetAgentCount() const { return m_lAgentCount; }
  void AddAgent() { ++m_lAgentCount; }
  // The new count; never below 0.
  LONG RemoveAgent();
  // Refuses agents while the colony keeps counter-espionage.
  bool RefusesAgents() const { return m_lCounterEspionage != 0; }

  // Moves the local player's reveal circle to the planet's tile, or only
  // refreshes; -1 (nothing done) without an owner.
  LONG UpdateSensorReveal(bool refreshOnly);
  // Where a finished ship leaves to when nothing gives it a direction: the
  // direction the player chose on the map (0 to 8, 8 the planet's own
  // tile), the first direction of the table until then.
  LONG GetDefaultLaunchDirection() const { return m_lLaunchDirection; }
  // Values outside 0..8 are refused (false, nothing changed).
  bool SetLaunchDirection(LONG direction);

  // ---- The surface's lifecycle
  // Makes and generates the surface once (12 x 6, parameter 32) under the
  // planet's lock; callers racing here generate it once.
  void CreateSurface();
  // The background surface thread's work: makes and generates the surface
  // into a slot of its own without changing the game (the planet keeps no
  // surface and its counts stay). CreateSurface takes it instead of making
  // one when the planet still reads as it did (class, habitability, terrain
  // files, bonus counts, seed); otherwise it is dropped and the surface made
  // afresh. So the game plays the same however far the thread got, and a
  // save never holds what it prepared.
  void PrepareSurface();
  // PrepareSurface in two steps, for the thread: the inputs are taken under
  // the game-state lock (false when the planet has or is getting its
  // surface), the generation runs after it is let go. A true
  // TakeSurfaceInputs must be followed by PrepareSurfaceFrom: a first use in
  // between waits for it (up to a second).
  struct SurfaceAhead {
    DWORD seed = 0;
    SurfaceGenerationInputs inputs;
  };
  bool TakeSurfaceInputs(SurfaceAhead& ahead);
  // The same inputs for a preparation that waits behind others: nothing is
  // marked, so a first use meanwhile makes the surface itself instead of
  // waiting. StartPreparingSurface marks it when its turn comes (false, and
  // no PrepareSurfaceFrom may follow, when the planet has its surface, made
  // or prepared, or another thread prepares it); a planet changed meanwhile
  // drops what is prepared on first use, as always.
  bool PeekSurfaceInputs(SurfaceAhead& ahead);
  bool StartPreparingSurface();
  bool IsSurfaceBeingPrepared() const { return m_bPreparing.load(std::memory_order_acquire); }
  // giveUp, when given, is asked during the generation; once it says yes
  // (and no first use waits for this surface) the generation stops early and
  // nothing is kept. False when nothing was kept (given up, or the planet
  // got its surface meanwhile).
  bool PrepareSurfaceFrom(const SurfaceAhead& ahead, const std::atomic<bool>* giveUp = nullptr);
  bool HasPreparedSurface() const { return GetPreparedSurfaceObject() != nullptr; }
  // First uses since the run began, of every planet: surfaces generated
  // then, and prepared surfaces taken (what the thread saved the game).
  static LONG GetSurfacesGeneratedOnFirstUse();
  static LONG GetPreparedSurfacesTaken();
  // How long a first use waits for a preparation under way before it makes
  // the surface itself (a second). A test whose preparation starts late on
  // purpose lengthens it, so that a busy machine cannot change its outcome.
  static void SetPreparedWaitLimitForTests(std::chrono::milliseconds limit);
  // The prepared surface, null when none (no reference added).
  CPlanetSurface* GetPreparedSurfaceObject() const;
  // Hands the planet a surface made elsewhere, in place of its own; the
  // planet takes a reference and counts it as generated.
  void AttachSurface(CPlanetSurface* surface);
  bool IsSurfaceGenerated() const;
  // Clears the surface and lets it go (without the lock while the planet
  // is being destroyed).
  void DestroySurface();
  // The surface object, null when none (no reference added).
  CPlanetSurface* GetSurfaceObject() const { return m_pSurface; }

  // Holds the planet's surface lock while code outside the planet reads or
  // changes the surface of a planet it does not own (the AI's spy steps and
  // colony projects, on the worker), so the planet screen and the
  // background surface thread never see a half-made change:
  //   classPlanet::SurfaceAccess access(*planet);
  //   if (IPlanetSurface* surface = access.Get()) ...
  // Lock order: the game-state lock first, then this one; never wait for
  // the game-state lock while holding it. The lock is re-entrant, so the
  // planet's own surface calls inside the scope are fine. Keep the scope to
  // the one planet's surface work: the surface thread waits on it.
  class SurfaceAccess {
   public:
    // Makes and generates the surface on first use, as GetSurface does.
    explicit SurfaceAccess(classPlanet& planet);
    SurfaceAccess(const SurfaceAccess&) = delete;
    SurfaceAccess& operator=(const SurfaceAccess&) = delete;
    // Null when the planet has no surface, or when the calling thread was
    // asked to stop while it waited (then the lock is not held).
    IPlanetSurface* Get() const { return m_surface; }

   private:
    plat::ScopedLock m_lock;
    IPlanetSurface* m_surface = nullptr;
  };

  // ---- The record (planet_save.cpp)
  // Not const: a planet on the map that never made its surface makes one
  // (ungenerated) to save its seed.
  DWORD Save(MemBuffer* buffer);
  // 0 on success; 1 (logged) when the record is cut short or a part of it
  // does not fit.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // ---- Orbit, defence and changes of owner (planet_orbit.cpp)
  // Puts a ship into orbit: into the given slot 0..9 when it is empty
  // (loading and building; nothing else happens), else into the first
  // empty slot with the ship entering orbit. False when refused (no slot:
  // the ship's orders are cleared; or the ship already orbits a planet).
  bool AddOrbitingShip(classStarShip* ship, LONG slot);
  // Takes a ship out of orbit toward direction (DIRECTION_NONE: the orbit
  // parameter). A ship in refit stays and hands its passengers to the
  // colony; a ship that finds no way out stays in its slot. Then the
  // colony's waiting ship docks and the defence is recomputed.
  bool RemoveOrbitingShip(classStarShip* ship, LONG direction = DIRECTION_NONE);
  void ClearOrbitSlot(LONG slot);
  LONG CountFreeOrbitSlots() const;
  // Tile distance (largest axis) from the planet's tile to the tile.
  LONG DistanceToTile(LONG column, LONG row) const { return TileDistanceTo(column, row, TILE_METRIC_MAX); }
  bool AreOrbitSlotsFull() const;
  // The first ship in slot order with hit points above 0.
  classStarShip* FindOrbitingShip() const;
  // The summed combat values of the ships with hit points above 0 (stored);
  // a ship below 0 leaves its slot, one at exactly 0 stays uncounted.
  DWORD CalcOrbitalDefense();
  // The same over the live ships on guard orders (AI order 4 or 11),
  // stored apart.
  DWORD CalcGuardDefense();
  // The defended flag with an orbital defence or a live ship in orbit.
  bool IsDefended() const;
  // Recomputes the defence and the defended flag and shows the change.
  void UpdateDefended();
  // Who defends the planet against an attack: nobody, the strongest ship
  // (a logistic limit below 2, or a strongest ship whose logistics cost
  // alone exceeds the limit), else the strongest and every further ship
  // the limit still holds, as one combined temporary ship (temporary; the
  // result owns it) or as the planet's guard fleet "Fleet<n>" off the map.
  OrbitalDefender GetOrbitalDefender(bool temporary);
  // Destroys the guard fleet, if any, and forgets it.
  void ReleaseOrbitalFleet();
  // A Ruin Star of the attacker strips the planet: no owner, no colony,
  // class 1, off the sector mapper, and the two empires at war.
  void DestroyByRuinStar(LONG attacker);
  // An invasion (or spores) gives the planet to slot, with the orbiting
  // ships, the conquest popups and screens.
  void Conquer(LONG slot, bool bySpores);
  // Any other change of owner (an OwnerChangeReason, -1 records none).
  // Without keepOrbitingShips the old owner's ships leave orbit; with
  // recount both empires count their colonies again.
  void ChangeOwner(LONG slot, bool keepOrbitingShips, bool recount, LONG reason);
  // Class 0 makes the planet uninhabitable (kind 0); another class turns
  // kind 0 into 1. A generated surface gains or loses as many usable tiles
  // as the class changes; tiles that cannot go raise the class to their
  // number.
  void SetPlanetClass(LONG planetClass);
  // Adds (change > 0) or removes usable tiles; never removes a
  // "BasicStarport" or an indestructible improvement. The tiles that could
  // not be removed.
  LONG AdjustUsableTiles(LONG change);
  // Destroys percent (at most 100) of the completed destructible
  // improvements, drawn at random (one when that rounds to 0 above 50
  // percent); their tiles are appended to tiles when given. The number
  // destroyed.
  LONG DestroyImprovements(LONG percent, std::vector<PlanetTile>* tiles);
  // Takes people from the colony: at most what it has and, unless cap is -1,
  // at most cap. The number taken.
  LONG SubtractPopulation(LONG amount, LONG cap = -1);
  // People going aboard a ship in orbit (the troop loading window): the
  // rule of SubtractPopulation, the planet windows refreshed and the map
  // told (1048). The number taken.
  LONG RemovePopulation(LONG amount, LONG cap = -1);
  // Takes a share (0..1) of the colony's people, at most cap unless -1. The
  // number taken.
  LONG SubtractPopulationShare(float fraction, LONG cap);
  // The colony's population becomes amount (replace) or grows by it; the
  // new population.
  LONG AddPopulation(LONG amount, bool replace = false);
  // percent of the people that disapprove: percent x ((100 - morale) x
  // population / 100) / 100 in whole numbers. The morale is held to 0..100
  // first (a loaded colony may carry any figure; above 100 the share would
  // turn negative), and the products are taken in 64 bits.
  LONG GetUnhappyPopulation(LONG percent) const;

  // ---- The record's fields (public to the rules, as the design has it)
  std::string m_InitialName;
  LONG m_lStarIndex = -1;
  LONG m_lDefended = 0;
  LONG m_lPlanetClass = 0;    // 0 uninhabitable; unsigned in comparisons
  LONG m_lBaseInfluence = 0;  // read as unsigned
  // 0 none, 1 habitable by all, 2 heavy gravity, 3 aquatic, 4 toxic,
  // 5 barren, 6 radioactive.
  LONG m_lHabitability = 0;
  LONG m_lGraphicVariant = 0;    // the planet type's look
  float m_fSize = 0.0f;          // relative to the star
  float m_RingGeometry[3] = {};  // inner radius, outer radius, orbit distance
  LONG m_lMoon = 0;
  LONG m_lRings = 0;
  LONG m_lMoonVariant = 0;
  LONG m_lRingsVariant = 0;
  std::string m_HeightMap;  // terrain height file, "" for none
  std::string m_TerrainPalette;
  std::string m_MoonLook;
  std::string m_RingLook;
  std::string m_Texture;
  std::string m_MoonTexture;
  std::string m_RingTexture;
  // Percentage bonuses 1..10 (index 0 is bonus 1): ground defence, economy,
  // planet quality, growth, production, influence, (events only), morale,
  // research, starship production.
  LONG m_PlanetBonuses[NUM_PLANET_BONUSES] = {};
  LONG m_lColonizationEvent = 0;
  LONG m_lCapital = 0;
  LONG m_lCapitalOwner = -1;
  LONG m_lCustom = 0;
  LONG m_lUsableTiles = 0;
  LONG m_lDefectionWarned = 0;
  LONG m_AgentsPerEmpire[NUM_CIV_SLOTS] = {};
  LONG m_lAgentCount = 0;
  // Per slot: 1 once a ship of that empire took the planet as the target of
  // its automatic mode.
  LONG m_ColonizeGoal[NUM_CIV_SLOTS] = {};
  // Per slot: the AI's count of ships sent to the planet this turn.
  LONG m_AttackCount[NUM_CIV_SLOTS] = {};
  // Per slot: 1 once a scout of that empire's AI chose the planet; no other
  // scout of the empire picks it again (working state, kept in the saved
  // game's working-state section).
  LONG m_ExploreTargeted[NUM_CIV_SLOTS] = {};
  // Per slot: that empire's colony ships heading for the planet, counted
  // by its AI's colonisation census (working state, not saved).
  LONG m_AIColonyShipsHeading[NUM_CIV_SLOTS] = {};
  // Tiles of each bonus kind 0..10 that surface generation deals.
  LONG m_BonusCounters[NUM_TILE_BONUS_COUNTS] = {};
  LONG m_lOrbitParameter = 0;
  // The player's launch direction (saved after the orbit parameter).
  LONG m_lLaunchDirection = 0;

  // ---- Not saved here: orbit, and the values the colony rules keep.
  classStarShip* m_OrbitSlots[MAX_ORBIT_SLOTS] = {};  // borrowed
  DWORD m_ulOrbitalDefense = 0;
  DWORD m_ulGuardDefense = 0;
  CFleet* m_pOrbitalFleet = nullptr;  // borrowed
  LONG m_CapitalFlags[4] = {};        // economic, manufacturing, technology, political
  // Set while the colony keeps counter-espionage: the planet takes no agents.
  LONG m_lCounterEspionage = 0;
  LONG m_lPendingChange = 0;
  LONG m_lUnrest[2] = {};
  LONG m_lChanged = 0;
  LONG m_lOccupied = 0;
  LONG m_lDefected = 0;

  // ---- The galaxy view's display state (not saved, not hashed)
  // The names of the planet's moon and ring nodes on the map (at most 100
  // characters are kept; null clears).
  void SetMoonNodeName(const char* name);
  void SetRingNodeName(const char* name);
  const std::string& GetMoonNodeName() const { return m_MoonNodeName; }
  const std::string& GetRingNodeName() const { return m_RingNodeName; }
  // The ship in orbit slot 0..9; null for an empty slot or a slot beyond.
  classStarShip* GetOrbitingShip(LONG slot) const;
  std::string m_MoonNodeName;
  std::string m_RingNodeName;
  // The name of the planet's picture in the named-texture cache.
  std::string m_ThumbnailName;

 private:
  // The owner's empire, null without one.
  classCivilization* OwnerEmpire() const;
  // The one call that makes the surface; the caller holds the lock.
  void MakeSurfaceLocked();
  // A new, not yet generated surface with the game's seed for this planet;
  // the caller holds the lock.
  void NewSurfaceLocked();
  // Reads the surface part of a record (planet_save.cpp).
  bool LoadSurfacePart(MemBuffer& in, DWORD version);
  // What a change of owner does beyond the owner itself.
  struct OwnerChange {
    LONG reason = OWNER_CHANGE_NONE;
    bool conquest = false;
    bool bySpores = false;
    bool keepOrbitingShips = false;
    bool recount = false;
  };
  // Conquer and ChangeOwner: one sequence with their differences.
  void TransferTo(LONG slot, const OwnerChange& change);

  CPlanetSurface* m_pSurface = nullptr;  // one reference held
  // The seed first use would generate the surface with; false when it is
  // drawn only then (a planet outside a galaxy).
  bool FirstUseSurfaceSeedLocked(DWORD& seed) const;
  // Under m_SurfaceLock: the prepared surface becomes the planet's when its
  // inputs still hold, else it goes.
  void TakePreparedSurfaceLocked();
  // Neither made nor prepared, and no preparation under way.
  bool MayPrepareSurfaceLocked() const;
  void DropPreparedSurfaceLocked();
  CPlanetSurface* m_pPreparedSurface = nullptr;  // one reference held; under m_SurfaceLock
  SurfaceAhead m_PreparedFrom;
  LONG m_lPreparedUsableTiles = 0;
  // Set once the surface is generated; read without the lock.
  std::atomic<bool> m_bSurfaceReady{false};
  // Set from TakeSurfaceInputs to the end of PrepareSurfaceFrom: first use
  // waits for that surface rather than making its own.
  std::atomic<bool> m_bPreparing{false};
  // Set by a first use that waits for the surface being prepared: that
  // preparation is no longer given up.
  std::atomic<bool> m_bPreparedAwaited{false};
  // The give-up flag of the preparation under way; only its thread reads it.
  const std::atomic<bool>* m_pGiveUp = nullptr;
  std::atomic<LONG> m_lSurfaceUsers{0};
  mutable plat::CriticalSection m_SurfaceLock;
};

// The largest surface record a planet has saved, for the save buffer's size.
extern std::atomic<DWORD> g_ulLargestSurfaceRecord;
