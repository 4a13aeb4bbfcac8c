// The program is whole: started as both programs start it (the real main
// window, frame loop, start-up and composition root, headless on the
// recording device), every door the program declares (Seam,
// ui/framework/seam.h) has its owner installed, every popup kind the game
// names has an opener, and every std::function left in a public header of
// the screens and the shell is either set or a callback a caller passes in.
// A door, a kind or a std::function added without its wiring fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_seams.h"
#include "composed_program.h"
#include "core/edition.h"
#include "shell/composition_root.h"
#include "support/test_support.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/seam.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/popup_manager.h"

namespace {

class ProgramWholenessTest : public ComposedProgramTest {};

// The popup kinds that open a window (the others open nothing by design:
// 2, 3, 4, 14, 15 and 40), with the editions that have the window.
struct KindCase {
  int kind;
  bool expansion;
  bool base;
};
constexpr KindCase kPopupKinds[] = {
    {0, true, true},   {1, true, true},   {5, true, true},  {6, true, true},  {7, true, true},
    {8, true, true},   {9, true, true},   {10, true, true}, {11, true, true}, {12, true, true},
    {13, true, true},  {16, true, true},  {17, true, true}, {18, true, true}, {19, true, true},
    {20, true, true},  {21, true, true},  {22, true, true}, {23, true, true}, {24, true, true},
    {25, true, true},  {26, true, true},  {27, true, true}, {28, true, true}, {29, true, true},
    {30, true, true},  {31, true, true},  {32, true, true}, {33, true, true}, {34, true, true},
    {35, true, true},  {36, true, true},  {37, true, true}, {38, true, true}, {39, true, true},
    {41, true, true},  {42, true, true},  {43, true, true}, {44, true, true}, {45, true, true},
    {46, true, false}, {47, true, false},
};

class ProgramWholenessByEdition : public ComposedProgramTest,
                                  public ::testing::WithParamInterface<Edition> {};

TEST_P(ProgramWholenessByEdition, EveryDoorIsInstalledAndEveryPopupKindHasAnOpener) {
  const Edition edition = GetParam();
  {
    ScopedEdition scope(edition);
    if (!StartProgram()) return;
    // The root's own check, as the start-up logged it.
    EXPECT_EQ(UninstalledSeams(), std::vector<std::string>{});
    EXPECT_NE(Log().find("Composition: every door has its owner"), std::string::npos) << Log();
    // Every door the program declares is in the check: it registered
    // itself, and it has an owner unless the root says why not.
    ASSERT_FALSE(SeamSlot::All().empty());
    for (const SeamSlot* seam : SeamSlot::All()) {
      if (seam->AbsentReason() != nullptr) continue;
      EXPECT_TRUE(seam->IsInstalled()) << seam->Name();
    }
    // The battle window's hooks are in for the whole run; no battle is shown.
    EXPECT_NE(g_BattleWindowHooks.Get(), nullptr);
    EXPECT_FALSE(IsBattleWindowShown());
    ASSERT_NE(g_pPopupManager, nullptr);
    for (const KindCase& c : kPopupKinds) {
      const bool expected = edition == Edition::Base ? c.base : c.expansion;
      EXPECT_EQ(g_pPopupManager->IsKindRegistered(c.kind), expected) << "popup kind " << c.kind;
    }
    // The windows of the expansion's features are not made at all in the
    // base game: no stub stands in for them.
    for (const char* window : {"CShipReportWnd", "CPlaceAgentWnd", "CMiningBaseWnd", "CHighScoresWnd",
                               "CCustomShipStyleWnd", "CSaveCustomShipStyleWnd"})
      EXPECT_EQ(FindMainScreen(window) == nullptr, edition == Edition::Base) << window;
    // Nor has the base game's research screen a key map of its own.
    const auto* research = dynamic_cast<const classEditFieldWin*>(FindMainScreen("CResearchWnd"));
    ASSERT_NE(research, nullptr);
    EXPECT_EQ(research->keyMapName, edition == Edition::Base ? "" : "ResearchKeyCallback");
    CloseProgram();
    // The windows went: no door keeps a window that is gone.
    for (const SeamSlot* seam : SeamSlot::All()) EXPECT_FALSE(seam->IsInstalled()) << seam->Name();
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramWholenessByEdition,
                         ::testing::Values(Edition::Expansion, Edition::Base),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return std::string(info.param == Edition::Base ? "Vastrim2" : "QV2Umbrath");
                         });

// ---- The std::function declarations of the public headers

struct FunctionDecl {
  std::string file;  // relative to the source root
  std::string name;  // the declared member, parameter, accessor or alias
  bool operator<(const FunctionDecl& other) const {
    return file != other.file ? file < other.file : name < other.name;
  }
};

std::string IdentifierAt(const std::string& line, std::size_t at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '&' || line[at] == '*' || line[at] == '>')) ++at;
  std::size_t end = at;
  while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
    ++end;
  return line.substr(at, end - at);
}

