// Trade routes: the route record, opening and serving routes, their income
// and every way a route ends.
#include "empire/trade_route.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/membuffer.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/record_io.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/story_log.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

using empire_walks::CivAt;

namespace {

using empire_walks::IsLocalSlot;

// Senate laws of trade: the cut of trade income in percent, the route cap
// of empires of low alignment, the doubled trade income.
constexpr LONG kLawTradeIncomeCut = 7;
constexpr LONG kLawTradeRouteCap = 14;
// The limit is inclusive: an alignment of 40 still falls under the cap, 41 does not.
constexpr LONG kLawTradeRouteCapAlignment = 40;
constexpr LONG kLawTradeIncomeDoubled = 35;
constexpr LONG kSuperTrader = 6;
// Established years outside this range (a route cleared, a damaged record)
// age from the first year of a game.
constexpr LONG kLastPlausibleYear = 3000;
// Above this treasury a route's income grows only with the 0.85th power.
constexpr LONG kRichTreasury = 10000;
constexpr const char* kFirstRoutePicture = "mini_TradeRoute";

// Without a string table the entry's own key stands in for the text, so callers need no check of
// their own.
const char* TableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// Whether civ is at war with the owner of a planet (-1: nobody's).
bool AtWarWithOwner(const classCivilization* civ, LONG owner) {
  // The owner is tested before the cast: -1 turned into a ULONG would become a huge slot number.
  return civ != nullptr && owner >= 0 && civ->Relations().IsAtWarWith(static_cast<ULONG>(owner));
}

LONG PlanetId(const classPlanet* planet) { return planet != nullptr ? planet->GetIndex() : -1; }

// A planet id from a saved record: -1 none; an id naming no planet is
// refused.
bool ResolvePlanet(LONG id, classPlanet*& planet) {
  planet = nullptr;
  // No planet counts as success with a null pointer, so a caller can tell an end left empty from
  // an id that is wrong.
  if (id == -1) return true;
  planet = g_pGalaxy != nullptr && id >= 0 && id < MAX_PLANETS ? g_pGalaxy->Objects().GetPlanet(id) : nullptr;
  return planet != nullptr;
}

// Straight-line distance in map units. The length, the progress and the nearer-end test use this
// one measure, so their results can be compared and subtracted.
float WorldDistance(const QVObject& a, const QVObject& b) {
  return a.DistanceToPoint(b.GetPosition(), TILE_METRIC_EUCLID);
}

// The income factor of a route by how far its freighter has come.
double ProgressFactor(float q) {
  // The steps must stay sorted from high to low, since the first one passed wins. A q of 6.5 fails
  // 15, 9 and 7, passes 6 and gives 0.95. The limits are exclusive, so exactly 7.0 gives 0.95 as
  // well.
  static const struct {
    float above;
    double factor;
  } kSteps[] = {{15.0f, 1.3}, {9.0f, 1.2}, {7.0f, 1.1},  {6.0f, 0.95},
                {5.0f, 0.75}, {4.0f, 0.4}, {3.0f, 0.25}, {2.0f, 0.2}};
  for (const auto& step : kSteps)
    if (q > step.above) return step.factor;
  // Reached by a q of 2 or less, and by a NaN, which fails every comparison.
  return 0.1;
}

// Puts a freighter on a planet's tile, on the map, its steps cleared.
void PlaceOnPlanet(classStarShip& freighter, const classPlanet& planet) {
  freighter.SetPosition(planet.GetPosition());
  freighter.RegisterWithSectorMapper();
  freighter.SetActive(true);
  // Steps planned from the old position are of no use once the ship has been moved, so the next
  // move has to plan its path from this tile.
  freighter.ClearMoveSteps();
}

// Sends the freighter toward the planet: the route's current target, the
// ship's target planet and its destination cursor.
void HeadFor(CTradeRoute& route, classStarShip& freighter, classPlanet* planet) {
  // The target is held twice and both copies change together: CalcProgress and ResolveAfterLoad
  // read the ship's, Save writes the route's. A null planet empties both but leaves the
  // destination cursor where it was.
  route.m_pCurrentTarget = planet;
  freighter.m_pTargetPlanet = planet;
  if (planet != nullptr) freighter.SetCursorToPoint(planet->GetPosition().x, planet->GetPosition().y);
}

}  // namespace

// ---- The route record

