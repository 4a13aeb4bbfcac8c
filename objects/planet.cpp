// The planet: its values and names, the colony questions it forwards,
// influence and logistics, its agents, and the lifecycle of its surface.
#include "objects/planet.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

#include "core/debug_log.h"
#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "galaxy/ai_worker.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/height_field.h"
#include "objects/planet_surface.h"
#include "objects/star.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Race abilities the planet reads.
constexpr int kAbilityInfluence = 9;
constexpr int kAbilityPlanetQuality = 18;
constexpr int kAbilityLogistics = 28;
// Event-state entries that scale influence.
constexpr LONG kEventInfluenceHalved = 2;
constexpr LONG kEventInfluenceDoubled = 3;
constexpr LONG kEventFavouredEmpire = 11;
constexpr LONG kMaxHabitability = 6;

// Keeps at most width - 1 characters, as the record's fixed fields do.
void CopyCapped(std::string& field, const char* text, size_t width) {
  field = text != nullptr ? text : "";
  if (field.size() >= width) field.resize(width - 1);
}

}  // namespace

std::atomic<DWORD> g_ulLargestSurfaceRecord{0};

classPlanet::classPlanet() { m_lKind = OBJECT_KIND_PLANET; }

classPlanet::~classPlanet() {
  // Removed first: the surface then goes without the lock, as nothing else
  // can reach a planet being destroyed.
  m_lRemoved = 1;
  DestroySurface();
}

// ---- IPlanet

const char* classPlanet::GetName() { return m_Name.c_str(); }
LONG classPlanet::GetHabitabilityType() { return m_lHabitability; }

LONG classPlanet::GetEffectivePlanetClass() {
  long long bonus = 0;
  long long percent = 0;
  if (classColony* colony = GetColony()) {
    bonus = colony->GetBonus(COLONY_BONUS_ENHANCE_COUNT);
    classCivilization* civ = OwnerEmpire();
    percent = static_cast<long long>(GetPlanetBonus(PLANET_BONUS_QUALITY)) +
              (civ != nullptr ? civ->Abilities().GetAbility(kAbilityPlanetQuality) : 0);
    if (percent < -99) percent = -99;
  }
  const long long result = bonus + static_cast<long long>(m_lPlanetClass) * (percent + 100) / 100;
  return result < 0 ? 0 : ClampToLong(result);
}

IPlanetSurface* classPlanet::GetSurface() {
  if (IsActive()) {
    if (!m_bSurfaceReady.load(std::memory_order_acquire)) CreateSurface();
    // Once ready, the surface stays until the planet's owner destroys it.
    if (m_bSurfaceReady.load(std::memory_order_acquire)) return m_pSurface;
  }
  plat::ScopedLock lock(m_SurfaceLock);
  return m_pSurface;
}

// ---- Colony questions

classColony* classPlanet::GetColony() const {
  return g_pGalaxy ? g_pGalaxy->Objects().GetColony(m_lIndex) : nullptr;
}

classCivilization* classPlanet::OwnerEmpire() const {
  if (g_pGalaxy == nullptr || m_lOwner < 0 || m_lOwner >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(m_lOwner));
}

LONG classPlanet::GetPopulation() const {
  const classColony* colony = GetColony();
  return colony ? colony->GetPopulation() : 0;
}

LONG classPlanet::GetMorale() const {
  const classColony* colony = GetColony();
  return colony ? colony->m_lMorale : 0;
}

LONG classPlanet::GetApproval() const {
  classColony* colony = GetColony();
  return colony ? colony->CalcApproval() : 0;
}

LONG classPlanet::GetIncome() const {
  const classColony* colony = GetColony();
  return colony ? colony->m_lIncome : 0;
}

LONG classPlanet::GetExpenses() const {
  const classColony* colony = GetColony();
  return colony ? colony->m_lExpenses : 0;
}

