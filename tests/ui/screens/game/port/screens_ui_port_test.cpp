// The screens' UiPort and its thread rule: a worker's calls do their state
// work at once and reach the display once, on the main thread, with objects
// looked up again (a call naming a ship deleted before it ran is dropped)
// and texts copied; the main thread's calls reach the display at once.
#include "ui/screens/game/screens_ui_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/game_state_lock.h"
#include "data/empire_records.h"
#include "data/planet_improvement.h"
#include "empire/civilization_messages.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/object_types.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/port_call_queue.h"
#include "tests/game/small_galaxy.h"

namespace {

// What reached the display, with the thread it ran on.
struct DisplayCall {
  std::string what;
  QVObject* object = nullptr;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  std::thread::id thread;
};

// The display and the galaxy screen's map door (installed by the fixture)
// record into one list, so the order of their calls shows.
class RecordingDisplay : public ScreensDisplay, public IGalaxyMapCommands {
 public:
  void UpdateObjectOnMap(DWORD message, QVObject* object) override {
    Add({"map " + std::to_string(message), object, 0, 0, std::this_thread::get_id()});
  }
  void SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) override {
    std::string what = "message " + std::to_string(message);
    // The camera and order messages carry floats: read while the call runs.
    if ((message == 1055 || message == 1060 || message == 1087) && lparam != 0) {
      const auto* values = reinterpret_cast<const float*>(lparam);
      for (int i = 0; i < 3; ++i) what += " " + std::to_string(static_cast<int>(values[i]));
    }
    Add({what, nullptr, wparam, lparam, std::this_thread::get_id()});
  }
  void RemoveDeletedObjectGraphic(const char* internalName) override {
    Add({std::string("remove ") + internalName, nullptr, 0, 0, std::this_thread::get_id()});
  }
  void ShowMessageAt(const char* picture, const char* text, const char*, LONG x, LONG y) override {
    Add({std::string("text ") + (picture ? picture : "(null)") + " " + (text ? text : "(null)"), nullptr,
         static_cast<WPARAM>(x), static_cast<LPARAM>(y), std::this_thread::get_id()});
  }
  void OpenPlanet(classPlanet* planet, bool, LONG) override {
    Add({"planet", reinterpret_cast<QVObject*>(planet), 0, 0, std::this_thread::get_id()});
  }
  // The improvement is read while the call runs: it must still be alive.
  void ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) override {
    const LONG type = improvement != nullptr ? improvement->GetType() : -1;
    Add({"improvement", reinterpret_cast<QVObject*>(planet), reinterpret_cast<WPARAM>(improvement),
         static_cast<LPARAM>(type), std::this_thread::get_id()});
  }
  void ForgetObject(const QVObject* object) override {
    Add({"forget", const_cast<QVObject*>(object), 0, 0, std::this_thread::get_id()});
  }
  void ClearMapSelection() override { Add({"clear selection", nullptr, 0, 0, std::this_thread::get_id()}); }
  void DeselectMapObject(QVObject* object) override {
    Add({"deselect", object, 0, 0, std::this_thread::get_id()});
  }
  void SelectNextUnit() override { Add({"next unit", nullptr, 0, 0, std::this_thread::get_id()}); }
  void SelectMapObject(QVObject* object) override {
    Add({"select", object, 0, 0, std::this_thread::get_id()});
  }
  void SelectMapShip(classStarShip* ship, bool, bool) override {
    Add({"select ship", ship, 0, 0, std::this_thread::get_id()});
  }
  void ClearShipSelection(classStarShip* ship) override {
    Add({"clear ship", ship, 0, 0, std::this_thread::get_id()});
  }
  void CentreMapOn(float, float) override { Add({"centre", nullptr, 0, 0, std::this_thread::get_id()}); }
  void RepaintMiniMap() override { Add({"mini-map", nullptr, 0, 0, std::this_thread::get_id()}); }
  void AddSocialNews(const char* image, const char* text, const char* header) override {
    Add({std::string("news ") + (image ? image : "(null)") + "|" + (text ? text : "(null)") + "|" +
             (header ? header : "(null)"),
         nullptr, 0, 0, std::this_thread::get_id()});
  }
  void SaveEndOfGame(bool campaign) override {
    Add({campaign ? "final save campaign" : "final save", nullptr, 0, 0, std::this_thread::get_id()});
  }
  bool IsPopupShowingAnyThread() override { return showing.load(); }
  void ShowTurnMessages(const std::vector<TurnNewsEntry>& entries) override {
    Add({"turn " + std::to_string(entries.size()), nullptr, 0, 0, std::this_thread::get_id()});
  }
  void ShowEndOfGame(LONG code, const char* movie, bool ranked) override {
    Add({"end " + std::to_string(code) + " " + (movie != nullptr ? movie : "(null)") + (ranked ? " ranked" : ""),
         nullptr, 0, 0, std::this_thread::get_id()});
  }

  std::vector<DisplayCall> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
  }
  std::atomic<bool> showing{false};

 private:
  void Add(DisplayCall call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
  }
  std::mutex m_mutex;
  std::vector<DisplayCall> m_calls;
};