void CTradeRoute::Establish(classStarShip* freighter, classPlanet* destination) {
  // The source is not passed in: it is the freighter's home planet. A freighter without one leaves
  // the source null, and Start then clears the slot.
  m_pFreighter = freighter;
  m_lFreighterId = freighter != nullptr ? freighter->GetIndex() : -1;
  m_pSource = freighter != nullptr ? freighter->GetHomePlanet() : nullptr;
  m_pDestination = destination;
  if (freighter != nullptr) {
    freighter->SetTradeRouteDuty(true);
    freighter->PostMapMessage(MAP_MSG_SHOW);
  }
  // Of the four date fields only the year enters the income and the saved record; month, day and
  // turn are back at their defaults in a newly made slot after a load.
  if (g_pGalaxy != nullptr) {
    m_lEstablishedDay = g_pGalaxy->Calendar().GetDayOfMonth();
    m_lEstablishedMonth = g_pGalaxy->Calendar().m_lMonth;
    m_lEstablishedYear = g_pGalaxy->Calendar().m_lYear;
    m_lEstablishedTurn = g_pGalaxy->Calendar().GetTurnNumber();
  }
  // Start fails on a null freighter or a missing end, so past this line all three pointers are set
  // and can be used freely.
  if (Start() == 0) return;
  // Called for its side effect: it stores m_lLength, which CalcProgress reads without working it
  // out again.
  GetLength(false);
  if (IsLocalSlot(freighter->GetOwner()) && m_pSource != nullptr && m_pDestination != nullptr) {
    const classCivilization* owner = CivAt(m_pDestination->GetOwner());
    classCivilization* local = CivAt(freighter->GetOwner());
    ONNMessage news;
    news.m_Kind = NEWS_TRADE_ROUTE_ESTABLISHED;
    std::string text;
    FormatTableText(text, TableText("Dialog", "TradeRouteEstablished"), "%s %s %s", m_pSource->GetName(),
                    owner != nullptr ? owner->Banner().m_ShortEmpireName.c_str() : "",
                    m_pDestination->GetName());
    CopyToField(news.m_Headline, sizeof(news.m_Headline), text.c_str());
    if (local != nullptr) local->Messages().AddMessage(news);
  }
}

LONG CTradeRoute::Start() {
  // The source must have an owner, while the destination's owner is not looked at here;
  // EstablishTradeRoute has already checked it through CanTradeWith.
  if (m_pFreighter == nullptr || m_pSource == nullptr || m_pDestination == nullptr ||
      m_pSource->GetOwner() < 0) {
    Clear();
    return 0;
  }
  classStarShip& freighter = *m_pFreighter;
  PlaceOnPlanet(freighter, *m_pSource);
  freighter.SetTradeRouteDuty(true);
  freighter.m_lMovesLeft = freighter.CalcTotalMoves();
  // At war the freighter waits at home until peace (or the route's end).
  if (!AtWarWithOwner(CivAt(m_pSource->GetOwner()), m_pDestination->GetOwner())) {
    HeadFor(*this, freighter, m_pDestination);
    if (IsLocalSlot(freighter.GetOwner())) freighter.PostMapMessage(MAP_MSG_REBUILD);
    // The path is built as the freighter prepares its move.
    if (freighter.HasOrders()) freighter.ClearMoveSteps();
  }
  // A freighter kept at home by war counts as started too: the route is active, though it was
  // given no target here.
  return 1;
}

// The order matters: the news needs the planets' names and the freighter's tile is compared with
// theirs, so the pointers are emptied last. On a slot without source and freighter the first two
// steps do nothing, which makes clearing twice harmless.
void CTradeRoute::Clear() {
  if (m_pSource != nullptr && IsLocalSlot(m_pSource->GetOwner())) {
    if (classCivilization* local = CivAt(m_pSource->GetOwner())) {
      ONNMessage news;
      news.m_Kind = NEWS_TRADE_ROUTE_BROKEN;
      std::string text;
      FormatTableText(text, TableText("Dialog", "TradeRouteBrokenEvent"), "%s %s", m_pSource->GetName(),
                      m_pDestination != nullptr ? m_pDestination->GetName() : "");
      CopyToField(news.m_Headline, sizeof(news.m_Headline), text.c_str());
      local->Messages().AddMessage(news);
    }
  }
  // A ship already flagged removed gets no orders and no new tile; the route merely lets go of it.
  if (m_pFreighter != nullptr && !m_pFreighter->IsRemoved()) {
    classStarShip& freighter = *m_pFreighter;
    freighter.m_lTradeRouteIndex = -1;
    freighter.ClearOrders(true);
    // Compares whole tiles rather than exact positions, so a freighter counts as sitting on a
    // planet anywhere within its tile.
    const auto sitsOn = [&freighter](const classPlanet* planet) {
      return planet != nullptr && freighter.GetTileX() == planet->GetTileX() &&
             freighter.GetTileY() == planet->GetTileY();
    };
    // PlaceOnPlanet put the freighter on the planet's own tile while it served the route; off duty
    // it must not keep sharing that tile.
    if (sitsOn(m_pSource) || sitsOn(m_pDestination)) freighter.PlaceOnEmptyTile();
  }
  // The freighter's id, the length and the progress keep their old values. Save writes -1 for the
  // id once the pointer is null, so the leftover id does not reach a saved game.
  m_pFreighter = nullptr;
  m_pSource = nullptr;
  m_pDestination = nullptr;
  m_pCurrentTarget = nullptr;
  m_lLastIncome = 0;
  m_lEstablishedYear = classGalaxy::FIRST_YEAR;
}

