// The screens' UiPort: state work at once on every thread, display work on
// the main thread, objects carried across as (kind, identifier).
#include "ui/screens/game/screens_ui_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/asteroid_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "shell/galaxy_screen_doors.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "platform/safeguards.h"

namespace {

// The notification's kind: the high 16 bits when a window identifier is
// packed below, else the value itself.
DWORD MWinKindOf(DWORD message) { return (message >> 16) != 0 ? (message >> 16) : message; }

// A map object as another thread names it: its kind and identifier, or
// none for a null pointer.
struct PortObjectRef {
  // Tells a null pointer apart from an object that has since gone: PortLookUp answers true with
  // null for the first and false for the second.
  bool given = false;
  // An object whose kind is still unset can't be found again by kind, so PortLookUp refuses it
  // even when given is true.
  LONG kind = OBJECT_KIND_UNSET;
  LONG id = -1;
};

// Reads through the pointer, so it must run on the calling thread while the object is alive. That
// is why callers use it in the lambda's capture list and not in its body.
PortObjectRef PortRefOf(const QVObject* object) {
  PortObjectRef ref;
  if (object == nullptr) return ref;
  ref.given = true;
  ref.kind = object->GetKind();
  ref.id = object->GetIndex();
  return ref;
}

// The object again, on the main thread under the game-state lock: false
// when a named object is gone (the call is dropped); a null name gives null.
// Outside a game nothing is looked up: the creation thread builds a new
// galaxy without the lock, and no window shows its objects before the game
// begins.
bool PortLookUp(const PortObjectRef& ref, QVObject*& object) {
  // Cleared before the tests, so that a caller sees null on each path that returns false.
  object = nullptr;
  if (!ref.given) return true;
  if (!IsGameInProgress() || g_pGalaxy == nullptr || ref.kind == OBJECT_KIND_UNSET) return false;
  // Kind and identifier go together: the lookup searches by both, so an identifier alone would not
  // name an object.
  object = g_pGalaxy->Objects().GetObjectByKind(ref.kind, ref.id);
  return object != nullptr;
}

// The same for an object of one kind (a ship, a planet).
template <class T, LONG Kind>
bool PortLookUpAs(const PortObjectRef& ref, T*& typed) {
  // Goes through an untyped pointer first, and typed is written only on success. A caller must
  // start its own pointer at null, and must expect true with null when the name was null.
  QVObject* object = nullptr;
  if (!PortLookUp(ref, object)) return false;
  // static_cast checks nothing at run time, so the kind has to match before the cast below. Null
  // skips the test and is passed on as null.
  if (object != nullptr && object->GetKind() != Kind) return false;
  typed = static_cast<T*>(object);
  return true;
}

bool PortLookUpShip(const PortObjectRef& ref, classStarShip*& ship) {
  return PortLookUpAs<classStarShip, OBJECT_KIND_SHIP>(ref, ship);
}

bool PortLookUpPlanet(const PortObjectRef& ref, classPlanet*& planet) {
  return PortLookUpAs<classPlanet, OBJECT_KIND_PLANET>(ref, planet);
}

// A text copied for the main thread; null stays null.
struct PortText {
  // Keeps null and the empty text apart: for "" given is true and get() returns a pointer to an
  // empty string, while for null it returns null.
  explicit PortText(const char* text) : given(text != nullptr), value(text != nullptr ? text : "") {}
  // The pointer is into this object's own string, so it lasts no longer than the queued call that
  // holds the PortText.
  const char* get() const { return given ? value.c_str() : nullptr; }
  bool given;
  std::string value;
};

// The sign test comes before the cast: a slot of -1 would otherwise become 4294967295 and match a
// local player ID holding that value.
bool IsLocalPlayerSlot(LONG player) { return player >= 0 && static_cast<ULONG>(player) == g_ulLocalPlayerID; }

// Goes through ULONG so that the mask works on a plain bit pattern: 65541 gives 5 and -1 gives
// 65535.
WORD Low16(LONG value) { return static_cast<WORD>(static_cast<ULONG>(value) & 0xFFFFu); }

}  // namespace