bool classPlanet::HasStarport() const {
  const classColony* colony = GetColony();
  return colony != nullptr && colony->m_lStarport != 0;
}

LONG classPlanet::GetColonyBonus(LONG category) const {
  const classColony* colony = GetColony();
  return colony ? colony->GetBonus(category) : 0;
}

LONG classPlanet::GetColonyRankValue() const {
  const classColony* colony = GetColony();
  return colony ? colony->m_lRankValue : 0;
}

LONG classPlanet::GetMaxPopulation() const {
  classColony* colony = GetColony();
  return colony ? colony->CalcMaxPopulation() : 0;
}

void classPlanet::DockColonyShip() {
  if (classColony* colony = GetColony()) colony->DockAttachedShip();
}

LONG classPlanet::SetupInitialColony(bool skip) {
  classColony* colony = GetColony();
  if (colony == nullptr) return 0;
  if (!skip) colony->SetupInitialColony();
  return 1;
}

// ---- Identity and looks

classStar* classPlanet::GetStar() const {
  return g_pGalaxy ? g_pGalaxy->Objects().GetStar(m_lStarIndex) : nullptr;
}

void classPlanet::SetNames(const char* name) {
  m_InitialName = name != nullptr ? name : "";
  QVObject::SetName(name);
}

void classPlanet::SetName(const char* name) {
  if (m_InitialName.empty() && name != nullptr) m_InitialName = name;
  QVObject::SetName(name);
}

void classPlanet::SetTerrainFile(const char* file) { CopyCapped(m_HeightMap, file, PATH_TEXT_SIZE); }

void classPlanet::SetTerrainPalette(const char* palette) {
  CopyCapped(m_TerrainPalette, palette, PATH_TEXT_SIZE);
}

void classPlanet::SetTexture(const char* texture) { CopyCapped(m_Texture, texture, LOOK_TEXT_SIZE); }

void classPlanet::SetMoonTexture(const char* texture) { CopyCapped(m_MoonTexture, texture, PATH_TEXT_SIZE); }

void classPlanet::SetRingTexture(const char* texture) { CopyCapped(m_RingTexture, texture, PATH_TEXT_SIZE); }

bool classPlanet::SetMoon(bool on, LONG variant) {
  if (on && m_lRings != 0) return false;
  m_lMoon = on ? 1 : 0;
  if (variant >= 0) m_lMoonVariant = variant;
  if (!on) m_MoonLook.clear();
  return true;
}

bool classPlanet::SetRings(bool on, LONG variant) {
  if (on && m_lMoon != 0) return false;
  m_lRings = on ? 1 : 0;
  if (variant >= 0) m_lRingsVariant = variant;
  if (!on) m_RingLook.clear();
  return true;
}

void classPlanet::SetHabitabilityType(LONG kind) {
  if (kind < 0 || kind > kMaxHabitability) kind = 1;
  if (m_lPlanetClass == 0)
    kind = 0;
  else if (kind == 0)
    kind = 1;
  m_lHabitability = kind;
}

LONG classPlanet::GetPlanetBonus(LONG number) const {
  return number >= 1 && number <= NUM_PLANET_BONUSES ? m_PlanetBonuses[number - 1] : 0;
}

void classPlanet::SetPlanetBonus(LONG number, LONG value) {
  if (number >= 1 && number <= NUM_PLANET_BONUSES) m_PlanetBonuses[number - 1] = value;
}

// ---- Capital

void classPlanet::SetCapital(bool capital, bool updateSurface) {
  const bool changed = (m_lCapital != 0) != capital;
  m_lCapital = capital ? 1 : 0;
  m_lCapitalOwner = capital ? m_lOwner : -1;
  if (updateSurface && changed) {
    if (IPlanetSurface* surface = GetSurface()) surface->UpdateCapitalImprovement(capital);
  }
  NotifyChanged();
}

