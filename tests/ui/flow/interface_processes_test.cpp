/*
 * Drives the interface's timed processes with chosen millisecond steps, through OnUpdate or
 * through a CProcessManager, and checks what they leave behind on windows, scene nodes, the
 * overlay fade and the UI port. Make pairs the owning SmartPtr with a typed pointer, so that a
 * test can call setters which CProcess lacks. The node cases also follow the reference count, to
 * see that a process holds its node while it lives and lets go afterwards. The map case swaps the
 * installed UiPort and must put the old one back.
 */
#include "ui/flow/interface_processes.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/generic_processes.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "ports/ui_port.h"
#include "scene3d/scene_node.h"
#include "tests/support/bare_root.h"
#include "ui/framework/mwin.h"

namespace {

using Root = qvtest::BareRoot;

// Keeps count of its colour calls; two colours to start with.
class RecordingNode : public CSceneNode, public IColoredNode {
 public:
  // The cast selects the IColoredNode part of the object, which lies at a different address from
  // the CSceneNode part. The AddRef gives the caller a reference of its own to release.
  bool QueryInterface(REFIID iid, void** out) override {
    if (out != nullptr && IsEqualInterfaceId(iid, IID_IColoredNode)) {
      *out = static_cast<IColoredNode*>(this);
      AddRef();
      return true;
    }
    return CSceneNode::QueryInterface(iid, out);
  }
  CORE_REFCOUNT_FORWARDERS
  HRESULT SetColor(int index, const D3DXCOLOR* colour) override {
    // A negative index turns into a huge size_t, so at() throws for it as it does for one past the
    // end.
    colours.at(static_cast<std::size_t>(index)) = *colour;
    ++sets;
    return S_OK;
  }
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override {
    *out = colours.at(static_cast<std::size_t>(index));
    return out;
  }
  int GetColorCount() override { return static_cast<int>(colours.size()); }

