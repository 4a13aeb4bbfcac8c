/*
 * Checks in which order a process manager runs, removes and replaces its processes, and who keeps
 * them alive meanwhile. The pass tests script probes that log into a journal, run UpdateProcesses
 * one pass at a time and compare the journal with the full expected list, so a missing, extra or
 * misplaced event fails. Destruction is logged too, which makes ownership part of the result: a
 * handle that a test still holds delays the "gone" entry. The other tests look at the probes or at
 * the last entry to cover searching, killing by object and time scaling.
 */
#include "flow/process_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flow/generic_processes.h"
#include "flow/process_types.h"
#include "probe_process.h"

namespace {

using flowtest::Journal;
using flowtest::MakeOneShot;
using flowtest::MakeProbe;
using flowtest::Probe;
using ::testing::ElementsAreArray;

// One manager and one journal; Frame writes "--" and runs one 16 ms pass.
struct Scenario {
  Journal journal;  // first: the manager's processes write to it as they go
  CProcessManager::Owner manager = CProcessManager::Create();

  void Frame(LONG ms = 16) {
    // The mark is written before the pass, so what stands between two marks happened in that pass
    // or in script code run after it.
    journal.Add("--");
    manager->UpdateProcesses(ms);
  }
  void Note(const std::string& text) { journal.Add(text); }
  // The count goes into the journal, so its place among the events is checked along with its
  // value.
  void NoteCount() { Note("count " + std::to_string(manager->CountProcesses())); }
};

struct PassCase {
  const char* name;
  std::function<void(Scenario&)> script;
  // The journal once the script has returned: probes destroyed with the script's own handles are
  // in it, those still listed in the manager are not yet gone.
  std::vector<std::string> expected;
};

// Kill only marks a process; the pass that next meets it removes it and puts its follow-up at the
// end of the list. What is added while an earlier entry is handled is still reached in that pass,
// what is added while the last entry is handled waits for the next. The cases below pin down both
// sides of this rule.
TEST(ProcessManager, PassRules) {
  const PassCase cases[] = {
      {"a one-shot attached between passes runs in the next and is gone after the one after",
       [](Scenario& s) {
         s.manager->Attach(MakeOneShot(s.journal, "A").handle);
         s.Frame();
         s.Frame();
         s.NoteCount();
       },
       {"--", "A init", "--", "A gone", "count 0"}},
      {"a one-shot attached during a pass, not by the last entry, runs in that pass",
       [](Scenario& s) {
         Probe* b = nullptr;
         {
           // This handle ends with the block, so the list alone owns B and DetachAll logs "B gone"
           // before "C gone". Held to the end of the script, it would turn the two around.
           auto made = MakeProbe(s.journal, "B");
           b = made.probe;
           s.manager->Attach(made.handle);
         }
         s.manager->Attach(MakeProbe(s.journal, "C").handle);
         b->onUpdate = [&s](Probe& self) {
           // Limited to the first update, or every pass would attach one more A.
           if (self.updates == 1) s.manager->Attach(MakeOneShot(s.journal, "A").handle);
         };
         s.Frame();
         s.Frame();
         s.manager->DetachAll();
       },
       {"--", "B init", "B 16", "C init", "C 16", "A init", "--", "B 16", "C 16", "A gone", "B gone", "C gone"}},
      {"one attached while the last entry is handled waits for the next pass",
       [](Scenario& s) {
         auto made = MakeProbe(s.journal, "B");
         made.probe->onUpdate = [&s](Probe& self) {
           if (self.updates == 1) s.manager->Attach(MakeOneShot(s.journal, "A").handle);
         };
         s.manager->Attach(std::move(made.handle));
         s.Frame();
         s.Frame();
         s.Frame();
         s.manager->DetachAll();
       },
       {"--", "B init", "B 16", "--", "B 16", "A init", "--", "B 16", "A gone", "B gone"}},
      {"a process that kills itself gets no more updates; its follow-up runs in the same pass",
       [](Scenario& s) {
         auto a = MakeProbe(s.journal, "A");
         // Pass 1 runs A and marks it dead. Pass 2 removes A and puts F behind X; X is still to
         // come, so the same pass reaches F as well, after "X 16".
         a.probe->onUpdate = [](Probe& self) { self.Kill(); };
         a.probe->SetNext(MakeProbe(s.journal, "F").handle);
         s.manager->Attach(std::move(a.handle));
         s.manager->Attach(MakeProbe(s.journal, "X").handle);
         s.Frame();
         s.Frame();
         s.NoteCount();
         s.Frame();
         s.manager->DetachAll();
       },
       {"--", "A init", "A 16", "X init", "X 16", "--", "A gone", "X 16", "F init", "F 16", "count 2", "--",
        "X 16", "F 16", "X gone", "F gone"}},
      {"the follow-up of a dead last entry first runs in the next pass",
       [](Scenario& s) {
         auto a = MakeProbe(s.journal, "A");
         a.probe->onUpdate = [](Probe& self) { self.Kill(); };
         // Without an X behind A, pass 2 removes the last entry and ends there. It logs only "A
         // gone", and F starts in pass 3.
         a.probe->SetNext(MakeProbe(s.journal, "F").handle);
         s.manager->Attach(std::move(a.handle));
         s.Frame();
         s.Frame();
         s.Frame();
         s.manager->DetachAll();
       },
       {"--", "A init", "A 16", "--", "A gone", "--", "F init", "F 16", "F gone"}},
      {"a dead process is removed and its follow-up promoted even when paused or inactive",
       [](Scenario& s) {
         auto paused = MakeProbe(s.journal, "P");
         paused.probe->TogglePause();
         paused.probe->Kill();
         paused.probe->SetNext(MakeProbe(s.journal, "FP").handle);
         auto inactive = MakeProbe(s.journal, "I");
         inactive.probe->SetActive(false);
         inactive.probe->Kill();
         inactive.probe->SetNext(MakeProbe(s.journal, "FI").handle);
         s.manager->Attach(std::move(paused.handle));
         s.manager->Attach(std::move(inactive.handle));
         s.manager->Attach(MakeProbe(s.journal, "X").handle);
         s.Frame();
         s.manager->DetachAll();
       },
       {"--", "P gone", "I gone", "X init", "X 16", "FP init", "FP 16", "FI init", "FI 16", "X gone", "FP gone",
        "FI gone"}},
      {"a paused or inactive process stays in the list without updates",
       [](Scenario& s) {
         auto a = MakeProbe(s.journal, "A");
         a.probe->TogglePause();
         auto b = MakeProbe(s.journal, "B");
         b.probe->SetActive(false);
         // The script's handles outlive the list's, so DetachAll destroys neither probe. The
         // locals go in reverse order of declaration, hence "B gone" before "A gone".
         s.manager->Attach(a.handle);
         s.manager->Attach(b.handle);
         s.Frame();
         s.NoteCount();
         // The pause also held back the initialization: "A init" comes only in the pass after this
         // toggle.
         a.probe->TogglePause();
         s.Frame();
         s.manager->DetachAll();
       },
       {"--", "count 2", "--", "A init", "A 16", "B gone", "A gone"}},
      {"a process in the list twice is detached from both entries",
       [](Scenario& s) {
         auto a = MakeProbe(s.journal, "A");
         s.manager->Attach(a.handle);
         // Two entries, one object: a pass updates it twice but initializes it once. The script's
         // handle keeps it alive after Detach, so IsAttached can still be asked and "A gone" comes
         // last.
         s.manager->Attach(a.handle);
         s.NoteCount();
         s.Frame();
         s.manager->Detach(a.handle);
         s.NoteCount();
         s.Note(a.probe->IsAttached() ? "attached" : "detached");
         s.Frame();
       },
       {"count 2", "--", "A init", "A 16", "A 16", "count 0", "detached", "--", "A gone"}},
      {"follow-ups chained with AppendNext run one after the other",
       [](Scenario& s) {
         auto a = MakeOneShot(s.journal, "A");
         a.probe->AppendNext(MakeOneShot(s.journal, "B").handle);
         a.probe->AppendNext(MakeOneShot(s.journal, "C").handle);
         s.manager->Attach(std::move(a.handle));
         // Each link takes two passes, one to run and die, one to be removed; as the only entry,
         // its follow-up then waits for the next pass. Five passes thus reach "C init". C is still
         // listed at the comparison, so no "C gone" is expected.
         for (int i = 0; i < 5; ++i) s.Frame();
       },
       {"--", "A init", "--", "A gone", "--", "B init", "--", "B gone", "--", "C init"}},
      {"a wait of 0 ms dies on its first update; one of 1000 ms in 400 ms steps on its third",
       [](Scenario& s) {
         auto* zero = new CWaitProcess(0);
         auto* second = new CWaitProcess(1000);
         // These handles keep both objects alive after the manager drops them, so IsDead can be
         // read through the raw pointers. The longer wait has seen 400, 800 and then 1200 ms, and
         // passes 1000 on the third update.
         SmartPtr<CProcess> keepZero(zero), keepSecond(second);
         s.manager->Attach(keepZero);
         s.manager->Attach(keepSecond);
         for (int frame = 0; frame < 3; ++frame) {
           s.Frame(400);
           s.Note(std::string(zero->IsDead() ? "dead" : "alive") + (second->IsDead() ? " dead" : " alive"));
         }
       },
       {"--", "dead alive", "--", "dead alive", "--", "dead dead"}},
      {"a composite whose inner processes all die dies in that same update; an empty one at once",
       [](Scenario& s) {
         auto* full = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
         // Dead inner processes still count until the inner pass removes them. After pass 1 both
         // one-shots are dead but listed, so the composite lives; pass 2 removes them, finds the
         // inner list empty and ends the composite in that update.
         full->GetProcessManager().Attach(MakeOneShot(s.journal, "I1").handle);
         full->GetProcessManager().Attach(MakeOneShot(s.journal, "I2").handle);
         auto* empty = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
         SmartPtr<CProcess> keepFull(full), keepEmpty(empty);
         s.manager->Attach(keepFull);
         s.manager->Attach(keepEmpty);
         for (int frame = 0; frame < 2; ++frame) {
           s.Frame();
           s.Note(std::string(full->IsDead() ? "dead" : "alive") + (empty->IsDead() ? " dead" : " alive"));
         }
       },
       {"--", "I1 init", "I2 init", "alive dead", "--", "I1 gone", "I2 gone", "dead dead"}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    c.script(s);
    // Compared while the manager still exists; what its destruction logs comes too late to matter.
    EXPECT_THAT(s.journal.events, ElementsAreArray(c.expected));
  }
}

// Entries that an update detaches or destroys are never touched again; the
// pass goes on with the entries that are left (checked under ASan too).
TEST(ProcessManager, PassSurvivesChangesToItsOwnList) {
  struct Case {
    const char* name;
    // What A's first update does, given the other two processes.
    std::function<void(CProcessManager&, SmartPtr<CProcess>& before, SmartPtr<CProcess>& after)> act;
    std::vector<std::string> expected;
  };
  // The list is W, A, Z, and A acts in its first update. Detaching Z means it never starts;
  // detaching W must not make the pass skip Z, although A's place in the list has moved.
  const Case cases[] = {
      {"detach the next entry",
       [](CProcessManager& m, SmartPtr<CProcess>&, SmartPtr<CProcess>& after) { m.Detach(after); },
       {"--", "W init", "W 16", "A init", "A 16", "Z gone", "--", "W 16", "A 16"}},
      {"detach the entry before",
       [](CProcessManager& m, SmartPtr<CProcess>& before, SmartPtr<CProcess>&) { m.Detach(before); },
       {"--", "W init", "W 16", "A init", "A 16", "W gone", "Z init", "Z 16", "--", "A 16", "Z 16"}},
      {"detach everything, itself included",
       [](CProcessManager& m, SmartPtr<CProcess>&, SmartPtr<CProcess>&) { m.DetachAll(); },
       {"--", "W init", "W 16", "A init", "A 16", "Z gone", "W gone", "A gone", "--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    {
      // Only the list holds W and Z, so a detach destroys them at once.
      SmartPtr<CProcess> w = MakeProbe(s.journal, "W").handle;
      auto a = MakeProbe(s.journal, "A");
      SmartPtr<CProcess> z = MakeProbe(s.journal, "Z").handle;
      CProcessManager& m = *s.manager;
      // The closure needs its own handles to name W and Z, and is mutable so that the first update
      // can move them out. Left in the closure, they would keep both probes alive as long as A.
      a.probe->onUpdate = [&m, w, z, act = c.act](Probe& self) mutable {
        if (self.updates == 1) {
          // Now locals of this block are the last handles outside the list, and they go in reverse
          // order: after DetachAll that gives "Z gone", then "W gone". "A gone" follows only when
          // the update is over, so the pass itself holds on to the process it is running.
          SmartPtr<CProcess> before = std::move(w), after = std::move(z);
          act(m, before, after);
        }
      };
      m.Attach(std::move(w));
      m.Attach(std::move(a.handle));
      m.Attach(std::move(z));
    }
    s.Frame();
    s.Frame();
    EXPECT_THAT(s.journal.events, ElementsAreArray(c.expected));
    // Comes after the comparison, so the ends of the remaining probes are not in the expected
    // lists.
    s.manager->DetachAll();
  }
}

// A window that owns a manager and is closed from one of its own processes.
struct Window {
  CProcessManager::Owner processes = CProcessManager::Create();
};

TEST(ProcessManager, OwnerDeletedDuringThePassDefersTheDeletion) {
  for (bool fromComposite : {false, true}) {
    SCOPED_TRACE(fromComposite ? "from inside a composite" : "from the list itself");
    Journal journal;
    auto* window = new Window;
    auto closer = MakeProbe(journal, "Close");
    // The window's Owner goes while UpdateProcesses is still on the stack and this very closure is
    // running. Destroying the manager at once would destroy both under the running code.
    closer.probe->onUpdate = [window](Probe&) { delete window; };
    if (fromComposite) {
      auto* composite = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
      composite->GetProcessManager().Attach(std::move(closer.handle));
      // Stands behind the closer to show that the inner pass still finishes, while "Later" in the
      // window's own list no longer runs.
      composite->GetProcessManager().Attach(MakeProbe(journal, "Inner").handle);
      window->processes->Attach(SmartPtr<CProcess>(composite));
    } else {
      window->processes->Attach(std::move(closer.handle));
    }
    window->processes->Attach(MakeProbe(journal, "Later").handle);

    // The window is gone when this returns, so only the journal, which is a separate local, may be
    // used afterwards.
    window->processes->UpdateProcesses(16);

    // Nothing after the close runs in the window's list (a composite's inner
    // pass finishes); every process goes with the manager.
    const std::vector<std::string> expected =
        fromComposite ? std::vector<std::string>{"Close init", "Close 16", "Inner init", "Inner 16", "Close gone",
                                                 "Inner gone", "Later gone"}
                      : std::vector<std::string>{"Close init", "Close 16", "Close gone", "Later gone"};
    EXPECT_THAT(journal.events, ElementsAreArray(expected));
  }
}

TEST(ProcessManager, FindByTypeSearchesChainsAndCompositesOnlyWithRecurse) {
  Journal journal;
  auto m = CProcessManager::Create();
  // List: A (probe) -> follow-up R (53); composite C (type 7) holding R2 (53)
  // behind an inner probe; composite D (type 2) holding R3 (53); R4 (53).
  auto a = MakeProbe(journal, "A");
  a.probe->SetNext(MakeProbe(journal, "R", PROCESS_REQUEST_NEXT_TURN).handle);
  auto* c = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  auto inner = MakeProbe(journal, "I");
  inner.probe->SetNext(MakeProbe(journal, "R2", PROCESS_REQUEST_NEXT_TURN).handle);
  c->GetProcessManager().Attach(inner.handle);
  auto* d = new CCompositeProcess(PROCESS_DESTROY_SHIP);
  d->GetProcessManager().Attach(MakeProbe(journal, "R3", PROCESS_REQUEST_NEXT_TURN).handle);
  auto r4 = MakeProbe(journal, "R4", PROCESS_REQUEST_NEXT_TURN);
  m->Attach(a.handle);
  m->Attach(SmartPtr<CProcess>(c));
  m->Attach(SmartPtr<CProcess>(d));
  m->Attach(r4.handle);

  std::vector<SmartPtr<CProcess>> found;
  m->FindByType(PROCESS_REQUEST_NEXT_TURN, found);
  ASSERT_EQ(found.size(), 1u) << "without recurse only the list itself";
  EXPECT_EQ(found[0].get(), r4.probe);

  found.clear();
  // The results come in list order with nested ones in place: R behind A, R2 through C and its
  // inner probe's chain, then R4. R3 stays out because D is a composite of another type.
  m->FindByType(PROCESS_REQUEST_NEXT_TURN, found, true, PROCESS_BATTLE_COMPOSITE);
  ASSERT_EQ(found.size(), 3u) << "follow-ups and composites of type 7 only";
  EXPECT_EQ(found[0].get(), a.probe->GetNext().get());
  EXPECT_EQ(found[1].get(), inner.probe->GetNext().get());
  EXPECT_EQ(found[2].get(), r4.probe);

  // A composite of the searched type is found, not searched inside.
  found.clear();
  m->FindByType(PROCESS_BATTLE_COMPOSITE, found, true, PROCESS_BATTLE_COMPOSITE);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].get(), c);
  m->DetachAll();
}

TEST(ProcessManager, KillsOnlyTheProcessesThatReferToARemovedObject) {
  // Only the addresses count: RefersTo compares pointers, so two elements of one array can stand
  // for two objects and are never read as a QVObject.
  const char objects[2] = {};
  const auto* ship = reinterpret_cast<const QVObject*>(&objects[0]);
  const auto* otherShip = reinterpret_cast<const QVObject*>(&objects[1]);

  Scenario s;
  // A(ship) -> F -> G(ship); B(other ship) -> H; composite C holding I(ship), J.
  auto a = MakeProbe(s.journal, "A");
  a.probe->refersTo = ship;
  auto f = MakeProbe(s.journal, "F");
  auto g = MakeProbe(s.journal, "G");
  g.probe->refersTo = ship;
  f.probe->SetNext(g.handle);
  a.probe->SetNext(f.handle);
  auto b = MakeProbe(s.journal, "B");
  b.probe->refersTo = otherShip;
  auto h = MakeProbe(s.journal, "H");
  b.probe->SetNext(h.handle);
  auto* c = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  auto i = MakeProbe(s.journal, "I");
  i.probe->refersTo = ship;
  auto j = MakeProbe(s.journal, "J");
  c->GetProcessManager().Attach(i.handle);
  c->GetProcessManager().Attach(j.handle);
  s.manager->Attach(a.handle);
  s.manager->Attach(b.handle);
  s.manager->Attach(SmartPtr<CProcess>(c));

  EXPECT_EQ(s.manager->KillProcessesReferringTo(ship), 3);
  EXPECT_TRUE(a.probe->IsDead());
  EXPECT_TRUE(g.probe->IsDead());
  EXPECT_TRUE(i.probe->IsDead());
  for (Probe* alive : {f.probe, b.probe, h.probe, j.probe}) EXPECT_FALSE(alive->IsDead());
  EXPECT_EQ(s.manager->KillProcessesReferringTo(ship), 0) << "a dead process is not killed twice";

  // The killed chain hands over to F, which runs; G is dropped unrun.
  for (int frame = 0; frame < 3; ++frame) s.manager->UpdateProcesses(16);
  EXPECT_EQ(a.probe->updates, 0);
  // A is removed at the front of the first pass and F joins behind the composite, in time to be
  // reached in that pass; so F gets all three updates.
  EXPECT_EQ(f.probe->updates, 3);
  EXPECT_EQ(g.probe->updates, 0);
  EXPECT_EQ(i.probe->updates, 0);
  EXPECT_EQ(j.probe->updates, 3);
  EXPECT_EQ(b.probe->updates, 3);
  s.manager->DetachAll();
}

TEST(ProcessManager, ScalesTheElapsedTimeTowardZero) {
  struct Case {
    float scale;
    LONG elapsed;
    LONG expected;
  };
  // Fractions are cut, not rounded down: 16.5 gives 16 and -16.5 gives -16, not -17. A scale that
  // is NaN or infinite gives 0, while a finite product too large for 32 bits is held at
  // 2147483520, the largest float below 2^31.
  const Case cases[] = {
      {1.0f, 16, 16},
      {0.5f, 33, 16},
      {0.5f, -33, -16},
      {2.5f, 7, 17},
      {std::numeric_limits<float>::quiet_NaN(), 16, 0},
      {std::numeric_limits<float>::infinity(), 16, 0},
      {1e30f, 16, 2147483520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Journal journal;
    auto m = CProcessManager::Create();
    m->SetTimeScale(c.scale);
    auto p = MakeProbe(journal, "P");
    m->Attach(p.handle);
    m->UpdateProcesses(c.elapsed);
    // The last entry is the update, since "P init" comes before it and the handle p still keeps
    // the probe from logging its end.
    EXPECT_EQ(journal.events.back(), "P " + std::to_string(c.expected));
    m->DetachAll();
  }
}

}  // namespace
