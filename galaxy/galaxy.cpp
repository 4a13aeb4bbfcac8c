/*
 * Builds and tears down the whole galaxy object and manages which galaxy the program is using.
 * GalaxyState constructs the root first, then each topic with a reference to that root, and only
 * then stores the topic pointers, makes the AI worker, reads the options and clears the map. A
 * count of living galaxies installs the data-set switch with the first and removes it with the
 * last. GalaxyScope puts a galaxy, owned or borrowed, into the global pointer for its lifetime and
 * afterwards restores that pointer together with the player slots and the test flag.
 */
#include "galaxy/galaxy.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/campaign.h"
#include "data/game_definitions.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/scenario.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/phrase_database.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/galaxy_wonders.h"
#include "galaxy/story_log.h"
#include "galaxy/turn_event_log.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

// The galaxy in use, null while there is none. Constructing a GalaxyState does not set it; a
// GalaxyScope does, and puts the earlier value back when it ends.
classGalaxy* g_pGalaxy = nullptr;
ULONG g_ulLocalPlayerID = 0;
// Starts as no slot at all, unlike the local player above, which starts as slot 0.
ULONG g_ulViewedPlayerID = CIV_SLOT_NONE;
bool g_bAITestMode = false;

namespace {

// A change of the game mode loads the definitions of the data set the mode
// plays with into the galaxy in use.
void SwitchDataSet(GameDataSet dataSet) {
  // The switch is tied to galaxies being alive, not to one being in use, so it can be called while
  // the pointer is null; the change of mode then loads nothing here.
  if (g_pGalaxy != nullptr) g_pGalaxy->DataLoad().LoadMods(dataSet == GameDataSet::OnlineRanked);
}

// The root of the galaxy being made, for its topics' constructors (a
// GalaxyState would also match their deleted copy constructors).
classGalaxy& RootOf(GalaxyState& galaxy) { return galaxy; }

// Galaxies alive: the switch stays installed while there is one.
std::atomic<int> g_LivingGalaxies{0};

}  // namespace

// As the first base of GalaxyState this part is built before the topics, so the definitions and
// the phrases already exist when a topic's constructor receives the root.
classGalaxy::classGalaxy()
    : m_pDefinitions(std::make_unique<CGameDefinitions>()), m_pPhrases(std::make_unique<CPhraseDatabase>()) {}

// Runs after the destructors of all the topics, because bases are destroyed in the reverse of
// their declared order.
classGalaxy::~classGalaxy() = default;