// The rectangle is the box around the new and old tiles, widened by range on each side. With range
// 2, new tile (10, 5) and old tile (8, 5) it has left 6, top 3, right 12 and bottom 7, so wparam
// is 3 << 16 | 6 = 196614 and lparam is 7 << 16 | 12 = 458764.
void SensorRevealRectangle(LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow, WPARAM& wparam,
                           LPARAM& lparam) {
  // One coordinate of -1 is enough to drop the old tile; taken into the minimum, it would stretch
  // the box to the map's edge.
  const bool old = oldCol != -1 && oldRow != -1;
  const LONG loX = old ? std::min(col, oldCol) : col;
  const LONG loY = old ? std::min(row, oldRow) : row;
  const LONG hiX = old ? std::max(col, oldCol) : col;
  const LONG hiY = old ? std::max(row, oldRow) : row;
  // Clamped before packing: column 1 with range 3 gives -2, which Low16 would turn into 65534.
  const LONG left = std::max<LONG>(0, loX - range);
  const LONG top = std::max<LONG>(0, loY - range);
  // Right and bottom are not clamped to the map's size, which this function doesn't know; the
  // receiver has to expect tiles past the edge.
  const LONG right = hiX + range;
  const LONG bottom = hiY + range;
  wparam = static_cast<WPARAM>((static_cast<DWORD>(Low16(top)) << 16) | Low16(left));
  lparam = static_cast<LPARAM>((static_cast<DWORD>(Low16(bottom)) << 16) | Low16(right));
}

// The display is held by reference and the queued lambdas capture this, so both the display and
// the port must outlive work that is still waiting to run.
ScreensUiPort::ScreensUiPort(ScreensDisplay& display, Poster poster, std::thread::id mainThread)
    : m_display(display), m_poster(std::move(poster)), m_mainThread(mainThread) {}

// Work is a std::function, so whatever a lambda captures must be copyable. On the main thread the
// work has finished when this returns; on another thread it may not have started, so a lambda must
// not capture a reference or pointer to the caller's locals.
void ScreensUiPort::RunOrPost(Work work) {
  // Without a poster, work from another thread is dropped silently.
  if (OnMainThread())
    work();
  else if (m_poster)
    m_poster(std::move(work));
}

// ---- Map notifications

void ScreensUiPort::UpdateObjectOnMap(DWORD message, QVObject* object) {
  // The main thread's path hands the pointer straight on, with no lookup, so the call also works
  // while no game is in progress, when PortLookUp would refuse the object.
  if (OnMainThread()) return m_display.UpdateObjectOnMap(message, object);
  // A destroyed object is usually deleted before the main thread runs the
  // call: its node is then found by the internal name copied here.
  const bool destroyed = MWinKindOf(message) == MAP_MSG_DESTROYED && object != nullptr;
  // Stays empty for other notifications. The queued call uses that emptiness as its sign that
  // there is no graphic to remove by name.
  std::string name = destroyed ? object->GetInternalName() : std::string();
  RunOrPost([this, message, ref = PortRefOf(object), name = std::move(name)] {
    // Held across both the lookup and the display call, so that the object found can't be deleted
    // between the two by a thread that takes the same lock. The frame already runs the queue under
    // this lock, so the guards in these lambdas nest.
    GameStateGuard guard;
    QVObject* found = nullptr;
    // A null object counts as found and goes on as null. The fallback tests for a running game
    // again because PortLookUp also returns false when there is none, and the name then belongs to
    // no map on show.
    if (PortLookUp(ref, found))
      m_display.UpdateObjectOnMap(message, found);
    else if (!name.empty() && IsGameInProgress())
      m_display.RemoveDeletedObjectGraphic(name.c_str());
  });
}

void ScreensUiPort::RemoveObjectFromMap(QVObject* object) {
  if (OnMainThread()) return m_display.RemoveObjectFromMap(object);
  // Nothing is copied for an object that is gone by then: the removal is dropped, unlike a destroy
  // notification, which falls back on the name.
  RunOrPost([this, ref = PortRefOf(object)] {
    GameStateGuard guard;
    QVObject* found = nullptr;
    if (PortLookUp(ref, found)) m_display.RemoveObjectFromMap(found);
  });
}

void ScreensUiPort::SendMapMessage(DWORD message, DWORD wparam, const void* lparam) {
  // The comparison uses the unpacked kind, so 1055 is recognised both as a plain value and as 1055
  // << 16 with a window identifier below it.
  const DWORD kind = MWinKindOf(message);
  if (!OnMainThread() && lparam != nullptr && (kind == 1055 || kind == 1060 || kind == 1087)) {
    // The floats travel by value: (x, y), or (x, y, z) with wparam 3.
    std::array<float, 3> values{0.0f, 0.0f, 0.0f};
    const auto* given = static_cast<const float*>(lparam);
    // A third float is read only when wparam is 3. For other values the caller may have passed
    // just two, and z keeps its 0.
    for (std::size_t i = 0; i < (wparam == 3 ? 3u : 2u); ++i) values[i] = given[i];
    // data() points into the lambda's own copy of the array, so the pointer handed to the display
    // is good only until that call returns.
    RunOrPost([this, message, wparam, values] {
      m_display.SendMapMessage(message, wparam, reinterpret_cast<LPARAM>(values.data()));
    });
    // Must not fall through to the general path, which would queue the message a second time with
    // the caller's raw pointer.
    return;
  }
  // The one other pointer payload the model sends (the zone-of-control map)
  // is the sector mapper's own and lives as long as the galaxy; the main
  // thread reads it under the game-state lock.
  const LPARAM value = reinterpret_cast<LPARAM>(lparam);
  // The main thread's float messages also take this path with the caller's pointer. That works
  // because RunOrPost runs the call before returning, while the caller's floats still exist.
  RunOrPost([this, message, wparam, value] { m_display.SendMapMessage(message, wparam, value); });
}

