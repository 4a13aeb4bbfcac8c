// The installed ports and their headless defaults.
#include <atomic>
#include <deque>
#include <mutex>

#include "core/file_registry.h"
#include "core/game_state_lock.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/sector_mapper.h"
#include "objects/invasion.h"
#include "objects/qv_object.h"
#include "objects/visibility_grid.h"
#include "ports/audio_port.h"
#include "ports/battle_port.h"
#include "ports/graphics_port.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

constexpr size_t kRecordLimit = 256;

// A bounded record of what a headless port was asked, shared by threads.
template <typename T>
class HeadlessRecord {
 public:
  // Drops the oldest entry before adding, so the record never exceeds kRecordLimit, while the
  // total keeps counting: after 300 calls it holds entries 45 to 300 and a total of 300.
  void Add(T item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_items.size() == kRecordLimit) m_items.pop_front();
    m_items.push_back(std::move(item));
    ++m_total;
  }
  // Entries and total are taken under one lock, so they describe the same moment. A total larger
  // than the returned size tells the caller how many entries were dropped.
  std::vector<T> Copy(DWORD* total) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total) *total = m_total;
    return std::vector<T>(m_items.begin(), m_items.end());
  }

 private:
  // Guards both fields below.
  std::mutex m_mutex;
  std::deque<T> m_items;
  DWORD m_total = 0;
};

// A function static is built on first use, and the language makes that safe when several threads
// arrive together.
HeadlessRecord<PromptRequest>& PromptLog() {
  static HeadlessRecord<PromptRequest> log;
  return log;
}

HeadlessRecord<BattleRequestRecord>& BattleLog() {
  static HeadlessRecord<BattleRequestRecord> log;
  return log;
}

// The installed ports: the default until something else is installed. The
// defaults are function statics so they exist before any map object.
template <typename Port>
class PortSlot {
 public:
  // The acquire load pairs with the exchange in Install, so a thread that sees a new port also
  // sees it fully constructed. The reference does not keep the port alive: whoever replaces a port
  // must let calls already under way finish before destroying it.
  Port& Get() {
    Port* port = m_port.load(std::memory_order_acquire);
    return port ? *port : Default();
  }
  // Returns the port that served until now, which is the default when nothing was installed, so
  // the result is never null. Passing that result back to Install later restores the earlier
  // behaviour. The exchange is one atomic step, so two threads installing at once each get a
  // different predecessor.
  Port* Install(Port* port) {
    Port* old = m_port.exchange(port, std::memory_order_acq_rel);
    return old ? old : &Default();
  }

 private:
  static Port& Default() {
    static Port port;
    return port;
  }
  // Null stands for the default. The slot borrows the pointer and never deletes it.
  std::atomic<Port*> m_port{nullptr};
};

PortSlot<UiPort>& UiSlot() {
  static PortSlot<UiPort> slot;
  return slot;
}
PortSlot<BattlePort>& BattleSlot() {
  static PortSlot<BattlePort> slot;
  return slot;
}
PortSlot<GraphicsPort>& GraphicsSlot() {
  static PortSlot<GraphicsPort> slot;
  return slot;
}
PortSlot<AudioPort>& AudioSlot() {
  static PortSlot<AudioPort> slot;
  return slot;
}

// The sign test comes first because the cast would turn -1, as a player number, into 4294967295,
// which must not be compared as if it were a real player.
bool IsLocalPlayerSlot(LONG player) { return player >= 0 && static_cast<ULONG>(player) == g_ulLocalPlayerID; }

}  // namespace

DWORD g_ulInterfaceColor = DEFAULT_INTERFACE_COLOR;

// ---- UiPort: the headless default ----

void UiPort::UpdateObjectOnMap(DWORD, QVObject*) {}
void UiPort::RemoveObjectFromMap(QVObject*) {}
void UiPort::DeselectObject(QVObject*) {}

// Even without a screen the visibility grid has to follow the local player's sensors, so this
// default does real work. Other players' changes leave the grid alone.
void UiPort::UpdateSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow) {
  if (!IsLocalPlayerSlot(player) || !g_pSectorMapper) return;
  GameStateGuard guard;
  classVisibilityGrid& grid = g_pSectorMapper->GetVisibilityGrid();
  // The old source goes before the new one is added, so a moved object does not count at both
  // places. Only -1 in both coordinates means there was no old place.
  if (oldCol != -1 || oldRow != -1) grid.RemoveSource(oldCol, oldRow);
  grid.AddSource(col, row, static_cast<float>(range));
}

// The counterpart of UpdateSensorReveal: takes away the source at the object's current reveal
// tile, so the object must still hold that tile and its owner when this is called.
void UiPort::RemoveSensorReveal(QVObject* object) {
  if (!object || !IsLocalPlayerSlot(object->GetOwner()) || !g_pSectorMapper) return;
  GameStateGuard guard;
  g_pSectorMapper->GetVisibilityGrid().RemoveSource(object->GetRevealTileX(), object->GetRevealTileY());
}