// Every "std::function<...>" of the headers under the folders, named by
// the identifier after it (a member, a parameter, an accessor) or, for an
// alias, by the alias (declared on its line or the line before).
std::set<FunctionDecl> StdFunctionsInHeaders(const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  const fs::path root = qvtest::FixturePath("../..");
  std::set<FunctionDecl> found;
  for (const std::string& folder : folders) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line, previous;
      for (; std::getline(in, line); previous = line) {
        const std::size_t comment = line.find("//");
        for (std::size_t at = line.find("std::function<"); at != std::string::npos && at < comment;
             at = line.find("std::function<", at + 1)) {
          std::size_t close = at + std::string("std::function<").size();
          for (int depth = 1; close < line.size() && depth > 0; ++close) {
            if (line[close] == '<') ++depth;
            if (line[close] == '>') --depth;
          }
          std::string name = IdentifierAt(line, close);
          const std::size_t alias = line.find("using ");
          if (name.empty() && alias != std::string::npos && alias < at) name = IdentifierAt(line, alias + 6);
          if (name.empty() && previous.find("using ") != std::string::npos)
            name = IdentifierAt(previous, previous.find("using ") + 6);
          found.insert({file, name});
        }
      }
    }
  }
  return found;
}

// What a std::function of a header is: a member the composition fills
// (isSet answers in the composed program), or a callback a caller hands
// in for one call or one registration (why).
struct KnownFunction {
  FunctionDecl decl;
  std::function<bool()> isSet;
  const char* callback;
};

std::vector<KnownFunction> KnownFunctions() {
  const auto callback = [](const char* file, const char* name, const char* why) {
    return KnownFunction{{file, name}, nullptr, why};
  };
  return {
      callback("shell/composition_root.h", "ScreenFactory", "the root's own table of screen makers"),
      // The manager's own pages that its screens' files make, filled by the
      // composition (InstallCivManagerPages); the manager's tests put pages
      // of their own in.
      {{"ui/screens/empire/civ_manager_wnd.h", "PageFactory"},
       [] {
         for (int tab : {CCivManagerWnd::TAB_STATS, CCivManagerWnd::TAB_GRAPHS, CCivManagerWnd::TAB_EVENTS,
                         CCivManagerWnd::TAB_GOVERNMENT})
           if (!CCivManagerWnd::HasPageFactory(tab)) return false;
         return true;
       },
       nullptr},
      callback("ui/screens/fleet/fleet_battle_controller.h", "FleetBattleControllerFactory",
               "the benchmark's and the tests' own battle controller; empty is the real one"),
      callback("shell/game_start.h", "settingsChanged", "a parameter of the setup's Next"),
      callback("shell/game_start.h", "rewriteSetup", "a parameter of the setup's Next"),
      callback("shell/omnirank_client.h", "OmnirankConnector",
               "the ranking service's connection maker, given to its client"),
      callback("shell/port_call_queue.h", "call", "a worker's port call queued for the frame"),
      callback("shell/port_call_queue.h", "m_calls", "the queued port calls"),
      callback("shell/save_file_manager.h", "ListCallback", "a parameter of the save listing"),
      callback("ui/screens/diplomacy/foreign_common.h", "choose", "a parameter of the empire chooser"),
      callback("ui/screens/game/message_windows.h", "centreMap",
               "a parameter of the message windows' registration"),
      callback("ui/screens/game/popup_manager.h", "PopupOpener",
               "a popup kind's opener, registered by its window"),
      callback("ui/screens/game/popup_manager.h", "DroppedPopupHook", "what a dropped request still does"),
      callback("ui/screens/game/screens_ui_port.h", "Work", "a port call handed to the main thread"),
      callback("ui/screens/game/screens_ui_port.h", "Poster",
               "the port-call queue's post, given at construction"),
  };
}

TEST_F(ProgramWholenessTest, EveryStdFunctionOfTheScreensAndShellHeadersIsKnownAndSet) {
  if (!StartProgram()) return;
  std::map<FunctionDecl, const KnownFunction*> known;
  const std::vector<KnownFunction> table = KnownFunctions();
  for (const KnownFunction& k : table) known[k.decl] = &k;
  const std::set<FunctionDecl> declared = StdFunctionsInHeaders({"ui/screens", "shell"});
  ASSERT_FALSE(declared.empty());
  for (const FunctionDecl& decl : declared) {
    SCOPED_TRACE(decl.file + ": " + decl.name);
    const auto it = known.find(decl);
    if (it == known.end()) {
      ADD_FAILURE() << "a std::function the wholeness test does not know: make it a door (a caller's "
                       "interface installed by the composition root), or add it to KnownFunctions "
                       "with how the program sets it";
      continue;
    }
    if (it->second->isSet) {
      EXPECT_TRUE(it->second->isSet()) << "not set in the composed program";
    }
  }
  // Every entry of the table still exists.
  for (const KnownFunction& k : table) {
    SCOPED_TRACE(k.decl.file + ": " + k.decl.name);
    EXPECT_TRUE(declared.count(k.decl) != 0) << "no longer declared";
  }
}

}  // namespace