void ScreensUiPort::SelectShip(classStarShip* ship, bool playSound, bool force) {
  if (OnMainThread()) {
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectMapShip(ship, playSound, force);
    return;
  }
  // The selection calls capture no this: they go to the map's door, not to the display.
  RunOrPost([ref = PortRefOf(ship), playSound, force] {
    GameStateGuard guard;
    classStarShip* found = nullptr;
    // The door is read when the call runs, not when it is queued, since the map's owner may have
    // come or gone in between.
    IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
    // A null ship reaches the map as null, while a ship that is gone leaves the selection as it
    // was.
    if (map != nullptr && PortLookUpShip(ref, found)) map->SelectMapShip(found, playSound, force);
  });
}

namespace {

// Selecting no star takes every selection away.
void SelectStarOnMap(classStar* star) {
  // Runs on the main thread in both cases: directly from SelectStar, or from its queued call with
  // the lock held.
  IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
  if (map == nullptr) return;
  if (star == nullptr)
    map->ClearMapSelection();
  else
    map->SelectMapObject(star);
}

// Null: every selection goes; an object: that object's selection.
void ClearSelectionOnMap(QVObject* object) {
  // Because null means everything here, a caller must not pass null for an object it failed to
  // find.
  IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
  if (map == nullptr) return;
  if (object != nullptr)
    map->DeselectMapObject(object);
  else
    map->ClearMapSelection();
}

}  // namespace

void ScreensUiPort::SelectStar(classStar* star) {
  if (OnMainThread()) return SelectStarOnMap(star);
  RunOrPost([ref = PortRefOf(star)] {
    GameStateGuard guard;
    QVObject* found = nullptr;
    // Null has to pass, as it clears the selection. A star that is gone fails the lookup instead
    // and leaves the selection alone; the kind is tested before the cast.
    if (PortLookUp(ref, found) && (found == nullptr || found->GetKind() == OBJECT_KIND_STAR))
      SelectStarOnMap(static_cast<classStar*>(found));
  });
}

void ScreensUiPort::SelectObject(QVObject* object) {
  if (OnMainThread()) {
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectMapObject(object);
    return;
  }
  RunOrPost([ref = PortRefOf(object)] {
    GameStateGuard guard;
    QVObject* found = nullptr;
    IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
    // Unlike SelectStar, a null object from another thread stops here and clears nothing. On the
    // main thread null goes to the map as it is.
    if (map != nullptr && PortLookUp(ref, found) && found != nullptr) map->SelectMapObject(found);
  });
}

void ScreensUiPort::ClearShipSelection(classStarShip* ship) {
  if (OnMainThread()) {
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->ClearShipSelection(ship);
    return;
  }
  RunOrPost([ref = PortRefOf(ship)] {
    GameStateGuard guard;
    classStarShip* found = nullptr;
    IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
    // A null ship is passed on, as on the main thread.
    if (map != nullptr && PortLookUpShip(ref, found)) map->ClearShipSelection(found);
  });
}

void ScreensUiPort::DeselectObject(QVObject* object) {
  if (OnMainThread()) {
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->DeselectMapObject(object);
    return;
  }
  RunOrPost([ref = PortRefOf(object)] {
    GameStateGuard guard;
    QVObject* found = nullptr;
    IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
    // Null passes through to the map here too; only a named object that can't be found stops the
    // call.
    if (map != nullptr && PortLookUp(ref, found)) map->DeselectMapObject(found);
  });
}

void ScreensUiPort::ClearObjectSelection(QVObject* object) {
  if (OnMainThread()) return ClearSelectionOnMap(object);
  RunOrPost([ref = PortRefOf(object)] {
    GameStateGuard guard;
    QVObject* found = nullptr;
    // The false result matters: if a vanished object were treated as null, ClearSelectionOnMap
    // would take away every selection instead of one.
    if (PortLookUp(ref, found)) ClearSelectionOnMap(found);
  });
}

void ScreensUiPort::SelectNextUnit() {
  // Asked on the calling thread at the time of the call; the queued part doesn't ask again.
  if (!NextUnitSearchRuns()) return;
  RunOrPost([] {
    // This body also runs inline for a main-thread call, so the guard is taken on that path as
    // well.
    GameStateGuard guard;
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectNextUnit();
  });
}