void CTradeRoute::Cancel() {
  // The freighter is only flagged removed: the turn-start purge frees it,
  // so a walk over the ship list on either thread stays valid.
  if (m_pFreighter != nullptr && !m_pFreighter->IsRemoved()) m_pFreighter->DestroyFreighter();
  // Forgotten before Clear, which would otherwise go on to handle the ship just destroyed. Clear
  // then only posts the news and empties the slot.
  m_pFreighter = nullptr;
  m_lFreighterId = -1;
  Clear();
}

// The pointers are emptied before Clear is called, so it finds no source to report and no
// freighter to release: a new or reloaded slot is reset in silence.
void CTradeRoute::Init() {
  m_pFreighter = nullptr;
  m_pSource = nullptr;
  m_pDestination = nullptr;
  m_pCurrentTarget = nullptr;
  m_lFreighterId = -1;
  m_lLength = -1;
  m_lProgress = 0;
  Clear();
}

// With an end missing the stored length is returned unchanged, -1 if it was never worked out.
// Planets 160.3 units apart give 320.6, stored as 320, and 3 in hundreds.
LONG CTradeRoute::GetLength(bool inHundreds) {
  if (m_pSource != nullptr && m_pDestination != nullptr)
    m_lLength = TruncToLong(2.0 * WorldDistance(*m_pSource, *m_pDestination));
  return inHundreds ? m_lLength / 100 : m_lLength;
}

// Needs a current m_lLength. With a length of 320, a freighter leaving the source has 160 left and
// a progress of 160 - 160 = 0, and reaches 160 at the destination. Turned homeward it has 160 left
// again, 320 - 160 = 160, and climbs to 320 at the source. The next trip out starts from 0.
LONG CTradeRoute::CalcProgress() {
  m_lProgress = 0;
  if (m_pFreighter == nullptr) return 0;
  // The ship's own target decides, not the route's m_pCurrentTarget, so a freighter sent elsewhere
  // shows no progress.
  const classPlanet* heading = m_pFreighter->m_pTargetPlanet;
  if (heading == nullptr) return 0;
  const LONG left = TruncToLong(WorldDistance(*m_pFreighter, *heading));
  if (heading == m_pSource)
    m_lProgress = m_lLength - left;
  else if (heading == m_pDestination)
    m_lProgress = m_lLength / 2 - left;
  return m_lProgress;
}

classPlanet* CTradeRoute::GetNextTarget(const classPlanet* at) const {
  if (at == nullptr) return nullptr;
  if (at == m_pDestination) return m_pSource;
  if (at == m_pSource) return m_pDestination;
  return nullptr;
}

// Load reads these values back in exactly this order, so a change here needs the same change
// there. Load also expects the ship's record to open with its byte count, which is why a single
// zero word can stand for no ship.
void CTradeRoute::Save(MemBuffer& out) const {
  MemBufferChunk chunk;
  chunk.Begin(&out, MemBufferChunk::kWrite, 0);
  out.WriteValue(PlanetId(m_pSource));
  out.WriteValue(PlanetId(m_pDestination));
  out.WriteValue(PlanetId(m_pCurrentTarget));
  out.WriteValue(m_pFreighter != nullptr ? m_lFreighterId : -1);
  if (m_pFreighter != nullptr)
    m_pFreighter->Save(&out);
  else
    out.WriteValue(DWORD{0});
  out.WriteValue(m_lLastIncome);
  // The year must stay last: Load recognises a record without it by finding too few bytes left
  // over.
  out.WriteValue(m_lEstablishedYear);
  chunk.End();
}

LONG CTradeRoute::Load(const void* data, DWORD size, DWORD version) {
  // The slot is emptied first, so every early return below leaves a cleared route and not a mix of
  // old and new values.
  Init();
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  LONG ids[3] = {-1, -1, -1};
  LONG freighterId = -1;
  DWORD shipBytes = 0;
  LONG income = 0;
  // One read takes all three ids: source, destination and current target, in the order Save wrote
  // them.
  in.ReadValue(ids);
  in.ReadValue(freighterId);
  in.ReadValue(shipBytes);
  // The ship section leaves freighters out: the route's own copy is the
  // only one, rebuilt below once the route's planets are known.
  if (reader.Failed() || shipBytes > in.BytesLeft()) {
    DebugError("Trade route record refused: cut short before the freighter's record");
    return 1;
  }
  // Points into the caller's data, so the freighter has to be rebuilt before Load returns.
  const char* shipRecord = static_cast<const char*>(data) + in.GetPosition();
  // The ship's record is stepped over for now, so that the income behind it is known to be present
  // before any ship is created.
  in.SetPosition(in.GetPosition() + shipBytes);
  in.ReadValue(income);
  if (reader.Failed()) {
    DebugError("Trade route record refused: cut short before the last income");
    return 1;
  }
  LONG year = g_pGalaxy != nullptr ? g_pGalaxy->Calendar().m_lYear : classGalaxy::FIRST_YEAR;
  // Older records end before the year: the route counts from this year.
  if (in.BytesLeft() >= sizeof(LONG)) in.ReadValue(year);

  classPlanet* planets[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The members are assigned only after all three ids have resolved, so one bad id leaves the
    // route as Init made it.
    if (!ResolvePlanet(ids[i], planets[i])) {
      DebugError("Trade route record: planet id %ld names no planet; the route is dropped",
                 static_cast<long>(ids[i]));
      return 0;
    }
  }
  m_pSource = planets[0];
  m_pDestination = planets[1];
  m_pCurrentTarget = planets[2];
  m_lLastIncome = income;
  m_lEstablishedYear = year;
  // A record without source or freighter still keeps its planets for the moment; ResolveAfterLoad
  // finds no ship and clears the route then.
  if (m_pSource != nullptr && freighterId != -1 && shipBytes != 0) {
    if (!RebuildFreighter(shipRecord, shipBytes, version)) Init();
  }
  return 0;
}