void UiPort::SendMapMessage(DWORD, DWORD, const void*) {}
void UiPort::SelectShip(classStarShip*, bool, bool) {}
void UiPort::ClearShipSelection(classStarShip*) {}
void UiPort::SelectStar(classStar*) {}
void UiPort::SelectObject(QVObject*) {}
void UiPort::ClearObjectSelection(QVObject*) {}
void UiPort::CenterMapOn(float, float) {}
void UiPort::RefreshContextPanel(bool) {}
void UiPort::RefreshShipPanels(classStarShip*) {}
void UiPort::RefreshPlanetWindows() {}
void UiPort::RefreshResearchDisplay() {}
void UiPort::RefreshMiniMap() {}
void UiPort::OpenDiplomacy(LONG, LONG) {}
void UiPort::ShowDiplomaticMessage(const char*, const char*, const char*, LONG, LONG, LONG) {}
void UiPort::ShowEventMessage(const char*, const char*, const char*) {}
void UiPort::ShowRandomEventPopup(classRandomEventType*, classPlanet*) {}
void UiPort::ShowYearlyStatusDialog(LONG, const char*, const char*, const char*) {}
void UiPort::UpdateShipInList(classStarShip*, LONG) {}
void UiPort::UpdatePlanetInList(classPlanet*, LONG) {}
void UiPort::RequestTreasuryUpdate() {}
void UiPort::RequestGameScreenRefresh(bool) {}
void UiPort::RefreshTradeRoute(LONG, LONG) {}
void UiPort::SetTurnButtonHidden(bool) {}
void UiPort::SetFocusedUnit(classStarShip*) {}
void UiPort::SelectNextUnit() {}
void UiPort::PurgeDeadPopupRequests() {}
void UiPort::ForgetObject(QVObject*) {}
void UiPort::ForgetDesign(classShipTypes*) {}
void UiPort::ShowRovereZavozuzWindow() {}
void UiPort::RefreshGraphs() {}
void UiPort::ProcessTurnMessages() {}
void UiPort::ClearPopupQueue() {}
void UiPort::SaveEndOfGame(bool) {}
void UiPort::ShowEndOfGame(LONG, const char*, bool) {}
void UiPort::ShowEventScreen(const char*, const char*) {}
void UiPort::ShowMessageAt(const char*, const char*, const char*, LONG, LONG) {}
void UiPort::QueuePictureMessage(const char*, const char*, const char*, LONG, LONG, LONG) {}
void UiPort::AddSocialNews(const char*, const char*, const char*, LONG) {}
void UiPort::OpenPlanet(classPlanet*, bool, LONG) {}
void UiPort::NotifyPlanetDefection(classPlanet*, LONG) {}
void UiPort::NotifyMiningBaseDefection(CAsteroidFieldMiningBase*, LONG) {}
void UiPort::ShowImprovementBuilt(classPlanet*, IPlanetImprovement*) {}
void UiPort::RefreshPlanetTile(classPlanet*, LONG, LONG) {}
void UiPort::ShowTechResearched(classTech*) {}
void UiPort::ShowEthicsChoice() {}
void UiPort::OfferGovernmentChange(LONG) {}
void UiPort::WarnAITechVictory(classCivilization*, classTech*) {}
void UiPort::RefreshPlanetClass(LONG) {}
void UiPort::ShowLeasePayoffTooHigh() {}
void UiPort::QueueRelationNews(const char*, LONG, LONG) {}
void UiPort::OpenSenateWarVote(LONG, LONG) {}

// With no window to show, the election is held here at once. The shares are filled in but not used
// further, and abilities are recalculated only when the result says the civilization rules now.
// Both steps run under one hold of the game-state lock.
void UiPort::ShowElection(classCivilization* civ) {
  if (civ == nullptr) return;
  GameStateGuard guard;
  std::vector<LONG> shares;
  if (civ->Elections().HoldPlayerElection(shares).rulesNow) civ->Abilities().RecalcAllAbilities();
}
void UiPort::OpenSenateWarVoteOnAttack(classStarShip*, classStarShip*, classPlanet*, LONG, CAsteroidFieldMiningBase*) {}

// Answers at once with the request's own headlessAnswer. The answer and the callback are taken out
// first, because the request is then moved into the log.
LONG UiPort::Prompt(PromptRequest request) {
  const LONG answer = request.headlessAnswer;
  auto onAnswer = std::move(request.onAnswer);
  request.onAnswer = nullptr;  // the record keeps no callable that may hold borrowed state
  PromptLog().Add(std::move(request));
  // Runs after the log's mutex has been released, so a callback may itself prompt, and its request
  // lands after this one in the log. With PROMPT_NOT_ANSWERED the callback is dropped without
  // being called.
  if (answer != PROMPT_NOT_ANSWERED && onAnswer) onAnswer(answer);
  return answer;
}