void ScreensUiPort::SetFocusedUnit(classStarShip*) {}

void ScreensUiPort::CenterMapOn(float x, float y) {
  // Three floats to match the wparam of 3 below, which makes SendMapMessage copy all three. The
  // array may live on the stack because another thread's call takes that copy before this returns.
  const float values[3] = {x, y, 0.0f};
  SendMapMessage(MAP_MSG_CENTRE, 3, values);
}

void ScreensUiPort::UpdateSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol,
                                       LONG oldRow) {
  // Runs first and for every player, so the state work is done before the local-player test can
  // return and before the map is told to redraw.
  UiPort::UpdateSensorReveal(player, range, col, row, oldCol, oldRow);
  if (!IsLocalPlayerSlot(player)) return;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  // The message carries plain packed numbers, so the queued call needs no object lookup and takes
  // no guard of its own.
  SensorRevealRectangle(range, col, row, oldCol, oldRow, wparam, lparam);
  RunOrPost(
      [this, wparam, lparam] { m_display.SendMapMessage(MAP_MSG_SENSOR_REVEAL_MOVED, wparam, lparam); });
}

void ScreensUiPort::RemoveSensorReveal(QVObject* object) { UiPort::RemoveSensorReveal(object); }

// ---- Refresh requests

void ScreensUiPort::RefreshContextPanel(bool reselect) {
  // Goes through the galaxy screen's door, not the display; with no screen installed the request
  // is lost, not kept for later.
  RunOrPost([reselect] {
    if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RefreshContextPanel(reselect);
  });
}

void ScreensUiPort::RefreshShipPanels(classStarShip* ship) {
  if (OnMainThread()) return m_display.RefreshShipPanels(ship);
  RunOrPost([this, ref = PortRefOf(ship)] {
    GameStateGuard guard;
    classStarShip* found = nullptr;
    // A null ship is still forwarded, so the display must accept null from this path as well as
    // from the direct one.
    if (PortLookUpShip(ref, found)) m_display.RefreshShipPanels(found);
  });
}

void ScreensUiPort::RefreshPlanetWindows() {
  // Each call queues its own refresh; repeats are not merged here.
  RunOrPost([this] { m_display.RefreshPlanetWindows(); });
}

void ScreensUiPort::RefreshResearchDisplay() {
  RunOrPost([this] { m_display.RefreshResearchDisplay(); });
}

void ScreensUiPort::UpdateShipInList(classStarShip* ship, LONG flag) {
  if (OnMainThread()) return m_display.UpdateShipInList(ship, flag);
  RunOrPost([this, ref = PortRefOf(ship), flag] {
    GameStateGuard guard;
    classStarShip* found = nullptr;
    // The flag is passed on unread, with the value it had when the call was made.
    if (PortLookUpShip(ref, found)) m_display.UpdateShipInList(found, flag);
  });
}

void ScreensUiPort::UpdatePlanetInList(classPlanet* planet, LONG flag) {
  if (OnMainThread()) return m_display.UpdatePlanetInList(planet, flag);
  RunOrPost([this, ref = PortRefOf(planet), flag] {
    GameStateGuard guard;
    classPlanet* found = nullptr;
    if (PortLookUpPlanet(ref, found)) m_display.UpdatePlanetInList(found, flag);
  });
}

void ScreensUiPort::RequestTreasuryUpdate() {
  RunOrPost([] {
    if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RequestTreasuryUpdate();
  });
}

// The screen is shown again whole, whatever changed.
void ScreensUiPort::RequestGameScreenRefresh(bool) {
  RunOrPost([] {
    if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RequestRefresh();
  });
}

void ScreensUiPort::RefreshTradeRoute(LONG slot, LONG route) {
  RunOrPost([this, slot, route] { m_display.RefreshTradeRoute(slot, route); });
}

void ScreensUiPort::SetTurnButtonHidden(bool hidden) {
  RunOrPost([hidden] {
    if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->SetTurnButtonHidden(hidden);
  });
}

void ScreensUiPort::RefreshPlanetTile(classPlanet* planet, LONG row, LONG column) {
  if (OnMainThread()) return m_display.RefreshPlanetTile(planet, row, column);
  RunOrPost([this, ref = PortRefOf(planet), row, column] {
    GameStateGuard guard;
    classPlanet* found = nullptr;
    // Row and column are sent as given, with no check against the planet's grid.
    if (PortLookUpPlanet(ref, found)) m_display.RefreshPlanetTile(found, row, column);
  });
}

void ScreensUiPort::RefreshGraphs() {
  RunOrPost([this] { m_display.RefreshGraphs(); });
}