// The topics start empty; GalaxyState fills in the galaxy around them.
GalaxyCalendar::GalaxyCalendar(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyCalendar::~GalaxyCalendar() = default;
GalaxyCivTurn::GalaxyCivTurn(classGalaxy& galaxy) : GalaxyPart(galaxy) {
  // Each sector starts at -1, which is no valid index, so an untouched sector cannot be mistaken
  // for one that belongs to slot 0.
  for (auto& row : m_SectorOwner) std::fill(std::begin(row), std::end(row), -1);
}
GalaxyCivTurn::~GalaxyCivTurn() = default;
GalaxyClearing::GalaxyClearing(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyClearing::~GalaxyClearing() = default;
GalaxyCreation::GalaxyCreation(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyCreation::~GalaxyCreation() = default;
GalaxyDataLoad::GalaxyDataLoad(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyDataLoad::~GalaxyDataLoad() = default;
GalaxyDescriptions::GalaxyDescriptions(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyDescriptions::~GalaxyDescriptions() = default;
// Here too -1 stands apart from slot 0, so an entry nobody has filled in differs from one that
// maps to the first slot.
GalaxyEmpires::GalaxyEmpires(classGalaxy& galaxy) : GalaxyPart(galaxy) { std::fill(std::begin(m_SlotRemap), std::end(m_SlotRemap), -1); }
GalaxyEmpires::~GalaxyEmpires() = default;
GalaxyEndGameRecord::GalaxyEndGameRecord(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyEndGameRecord::~GalaxyEndGameRecord() = default;
GalaxyEvents::GalaxyEvents(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyEvents::~GalaxyEvents() = default;
GalaxyFleets::GalaxyFleets(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyFleets::~GalaxyFleets() = default;
GalaxyGeneration::GalaxyGeneration(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyGeneration::~GalaxyGeneration() = default;
GalaxyImprovements::GalaxyImprovements(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyImprovements::~GalaxyImprovements() = default;
GalaxyLists::GalaxyLists(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyLists::~GalaxyLists() = default;
GalaxyMap::GalaxyMap(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyMap::~GalaxyMap() = default;
GalaxyMessages::GalaxyMessages(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyMessages::~GalaxyMessages() = default;
GalaxyMusic::GalaxyMusic(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyMusic::~GalaxyMusic() = default;
GalaxyObjects::GalaxyObjects(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyObjects::~GalaxyObjects() = default;
GalaxyOrders::GalaxyOrders(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyOrders::~GalaxyOrders() = default;
GalaxyOwnership::GalaxyOwnership(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyOwnership::~GalaxyOwnership() = default;
GalaxyRatings::GalaxyRatings(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyRatings::~GalaxyRatings() = default;
GalaxyRegistries::GalaxyRegistries(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyRegistries::~GalaxyRegistries() = default;
GalaxySaves::GalaxySaves(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxySaves::~GalaxySaves() = default;
GalaxyScenario::GalaxyScenario(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyScenario::~GalaxyScenario() = default;
GalaxySenate::GalaxySenate(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxySenate::~GalaxySenate() = default;
GalaxySettings::GalaxySettings(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxySettings::~GalaxySettings() = default;
GalaxyShipRegistry::GalaxyShipRegistry(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyShipRegistry::~GalaxyShipRegistry() = default;
GalaxyShips::GalaxyShips(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyShips::~GalaxyShips() = default;
GalaxySmallObjects::GalaxySmallObjects(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxySmallObjects::~GalaxySmallObjects() = default;
GalaxyTechs::GalaxyTechs(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyTechs::~GalaxyTechs() = default;
GalaxyTurn::GalaxyTurn(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyTurn::~GalaxyTurn() = default;
GalaxyUnits::GalaxyUnits(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyUnits::~GalaxyUnits() = default;
GalaxyVictory::GalaxyVictory(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyVictory::~GalaxyVictory() = default;
GalaxyWonders::GalaxyWonders(classGalaxy& galaxy) : GalaxyPart(galaxy) {}
GalaxyWonders::~GalaxyWonders() = default;

// The language builds the bases in the order of the class declaration, whatever the order of this
// list, so a change of order has to be made in the header as well. A topic's constructor may keep
// the reference to the root but must not reach for other topics through it: later ones are not
// built yet, and the topic pointers are set only in the body below.
GalaxyState::GalaxyState()
    : GalaxyTechs(RootOf(*this)),
      GalaxySettings(RootOf(*this)),
      GalaxyShips(RootOf(*this)),
      GalaxyImprovements(RootOf(*this)),
      GalaxyCalendar(RootOf(*this)),
      GalaxyEvents(RootOf(*this)),
      GalaxyTurn(RootOf(*this)),
      GalaxyObjects(RootOf(*this)),
      GalaxyVictory(RootOf(*this)),
      GalaxyUnits(RootOf(*this)),
      GalaxyEmpires(RootOf(*this)),
      GalaxySaves(RootOf(*this)),
      GalaxySmallObjects(RootOf(*this)),
      GalaxyGeneration(RootOf(*this)),
      GalaxyWonders(RootOf(*this)),
      GalaxyLists(RootOf(*this)),
      GalaxyCivTurn(RootOf(*this)),
      GalaxyDataLoad(RootOf(*this)),
      GalaxyCreation(RootOf(*this)),
      GalaxySenate(RootOf(*this)),
      GalaxyRatings(RootOf(*this)),
      GalaxyScenario(RootOf(*this)),
      GalaxyClearing(RootOf(*this)),
      GalaxyRegistries(RootOf(*this)),
      GalaxyOwnership(RootOf(*this)),
      GalaxyOrders(RootOf(*this)),
      GalaxyShipRegistry(RootOf(*this)),
      GalaxyFleets(RootOf(*this)),
      GalaxyMusic(RootOf(*this)),
      GalaxyDescriptions(RootOf(*this)),
      GalaxyEndGameRecord(RootOf(*this)),
      GalaxyMessages(RootOf(*this)),
      GalaxyMap(RootOf(*this)) {
  // The same this becomes a different address in each assignment, as the compiler converts it to
  // the topic's base. A new topic needs its base, its initialiser and its line here, or the root
  // has no way to reach it.
  m_pTechsTopic = this;
  m_pSettingsTopic = this;
  m_pShipsTopic = this;
  m_pImprovementsTopic = this;
  m_pCalendarTopic = this;
  m_pEventsTopic = this;
  m_pTurnTopic = this;
  m_pObjectsTopic = this;
  m_pVictoryTopic = this;
  m_pUnitsTopic = this;
  m_pEmpiresTopic = this;
  m_pSavesTopic = this;
  m_pSmallObjectsTopic = this;
  m_pGenerationTopic = this;
  m_pWondersTopic = this;
  m_pListsTopic = this;
  m_pCivTurnsTopic = this;
  m_pDataLoadTopic = this;
  m_pCreationTopic = this;
  m_pSenateTopic = this;
  m_pRatingsTopic = this;
  m_pScenarioTopic = this;
  m_pClearingTopic = this;
  m_pRegistriesTopic = this;
  m_pOwnershipTopic = this;
  m_pOrdersTopic = this;
  m_pShipRegistryTopic = this;
  m_pFleetsTopic = this;
  m_pMusicTopic = this;
  m_pDescriptionsTopic = this;
  m_pEndGameRecordTopic = this;
  m_pMessagesTopic = this;
  m_pMapTopic = this;
  // Made after the topic pointers are set, since the worker is given the complete galaxy and can
  // reach the topics through it from the start.
  m_pAIWorker = std::make_unique<CAIWorker>(*this);
  // The tables, lists, counters, the special race slots, the score ranks
  // and the cached technology identifiers (-1 until the technologies load)
  // start empty from their initialisers; what follows reads the preferences
  // and sets what a first game expects.
  m_lAutoTurn = GetPreferenceInt("GameOptions", "AutoTurn", 0);
  // The last argument is the value for a preference that is not set: automatic focus is on by
  // default, while the automatic turn above is off.
  m_lAutoFocus = GetPreferenceInt("GameOptions", "AutoFocus", 1);
  // These three are fixed starting values, not read from the preferences.
  m_lAutoSelectShip = 1;
  m_lAIMaxCPU = 0;
  m_lInvalidRaceData = 0;
  // Comes after the pointers and options, so that whatever the clearing reaches through the root
  // is already in place.
  ClearGalaxy();
  // The old count is compared, so only a galaxy that finds none alive installs the switch.
  // Counting last matters: if an earlier step throws, the destructor never runs, and a count
  // already raised would never come down again.
  if (g_LivingGalaxies++ == 0) CGameSession::SetDataSetSwitch(&SwitchDataSet);
}

GalaxyState::~GalaxyState() {
  DebugMessage("Killing Galaxy");
  // The workers stop and the map objects and empires go while the
  // definitions they point into (improvement records, designs, styles)
  // still stand; those go with their members below, in reverse order.
  KillGalaxyObjects();
  // The destructor's body runs while every topic still exists; their members are destroyed only
  // after it returns. Swapping this with the call above would leave map objects pointing at
  // definitions already gone.
  ClearDataDefinitions();
  DebugMessage("Killing Galaxy: Completed");
  // The new count is compared here: with two galaxies alive the first to go leaves 1 and keeps the
  // switch, the second leaves 0 and removes it.
  if (--g_LivingGalaxies == 0) CGameSession::SetDataSetSwitch(nullptr);
}

// Null while no galaxy is in use, so callers have to check. The pointer leads into the galaxy in
// use and must not be kept beyond that galaxy's life.
CGameDefinitions* GetGameDefinitions() { return g_pGalaxy ? &g_pGalaxy->Definitions() : nullptr; }

// Delegates to the borrowing constructor, then takes ownership of the new galaxy. The cast back to
// GalaxyState gives the owner the full type, so that the topics are destroyed along with the root.
GalaxyScope::GalaxyScope() : GalaxyScope(*new GalaxyState()) { m_pOwned.reset(&GalaxyState::Of(*m_pGalaxy)); }

// Borrows a galaxy: m_pOwned stays empty, so the caller keeps ownership and the galaxy must
// outlive the scope. The globals are saved in the initialisers, before the body replaces the
// pointer. Scopes have to end in the reverse order of their start, or an older one puts back a
// galaxy that is no longer the right one.
GalaxyScope::GalaxyScope(classGalaxy& galaxy)
    : m_pGalaxy(&galaxy),
      m_pPrevious(g_pGalaxy),
      m_ulPreviousLocal(g_ulLocalPlayerID),
      m_ulPreviousViewed(g_ulViewedPlayerID),
      m_bPreviousAITestMode(g_bAITestMode) {
  // Only the pointer changes; the player slots and the test flag keep their values until code
  // inside the scope sets them.
  g_pGalaxy = m_pGalaxy;
}

GalaxyScope::~GalaxyScope() {
  // The previous galaxy is back before an owned one is destroyed: a
  // galaxy's destruction never reaches for g_pGalaxy. Its clearing leaves
  // nobody the local player, so the slot globals come back after it.
  g_pGalaxy = m_pPrevious;
  // Does nothing for a borrowed galaxy. An owned one is destroyed at this point, not with the
  // members after the body, so that the slot globals can be restored behind it.
  m_pOwned.reset();
  g_ulLocalPlayerID = m_ulPreviousLocal;
  g_ulViewedPlayerID = m_ulPreviousViewed;
  g_bAITestMode = m_bPreviousAITestMode;
}