bool CTradeRoute::RebuildFreighter(const void* record, DWORD size, DWORD version) {
  if (g_pGalaxy == nullptr) return false;
  // The ship's record carries its own id: the galaxy's next id stands.
  const LONG nextId = g_pGalaxy->Objects().m_lNextShipId;
  DWORD used = 0;
  classStarShip* ship = g_pGalaxy->ShipRegistry().CreateShipForLoad(record, size, &used, version);
  // Put back before the result is checked, so a damaged record does not change the next id either.
  g_pGalaxy->Objects().m_lNextShipId = nextId;
  if (ship == nullptr) {
    DebugError("Trade route %s - %s: the freighter's record is damaged; the route is cleared",
               m_pSource->GetName(), m_pDestination != nullptr ? m_pDestination->GetName() : "?");
    return false;
  }
  // Linked by ResolveAfterLoad, as every ship is, once the ships are in.
  m_lFreighterId = ship->GetIndex();
  return true;
}

// Must run before the loaded route is used: until then the pointer to the freighter is null and
// IsActive is false, even for a sound record.
void CTradeRoute::ResolveAfterLoad() {
  m_pFreighter = m_lFreighterId != -1 && g_pGalaxy != nullptr
                     ? g_pGalaxy->Objects().FindShipById(m_lFreighterId)
                     : nullptr;
  if (m_pFreighter == nullptr || m_pFreighter->IsRemoved() || m_pSource == nullptr ||
      m_pDestination == nullptr) {
    // Emptied first, so that Clear leaves the ship alone. The news of a broken route is still
    // posted when the source belongs to the local player.
    m_pFreighter = nullptr;
    m_lFreighterId = -1;
    Clear();
    return;
  }
  // The length is not part of the saved record, so it is worked out again from the planets.
  GetLength(false);
  classPlanet* heading = m_pFreighter->m_pTargetPlanet;
  // A freighter with no target at all takes this branch as well. At equal distances it goes to the
  // destination, since the source has to be strictly nearer.
  if (heading != m_pSource && heading != m_pDestination) {
    const bool sourceNearer =
        WorldDistance(*m_pFreighter, *m_pSource) < WorldDistance(*m_pFreighter, *m_pDestination);
    HeadFor(*this, *m_pFreighter, sourceNearer ? m_pSource : m_pDestination);
  } else {
    // The ship's target wins over the one read from the route's record, so the two agree again.
    m_pCurrentTarget = heading;
  }
}

// ---- The empire's routes

LONG CivTradeRoutes::GetMaxTradeRoutes() const {
  if (m_RZMember == 0 || g_pGalaxy == nullptr) return 0;
  // The galaxy-wide modifier and the empire's own ability; the Disease
  // never takes this one.
  const LONG extra = g_pGalaxy->Settings().GetGalaxyModifier(ABILITY_TRADE_ROUTES) +
                     Civ().Abilities().m_Ability[ABILITY_TRADE_ROUTES];
  // A negative sum of modifiers is ignored and cannot push the number below the base.
  LONG routes = g_pGalaxy->Settings().m_lBaseTradeRoutes + (extra >= 0 ? extra : 0);
  // Callers use the result as the bound for slot numbers, so it must not exceed the slots that
  // exist. The law below can only lower it: with a base of 3, an extra of 2 and a law value of 2,
  // an empire of alignment 40 gets 2 routes and one of alignment 41 gets 5.
  routes = std::min<LONG>(routes, NUM_TRADE_ROUTE_SLOTS);
  if (g_pGalaxy->Senate().IsRZLawActive(kLawTradeRouteCap) &&
      Civ().Ethics().m_Alignment <= kLawTradeRouteCapAlignment)
    routes = std::min(routes, g_pGalaxy->Senate().GetRZLawValue(kLawTradeRouteCap));
  return std::max<LONG>(routes, 0);
}

// Searches only the slots allowed right now, so a route in a slot above a lowered limit is not
// found.
CTradeRoute* CivTradeRoutes::FindTradeRouteByShip(const classStarShip* ship) const {
  if (ship == nullptr) return nullptr;
  const LONG allowed = GetMaxTradeRoutes();
  for (LONG slot = 0; slot < allowed; ++slot) {
    CTradeRoute* route = GetTradeRoute(slot);
    if (route != nullptr && route->m_pFreighter == ship) return route;
  }
  return nullptr;
}