// A small galaxy with the local player 0, a game in progress and the
// screens' port installed over a recording display, its other threads'
// calls posted to a port-call queue the test runs as the frame does.
class ScreensUiPortTest : public ::testing::Test {
 protected:
  ScreensUiPortTest() : m_previousSession(g_pGameSession) {
    g_pGameSession = &m_session;
    m_session.SetInGame(true);
  }
  ~ScreensUiPortTest() override { g_pGameSession = m_previousSession; }

  // One frame's port step: the queued calls under the game-state lock.
  size_t RunFrame() {
    GameStateGuard state;
    return queue.RunQueued();
  }

  qvtest::SmallGalaxy galaxy;
  RecordingDisplay display;
  PortCallQueue queue;
  ScreensUiPort port{display, [this](ScreensUiPort::Work work) { queue.Post(std::move(work)); }};
  qvtest::UiPortScope scope{&port};
  SeamScope<IGalaxyMapCommands> mapDoor{g_GalaxyMapCommands, &display};

 private:
  CGameSession m_session;
  CGameSession* m_previousSession;
};

TEST(SensorRevealRectangle, PacksTheChangedTiles) {
  const struct {
    LONG range, col, row, oldCol, oldRow;
    LONG left, top, right, bottom;
  } cases[] = {
      {3, 10, 20, 12, 18, 7, 15, 15, 23},  // moved up and left: both circles
      {3, 10, 20, -1, -1, 7, 17, 13, 23},  // new reveal: its own circle
      {5, 2, 1, -1, -1, 0, 0, 7, 6},       // clipped at the map's edge
      {2, 4, 4, -1, 7, 2, 2, 6, 6},        // one old coordinate -1: no old tile
  };
  for (const auto& c : cases) {
    WPARAM w = 0;
    LPARAM l = 0;
    SensorRevealRectangle(c.range, c.col, c.row, c.oldCol, c.oldRow, w, l);
    EXPECT_EQ(w & 0xFFFF, static_cast<WPARAM>(c.left)) << c.col << "," << c.row;
    EXPECT_EQ(w >> 16, static_cast<WPARAM>(c.top)) << c.col << "," << c.row;
    EXPECT_EQ(l & 0xFFFF, c.right) << c.col << "," << c.row;
    EXPECT_EQ(l >> 16, c.bottom) << c.col << "," << c.row;
  }
}

TEST_F(ScreensUiPortTest, TheMainThreadsCallsReachTheDisplayAtOnce) {
  classStarShip* ship = galaxy.AddShip(5, 5, 0);
  display.Clear();
  port.UpdateObjectOnMap(MAP_MSG_POSITION, ship);
  port.UpdateSensorReveal(0, 2, 8, 8, -1, -1);
  // The model's centring (the game's starting point) is the map's own.
  port.CenterMapOn(2250.0f, 1500.0f);
  const std::vector<DisplayCall> calls = display.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "map 1032");
  EXPECT_EQ(calls[0].object, ship);
  EXPECT_EQ(calls[1].what, "message 1037");
  EXPECT_EQ(calls[2].what, "message 1055 2250 1500 0");
  EXPECT_EQ(calls[2].wparam, 3u);
  EXPECT_TRUE(galaxy.Mapper().GetVisibilityGrid().IsCovered(8, 8));
  EXPECT_EQ(queue.Pending(), 0u);
}

