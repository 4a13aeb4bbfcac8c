// A design's way from the designer to the shipyard and back, driven by the
// pointer over our data set on the GL device: a hull and a gun put together
// in the designer, Save pressed, the save window answered with a name and a
// description (its request is caught here and answered as the window
// would), the shipyard that the save opens with the new design's row and
// its thumbnail, and Modify opening the design in the designer again.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/designer_on_game_screen.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/shipyard_wnd.h"

namespace {

// The save window's popup kind.
constexpr int kSaveItemPopupKind = 25;

// The row of the shipyard's list that names the design, null when none does.
CComponentEntryWnd* YardRowOf(const CShipYardWnd& yard, const classShipTypes& design) {
  CComponentEntryWnd* found = nullptr;
  yard.DesignList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
    auto* entry = static_cast<CComponentEntryWnd*>(row);
    if (entry->GetComponent() != nullptr && std::string(entry->GetComponent()->GetName()) == design.GetName())
      found = entry;
    return found == nullptr;
  });
  return found;
}

TEST(ShipDesignSaveGl, ASavedDesignListedInTheShipyardAndOpenedAgain) {
  qvtest::ScreensInstall install;
  CShipStyle style;
  qvtest::ColonyWorld world{5};
  qvtest::InGame game;
  style.SetPrefix("S0");
  style.SetStyleNumber(0);
  world.local->Ships().SetShipStyle(&style);
  world.local->Banner().m_BaseColor = 0xFFB0B8C8u;
  world.local->Banner().m_TrimColor = 0xFF4060A0u;
  world.local->Banner().m_EngineColor = 0xFF40E0FFu;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file("Data/QV2Types.xml"));
    // Every part without its technologies, so every one is listed.
    for (pugi::xml_node part : doc.child("QV2Types").children())
      while (part.remove_child("Tech_Requirement")) {
      }
    ReadComponentDefinitions(doc, 0);
  }

  const std::string designing = qvtest::WindowHarness::InputScript("ship_design_save.txt");
  const std::string reviewing = qvtest::WindowHarness::InputScript("shipyard_saved_design.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(reviewing));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(89);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    // The galaxy map renders the parts' and the designs' thumbnails.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    CPopupManager popups;
    std::vector<std::unique_ptr<CMessageData>> asked;
    CGameScreen* gameScreen = nullptr;
    CShipDesignScreen* designer = qvtest::OpenDesignerOnGameScreen(harness.root(), popups, asked, gameScreen);
    // The save window's request, kept to be answered as the window answers.
    std::vector<std::unique_ptr<CMessageData>> saveRequests;
    popups.RegisterKind(kSaveItemPopupKind, [&saveRequests](PopupRequest& request) -> MWin* {
      saveRequests.emplace_back(request.pMessage);
      request.pMessage = nullptr;
      return nullptr;
    });
    CShipYardWnd* yard = CreateShipYardWindow(harness.root());
    g_ShipYardCommands.Install(yard);  // as the program's composition does
    gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
    ASSERT_FALSE(designer->IsHidden());
    harness.SetOwnerUnderTest(designer);

    // The hull and the gun put together, then Save.
    EXPECT_TRUE(harness.RunScript(designing));
    ASSERT_NE(designer->Design(), nullptr);
    EXPECT_EQ(designer->Design()->GetComponents().size(), 2u);
    ASSERT_EQ(saveRequests.size(), 1u) << "Save asks for the name and description";
    auto* described = dynamic_cast<CShipDescriptionPrompt*>(saveRequests.front().get());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->pDesign.Find(), nullptr) << "the design is not the galaxy's before it is saved";
    // OK with the name and description the player typed.
    described->strText = "Escort for the colony ships";
    described->OnResult("Heavy Cruiser", 2);
    EXPECT_TRUE(asked.empty()) << "a new name asks nothing more";

    classShipTypes* saved = world.Galaxy().Ships().FindShipTypeByName("HeavyCruiser", false);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->GetDisplayName(), "Heavy Cruiser");
    EXPECT_STREQ(saved->GetDescription(), "Escort for the colony ships");
    EXPECT_EQ(designer->Design(), nullptr);
    // The save leaves for the shipyard, which lists the new design chosen.
    EXPECT_TRUE(designer->IsHidden());
    ASSERT_FALSE(yard->IsHidden());
    CComponentEntryWnd* row = YardRowOf(*yard, *saved);
    ASSERT_NE(row, nullptr) << "the shipyard lists the saved design";
    ASSERT_EQ(yard->SelectedRow(), row) << "the only row is chosen";
    ASSERT_EQ(yard->SelectedDesign(), saved);
    // The row's picture is the design's own thumbnail, not the stand-in.
    row->LoadThumbnail();
    std::string thumbnail;
    saved->GetThumbnailPath("S0", static_cast<LONG>(world.local->Banner().m_RaceID), thumbnail);
    EXPECT_NE(row->GetPicturePath().find(thumbnail), std::string::npos) << row->GetPicturePath();
    EXPECT_TRUE(IsNamedTexture(row->GetPicturePath().c_str())) << "the map rendered it";
    EXPECT_EQ(row->GetSuffixedName(), "Heavy Cruiser (0)");

    // The shipyard's picture, then Modify.
    harness.SetOwnerUnderTest(yard);
    EXPECT_TRUE(harness.RunScript(reviewing));
    EXPECT_TRUE(yard->IsHidden());
    ASSERT_FALSE(designer->IsHidden());
    EXPECT_EQ(designer->SourceDesign(), saved);
    ASSERT_NE(designer->Design(), nullptr);
    EXPECT_STREQ(designer->Design()->GetDisplayName(), "Heavy Cruiser");
    EXPECT_EQ(designer->Design()->GetComponents().size(), 2u);

    designer->ResetDesign();
    yard->Hide(0);
    designer->ReleaseEntryCache();
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
    g_pMainMap = nullptr;
    delete map;
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
  }
  world.local->Ships().SetShipStyle(nullptr);
}

}  // namespace