bool classPlanet::HasCapitalCity() {
  IPlanetSurface* surface = GetSurface();
  if (surface == nullptr) return false;
  std::vector<IPlanetImprovement*> completed;
  surface->CollectCompletedImprovements(completed, true);
  std::string name;
  for (IPlanetImprovement* improvement : completed)
    if (improvement->GetInternalName(name) && name == "CapitalCity") return true;
  return false;
}

// ---- Influence and logistics

float classPlanet::CalcInfluence() {
  // The base is read as unsigned, as the saved value always was.
  const float base = static_cast<float>(static_cast<DWORD>(m_lBaseInfluence));
  if (m_lOwner < 0) return base;
  float value = base;
  if (classCivilization* civ = OwnerEmpire()) {
    const LONG ability = civ->Abilities().GetAbility(kAbilityInfluence);
    const float a = static_cast<float>(ability < 0 ? 0 : ability);
    float b = 0.0f;
    bool boost = false;
    if (classColony* colony = GetColony()) {
      const LONG people = colony->GetPopulation() / 1000 + 1;
      value += std::pow(static_cast<float>(people), 0.7f);
      b = static_cast<float>(colony->GetBonus(COLONY_BONUS_PRESTIGE)) +
          static_cast<float>(GetPlanetBonus(PLANET_BONUS_INFLUENCE));
      boost = colony->HasInfluenceBoost();
    }
    value = (a + b + 100.0f) * 0.01f * value;
    if (boost) value *= 1.5f;
    if (g_pGalaxy != nullptr) {
      const LONG* events = g_pGalaxy->Events().m_EventState;
      if (events[kEventInfluenceDoubled] == 1) value *= 2.0f;
      if (events[kEventInfluenceHalved] == 1) value *= 0.5f;
      if (events[kEventFavouredEmpire] != -1 && events[kEventFavouredEmpire] != m_lOwner) value *= 2.0f;
    }
    value += std::pow(static_cast<float>(static_cast<DWORD>(civ->Influence().m_InfluenceTotal)), 0.3f);
  }
  // A broken intermediate (a root of a negative population, a corrupt
  // bonus) counts as the base, so the range below always holds.
  if (!std::isfinite(value)) value = base;
  if (value <= 0.0f) return PLANET_MIN_INFLUENCE;
  if (value > PLANET_MAX_INFLUENCE) {
    DebugMessage("Warning: Excessive Influence on planet.");
    return PLANET_MAX_INFLUENCE;
  }
  return value;
}

float TileInfluenceRatio(LONG col, LONG row, LONG owner, float ownBonus) {
  if (g_pSectorMapper == nullptr || owner < 0 || g_pGalaxy == nullptr ||
      g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)) == nullptr)
    return 0.0f;
  const CZOCMap& zones = g_pSectorMapper->GetZOCMap();
  float own = zones.GetInfluence(col, row, owner);
  const LONG holder = zones.GetOwner(col, row);
  if (holder == owner) {
    float rival = 0.0f;
    for (LONG channel = 0; channel < CZOCMap::NUM_CHANNELS; ++channel)
      if (channel != owner) rival = std::max(rival, zones.GetInfluence(col, row, channel));
    return own <= 0.0f ? 0.000001f : rival / own;
  }
  own += ownBonus;
  const float held = zones.GetInfluence(col, row, holder);
  if (held < own) own = held;
  return own <= 0.0f ? 99999.9f : held / own;
}

float classPlanet::GetInfluenceRatio() {
  classCivilization* civ = OwnerEmpire();
  if (civ == nullptr) return 0.0f;
  // Away from its owner's zone a planet holds on by its defection
  // resistance and its empire's loyalty.
  const classColony* colony = GetColony();
  const float resist =
      colony != nullptr ? static_cast<float>(colony->GetBonus(COLONY_BONUS_RESIST) / 100) : 0.0f;
  const float bonus =
      (resist + static_cast<float>(civ->Abilities().GetAbility(ABILITY_LOYALTY)) * 0.01f) * 4.0f;
  return TileInfluenceRatio(GetTileX(), GetTileY(), m_lOwner, bonus);
}