bool UiPort::IsPopupShowing() { return false; }
void UiPort::ShowCheaterMessage() {}
int UiPort::ReadHints(const pugi::xml_node&) { return 0; }
int UiPort::ReadTutorials(const pugi::xml_node&) { return 0; }

UiPort& GetUiPort() { return UiSlot().Get(); }
UiPort* InstallUiPort(UiPort* port) { return UiSlot().Install(port); }
// Copies the log, so the caller may go through the result while other threads keep prompting.
std::vector<PromptRequest> GetHeadlessPromptLog(DWORD* total) { return PromptLog().Copy(total); }

// ---- BattlePort ----

bool BattlePort::IsViewReady() { return false; }
bool BattlePort::IsBattleWindowShown() { return false; }

// ApplyBattleOutcome has to run under the game-state lock, so the guard is taken here. The outcome
// is complete when the call returns.
void BattlePort::InstantBattle(const BattleReport& report) {
  GameStateGuard guard;
  ApplyBattleOutcome(report);
}

// With no playback to wait for, a fleet battle takes the same path as InstantBattle.
void BattlePort::FleetBattle(const BattleReport& report) {
  GameStateGuard guard;
  ApplyBattleOutcome(report);
}

void BattlePort::SimpleShipBattle(const BattleReport& report) {
  GameStateGuard guard;
  ApplyBattleOutcome(report);
}

// The request is logged before the outcome is applied, and its result stays 0. The log keeps bare
// pointers that do not hold the ship or base alive, so a reader must not assume they still point
// to live objects.
void BattlePort::SimpleShipBattleVsMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  BattleRequestRecord record;
  record.kind = BattleRequestRecord::kMiningBaseBattle;
  record.ship = ship;
  record.miningBase = base;
  BattleLog().Add(record);
  GameStateGuard guard;
  ApplyMiningBaseBattleOutcome(ship, base);
}

// Unlike the mining base battle, this is logged after it is resolved, so that the record carries
// the result. A null ship or planet skips the resolving but is still logged, with result 0.
void BattlePort::Invasion(classStarShip* ship, classPlanet* planet, LONG tactic) {
  BattleRequestRecord record;
  record.kind = BattleRequestRecord::kInvasion;
  record.ship = ship;
  record.planet = planet;
  record.tactic = tactic;
  if (ship != nullptr && planet != nullptr) {
    // The lock covers the tactic lookup and the resolving, and is released before the log takes
    // its own mutex.
    GameStateGuard guard;
    const classInvasionTacticType* chosen =
        g_pGalaxy != nullptr && tactic >= 0 ? g_pGalaxy->Registries().GetInvasionTactic(tactic) : nullptr;
    // A null tactic, from -1 or when there is no galaxy, leaves the choice to the attacker's
    // empire.
    InvasionResolver resolver(planet, ship, chosen);
    record.result = resolver.ResolveAtOnce();
  }
  BattleLog().Add(record);
}

BattlePort& GetBattlePort() { return BattleSlot().Get(); }
BattlePort* InstallBattlePort(BattlePort* port) { return BattleSlot().Install(port); }
std::vector<BattleRequestRecord> GetHeadlessBattleRequests(DWORD* total) { return BattleLog().Copy(total); }

// ---- GraphicsPort ----

std::unique_ptr<IShipDamageIndicator> GraphicsPort::CreateDamageIndicator(classStarShip*) {
  // The base class's own operations are empty, so the ship gets a real object and its callers need
  // no null test.
  return std::make_unique<IShipDamageIndicator>();
}
// An empty path is the answer for no such file.
std::string GraphicsPort::FindResourceFile(const char*) { return std::string(); }
void GraphicsPort::ReleaseShipModel(const char*) {}
void GraphicsPort::ClearShipModelCaches() {}
void GraphicsPort::RemoveNamedTexture(const char*) {}
void GraphicsPort::SetFleetFormationFiles(const FileRegistry&) {}
void GraphicsPort::RegisterTerrainEdgeMasks(const std::string&) {}
void GraphicsPort::ReleaseTerrainEdgeMasks() {}

GraphicsPort& GetGraphicsPort() { return GraphicsSlot().Get(); }
GraphicsPort* InstallGraphicsPort(GraphicsPort* port) { return GraphicsSlot().Install(port); }

// ---- AudioPort ----

void AudioPort::Play(const char*) {}
void AudioPort::FadeOutMusic() {}
void AudioPort::Pause(DWORD) {}
// Since the default never starts any music, code that asks before choosing a new piece always
// hears that nothing is playing.
bool AudioPort::IsMusicPlaying() { return false; }
bool AudioPort::IsEventMusicPlaying() { return false; }
void AudioPort::SetSuspended(bool) {}
bool AudioPort::IsSuspended() { return false; }

// Looks the port up on each call, so a newly installed port serves from the next call on; a kept
// reference would go on using the old one.
AudioPort& GetAudioPort() { return AudioSlot().Get(); }
AudioPort* InstallAudioPort(AudioPort* port) { return AudioSlot().Install(port); }