void ScreensUiPort::RefreshMiniMap() {
  RunOrPost([this] { m_display.RefreshMiniMap(); });
}

void ScreensUiPort::RefreshPlanetClass(LONG planetClass) {
  RunOrPost([this, planetClass] { m_display.RefreshPlanetClass(planetClass); });
}

// The caller needs the answer at once, so this can't go through RunOrPost; it reads the display
// from whichever thread asks.
bool ScreensUiPort::HasMapView() { return m_display.HasMapViewAnyThread(); }

// ---- The popup queue

void ScreensUiPort::PurgeDeadPopupRequests() {
  RunOrPost([this] { m_display.PurgeDeadPopupRequests(); });
}

void ScreensUiPort::ClearPopupQueue() {
  RunOrPost([this] { m_display.ClearPopupQueue(); });
}

void ScreensUiPort::ForgetObject(QVObject* object) {
  // From another thread the object is gone by the time the main thread
  // runs the call: only its address travels, compared and never read. The
  // frame runs the queued calls before the popup queue's step, so no
  // request naming the object opens in between.
  const QVObject* address = object;
  RunOrPost([this, address] { m_display.ForgetObject(address); });
}

void ScreensUiPort::ForgetDesign(classShipTypes* design) {
  // The galaxy deletes the design as soon as this returns: the designer
  // forgets it now. Designs go only in the turn's purge on the main thread;
  // from anywhere else there is nothing the designer could still reach.
  if (!OnMainThread()) {
    DebugMessage("ForgetDesign: called off the main thread; the ship designer was not told");
    return;
  }
  // Runs directly, without RunOrPost, so that the designer has let go of the pointer before the
  // caller gets control back.
  m_display.ForgetDesign(design);
}

// Answered on the calling thread, so the value may already be out of date when a worker acts on
// it.
bool ScreensUiPort::IsPopupShowing() { return m_display.IsPopupShowingAnyThread(); }

// ---- Windows the model opens

void ScreensUiPort::ShowEventScreen(const char* picture, const char* text) {
  // The texts are copied on the main thread too, since the lambda is built before RunOrPost looks
  // at the thread. The display's pointers end with the call.
  RunOrPost(
      [this, p = PortText(picture), t = PortText(text)] { m_display.ShowEventScreen(p.get(), t.get()); });
}

void ScreensUiPort::ShowMessageAt(const char* picture, const char* text, const char* soundCue, LONG x,
                                  LONG y) {
  // A null sound cue arrives as null and not as "", so the display can still tell that none was
  // given.
  RunOrPost([this, p = PortText(picture), t = PortText(text), s = PortText(soundCue), x, y] {
    m_display.ShowMessageAt(p.get(), t.get(), s.get(), x, y);
  });
}

void ScreensUiPort::QueuePictureMessage(const char* picture, const char* text, const char* soundCue, LONG x,
                                        LONG y, LONG value) {
  RunOrPost([this, p = PortText(picture), t = PortText(text), s = PortText(soundCue), x, y, value] {
    m_display.QueuePictureMessage(p.get(), t.get(), s.get(), x, y, value);
  });
}

void ScreensUiPort::ShowEventMessage(const char* text, const char* picture, const char* soundCue) {
  // Text comes before picture here, the reverse of ShowEventScreen and ShowMessageAt. Both are
  // const char*, so the compiler would not notice a swap.
  RunOrPost([this, t = PortText(text), p = PortText(picture), s = PortText(soundCue)] {
    m_display.ShowEventMessage(t.get(), p.get(), s.get());
  });
}

void ScreensUiPort::ShowRandomEventPopup(classRandomEventType* event, classPlanet* capital) {
  if (OnMainThread()) return m_display.ShowRandomEventPopup(event, capital);
  RunOrPost([this, event, ref = PortRefOf(capital)] {
    GameStateGuard guard;
    classPlanet* found = nullptr;
    // A null capital still shows the popup, but a capital that was named and has gone drops the
    // whole event window.
    if (PortLookUpPlanet(ref, found)) m_display.ShowRandomEventPopup(event, found);
  });
}

void ScreensUiPort::ShowYearlyStatusDialog(LONG style, const char* title, const char* message,
                                           const char* picture) {
  RunOrPost([this, style, t = PortText(title), m = PortText(message), p = PortText(picture)] {
    m_display.ShowYearlyStatusDialog(style, t.get(), m.get(), p.get());
  });
}

void ScreensUiPort::OpenPlanet(classPlanet* planet, bool onlyWhenNotQueued, LONG returnMode) {
  if (OnMainThread()) return m_display.OpenPlanet(planet, onlyWhenNotQueued, returnMode);
  RunOrPost([this, ref = PortRefOf(planet), onlyWhenNotQueued, returnMode] {
    GameStateGuard guard;
    classPlanet* found = nullptr;
    if (PortLookUpPlanet(ref, found)) m_display.OpenPlanet(found, onlyWhenNotQueued, returnMode);
  });
}