LONG classPlanet::GetStrongestRivalAt() {
  if (g_pSectorMapper == nullptr) return -1;
  const CZOCMap& zones = g_pSectorMapper->GetZOCMap();
  LONG rival = -1;
  float strongest = 0.0f;
  for (LONG channel = 0; channel < CZOCMap::NUM_CHANNELS; ++channel) {
    if (channel == m_lOwner) continue;
    const float influence = zones.GetInfluence(GetTileX(), GetTileY(), channel);
    if (influence > strongest) {
      strongest = influence;
      rival = channel;
    }
  }
  return rival;
}

LONG classPlanet::GetLogisticLimit() {
  classCivilization* civ = OwnerEmpire();
  if (civ == nullptr) return 1;
  const float m = static_cast<float>(civ->Abilities().GetAbility(kAbilityLogistics));
  if (IPlanetImprovement* manager = civ->Improvements().GetOwnedWonder("HyperionFleetManager"))
    return TruncToLong(manager->GetFloat("F_LogisticLimit") * m + 1.0f);
  IPlanetSurface* surface = GetSurface();
  if (surface == nullptr) return 1;
  for (const char* name : {"OrbitalFleetCommandCenter", "OrbitalFleetManager"}) {
    if (IPlanetImprovement* center = surface->FindImprovementByName(name, true))
      return TruncToLong(center->GetFloat("F_LogisticLimit") * m);
  }
  return 1;
}

// ---- Surface questions

LONG classPlanet::GetSurfaceQueueLength() {
  IPlanetSurface* surface = GetSurface();
  return surface ? surface->GetQueueSize() : 0;
}

LONG classPlanet::GetSurfaceTileCount() {
  IPlanetSurface* surface = GetSurface();
  return surface ? surface->CountPrairieTiles() : 0;
}

LONG classPlanet::CountImprovements() {
  IPlanetSurface* surface = GetColony() ? GetSurface() : nullptr;
  if (surface == nullptr) return 0;
  std::vector<IPlanetImprovement*> completed;
  surface->CollectCompletedImprovements(completed, true);
  return static_cast<LONG>(completed.size());
}

LONG classPlanet::CountUsableTiles() {
  IPlanetSurface* surface = GetSurface();
  LONG count = 0;
  const SurfaceSize size = surface ? surface->GetSize() : SurfaceSize{};
  for (LONG row = 0; row < size.rows; ++row) {
    for (LONG column = 0; column < size.columns; ++column) {
      if (surface->GetTileLock(row, column) != 0) continue;
      IPlanetImprovement* improvement = surface->GetImprovement(row, column);
      count += improvement == nullptr || !improvement->IsCompleted() ? 1 : 0;
    }
  }
  m_lUsableTiles = count;
  return count;
}

LONG classPlanet::CountFreeTiles() {
  IPlanetSurface* surface = GetSurface();
  return surface ? surface->CountFreeUsableTiles() : 0;
}

PlanetTile classPlanet::FindAgentHeldTile(const char* property) {
  IPlanetSurface* surface = GetSurface();
  if (surface == nullptr) return PlanetTile{-1, -1};
  if (property != nullptr && std::string(property) == "None") return m_pSurface->FindAgentImprovementTile();
  return surface->FindAgentHeldTile(property, 0);
}

void classPlanet::ExpelAgentAt(const PlanetTile& tile) {
  if (IPlanetSurface* surface = GetSurface()) surface->ExpelAgent(tile.row, tile.column);
}

// ---- Agents

LONG classPlanet::GetAgentsOf(LONG slot) const {
  return slot >= 0 && slot < NUM_CIV_SLOTS ? m_AgentsPerEmpire[slot] : 0;
}