  // The first red is 1.0, so during a fade it equals the fade factor itself: 0.25 a quarter of the
  // way in, 0.75 a quarter of the way out.
  std::vector<D3DXCOLOR> colours{D3DXCOLOR(1.0f, 0.5f, 0.25f, 1.0f), D3DXCOLOR(0.2f, 0.4f, 0.6f, 0.8f)};
  int sets = 0;
};

class MapMessagePort : public UiPort {
 public:
  // Only the pointer value of lparam is kept, so a test may compare it but not read through it
  // later.
  void SendMapMessage(DWORD message, DWORD, const void* lparam) override { sent.push_back({message, lparam}); }
  std::vector<std::pair<DWORD, const void*>> sent;
};

// The raw pointer carries no reference; it is good only as long as a SmartPtr still holds the
// process.
template <typename T, typename... Args>
SmartPtr<CProcess> Make(T** raw, Args&&... args) {
  *raw = new T(std::forward<Args>(args)...);
  return SmartPtr<CProcess>(*raw);
}

// A duration of 0 puts the window at its end on the first update. The window starts hidden, so a
// visible one was shown by the process: an end at y 24 shows it, one at 20 does not.
TEST(WindowXForm, MovesEndAtTheirEndAndShowTheWindowOnlyFromY24) {
  struct Case {
    int endY;
    DWORD duration;
    bool hidden;
  };
  for (const Case& c : {Case{24, 0, false}, Case{20, 0, true}, Case{200, 0, false}}) {
    Root root;
    auto* icon = new MWin(root.window);
    icon->Hide(1);
    CWindowXFormProcess* raw = nullptr;
    SmartPtr<CProcess> process = Make(&raw, icon);
    raw->SetMove(0, 0, 40, c.endY, c.duration);
    process->OnUpdate(16);
    EXPECT_TRUE(process->IsDead()) << c.endY;
    EXPECT_EQ(icon->x, 40);
    EXPECT_EQ(icon->y, c.endY);
    EXPECT_EQ(icon->IsHidden(), c.hidden) << c.endY;
  }
}

// Move and fade run on their own durations. After 100 ms the move is at 100/200, so x is 50 and y
// is 100 + 200 / 2 = 200, while the fade is at 100/400, or 0.25. Kill then jumps to the end of the
// move instead of stopping half way.
TEST(WindowXForm, HalfWayMoveAndColourFadeThenKillPutsTheWindowAtItsEnd) {
  Root root;
  auto* icon = new MWin(root.window);
  CWindowXFormProcess* raw = nullptr;
  SmartPtr<CProcess> process = Make(&raw, icon);
  raw->SetMove(0, 100, 100, 300, 200);
  raw->SetColorFade(0, 0, 0, 0, 1, 1, 1, 1, 400);
  process->OnUpdate(100);
  EXPECT_FALSE(process->IsDead());
  EXPECT_EQ(icon->x, 50);
  EXPECT_EQ(icon->y, 200);
  EXPECT_EQ(icon->colour, PackWindowColour(0.25f, 0.25f, 0.25f, 0.25f));
  process->Kill();
  EXPECT_EQ(icon->x, 100);
  EXPECT_EQ(icon->y, 300);
}

// The arguments are red, green, blue, alpha, but alpha lands in the top byte. 1.5 clamps to FF, -1
// to 00, and 0.5 * 255 = 127.5 rounds up to 80 hex.
TEST(WindowXForm, ColourComponentsClampAndRound) {
  EXPECT_EQ(PackWindowColour(1.5f, -1.0f, 0.5f, 1.0f), 0xFFFF0080u);
  EXPECT_EQ(PackWindowColour(0.0f, 1.0f / 255.0f, 0.0f, 0.0f), 0x00000100u);
}

// With no period there is no phase to compute, so the window is expected to show the pulse's full
// target colour, and the process goes on after five updates.
TEST(WindowXForm, APulseOfPeriodZeroNeverDividesByZeroAndKeepsRunning) {
  Root root;
  auto* icon = new MWin(root.window);
  CWindowXFormProcess* raw = nullptr;
  SmartPtr<CProcess> process = Make(&raw, icon);
  CWindowXFormProcess::Pulse pulse;
  pulse.to = {1, 1, 1, 1};
  pulse.period = 0;
  raw->SetPulse(pulse);
  for (int i = 0; i < 5; ++i) process->OnUpdate(16);
  EXPECT_FALSE(process->IsDead());
  EXPECT_EQ(icon->colour, 0xFFFFFFFFu);
}

// Under ASan: the process must not touch the freed window.
TEST(WindowXForm, AWindowDeletedMidMoveEndsTheProcess) {
  Root root;
  auto* icon = new MWin(root.window);
  CWindowXFormProcess* raw = nullptr;
  SmartPtr<CProcess> process = Make(&raw, icon);
  raw->SetMove(0, 100, 100, 300, 1000);
  process->OnUpdate(100);
  EXPECT_EQ(raw->GetWindow(), icon);
  delete icon;
  EXPECT_EQ(raw->GetWindow(), nullptr);
  // Only 200 of the 1000 ms have passed by now, so it is the lost window that ends the process,
  // not the end of the move.
  process->OnUpdate(100);
  EXPECT_TRUE(process->IsDead());
}

// The first fade runs from 1 to 0, so 125 of 250 ms leaves 0.5. The second starts from the 0 left
// in the global by the first and reaches 1 in a single update.
TEST(OverlayFade, ReachesItsEndInItsDurationAndAZeroDurationEndsAtOnce) {
  g_fOverlayFade = 1.0f;
  auto process = SmartPtr<CProcess>(new COverlayFadeProcess(250, 0));
  process->OnUpdate(125);
  EXPECT_FLOAT_EQ(g_fOverlayFade, 0.5f);
  process->OnUpdate(125);
  EXPECT_FLOAT_EQ(g_fOverlayFade, 0.0f);
  EXPECT_TRUE(process->IsDead());

  auto up = SmartPtr<CProcess>(new COverlayFadeProcess(0, 1));
  up->OnUpdate(1);
  EXPECT_FLOAT_EQ(g_fOverlayFade, 1.0f);
  EXPECT_TRUE(up->IsDead());
  EXPECT_EQ(up->GetType(), PROCESS_OVERLAY_FADE);
}

TEST(FadeNode, FadesEndWithTheRecordedColoursAndAFadeOutHidesTheNode) {
  for (const bool fadeIn : {true, false}) {
    auto* node = new RecordingNode;
    node->AddRef();
    // Hidden beforehand, so the check after the first update proves that the process shows the
    // node, even for a fade out.
    node->SetHidden(true);
    const std::vector<D3DXCOLOR> start = node->colours;
    {
      // The duration is in seconds while OnUpdate takes milliseconds: 250 + 750 completes the 1.0.
      auto process = SmartPtr<CProcess>(new CFadeNodeProcess(node, 1.0f, fadeIn));
      process->OnUpdate(250);
      EXPECT_FALSE(node->IsHidden());
      EXPECT_FLOAT_EQ(node->colours[0].r, fadeIn ? 0.25f : 0.75f);
      process->OnUpdate(750);
      EXPECT_TRUE(process->IsDead());
      EXPECT_EQ(node->IsHidden(), !fadeIn);
      // The recorded colours return after a fade out too; hiding alone keeps the node out of
      // sight, and a later show finds its colours intact.
      EXPECT_EQ(node->colours, start);
      // Release returns the count that is left. The test drops its own reference to see the one
      // held by the process, then takes it back.
      EXPECT_GE(node->Release(), 1);  // the process still holds it
      node->AddRef();
    }
    // The process is destroyed at the brace above, so the test's reference must be the last one.
    EXPECT_EQ(node->Release(), 0);
  }
}

TEST(FadeNode, ADurationOfZeroEndsAtTheFirstUpdate) {
  auto* node = new RecordingNode;
  node->AddRef();
  {
    auto process = SmartPtr<CProcess>(new CFadeNodeProcess(node, 0.0f, false));
    // No time over no duration would be 0/0 as a ratio; the process must end here regardless, with
    // the colours restored.
    process->OnUpdate(0);
    EXPECT_TRUE(process->IsDead());
    EXPECT_TRUE(node->IsHidden());
    EXPECT_FLOAT_EQ(node->colours[1].a, 0.8f);
  }
  EXPECT_EQ(node->Release(), 0);
}

// Create puts the multispawn into the follow-up slot of the first process. The process that was
// there before is not lost but becomes the first spawn, ahead of those added later.
TEST(Multispawn, TakesItsTypeAndStartsAnEarlierFollowUpWithItsSpawns) {
  auto manager = CProcessManager::Create();
  auto first = SmartPtr<CProcess>(new CWaitProcess(10));
  first->SetType(PROCESS_BATTLE_COMPOSITE);
  auto earlier = SmartPtr<CProcess>(new CWaitProcess(1000));
  first->SetNext(earlier);
  SmartPtr<CProcess> spawn = CMultispawnProcess::Create(manager.get(), first);
  EXPECT_EQ(spawn->GetType(), PROCESS_BATTLE_COMPOSITE);
  EXPECT_EQ(first->GetNext().get(), spawn.get());
  auto added = SmartPtr<CProcess>(new CWaitProcess(1000));
  static_cast<CMultispawnProcess*>(spawn.get())->AddSpawn(added);
  manager->Attach(first);
  manager->UpdateProcesses(10);  // the wait ends; the multispawn takes its place
  manager->UpdateProcesses(1);   // it starts both side by side and dies
  // Both waits last 1000 ms, so they are still running when they are looked up.
  manager->UpdateProcesses(1);
  std::vector<SmartPtr<CProcess>> waits;
  manager->FindByType(PROCESS_WAIT, waits);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].get(), earlier.get());
  EXPECT_EQ(waits[1].get(), added.get());
}

TEST(MakePlanetOpaque, SendsItsTwoMapMessagesOnceAndLeavesTheList) {
  MapMessagePort port;
  UiPort* previous = InstallUiPort(&port);
  auto manager = CProcessManager::Create();
  auto* planet = reinterpret_cast<classPlanet*>(&port);  // only its address travels
  manager->Attach(SmartPtr<CProcess>(new CMakePlanetOpaqueProcess(planet)));
  // Updates beyond the first would reveal a message sent again.
  for (int i = 0; i < 3; ++i) manager->UpdateProcesses(16);
  // The old port goes back before the assertions, because a failed ASSERT leaves the function at
  // once and the global would keep pointing at a dead local.
  InstallUiPort(previous);
  ASSERT_EQ(port.sent.size(), 2u);
  EXPECT_EQ(port.sent[0].first, kMapMsgPlanetOpaque);
  EXPECT_EQ(port.sent[1].first, kMapMsgPlanetRefresh);
  EXPECT_EQ(port.sent[1].second, static_cast<const void*>(planet));
  EXPECT_EQ(manager->CountProcesses(), 0);
}

}  // namespace
