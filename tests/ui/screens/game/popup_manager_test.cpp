// The popup queue: where requests go, which kinds leave at once, the frame
// by frame opening and closing with stub windows, who deletes the message
// records, and AI-test mode.
#include "ui/screens/game/popup_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_types.h"
#include "flow/game_session.h"
#include "objects/qv_object.h"
#include "tests/support/bare_root.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_data.h"

namespace {

// Counts the records destroyed and answered, so every path can be checked
// to delete each record exactly once.
struct RecordTally {
  int destroyed = 0;
  int answered = 0;
};

class CountedRecord : public CMessageData {
 public:
  explicit CountedRecord(RecordTally& tally) : m_tally(tally) {}
  ~CountedRecord() override { ++m_tally.destroyed; }
  void OnResult(const char*, int) override { ++m_tally.answered; }

 private:
  RecordTally& m_tally;
};

using Root = qvtest::BareRoot;

PopupRequest WithFlag(int flag) {
  PopupRequest r;
  r.nFlag = flag;
  return r;
}

TEST(PopupRequest, AFreshRecordHasItsDefaults) {
  PopupRequest r;
  r.nParam = 5;
  r.pMessage = nullptr;
  r.Reset();
  EXPECT_EQ(r.nParam, 0);
  EXPECT_EQ(r.nCivID, -1);
  EXPECT_EQ(r.nParam4, -1);
  EXPECT_EQ(r.pObject, nullptr);
  EXPECT_EQ(r.nFlag, 0);
}

TEST(MessageData, DefaultsAndPictureNames) {
  CMessageData m;
  EXPECT_EQ(m.nMapX, -1);
  EXPECT_EQ(m.nMapY, -1);
  EXPECT_EQ(m.nSpeakerCivID, -1);
  EXPECT_EQ(m.bYesNo + m.bCancel + m.bNoButtons + m.bEntryField + m.bTextureName, 0);
  const struct {
    std::string name;
    size_t kept;
  } cases[] = {{"gfx\\alert.png", 14}, {std::string(259, 'a'), 259}, {std::string(300, 'b'), 259}};
  for (const auto& c : cases) {
    m.SetPicture(c.name.c_str());
    EXPECT_EQ(std::string(m.szPicture), c.name.substr(0, c.kept));
    EXPECT_EQ(m.szPicture[CMessageData::PICTURE_SIZE - 1], '\0');
  }
  m.SetPicture(nullptr);
  EXPECT_EQ(m.szPicture[0], '\0');
  m.SetText(nullptr);
  m.SetSound(nullptr);
  EXPECT_TRUE(m.strText.empty());
  EXPECT_TRUE(m.strSound.empty());
}

// Each case queues requests of the kinds (with their position as nFlag)
// and then one more through the operation; the queue's kinds after.
TEST(PopupQueue, WhereRequestsGo) {
  enum Op { kPush, kFront, kGrouped };
  const struct {
    const char* what;
    std::vector<int> before;
    bool open;  // the front request's window is open
    Op op;
    int kind;
    std::vector<int> after;
    int grouped;  // PushGrouped's answer
  } cases[] = {
      {"push appends", {10, 11}, false, kPush, 20, {10, 11, 20}, 0},
      {"push front behind an open popup", {10, 11}, true, kFront, 20, {10, 20, 11}, 0},
      {"push front with nothing open still goes second", {10, 11}, false, kFront, 20, {10, 20, 11}, 0},
      {"push front on an empty queue", {}, false, kFront, 20, {20}, 0},
      {"grouped behind a group of two", {22, 22, 10, 22}, false, kGrouped, 22, {22, 22, 22, 10, 22}, 1},
      {"grouped for an absent kind", {10, 11}, false, kGrouped, 22, {10, 11, 22}, 0},
      {"kind 48 refused", {10}, false, kPush, 48, {10}, 0},
      {"kind -1 refused", {10}, false, kFront, -1, {10}, 0},
      {"grouped kind 48 refused", {10}, false, kGrouped, 48, {10}, 0},
  };
  for (const auto& c : cases) {
    Root root;
    CPopupManager manager;
    MWin* window = new MWin(root.window);
    manager.RegisterKind(10, [window](PopupRequest&) { return window; });
    for (int kind : c.before) manager.Push(kind, PopupRequest());
    if (c.open) manager.Update();
    ASSERT_EQ(manager.IsShowing(), c.open) << c.what;
    int answer = 0;
    switch (c.op) {
      case kPush:
        manager.Push(c.kind, PopupRequest());
        break;
      case kFront:
        manager.PushFront(c.kind, PopupRequest());
        break;
      case kGrouped:
        answer = manager.PushGrouped(c.kind, PopupRequest());
        break;
    }
    EXPECT_EQ(answer, c.grouped) << c.what;
    EXPECT_EQ(manager.QueuedKinds(), c.after) << c.what;
    if (!c.after.empty()) {
      EXPECT_TRUE(manager.IsLastQueued(c.after.back())) << c.what;
    }
  }
}

TEST(PopupQueue, KindsThatOpenNothingLeaveAtOnce) {
  Root root;
  CPopupManager manager;
  RecordTally tally;
  std::vector<int> opened;
  MWin* window = new MWin(root.window);
  manager.RegisterKind(10, [&opened, window](PopupRequest& r) {
    opened.push_back(r.nFlag);
    delete r.pMessage;  // the window takes the record and is done with it
    r.pMessage = nullptr;
    return window;
  });
  for (int kind : {2, 3, 4, 14, 15, 40, 31}) {
    PopupRequest r;
    r.pMessage = new CountedRecord(tally);
    manager.Push(kind, r);
  }
  manager.Push(10, WithFlag(7));
  // One frame each: each leaves in its frame without a window.
  for (int frame = 0; frame < 7; ++frame) {
    manager.Update();
    EXPECT_EQ(manager.CurrentWindow(), nullptr) << frame;
  }
  EXPECT_EQ(tally.destroyed, 7);
  EXPECT_EQ(tally.answered, 0);
  EXPECT_TRUE(opened.empty());
  manager.Update();
  EXPECT_EQ(opened, std::vector<int>{7});
  EXPECT_TRUE(manager.IsQueuedOrShowing(10));
}

TEST(PopupQueue, OneWindowAtATimeAndTheGameScreenComesBack) {
  Root root;
  CPopupManager manager;
  MWin* game = new MWin(root.window);
  MWin* title = new MWin(root.window);
  title->Hide(1);
  MWin* box = new MWin(root.window);
  MWin* report = new MWin(root.window);
  // The screens the queue opens over, counting what it asks of them.
  struct Screens : IPopupScreens {
    MWin* game = nullptr;
    MWin* title = nullptr;
    int keysInstalled = 0, subScreensClosed = 0, pointerModesOff = 0;
    MWin* GameScreen() override { return game; }
    MWin* TitleScreen() override { return title; }
    void InstallGameKeys() override { ++keysInstalled; }
    void CloseHiddenSubScreen() override { ++subScreensClosed; }
    void ClearPointerModes() override { ++pointerModesOff; }
  } screens;
  screens.game = game;
  screens.title = title;
  SeamScope<IPopupScreens> door(g_PopupScreens, &screens);
  const int& keysInstalled = screens.keysInstalled;
  const int& subScreensClosed = screens.subScreensClosed;
  const int& pointerModesOff = screens.pointerModesOff;
  manager.RegisterKind(10, [box](PopupRequest&) {
    box->Show();
    return box;
  });
  // A full-screen report hides the game screen and records itself.
  manager.RegisterKind(47, [game, report](PopupRequest&) {
    game->Hide(1);
    report->Show();
    g_pPopupScreen = report;
    return report;
  });
  manager.Push(10, PopupRequest());
  manager.Push(47, PopupRequest());

  manager.Update();
  EXPECT_EQ(manager.CurrentWindow(), box);
  EXPECT_TRUE(manager.IsQueuedOrShowing(10));
  EXPECT_FALSE(manager.IsQueuedOrShowing(47));  // the open popup only
  manager.Update();                             // still open: nothing happens
  EXPECT_EQ(manager.CurrentWindow(), box);

  box->Hide(1);
  manager.Update();  // the box leaves; the report waits a frame
  EXPECT_EQ(manager.CurrentWindow(), nullptr);
  EXPECT_EQ(keysInstalled, 0);  // the queue is not empty
  manager.Update();
  EXPECT_EQ(manager.CurrentWindow(), report);
  EXPECT_EQ(manager.CurrentKind(), 47);
  EXPECT_EQ(pointerModesOff, 2);

  report->Hide(1);
  manager.Update();  // the last popup leaves; the game screen is hidden, so no keys yet
  EXPECT_EQ(keysInstalled, 0);
  EXPECT_TRUE(game->IsHidden());
  // Only in a game does the hidden game screen come back (no session here).
  manager.Update();
  EXPECT_TRUE(game->IsHidden());
  EXPECT_EQ(g_pPopupScreen, report);
  {
    // In a game it comes back in the frame after the report hid, and the
    // recorded window is forgotten.
    CGameSession session;
    CGameSession* previous = g_pGameSession;
    g_pGameSession = &session;
    session.SetInGame(true);
    manager.Update();
    g_pGameSession = previous;
  }
  EXPECT_FALSE(game->IsHidden());
  EXPECT_EQ(g_pPopupScreen, nullptr);
  EXPECT_EQ(keysInstalled, 0);

  // With the game screen visible, the keys go back in the closing frame.
  manager.Push(10, PopupRequest());
  manager.Update();
  box->Hide(1);
  manager.Update();
  EXPECT_EQ(keysInstalled, 1);
  EXPECT_EQ(subScreensClosed, 1);
  EXPECT_FALSE(manager.IsShowingAnyThread());
}

TEST(PopupQueue, EveryRecordIsDeletedExactlyOnce) {
  Root root;
  RecordTally tally;
  QVObject ship;
  QVObject dead;
  dead.SetRemoved(true);
  const auto recordFor = [&tally](QVObject* object) {
    PopupRequest r;
    r.pObject = object;
    r.pMessage = new CountedRecord(tally);
    return r;
  };
  {
    CPopupManager manager;
    MWin* window = new MWin(root.window);
    CMessageData* taken = nullptr;
    manager.RegisterKind(10, [&taken, window](PopupRequest& r) {
      taken = r.pMessage;
      r.pMessage = nullptr;
      window->Show();
      return window;
    });
    manager.Push(10, recordFor(nullptr));  // opened: the window takes it
    manager.Push(11, recordFor(&ship));    // forgotten with the ship
    manager.Push(11, recordFor(&dead));    // purged
    manager.Push(11, recordFor(nullptr));  // cleared
    manager.Push(-1, recordFor(nullptr));  // refused
    manager.Update();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(tally.destroyed, 1);  // the refused one
    manager.ForgetObject(&ship);
    EXPECT_EQ(tally.destroyed, 2);
    manager.PurgeDeadRequests();
    EXPECT_EQ(tally.destroyed, 3);
    EXPECT_EQ(manager.QueuedCount(), 2u);  // the open one stays
    manager.Clear(1);
    EXPECT_TRUE(window->IsHidden());
    EXPECT_EQ(tally.destroyed, 4);
    delete taken;                          // the window's own delete
    manager.Push(11, recordFor(nullptr));  // still queued when the manager goes
  }
  EXPECT_EQ(tally.destroyed, 6);
  EXPECT_EQ(tally.answered, 0);
}

TEST(PopupQueue, AnOpenPopupKeepsItsPlaceWhenItsObjectGoes) {
  Root root;
  CPopupManager manager;
  QVObject ship;
  MWin* window = new MWin(root.window);
  manager.RegisterKind(31, [window](PopupRequest&) {
    window->Show();
    return window;
  });
  PopupRequest r;
  r.pObject = &ship;
  manager.Push(31, r);
  manager.Push(31, r);
  manager.Update();
  ship.SetRemoved(true);
  manager.PurgeDeadRequests();
  EXPECT_EQ(manager.QueuedCount(), 1u);
  window->Hide(1);
  manager.Update();
  EXPECT_EQ(manager.QueuedCount(), 0u);
}

TEST(PopupQueue, AITestModeLeavesNothingOpenAndAnswersNothing) {
  Root root;
  RecordTally tally;
  int openers = 0;
  CPopupManager manager;
  MWin* window = new MWin(root.window);
  for (int kind : {10, 11, 12, 20, 33})
    manager.RegisterKind(kind, [&openers, window](PopupRequest&) {
      ++openers;
      return window;
    });
  for (int i = 0; i < 20; ++i) {
    PopupRequest r;
    r.pMessage = new CountedRecord(tally);
    manager.Push((i * 7) % 48, r);
  }
  const bool was = g_bAITestMode;
  g_bAITestMode = true;
  manager.Update();
  g_bAITestMode = was;
  EXPECT_EQ(manager.QueuedCount(), 0u);
  EXPECT_EQ(openers, 0);
  EXPECT_EQ(tally.destroyed, 20);
  EXPECT_EQ(tally.answered, 0);
}

}  // namespace