// A slot is free when it has no source, which Clear guarantees. -1 means that the allowed slots
// are full or that none are allowed.
LONG CivTradeRoutes::FindFreeTradeRouteSlot() const {
  const LONG allowed = GetMaxTradeRoutes();
  for (LONG slot = 0; slot < allowed; ++slot)
    if (GetTradeRoute(slot)->m_pSource == nullptr) return slot;
  return -1;
}

LONG CivTradeRoutes::CountTradeRoutes() {
  LONG count = 0;
  const LONG allowed = GetMaxTradeRoutes();
  for (LONG slot = 0; slot < allowed; ++slot)
    if (GetTradeRoute(slot)->IsActive()) ++count;
  return m_NumTradeRoutes = count;
}

// Both sides have to agree: each must have m_RZMember set and neither may hold an embargo against
// the other. War is asked of this empire's relations only.
bool CivTradeRoutes::CanTradeWith(LONG slot) const {
  const classCivilization* other = CivAt(slot);
  if (other == nullptr || other->Banner().m_Eliminated != 0 || m_RZMember == 0 ||
      other->TradeRoutes().m_RZMember == 0)
    return false;
  if (Civ().Relations().IsAtWarWith(static_cast<ULONG>(slot))) return false;
  return !GetTradeEmbargo(slot) && !other->TradeRoutes().GetTradeEmbargo(Civ().m_PlayerID);
}

bool CivTradeRoutes::HasTradeRouteWith(LONG slot) const {
  const classCivilization* other = CivAt(slot);
  if (other == nullptr) return false;
  const auto runsTo = [](const classCivilization& from, LONG to) {
    // Goes through all slots and not just the allowed ones, so a route above a lowered limit still
    // counts. IsActive comes first because the destination may be null in an empty slot.
    for (int i = 0; i < NUM_TRADE_ROUTE_SLOTS; ++i) {
      const CTradeRoute* route = from.TradeRoutes().GetTradeRoute(i);
      if (route->IsActive() && route->m_pDestination->GetOwner() == to) return true;
    }
    return false;
  };
  return runsTo(Civ(), slot) || runsTo(*other, Civ().m_PlayerID);
}

// The checks run from cheap to lasting: partner, free slot, then the route itself. Null means that
// nothing was opened, whichever check failed.
CTradeRoute* CivTradeRoutes::EstablishTradeRoute(classStarShip* freighter, classPlanet* planet) {
  GameStateGuard guard;
  if (freighter == nullptr || planet == nullptr || !CanTradeWith(planet->GetOwner())) return nullptr;
  const LONG slot = FindFreeTradeRouteSlot();
  if (slot < 0) return nullptr;
  CTradeRoute* route = GetTradeRoute(slot);
  route->Establish(freighter, planet);
  // A freighter without a home planet (or a home without an owner) opens
  // nothing: the route cleared itself.
  if (!route->IsActive()) return nullptr;
  // A free slot was found, so GetMaxTradeRoutes saw a galaxy and g_pGalaxy needs no further check.
  // The reference writes straight into the galaxy's events, so the picture is shown once per game.
  LONG& firstShown = g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_TRADE_ROUTE];
  if (IsLocalSlot(freighter->GetOwner()) && g_pGalaxy->Scenario().GetCampaign() == nullptr &&
      firstShown == 0) {
    UIShowEventScreen(kFirstRoutePicture, TableText("EventScreen", "FirstTradeRoute"));
    firstShown = 1;
  }
  // Set only once the route has proved active; Clear puts it back to -1.
  freighter->m_lTradeRouteIndex = slot;
  UIRefreshTradeRoute(Civ().m_PlayerID, slot);
  return route;
}

// Turns the freighter round at a route planet. At the destination GetNextTarget gives the source,
// the ship is set on the planet's tile with its steps cleared, and it moves on toward the other
// end in the same call. 0 means that nothing was done here.
LONG CivTradeRoutes::OnFreighterArrived(classStarShip* freighter, classPlanet* planet) {
  GameStateGuard guard;
  CTradeRoute* route = FindTradeRouteByShip(freighter);
  if (route == nullptr || planet == nullptr) return 0;
  classPlanet* next = route->GetNextTarget(planet);
  if (next == nullptr) return 0;  // not a route planet: the orders go on
  PlaceOnPlanet(*freighter, *planet);
  HeadFor(*route, *freighter, next);
  return freighter->MoveToDestination(false);
}

namespace {

// Cancels every route of the empire that matches, refreshing its line, and
// recounts the active ones.
template <typename Match>
void CancelRoutesWhere(classCivilization& civ, Match match) {
  GameStateGuard guard;
  LONG active = 0;
  // Every slot is visited, including those above the current limit, so that a route there is
  // cancelled and counted too.
  for (int slot = 0; slot < classCivilization::NUM_TRADE_ROUTE_SLOTS; ++slot) {
    CTradeRoute* route = civ.TradeRoutes().GetTradeRoute(slot);
    // The match is also asked about empty slots, so it has to cope with null ends. Cancelling an
    // empty slot only resets it and refreshes its line.
    if (match(*route)) {
      route->Cancel();
      UIRefreshTradeRoute(civ.m_PlayerID, slot);
    } else if (route->IsActive()) {
      ++active;
    }
  }
  civ.TradeRoutes().m_NumTradeRoutes = active;
}

}  // namespace