void classPlanet::SetAgentsOf(LONG slot, LONG count) {
  if (slot >= 0 && slot < NUM_CIV_SLOTS) m_AgentsPerEmpire[slot] = count;
}

LONG classPlanet::RemoveAgent() {
  if (m_lAgentCount > 0) --m_lAgentCount;
  return m_lAgentCount;
}

bool classPlanet::SetLaunchDirection(LONG direction) {
  if (direction < 0 || direction > DIRECTION_NONE) return false;
  m_lLaunchDirection = direction;
  return true;
}

LONG classPlanet::UpdateSensorReveal(bool refreshOnly) {
  if (m_lOwner < 0) return -1;
  if (static_cast<ULONG>(m_lOwner) != g_ulLocalPlayerID) {
    if (refreshOnly) UIUpdatePlanetInList(this, 0);
    return 0;
  }
  if (refreshOnly) {
    if (m_pSectorMapper != nullptr) m_pSectorMapper->QueueTileRefresh(GetTileX(), GetTileY());
  } else {
    UIUpdateSensorReveal(m_lOwner, GetSensorRange(), GetTileX(), GetTileY(), m_lRevealTileX, m_lRevealTileY);
    SetRevealTile(GetTileX(), GetTileY());
    NotifyChanged();
    PostMapMessage(UpdateHidden(m_lOwner) ? MAP_MSG_HIDE : MAP_MSG_SHOW);
  }
  UIUpdatePlanetInList(this, 0);
  return 0;
}

// ---- The surface's lifecycle

// The surface seeds' stream role, apart from the turn streams' roles.
constexpr DWORD kSurfaceSeedRole = 0x5355;

namespace {
std::atomic<LONG> s_SurfacesGeneratedOnFirstUse{0};
std::atomic<LONG> s_PreparedSurfacesTaken{0};
// The end of a preparation, for a first use waiting for it: one for every
// planet, as one thread prepares at a time.
std::mutex s_PreparedLock;
std::condition_variable s_Prepared;
// A first use waits at most this long for a preparation under way, then
// makes the surface itself (a surface takes milliseconds).
std::atomic<std::chrono::milliseconds::rep> s_PreparedWaitLimitMs{1000};
}  // namespace

LONG classPlanet::GetSurfacesGeneratedOnFirstUse() {
  return s_SurfacesGeneratedOnFirstUse.load(std::memory_order_relaxed);
}

void classPlanet::SetPreparedWaitLimitForTests(std::chrono::milliseconds limit) {
  s_PreparedWaitLimitMs.store(limit.count(), std::memory_order_relaxed);
}

LONG classPlanet::GetPreparedSurfacesTaken() {
  return s_PreparedSurfacesTaken.load(std::memory_order_relaxed);
}

void classPlanet::CreateSurface() {
  if (m_bSurfaceReady.load(std::memory_order_acquire)) return;
  ++m_lSurfaceUsers;
  // A surface being prepared from the planet as it reads is the one this
  // use would make: waiting for the rest of that generation beats making it
  // again from the start (a colony founded on the very planet the thread
  // took up when the colony ship chose it).
  if (m_bPreparing.load(std::memory_order_acquire)) {
    m_bPreparedAwaited.store(true, std::memory_order_release);
    std::unique_lock<std::mutex> wait(s_PreparedLock);
    s_Prepared.wait_for(wait, std::chrono::milliseconds(s_PreparedWaitLimitMs.load(std::memory_order_relaxed)),
                        [this] { return !m_bPreparing.load(std::memory_order_acquire); });
  }
  plat::ScopedLock lock(m_SurfaceLock);
  if (lock.Locked()) MakeSurfaceLocked();
}

void classPlanet::NewSurfaceLocked() {
  m_pSurface = new CPlanetSurface();
  m_pSurface->AddRef();
  // The surface's tiles and bonuses are game state: in a galaxy its seed
  // follows the game's seed and the planet, not the clock the surface drew
  // it from, so one game seed gives one game.
  if (g_pGalaxy != nullptr)
    m_pSurface->SetSeed(TurnStreamSeed(g_pGalaxy->Settings().m_lGameSeed, GetIndex(), kSurfaceSeedRole));
}