void ScreensUiPort::ShowTechResearched(classTech* tech) {
  RunOrPost([this, tech] { m_display.ShowTechResearched(tech); });
}

void ScreensUiPort::ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) {
  if (OnMainThread()) return m_display.ShowImprovementBuilt(planet, improvement);
  // Taken before the work is queued: the caller may drop its own reference as soon as this
  // returns, and the pointer must still be good when the main thread runs.
  if (improvement != nullptr) improvement->AddRef();
  RunOrPost([this, ref = PortRefOf(planet), improvement] {
    {
      // The inner block ends this guard before the Release below, which may be the last one and
      // destroy the improvement.
      GameStateGuard guard;
      classPlanet* found = nullptr;
      if (PortLookUpPlanet(ref, found)) m_display.ShowImprovementBuilt(found, improvement);
    }
    // Outside the lookup's test, so the reference is given back even when the planet has gone and
    // nothing is shown.
    if (improvement != nullptr) improvement->Release();
  });
}

void ScreensUiPort::ShowEthicsChoice() {
  RunOrPost([this] { m_display.ShowEthicsChoice(); });
}

void ScreensUiPort::ShowRovereZavozuzWindow() {
  RunOrPost([this] { m_display.ShowRovereZavozuzWindow(); });
}

void ScreensUiPort::OpenSenateWarVote(LONG declaring, LONG target) {
  RunOrPost([this, declaring, target] { m_display.OpenSenateWarVote(declaring, target); });
}

void ScreensUiPort::ShowElection(classCivilization*) {
  // The empire passed in is not used: the display's call takes no argument.
  RunOrPost([this] { m_display.ShowElection(); });
}

void ScreensUiPort::OpenDiplomacy(LONG slot, LONG mode) {
  RunOrPost([this, slot, mode] { m_display.OpenDiplomacy(slot, mode); });
}

void ScreensUiPort::AddSocialNews(const char* image, const char* text, const char* header, LONG) {
  RunOrPost([this, i = PortText(image), t = PortText(text), h = PortText(header)] {
    m_display.AddSocialNews(i.get(), t.get(), h.get());
  });
}

void ScreensUiPort::ProcessTurnMessages() {
  // The galaxy is dereferenced below, so this has to come first; without one the display is not
  // told of a turn either.
  if (g_pGalaxy == nullptr) return;
  // The default of 1 means that the report is shown when the preference is not set.
  const bool showReport = GetPreferenceInt("GameOptions", "ShowQuarterlyReport", 1) != 0;
  std::vector<TurnNewsEntry> entries = UIProcessTurnMessages(*g_pGalaxy, showReport);
  // Called even when the list is empty, so the display still gets its start-of-turn call.
  RunOrPost([this, entries = std::move(entries)] { m_display.ShowTurnMessages(entries); });
}

// ---- Prompts and messages

LONG ScreensUiPort::Prompt(PromptRequest request) {
  // The base class answers here and now, so this path can return a real answer, while the two
  // below return PROMPT_NOT_ANSWERED.
  if (g_bAITestMode || m_prompts == nullptr) return UiPort::Prompt(std::move(request));
  if (OnMainThread()) {
    m_prompts->ShowPrompt(std::move(request));
    // The caller must not read this as No: the answer comes later through the request's onAnswer.
    return PROMPT_NOT_ANSWERED;
  }
  // From a worker the prompt's objects travel by identifier; one gone by
  // the time the main thread runs the call drops the prompt unanswered.
  const PortObjectRef subject = PortRefOf(request.subject);
  const PortObjectRef other = PortRefOf(request.other);
  // Cleared after the references are taken, so that the queued request holds no pointer that could
  // dangle while it waits. The lookups below fill them in again.
  request.subject = nullptr;
  request.other = nullptr;
  // mutable because the lookups write into the captured request and ShowPrompt then takes it by
  // move; a const copy would allow neither.
  RunOrPost([this, subject, other, request = std::move(request)]() mutable {
    GameStateGuard guard;
    // Either object may have been null from the start, which passes. If one was named and is gone
    // the prompt is dropped, and onAnswer does not run.
    if (!PortLookUp(subject, request.subject) || !PortLookUp(other, request.other)) return;
    m_prompts->ShowPrompt(std::move(request));
  });
  return PROMPT_NOT_ANSWERED;
}

void ScreensUiPort::ShowCheaterMessage() {
  RunOrPost([this] {
    // Tested when the call runs, not when it is queued, so a prompt display set in the meantime is
    // used and one taken away is not.
    if (m_prompts != nullptr) m_prompts->ShowCheaterMessage();
  });
}