void CivTradeRoutes::CancelTradeRoutesFrom(classPlanet* planet) {
  // Empty slots have a null source, so a null planet would match every one of them.
  if (planet == nullptr) return;
  CancelRoutesWhere(Civ(), [planet](const CTradeRoute& route) { return route.m_pSource == planet; });
}

void CivTradeRoutes::CancelTradeRoutesTo(classPlanet* planet) {
  if (planet == nullptr) return;
  CancelRoutesWhere(Civ(), [planet](const CTradeRoute& route) { return route.m_pDestination == planet; });
}

void CivTradeRoutes::CancelTradeRoutesToCiv(LONG slot) {
  CancelRoutesWhere(Civ(), [slot](const CTradeRoute& route) {
    return route.m_pDestination != nullptr && route.m_pDestination->GetOwner() == slot;
  });
}

// A slot outside the table reads as no embargo, so callers may pass an owner of -1.
bool CivTradeRoutes::GetTradeEmbargo(LONG slot) const {
  return slot >= 0 && slot < NUM_CIV_SLOTS && m_TradeEmbargo[slot] != 0;
}

void CivTradeRoutes::SetTradeEmbargo(LONG slot, bool embargo) {
  GameStateGuard guard;
  classCivilization* other = CivAt(slot);
  // An empire cannot put an embargo on itself or on an empty slot.
  if (slot == Civ().m_PlayerID || other == nullptr) return;
  m_TradeEmbargo[slot] = embargo ? 1 : 0;
  // Lifting an embargo brings no cancelled route back; the routes have to be opened anew.
  if (!embargo) return;
  // The embargo is stored on this side only, but the routes are cut in both directions, as
  // CanTradeWith refuses new ones in both.
  CancelTradeRoutesToCiv(slot);
  other->TradeRoutes().CancelTradeRoutesToCiv(Civ().m_PlayerID);
}

void CivTradeRoutes::LeaveRovereZavozuz() {
  GameStateGuard guard;
  // Tested before m_RZMember is zeroed, so a second call records no second departure.
  if (CStoryGenerator* story = GalaxyStoryGenerator(); story != nullptr && m_RZMember != 0)
    story->Record(STORY_RACE_LEFT_COUNCIL, g_pGalaxy->Calendar().GetTurnNumber(), {Civ().m_PlayerID}, {});
  m_RZMember = 0;
  CancelRoutesWhere(Civ(), [](const CTradeRoute&) { return true; });
  // The other empires keep their own membership and lose just the routes that end at this empire.
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* other = CivAt(slot);
    if (other != nullptr && other != &Civ() && other->Banner().m_Eliminated == 0)
      other->TradeRoutes().CancelTradeRoutesToCiv(Civ().m_PlayerID);
  }
  if (IsLocalSlot(Civ().m_PlayerID) && g_pGalaxy != nullptr)
    for (auto& law : g_pGalaxy->Senate().m_RZLaws) std::fill(std::begin(law), std::end(law), 0);
}

bool CivTradeRoutes::IsTradeRouteInSector(LONG sx, LONG sy) const {
  // D and C are the sector's first tile column and row. Adding last gives its final column and
  // row, so both ranges are inclusive.
  const LONG D = TILES_PER_SECTOR * sx;
  const LONG C = TILES_PER_SECTOR * sy;
  const LONG last = TILES_PER_SECTOR - 1;
  const auto within = [](LONG v, LONG lo, LONG hi) { return v >= lo && v <= hi; };
  const LONG allowed = GetMaxTradeRoutes();
  for (LONG slot = 0; slot < allowed; ++slot) {
    const CTradeRoute* route = GetTradeRoute(slot);
    if (!route->IsActive() || AtWarWithOwner(&Civ(), route->m_pDestination->GetOwner())) continue;
    const LONG x1 = route->m_pSource->GetTileX();
    const LONG y1 = route->m_pSource->GetTileY();
    const LONG x2 = route->m_pDestination->GetTileX();
    const LONG y2 = route->m_pDestination->GetTileY();
    // A cheap first test: the sector must lie in the rectangle of sectors spanned by the two ends.
    // It also keeps the line below, which has no ends, from matching beyond the planets.
    if (!within(sx, std::min(x1, x2) / TILES_PER_SECTOR, std::max(x1, x2) / TILES_PER_SECTOR) ||
        !within(sy, std::min(y1, y2) / TILES_PER_SECTOR, std::max(y1, y2) / TILES_PER_SECTOR))
      continue;
    // Handled apart because dx would be 0 and the line's formula divides by it. The route counts
    // when it spans the sector from first to last row.
    if (x1 == x2) {
      if (within(x1, D, D + last) && std::min(y1, y2) <= C && std::max(y1, y2) >= C + last) return true;
      continue;
    }
    // The same for a level route, where dy would be 0 and is a divisor too.
    if (y1 == y2) {
      if (within(y1, C, C + last) && std::min(x1, x2) <= D && std::max(x1, x2) >= D + last) return true;
      continue;
    }
    // The segment's line y = dy / dx x + b, every division truncating
    // toward zero as the rule has it.
    const LONG dx = x2 - x1;
    const LONG dy = y2 - y1;
    const LONG b = y1 - dy * x1 / dx;
    // Asks where the line meets the sector's first and last row, then its first and last column;
    // one hit within the sector is enough. If a sector had 10 tiles, a route from (0,0) to (30,15)
    // has b = 0. For sector (1,0) row 9 is met at 9 * 30 / 15 = 18, within 10 to 19, so it is
    // crossed. For sector (0,1) the results are 20, 38, 0 and 4, all outside.
    if (within((C - b) * dx / dy, D, D + last) || within((C + last - b) * dx / dy, D, D + last) ||
        within((dy * D + b * dx) / dx, C, C + last) || within((dy * (D + last) + b * dx) / dx, C, C + last))
      return true;
  }
  return false;
}