TEST_F(ScreensUiPortTest, AnotherPlayersRevealChangesNothing) {
  port.UpdateSensorReveal(1, 2, 8, 8, -1, -1);
  EXPECT_FALSE(galaxy.Mapper().GetVisibilityGrid().IsCovered(8, 8));
  EXPECT_TRUE(display.Calls().empty());
}

// The worker moves a reveal and posts notifications while the main thread
// runs frames; the worker then destroys a ship it named in the same hold
// of the game-state lock, so that call must be dropped.
TEST_F(ScreensUiPortTest, AWorkersCallsArriveOnceOnTheMainThread) {
  classStarShip* ship = galaxy.AddShip(5, 5, 0);
  classStarShip* doomed = galaxy.AddShip(6, 6, 0);
  display.Clear();
  std::atomic<bool> done{false};
  bool coveredOnTheWorker = false;
  std::thread worker([&] {
    {
      GameStateGuard state;
      port.UpdateSensorReveal(0, 2, 20, 20, -1, -1);
      coveredOnTheWorker = galaxy.Mapper().GetVisibilityGrid().IsCovered(20, 20);
      port.UpdateObjectOnMap(MAP_MSG_POSITION, ship);
      port.UpdateObjectOnMap(MAP_MSG_CHANGED, doomed);
      galaxy.Galaxy().Objects().DiscardShip(doomed);
    }
    done = true;
  });
  size_t run = 0;
  while (!done) run += RunFrame();
  worker.join();
  run += RunFrame();
  EXPECT_TRUE(coveredOnTheWorker);
  EXPECT_GE(run, 3u);

  const std::vector<DisplayCall> calls = display.Calls();
  // The doomed ship's own notification is dropped; the destroy notification
  // of its destination cursor, deleted with it, removes the cursor's node by
  // name.
  ASSERT_EQ(calls.size(), 3u);
  for (const DisplayCall& call : calls) EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.what;
  EXPECT_EQ(calls[2].what.rfind("remove ", 0), 0u) << calls[2].what;
  WPARAM w = 0;
  LPARAM l = 0;
  SensorRevealRectangle(2, 20, 20, -1, -1, w, l);
  EXPECT_EQ(calls[0].what, "message 1037");
  EXPECT_EQ(calls[0].wparam, w);
  EXPECT_EQ(calls[0].lparam, l);
  EXPECT_EQ(calls[1].what, "map 1032");
  EXPECT_EQ(calls[1].object, ship);
  EXPECT_EQ(RunFrame(), 0u);
}

// The turn start reads and ages the local empire's messages on the thread
// that starts the turn; only the entries travel to the main thread.
TEST_F(ScreensUiPortTest, AWorkersTurnStartAgesItsNewsAtOnceAndShowsThemOnTheMainThread) {
  classCivilization* local = galaxy.AddEmpire(0);
  ONNMessage* war = local->Messages().GetMessageSlot(4);
  war->m_Kind = 18;
  war->m_InUse = 1;
  war->m_Age = 0;
  display.Clear();
  std::atomic<bool> done{false};
  LONG ageOnTheWorker = -1;
  std::thread worker([&] {
    {
      GameStateGuard state;
      port.ProcessTurnMessages();
      ageOnTheWorker = war->m_Age;
    }
    done = true;
  });
  while (!done) RunFrame();
  worker.join();
  RunFrame();
  EXPECT_EQ(ageOnTheWorker, 1);
  const std::vector<DisplayCall> calls = display.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "turn 1");
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
}

TEST_F(ScreensUiPortTest, AWorkersTextsAreCopiedAndItsObjectsLookedUpAgain) {
  classPlanet* planet = galaxy.AddPlanet(9, 9, 0);
  display.Clear();
  char text[32];
  std::strcpy(text, "Colony founded");
  std::thread worker([&] {
    port.ShowMessageAt(nullptr, text, "", 3, 4);
    std::strcpy(text, "overwritten");
    port.OpenPlanet(planet, false, 0);
  });
  worker.join();
  EXPECT_TRUE(display.Calls().empty());
  EXPECT_EQ(RunFrame(), 2u);
  const std::vector<DisplayCall> calls = display.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "text (null) Colony founded");
  EXPECT_EQ(calls[0].wparam, 3u);
  EXPECT_EQ(calls[0].lparam, 4);
  EXPECT_EQ(calls[1].object, reinterpret_cast<QVObject*>(planet));
}