bool classPlanet::FirstUseSurfaceSeedLocked(DWORD& seed) const {
  // An empty surface (a save or a load gives one its seed) is generated
  // with its own seed; a new one follows the game's seed in a galaxy and
  // draws its seed when made elsewhere, so none can be made ahead there.
  if (m_pSurface != nullptr) {
    seed = m_pSurface->GetSeed();
    return true;
  }
  if (g_pGalaxy == nullptr) return false;
  seed = TurnStreamSeed(g_pGalaxy->Settings().m_lGameSeed, GetIndex(), kSurfaceSeedRole);
  return true;
}

void classPlanet::PrepareSurface() {
  SurfaceAhead ahead;
  if (TakeSurfaceInputs(ahead)) PrepareSurfaceFrom(ahead);
}

bool classPlanet::TakeSurfaceInputs(SurfaceAhead& ahead) {
  if (m_bSurfaceReady.load(std::memory_order_acquire)) return false;
  plat::ScopedLock lock(m_SurfaceLock);
  if (!lock.Locked() || !MayPrepareSurfaceLocked() || !FirstUseSurfaceSeedLocked(ahead.seed)) return false;
  ahead.inputs = SurfaceGenerationInputs::Of(this);
  m_bPreparing.store(true, std::memory_order_release);
  return true;
}

bool classPlanet::PeekSurfaceInputs(SurfaceAhead& ahead) {
  if (m_bSurfaceReady.load(std::memory_order_acquire)) return false;
  plat::ScopedLock lock(m_SurfaceLock);
  if (!lock.Locked() || !MayPrepareSurfaceLocked() || !FirstUseSurfaceSeedLocked(ahead.seed)) return false;
  ahead.inputs = SurfaceGenerationInputs::Of(this);
  return true;
}

bool classPlanet::StartPreparingSurface() {
  if (m_bSurfaceReady.load(std::memory_order_acquire)) return false;
  plat::ScopedLock lock(m_SurfaceLock);
  if (!lock.Locked() || !MayPrepareSurfaceLocked()) return false;
  m_bPreparing.store(true, std::memory_order_release);
  return true;
}

bool classPlanet::MayPrepareSurfaceLocked() const {
  return m_pPreparedSurface == nullptr && (m_pSurface == nullptr || !m_pSurface->IsGenerated()) &&
         !m_bPreparing.load(std::memory_order_acquire);
}

bool classPlanet::PrepareSurfaceFrom(const SurfaceAhead& ahead, const std::atomic<bool>* giveUp) {
  // However it ends, a first use waiting for it goes on.
  struct Done {
    classPlanet& planet;
    ~Done() {
      {
        std::lock_guard<std::mutex> guard(s_PreparedLock);
        planet.m_bPreparing.store(false, std::memory_order_release);
        planet.m_bPreparedAwaited.store(false, std::memory_order_release);
      }
      s_Prepared.notify_all();
    }
  } done{*this};
  m_pGiveUp = giveUp;
  // Asked between two columns of the height field, the bulk of the work: a
  // surface a first use already waits for is finished whatever happens, as
  // giving it up would make that use start again from nothing.
  const CHeightFieldGiveUpScope scope(
      [](const void* context) {
        const auto* planet = static_cast<const classPlanet*>(context);
        return planet->m_pGiveUp != nullptr && planet->m_pGiveUp->load(std::memory_order_acquire) &&
               !planet->m_bPreparedAwaited.load(std::memory_order_acquire);
      },
      this);
  // Generated from the inputs alone, so without any lock: the planet may
  // change meanwhile, and first use then sees that the inputs differ.
  auto* surface = new CPlanetSurface();
  surface->AddRef();
  surface->SetSeed(ahead.seed);
  const LONG usable = surface->GenerateFrom(this, ahead.inputs, SurfaceSize{SURFACE_ROWS, SURFACE_COLUMNS},
                                            SURFACE_GENERATE_PARAM);
  m_pGiveUp = nullptr;
  // A surface whose field was left unfinished is not the one first use
  // makes: it never becomes the prepared one.
  if (!scope.Abandoned()) {
    plat::ScopedLock lock(m_SurfaceLock);
    if (lock.Locked() && m_pPreparedSurface == nullptr &&
        (m_pSurface == nullptr || !m_pSurface->IsGenerated())) {
      m_pPreparedSurface = surface;
      m_PreparedFrom = ahead;
      m_lPreparedUsableTiles = usable;
      return true;
    }
  }
  surface->Clear();
  surface->Release();
  return false;
}