// ---- Income

LONG CivTradeRoutes::RouteIncome(CTradeRoute* route) {
  // Returns before m_lLastIncome is touched, so the last figure earned stays on record while the
  // freighter has no orders.
  if (route == nullptr || route->m_pFreighter == nullptr || !route->m_pFreighter->HasOrders()) return 0;
  if (g_pGalaxy == nullptr || route->m_pSource == nullptr || route->m_pDestination == nullptr) return 0;
  // The order counts: CalcProgress subtracts from the length stored here.
  route->GetLength(false);
  const LONG progress = route->CalcProgress();
  // A galaxy always has sectors; a zero count would divide by zero.
  const double across =
      std::sqrt(static_cast<double>(std::max<LONG>(g_pGalaxy->Settings().GetSectorCount(), 1)));
  // Distance is weighed against the galaxy's size. With 100 sectors across is 10, and a progress
  // of 6000 gives sqrt(1 + 24) = 5, which ProgressFactor turns into 0.4.
  const float q = static_cast<float>(std::sqrt(1.0 + progress * 4 / across * 0.01));
  const LONG people = route->m_pSource->GetPopulation() + route->m_pDestination->GetPopulation();
  // A negative population is raised to 0, because a negative number has no real power of 0.4. With
  // across 10 and 3300 people, 5 * 33^0.4 is about 20.2, so the base is 20.
  const LONGLONG base = static_cast<LONGLONG>(0.5 * across * std::pow(std::max(people, 0) * 0.01, 0.4));

  LONG ability = Civ().Abilities().GetAbility(ABILITY_TRADE);
  const classCivilization* sourceOwner = CivAt(route->m_pSource->GetOwner());
  const classCivilization* destinationOwner = CivAt(route->m_pDestination->GetOwner());
  if (sourceOwner != nullptr && destinationOwner != nullptr &&
      sourceOwner->Ethics().m_EthicalType == ETHICS_GOOD &&
      destinationOwner->Ethics().m_EthicalType == ETHICS_GOOD)
    ability += 25;
  // The ability is a percent on top of 100: a base of 20 with 25 gives 125 * 20 / 100 = 25.
  LONGLONG income = (100 + static_cast<LONGLONG>(ability)) * base / 100;

  LONG established = route->m_lEstablishedYear;
  if (established > kLastPlausibleYear || established < classGalaxy::FIRST_YEAR)
    established = classGalaxy::FIRST_YEAR;
  const LONGLONG age = static_cast<LONGLONG>(g_pGalaxy->Calendar().m_lYear) - established;
  // Added after the ability percent, so age is not raised by it. Ten years add 30, turning 25 into
  // 55; a super trader gets 11 a year in all.
  income += 3 * age;
  if (Civ().Abilities().GetSuperAbility() == kSuperTrader) income += 8 * age;

  // The added 1 keeps a new route with a base of 0 from earning nothing. An income of 55 at a
  // factor of 0.4 becomes 23.
  income = static_cast<LONGLONG>(static_cast<double>(income) * ProgressFactor(q) + 1.0);
  // Only a positive income has a real power.
  if (Civ().Treasury().m_Treasury > kRichTreasury && income > 0)
    income = static_cast<LONGLONG>(std::pow(static_cast<double>(income), 0.85));
  LONG result = ClampToLong(income);
  const LONG bonus = route->m_pFreighter->GetStarbaseTradeAssist(result);
  if (bonus != 0) result = ClampToLong(static_cast<LONGLONG>(result) + bonus);
  // Stored for Save and for the per-partner sums, which skip routes whose last income is 0.
  route->m_lLastIncome = result;
  return result;
}