// The end of a game reaches the display on the main thread with its movie's
// path copied (a null path stays null).
TEST_F(ScreensUiPortTest, TheEndOfAGameFromAWorkerCarriesItsMoviesPath) {
  display.Clear();
  char movie[32];
  std::strcpy(movie, "movies\\You_Lose.bik");
  std::thread worker([&] {
    port.ShowEndOfGame(3, movie, true);
    std::strcpy(movie, "overwritten");
    port.ShowEndOfGame(13, nullptr, false);
  });
  worker.join();
  EXPECT_TRUE(display.Calls().empty());
  EXPECT_EQ(RunFrame(), 2u);
  const std::vector<DisplayCall> calls = display.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "end 3 movies\\You_Lose.bik ranked");
  EXPECT_EQ(calls[1].what, "end 13 (null)");
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
}

// A worker's completed project reaches the display on the main thread with
// the improvement kept alive by the call itself: the model may let its own
// reference go at once.
TEST_F(ScreensUiPortTest, AWorkersImprovementNewsHoldsTheImprovementUntilItRuns) {
  classPlanet* planet = galaxy.AddPlanet(9, 9, 0);
  display.Clear();
  auto* improvement = new CPlanetImprovement();
  improvement->AddRef();
  std::thread worker([&] {
    port.ShowImprovementBuilt(planet, improvement);
    improvement->Release();  // the model's reference goes; the call's stays
  });
  worker.join();
  EXPECT_TRUE(display.Calls().empty());
  EXPECT_EQ(RunFrame(), 1u);
  const std::vector<DisplayCall> calls = display.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "improvement");
  EXPECT_EQ(calls[0].object, reinterpret_cast<QVObject*>(planet));
  EXPECT_EQ(calls[0].wparam, reinterpret_cast<WPARAM>(improvement));
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
}

TEST_F(ScreensUiPortTest, OutsideAGameAWorkersObjectCallsAreDropped) {
  classStarShip* ship = galaxy.AddShip(5, 5, 0);
  display.Clear();
  g_pGameSession->SetInGame(false);
  std::thread worker([&] {
    port.UpdateObjectOnMap(MAP_MSG_POSITION, ship);
    port.ForgetObject(ship);
  });
  worker.join();
  EXPECT_EQ(RunFrame(), 2u);
  const std::vector<DisplayCall> calls = display.Calls();
  // The forget carries only the address and always arrives.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "forget");
  EXPECT_EQ(calls[0].object, ship);
}

TEST_F(ScreensUiPortTest, AWorkersFloatsAreCopiedAndADeletedShipsNodeGoesByName) {
  classStarShip* ship = galaxy.AddShip(6, 6, 0);
  ship->SetInternalName("Ship77");
  display.Clear();
  std::thread worker([&] {
    float pan[3] = {150.0f, -150.0f, 0.0f};
    port.SendMapMessage(1060, 3, pan);
    pan[0] = pan[1] = 9999.0f;
    port.CenterMapOn(300.0f, 450.0f);
    // The ship's destroy notification, then the ship deleted before the
    // main thread runs it.
    port.UpdateObjectOnMap(MAP_MSG_DESTROYED, ship);
    GameStateGuard state;
    galaxy.Galaxy().Objects().DiscardShip(ship);
  });
  worker.join();
  EXPECT_GE(RunFrame(), 3u);
  const std::vector<DisplayCall> calls = display.Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "message 1060 150 -150 0");
  EXPECT_EQ(calls[1].what, "message 1055 300 450 0");
  EXPECT_EQ(calls[2].what, "remove Ship77");
  for (const DisplayCall& call : calls) EXPECT_EQ(call.thread, std::this_thread::get_id());
}