CPlanetSurface* classPlanet::GetPreparedSurfaceObject() const {
  plat::ScopedLock lock(m_SurfaceLock);
  return m_pPreparedSurface;
}

void classPlanet::TakePreparedSurfaceLocked() {
  if (m_pPreparedSurface == nullptr) return;
  DWORD seed = 0;
  if ((m_pSurface == nullptr || !m_pSurface->IsGenerated()) && FirstUseSurfaceSeedLocked(seed) &&
      seed == m_PreparedFrom.seed && SurfaceGenerationInputs::Of(this) == m_PreparedFrom.inputs) {
    if (m_pSurface != nullptr) m_pSurface->Release();
    m_pSurface = m_pPreparedSurface;
    m_pPreparedSurface = nullptr;
    // What the generation would have counted had it run now.
    m_lUsableTiles = m_lPreparedUsableTiles;
    s_PreparedSurfacesTaken.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  DropPreparedSurfaceLocked();
}

void classPlanet::DropPreparedSurfaceLocked() {
  CPlanetSurface* prepared = m_pPreparedSurface;
  m_pPreparedSurface = nullptr;
  if (prepared == nullptr) return;
  prepared->Clear();
  prepared->Release();
}

void classPlanet::MakeSurfaceLocked() {
  TakePreparedSurfaceLocked();
  if (m_pSurface == nullptr) NewSurfaceLocked();
  // A second caller that waited on the lock finds the surface generated.
  if (!m_pSurface->IsGenerated()) {
    m_pSurface->Generate(this, SurfaceSize{SURFACE_ROWS, SURFACE_COLUMNS}, SURFACE_GENERATE_PARAM);
    s_SurfacesGeneratedOnFirstUse.fetch_add(1, std::memory_order_relaxed);
  }
  m_bSurfaceReady.store(m_pSurface->IsGenerated(), std::memory_order_release);
}

void classPlanet::AttachSurface(CPlanetSurface* surface) {
  if (surface != nullptr) surface->AddRef();
  DestroySurface();
  plat::ScopedLock lock(m_SurfaceLock);
  m_pSurface = surface;
  m_bSurfaceReady.store(surface != nullptr, std::memory_order_release);
}

classPlanet::SurfaceAccess::SurfaceAccess(classPlanet& planet) : m_lock(planet.m_SurfaceLock) {
  if (m_lock.Locked()) m_surface = planet.GetSurface();
}

bool classPlanet::IsSurfaceGenerated() const { return m_bSurfaceReady.load(std::memory_order_acquire); }

void classPlanet::DestroySurface() {
  auto destroy = [this] {
    DropPreparedSurfaceLocked();
    CPlanetSurface* surface = m_pSurface;
    m_pSurface = nullptr;
    m_bSurfaceReady.store(false, std::memory_order_release);
    if (surface == nullptr) return;
    surface->Clear();
    surface->Release();
  };
  if (IsRemoved()) {
    destroy();
    return;
  }
  plat::ScopedLock lock(m_SurfaceLock);
  destroy();
}