namespace {

// The law 7 cut of a trade income (at least 1 BC of a non-zero income).
LONGLONG CutByLaw(LONGLONG income) {
  // A zero income has to leave here, or the minimum cut of 1 would make it -1.
  if (income == 0 || g_pGalaxy == nullptr || !g_pGalaxy->Senate().IsRZLawActive(kLawTradeIncomeCut))
    return income;
  const LONGLONG cut = income * g_pGalaxy->Senate().GetRZLawValue(kLawTradeIncomeCut) / 100;
  // At 10 percent an income of 55 loses 5 and becomes 50, while one of 5 would lose 0 and so loses
  // 1.
  return income - (cut != 0 ? cut : 1);
}

// fn(route) for every active route among the empire's allowed slots.
template <typename Fn>
void ForEachActiveRoute(const classCivilization& civ, Fn fn) {
  const LONG allowed = civ.TradeRoutes().GetMaxTradeRoutes();
  for (LONG slot = 0; slot < allowed; ++slot) {
    CTradeRoute* route = civ.TradeRoutes().GetTradeRoute(slot);
    if (route->IsActive()) fn(*route);
  }
}

bool EndBelongsTo(const classPlanet* planet, LONG slot) {
  return planet != nullptr && planet->GetOwner() == slot;
}

}  // namespace

// Adds the empire's own routes and those of other empires that touch it at either end, then
// applies the laws to the sum. Each call works out every route concerned afresh and so renews its
// m_lLastIncome.
LONG CivTradeRoutes::CalcTradeIncome() {
  LONGLONG total = 0;
  if (m_RZMember != 0) ForEachActiveRoute(Civ(), [&](CTradeRoute& route) { total += RouteIncome(&route); });
  // The other end of a route earns what its owner earns.
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* other = CivAt(slot);
    if (other == nullptr || other == &Civ() || other->Banner().m_Eliminated != 0 ||
        other->TradeRoutes().m_RZMember == 0)
      continue;
    ForEachActiveRoute(*other, [&](CTradeRoute& route) {
      if (EndBelongsTo(route.m_pSource, Civ().m_PlayerID) || EndBelongsTo(route.m_pDestination, Civ().m_PlayerID))
        total += other->TradeRoutes().RouteIncome(&route);
    });
  }
  // The cut comes before the doubling: 55 less 10 percent is 50, then 100.
  total = CutByLaw(total);
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawTradeIncomeDoubled)) total *= 2;
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_CORRUPTION)) total *= 3;
  return Civ().Treasury().m_TradeIncome = ClampToLong(total);
}

// Leaves out what other empires' routes bring in and the doubling, but takes the law's cut.
LONG CivTradeRoutes::CalcOwnTradeIncome() {
  LONGLONG total = 0;
  if (m_RZMember != 0) ForEachActiveRoute(Civ(), [&](CTradeRoute& route) { total += RouteIncome(&route); });
  return m_OwnTradeIncome = ClampToLong(CutByLaw(total));
}

LONG CivTradeRoutes::CalcTradeIncomeTo(LONG slot) {
  LONGLONG total = 0;
  for (int i = 0; i < NUM_TRADE_ROUTE_SLOTS; ++i) {
    CTradeRoute* route = GetTradeRoute(i);
    // A route that has not earned yet is passed over, even if it would earn something now.
    if (route->m_lLastIncome != 0 && EndBelongsTo(route->m_pDestination, slot)) total += RouteIncome(route);
  }
  return m_TradeIncomeTo = ClampToLong(total);
}

LONG CivTradeRoutes::CalcTradeIncomeWith(LONG slot) {
  // This call also overwrites m_TradeIncomeTo. The loop below adds the opposite direction, the
  // partner's routes that end here.
  LONGLONG total = CalcTradeIncomeTo(slot);
  if (classCivilization* other = CivAt(slot)) {
    for (int i = 0; i < NUM_TRADE_ROUTE_SLOTS; ++i) {
      CTradeRoute* route = other->TradeRoutes().GetTradeRoute(i);
      if (route->m_lLastIncome != 0 && EndBelongsTo(route->m_pDestination, Civ().m_PlayerID))
        total += other->TradeRoutes().RouteIncome(route);
    }
  }
  return m_TradeIncomeWith = ClampToLong(total);
}

LONG CivTradeRoutes::CalcTradeIncomeFromOthers() {
  LONGLONG total = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* other = CivAt(slot);
    // Membership needs no test: an empire without it is allowed no slots, so ForEachActiveRoute
    // visits none of its routes.
    if (other == nullptr || other == &Civ() || other->Banner().m_Eliminated != 0) continue;
    ForEachActiveRoute(*other, [&](CTradeRoute& route) {
      if (route.m_lLastIncome != 0 && EndBelongsTo(route.m_pDestination, Civ().m_PlayerID))
        total += other->TradeRoutes().RouteIncome(&route);
    });
  }
  return m_TradeIncomeFromOthers = ClampToLong(total);
}

// Recalculates the trade income of every empire and stores it in each treasury, so the call is
// neither cheap nor free of side effects.
LONG CivTradeRoutes::GetTradeIncomeShare() {
  LONGLONG all = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    if (classCivilization* civ = CivAt(slot)) all += civ->TradeRoutes().CalcTradeIncome();
  // The added 1 avoids a division by zero and keeps a sole trader just short of the whole: 100 of
  // 100 gives 10000 / 101 = 99, and 50 of 199 gives 25.
  return ClampToLong(static_cast<LONGLONG>(CalcTradeIncome()) * 100 / (all + 1));
}