TEST_F(ScreensUiPortTest, AnyThreadAsksWhetherAPopupShows) {
  display.showing = true;
  bool answer = false;
  std::thread worker([&] { answer = UIIsPopupShowing(); });
  worker.join();
  EXPECT_TRUE(answer);
  display.showing = false;
  EXPECT_FALSE(UIIsPopupShowing());
  EXPECT_EQ(queue.Pending(), 0u);
}

}  // namespace

namespace {

// The worker asks whether a map view is up while the main thread makes and
// deletes one; a colonisation ability the worker's research changed redraws
// the planets of its kind on the main thread.
class MapViewDisplay : public RecordingDisplay {
 public:
  bool HasMapViewAnyThread() override { return mapView.load(); }
  void RefreshPlanetClass(LONG habitability) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    refreshed.push_back({habitability, std::this_thread::get_id()});
  }
  std::atomic<bool> mapView{false};
  std::mutex m_mutex;
  std::vector<std::pair<LONG, std::thread::id>> refreshed;
};

TEST(ScreensUiPortThreads, AWorkerAsksForTheMapViewAndRefreshesAPlanetClassOnTheMainThread) {
  CGameSession session;
  CGameSession* previous = g_pGameSession;
  g_pGameSession = &session;
  session.SetInGame(true);
  {
    qvtest::SmallGalaxy galaxy;
    MapViewDisplay display;
    PortCallQueue queue;
    ScreensUiPort port{display, [&queue](ScreensUiPort::Work work) { queue.Post(std::move(work)); }};
    qvtest::UiPortScope scope{&port};
    std::atomic<int> seen{0};
    std::thread worker([&] {
      for (int i = 0; i < 200; ++i)
        if (GetUiPort().HasMapView()) ++seen;
      UIRefreshPlanetClass(4);
    });
    for (int i = 0; i < 200; ++i) display.mapView = (i % 2) == 0;
    worker.join();
    EXPECT_TRUE(display.refreshed.empty());  // not yet: it waits for the frame
    {
      GameStateGuard state;
      EXPECT_EQ(queue.RunQueued(), 1u);
    }
    ASSERT_EQ(display.refreshed.size(), 1u);
    EXPECT_EQ(display.refreshed[0].first, 4);
    EXPECT_EQ(display.refreshed[0].second, std::this_thread::get_id());
    display.mapView = true;
    EXPECT_TRUE(port.HasMapView());
    EXPECT_LE(seen.load(), 200);
  }
  g_pGameSession = previous;
}

}  // namespace

// The selection, the news and the final save from a worker: each reaches
// the display once, on the main thread, the news with its texts copied and
// the selection's ship looked up again.
TEST_F(ScreensUiPortTest, SelectionNewsAndTheFinalSaveFromAWorker) {
  classStarShip* ship = galaxy.AddShip(5, 5, 0);
  display.Clear();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    {
      GameStateGuard state;
      char text[32] = "The last world changes sides";
      port.AddSocialNews("", text, "Header", 0);
      std::strcpy(text, "overwritten");
      port.ClearObjectSelection(ship);
      port.ClearObjectSelection(nullptr);
      port.SelectNextUnit();
      port.SaveEndOfGame(true);
    }
    done = true;
  });
  while (!done) RunFrame();
  worker.join();
  RunFrame();
  const std::vector<DisplayCall> calls = display.Calls();
  std::vector<std::string> what;
  for (const DisplayCall& call : calls) {
    what.push_back(call.what);
    EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.what;
  }
  EXPECT_EQ(what, (std::vector<std::string>{"news |The last world changes sides|Header", "deselect",
                                            "clear selection", "next unit", "final save campaign"}));
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].object, ship);
  EXPECT_EQ(calls[2].object, nullptr);
}

// The next-unit search marks the units it offers, and the game saves those
// marks: an observed game (no local player, or the AI test mode) runs none.
TEST_F(ScreensUiPortTest, NoNextUnitSearchWithoutALocalPlayer) {
  display.Clear();
  const ULONG local = g_ulLocalPlayerID;
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  port.SelectNextUnit();
  g_ulLocalPlayerID = local;
  g_bAITestMode = true;
  port.SelectNextUnit();
  g_bAITestMode = false;
  EXPECT_TRUE(display.Calls().empty());
  port.SelectNextUnit();
  EXPECT_EQ(display.Calls().size(), 1u);
}