void ScreensUiPort::ShowLeasePayoffTooHigh() {
  RunOrPost([this] {
    if (m_prompts != nullptr) m_prompts->ShowLeasePayoffTooHigh();
  });
}

void ScreensUiPort::OfferGovernmentChange(LONG government) {
  RunOrPost([this, government] {
    if (m_prompts != nullptr) m_prompts->OfferGovernmentChange(government);
  });
}

void ScreensUiPort::WarnAITechVictory(classCivilization* civ, classTech* goal) {
  // Empires and technologies live for the whole game.
  RunOrPost([this, civ, goal] {
    if (m_prompts != nullptr) m_prompts->WarnAITechVictory(civ, goal);
  });
}

void ScreensUiPort::ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue,
                                          LONG slot, LONG x, LONG y) {
  // The portrait, text and cue are copied separately, so each may be null on its own.
  RunOrPost([this, p = PortText(portrait), t = PortText(text), c = PortText(soundCue), slot, x, y] {
    if (m_prompts != nullptr) m_prompts->ShowDiplomaticMessage(p.get(), t.get(), c.get(), slot, x, y);
  });
}

void ScreensUiPort::OpenSenateWarVoteOnAttack(classStarShip* ship, classStarShip* targetShip,
                                              classPlanet* planet, LONG tactic,
                                              CAsteroidFieldMiningBase* base) {
  // The direct path passes the pointers on unchecked, null ones included, so OpenWarVote has to
  // cope with arguments that are null.
  if (OnMainThread()) {
    if (m_prompts != nullptr) m_prompts->OpenWarVote(ship, targetShip, planet, tactic, base);
    return;
  }
  RunOrPost([this, s = PortRefOf(ship), t = PortRefOf(targetShip), p = PortRefOf(planet), tactic,
             b = PortRefOf(base)] {
    GameStateGuard guard;
    classStarShip* attacker = nullptr;
    classStarShip* target = nullptr;
    classPlanet* world = nullptr;
    CAsteroidFieldMiningBase* miningBase = nullptr;
    // All four lookups must succeed, but an argument that was null counts as success. The vote
    // opens with that one null, and is dropped if a single named object is gone or of the wrong
    // kind.
    if (!PortLookUpShip(s, attacker) || !PortLookUpShip(t, target) || !PortLookUpPlanet(p, world) ||
        !PortLookUpAs<CAsteroidFieldMiningBase, OBJECT_KIND_MINING_BASE>(b, miningBase) ||
        m_prompts == nullptr)
      return;
    m_prompts->OpenWarVote(attacker, target, world, tactic, miningBase);
  });
}

void ScreensUiPort::NotifyPlanetDefection(classPlanet* planet, LONG slot) {
  if (planet == nullptr) return;
  // Read before anything is queued. If slot 2 loses the planet to slot 5, a read inside the queued
  // call could already give 5 as both the old and the new owner.
  const LONG formerOwner = planet->GetOwner();
  if (OnMainThread()) {
    if (m_prompts != nullptr) m_prompts->ShowPlanetDefection(planet, formerOwner, slot);
    return;
  }
  RunOrPost([this, p = PortRefOf(planet), formerOwner, slot] {
    GameStateGuard guard;
    classPlanet* world = nullptr;
    // The planet may have changed hands by now, so the alert uses the captured owner and slot and
    // not the planet's current state.
    if (PortLookUpPlanet(p, world) && world != nullptr && m_prompts != nullptr)
      m_prompts->ShowPlanetDefection(world, formerOwner, slot);
  });
}

void ScreensUiPort::NotifyMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG slot) {
  if (base == nullptr) return;
  // Taken at the call for the same reason as for a planet: the base may belong to slot before the
  // queued call runs.
  const LONG formerOwner = base->GetOwner();
  if (OnMainThread()) {
    if (m_prompts != nullptr) m_prompts->ShowMiningBaseDefection(base, formerOwner, slot);
    return;
  }
  RunOrPost([this, b = PortRefOf(base), formerOwner, slot] {
    GameStateGuard guard;
    CAsteroidFieldMiningBase* found = nullptr;
    if (PortLookUpAs<CAsteroidFieldMiningBase, OBJECT_KIND_MINING_BASE>(b, found) && found != nullptr &&
        m_prompts != nullptr)
      m_prompts->ShowMiningBaseDefection(found, formerOwner, slot);
  });
}

namespace {

// The news kinds the info icons show.
constexpr LONG kNewsWarDeclared = 18;
constexpr LONG kNewsPeaceMade = 19;
constexpr LONG kNewsSurrender = 20;

// The length is tested first because size() - n is unsigned and would wrap for a text shorter than
// the tail. "WeDeclareWar" has 12 characters and "DeclareWar" 10, so the comparison starts at
// position 2.
bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Gives null for a negative slot or when there is no galaxy, so callers need just the one null
// test.
classCivilization* CivAtSlot(LONG slot) {
  return slot >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// The field must be a buffer of TEXT_SIZE characters; a longer text is cut to TEXT_SIZE - 1.
void CopyBounded(char* field, const std::string& text) {
  std::strncpy(field, text.c_str(), ONNMessage::TEXT_SIZE - 1);
  // strncpy writes no terminator when the text fills the space it was given, so the last character
  // is set here in each case.
  field[ONNMessage::TEXT_SIZE - 1] = '\0';
}

}  // namespace

// The key is split into who acts (its start) and what happened (its end). A key with both parts
// known becomes a message in the local empire's list on the calling thread; another key is handed
// to the prompt display as a message box.
void ScreensUiPort::QueueRelationNews(const char* key, LONG first, LONG second) {
  if (key == nullptr) return;
  // A copy, because the message-box path may run after the caller's key has gone.
  const std::string name = key;
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  const bool we = name.rfind("We", 0) == 0;
  const bool they = name.rfind("They", 0) == 0;
  // "TheyMakePeace" gives 19 and "OtherSurrender" gives 20, while "AllianceTriggeredWar" ends in
  // none of the three and gives 0.
  const LONG kind = EndsWith(name, "DeclareWar")  ? kNewsWarDeclared
                    : EndsWith(name, "MakePeace") ? kNewsPeaceMade
                    : EndsWith(name, "Surrender") ? kNewsSurrender
                                                  : 0;
  // Both halves are needed: a bare "DeclareWar" has a kind but no known beginning, so it becomes a
  // message box too.
  if (kind == 0 || !(we || they || name.rfind("Other", 0) == 0)) {
    RunOrPost([this, name, first, second] {
      if (m_prompts != nullptr) m_prompts->ShowRelationMessage(name.c_str(), first, second);
    });
    return;
  }
  // Held to the end of the function, since the empires are read and the message added on whichever
  // thread called.
  GameStateGuard guard;
  classCivilization* local =
      g_ulLocalPlayerID != CIV_SLOT_NONE ? CivAtSlot(static_cast<LONG>(g_ulLocalPlayerID)) : nullptr;
  const classCivilization* actor = CivAtSlot(first);
  const classCivilization* other = CivAtSlot(second);
  // The news is dropped without a trace when an empire is missing, including when there is no
  // local player to receive it.
  if (local == nullptr || actor == nullptr || other == nullptr) return;
  // The icon opens diplomacy with the other side: the victim for our own
  // declaration, the actor for theirs and for a war between others; a
  // surrender's always with the victor (the second). The picture is the
  // logo of the empire that is not ours: the second for "We", else the
  // first.
  const classCivilization* shown = we ? other : actor;
  ONNMessage news;
  news.m_Kind = kind;
  // The || binds tighter than the ?:, so second is taken for a surrender or for our own act. With
  // first 3 and second 0, "TheyDeclareWar" stores 3 and "TheySurrender" stores 0.
  news.m_Object = kind == kNewsSurrender || we ? second : first;
  std::string text;
  // The names go in as actor, then other, whatever the key, so the table's texts must use them in
  // that order. Without a string table the format passed is null, beside the plain "%s %s".
  FormatTableText(text, g_pStringTable != nullptr ? g_pStringTable->GetString("RelationNews", key) : nullptr,
                  "%s %s", actor->Banner().m_DisplayName.c_str(), other->Banner().m_DisplayName.c_str());
  CopyBounded(news.m_Headline, text);
  CopyBounded(news.m_Picture, shown->Banner().m_Logo);
  // Added last, once kind, object, headline and picture are all filled in.
  local->Messages().AddMessage(news);
}

void ScreensUiPort::ShowEndOfGame(LONG gameOverCode, const char* movie, bool ranked) {
  // Null is stored as an empty string and turned back into null below, so an empty path also
  // reaches the display as null. PortText would have kept the two apart.
  RunOrPost([this, gameOverCode, movie = std::string(movie != nullptr ? movie : ""), ranked] {
    m_display.ShowEndOfGame(gameOverCode, movie.empty() ? nullptr : movie.c_str(), ranked);
  });
}

void ScreensUiPort::SaveEndOfGame(bool campaign) {
  RunOrPost([this, campaign] {
    // Held for the whole save, so that a thread taking the same lock can't change the game halfway
    // through the writing.
    GameStateGuard guard;
    m_display.SaveEndOfGame(campaign);
  });
}
