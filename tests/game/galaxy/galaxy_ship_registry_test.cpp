// The ship-type registry's versions, ships made from designs for empires,
// ships read from a saved game, race identifiers of empire names, and the
// removal of designs and templates with what was cached for them.
#include "galaxy/galaxy_ship_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_definition_file.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "ports/graphics_port.h"
#include "tests/game/colony_world.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::ColonyWorld;

// A design registered in the galaxy's ship types (or templates).
classShipTypes* Register(classGalaxy& galaxy, const char* name, LONG id, bool asTemplate) {
  auto* design = new classShipTypes();
  design->SetName(name);
  design->SetIdentifier(id);
  if (asTemplate)
    galaxy.Ships().AddShipTemplate(design);
  else
    galaxy.Ships().AddShipType(design);
  return design;
}

TEST(ShipRegistry, ReplacingADesignVersionsTheOldOne) {
  ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  const struct {
    const char* name;
    bool asTemplate;
    bool sameId;          // the new design carries the first one's identifier
    const char* oldName;  // the first design's name afterwards
    LONG newVersion;
    bool newFound;  // the name finds the new design
  } cases[] = {
      {"Lancer", false, true, "Lancer*3", 4, true},
      {"Pike", false, false, "Pike", 0, false},  // identifier -1: nothing renamed
      {"Hauler", true, true, "Hauler_t3", 4, true},
      // Without a known identifier a template still replaces the visible
      // template of its name.
      {"Barge", true, false, "Barge_t3", 4, true},
  };
  for (const auto& c : cases) {
    classShipTypes* first = Register(g, c.name, -1, c.asTemplate);
    first->SetVersion(3);
    const LONG firstId = first->GetIdentifier();
    classShipTypes* next = Register(g, c.name, c.sameId ? firstId : (c.asTemplate ? 777 : -1), c.asTemplate);
    EXPECT_STREQ(first->GetName(), c.oldName) << c.name;
    EXPECT_EQ(next->GetVersion(), c.newVersion) << c.name;
    EXPECT_EQ(next->GetIdentifier(), firstId + 1) << c.name;
    classShipTypes* found = c.asTemplate ? g.Ships().FindShipTemplateByName(c.name, 0, 0)
                                         : g.Ships().FindShipTypeByName(c.name, false);
    EXPECT_EQ(found, c.newFound ? next : first) << c.name;
  }

  // Asked without registering, the registry hands out an unlisted copy
  // that shares the identifier of the design of that name.
  classShipTypes* known = g.Ships().GetOrCreateShipTemplate("Tender", true, false);
  classShipTypes* copy = g.Ships().GetOrCreateShipTemplate("Tender", false, false);
  EXPECT_NE(copy, known);
  EXPECT_EQ(copy->GetIdentifier(), known->GetIdentifier());
  EXPECT_TRUE(copy->IsTemplate());
  EXPECT_EQ(g.Ships().FindShipTemplateByName("Tender", 0, 0), known);
  delete copy;
}

TEST(ShipRegistry, NewShipFindsADesignForTheLocalPlayerAndForAnAIEmpire) {
  ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  g_ulLocalPlayerID = 0;
  g.Calendar().m_lYear = 2230;
  world.warship->SetObsolete(1);

  // The local player: the obsolete design, after the warning.
  classStarShip* mine = g.ShipRegistry().NewShip("Warship", 0, nullptr);
  EXPECT_EQ(mine->GetDesign(), world.warship);
  EXPECT_NE(world.World().Log().find("WARNING: NewShip created a ship without a ship class"),
            std::string::npos);
  EXPECT_EQ(mine->GetInternalName(), "Ship" + std::to_string(mine->GetIndex()));
  EXPECT_EQ(mine->GetName(), "Warship " + std::to_string(mine->GetIndex()));
  EXPECT_EQ(mine->m_lYearBuilt, 2230);
  EXPECT_EQ(g.ShipRegistry().NewShip("Nothing", 0, nullptr)->GetDesign(), nullptr);

  // An AI empire: its own design slot of the name, else no design.
  auto* own = new classShipTypes();
  own->SetName("Raider");
  world.ai->AI().m_RoleDesign[4] = own;
  world.World().Ui().Clear();
  classStarShip* theirs = g.ShipRegistry().NewShip("Raider", 1, nullptr);
  EXPECT_EQ(theirs->GetDesign(), own);
  EXPECT_EQ(theirs->GetOwner(), 1);
  EXPECT_EQ(g.ShipRegistry().NewShip("Warship", 1, nullptr)->GetDesign(), nullptr);
  world.ai->AI().m_RoleDesign[4] = nullptr;
  delete own;

  // Each new ship takes the next index and joins the ship list.
  EXPECT_EQ(theirs->GetIndex(), mine->GetIndex() + 2);
  EXPECT_EQ(g.Objects().FindShipByName(theirs->GetName().c_str()), theirs);
}

TEST(ShipRegistry, NewShipHomeStyleAndThumbnail) {
  ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  classColony* first = world.AddColony(5, 5, 1, 100);
  classColony* last = world.AddColony(9, 9, 1, 100);
  classColony* other = world.AddColony(20, 20, 0, 100);

  CShipStyle mine;
  mine.SetName("Mine");
  mine.SetPrefix("MI");
  CShipStyle theirs;
  theirs.SetName("Theirs");
  theirs.SetPrefix("TH");
  world.ai->Ships().SetShipStyle(&mine);
  world.ai->Banner().m_ModuleStyle = 2;
  world.ai->Banner().m_RaceID = 7;
  world.local->Ships().SetShipStyle(&theirs);
  world.local->Banner().m_DisplayName = "Makers";
  world.local->Ships().ClearNameHash();

  // At a colonised planet the ship's home is its colony; without a planet
  // the owner's last colony in table order.
  EXPECT_EQ(g.ShipRegistry().NewShipOfType(world.scout, 1, first->GetPlanet())->m_pHomeColony, first);
  classStarShip* ship = g.ShipRegistry().NewShipOfType(world.scout, 1, nullptr);
  EXPECT_EQ(ship->m_pHomeColony, last);
  EXPECT_NE(ship->m_pHomeColony, other);
  EXPECT_EQ(ship->m_pStyle, &mine);
  EXPECT_EQ(ship->m_lStyleSet, 2);
  EXPECT_EQ(ship->GetThumbnailPath(), "./Gfx/Thumbnails/MI_ScoutR7.png");
  EXPECT_EQ(ship->m_lHitPoints, ship->CalcMaxHitPoints());
  EXPECT_EQ(ship->m_lDamage, 0);

  // A design the other empire's AI made keeps its maker's style; one of
  // the data does not.
  world.scout->SetOwner(world.local->Ships().GetNameHash());
  EXPECT_EQ(g.ShipRegistry().NewShipOfType(world.scout, 1, nullptr)->m_pStyle, &mine);
  world.scout->SetAIDesigned(1);
  EXPECT_EQ(g.ShipRegistry().NewShipOfType(world.scout, 1, nullptr)->m_pStyle, &theirs);

  // An AI-only test game: slot 36 is the viewed empire, which owns the ship.
  g_bAITestMode = true;
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  g_ulViewedPlayerID = 1;
  classStarShip* viewed =
      g.ShipRegistry().NewShipOfType(world.freighter, static_cast<LONG>(CIV_SLOT_VIEWED), nullptr);
  EXPECT_EQ(viewed->GetOwner(), 1);
  EXPECT_EQ(viewed->m_pHomeColony, last);
  world.ai->Ships().SetShipStyle(nullptr);
  world.local->Ships().SetShipStyle(nullptr);
}

TEST(ShipRegistry, CreateShipForLoadNamesTheShipOrLeavesNothingBehind) {
  ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  classStarShip* original = world.Ship(world.warship, 4, 4, 1, "Lance");
  MemBuffer buffer(nullptr);
  original->Save(&buffer);
  const std::string body = qvtest::WrittenText(buffer).substr(4);

  DWORD used = 0;
  classStarShip* back =
      g.ShipRegistry().CreateShipForLoad(body.data(), static_cast<DWORD>(body.size()), &used, 52);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDesign(), world.warship);
  EXPECT_EQ(back->GetOwner(), 1);
  EXPECT_EQ(back->GetInternalName(), "Ship" + std::to_string(back->GetIndex()));

  // A record whose counts run past its end: no ship joins the list.
  std::string broken = body;
  DWORD objectSize = 0;
  std::memcpy(&objectSize, broken.data(), 4);
  const DWORD huge = 0x7FFFFFF0u;
  std::memcpy(&broken[4 + objectSize + 4 * 17], &huge, 4);
  std::vector<classStarShip*> before;
  for (classStarShip* s = g.Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    before.push_back(s);
  EXPECT_EQ(g.ShipRegistry().CreateShipForLoad(broken.data(), static_cast<DWORD>(broken.size()), &used, 52),
            nullptr);
  std::vector<classStarShip*> after;
  for (classStarShip* s = g.Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    after.push_back(s);
  EXPECT_EQ(after, before);
}

TEST(ShipRegistry, RaceIdentifiersOfEmpireNames) {
  ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.Empires().GetRaceIdForName("Morvanes", 3), 23);
  EXPECT_EQ(g.Empires().GetRaceIdForName("Unheard Of", 4), 12);
  // Newcomers get 31..35; past the last slot none is left.
  for (LONG expected = 31; expected <= 35; ++expected)
    EXPECT_EQ(g.Empires().GetRaceIdForName("Unheard Of", 3), expected);
  EXPECT_EQ(g.Empires().GetRaceIdForName("One Too Many", 3), -1);
  EXPECT_NE(world.World().Log().find("No race identifier is left for the empire One Too Many"),
            std::string::npos);
  EXPECT_EQ(g.Empires().GetRaceIdForName("Custom Race", 3), 12);
  g.Clearing().ClearGalaxy();
  EXPECT_EQ(g.Empires().GetRaceIdForName("Unheard Of", 3), 31);
}

// Records the textures the graphics are told to drop.
class CacheRecorder : public GraphicsPort {
 public:
  void RemoveNamedTexture(const char* name) override { textures.emplace_back(name); }

  std::vector<std::string> textures;
};

// Puts a one-entry configuration record under each path.
void CacheConfigs(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    auto record = std::make_shared<HardpointPrefs>();
    record->SetPath(path);
    record->SetEntry("Hull", "", "BASE_HULL", 1.0f, 0.0f, 0.0f, 0.0f, -1);
    StoreHardpointPrefs(record);
  }
}

class DesignRemoval : public ::testing::Test {
 protected:
  DesignRemoval() {
    m_previous = InstallGraphicsPort(&graphics);
    m_style.SetName("Style");
    m_style.SetPrefix("PX");
    world.ai->Ships().SetShipStyle(&m_style);
    world.ai->Banner().m_RaceID = 4;
    world.ai->Banner().m_DisplayName = "Designers";
    world.ai->Ships().ClearNameHash();
    world.Galaxy().DataLoad().m_lModsActive = 1;
    plat::FormatTo(world.Galaxy().DataLoad().m_szLoadedDataFolder,
                   sizeof(world.Galaxy().DataLoad().m_szLoadedDataFolder), "%s", "ModFolder");
  }
  ~DesignRemoval() override {
    ClearHardpointPrefsCache();
    world.ai->Ships().SetShipStyle(nullptr);
    InstallGraphicsPort(m_previous);
    g_pGameSession = nullptr;
  }
  // The owner's configuration names, in the order they are looked up.
  std::vector<std::string> ConfigNames(const char* model) const {
    return {GetShipsDirectory() + "\\\\PX_" + model + ".shipcfg",
            std::string("./OmnirankData//\\PX_") + model + ".shipcfg",
            InstallShipConfigFolder() + "\\PX_" + model + ".shipcfg",
            std::string("ModFolder/ShipCfg/\\PX_") + model + ".shipcfg"};
  }

  ColonyWorld world;
  CacheRecorder graphics;
  CShipStyle m_style;
  GraphicsPort* m_previous;
};

TEST_F(DesignRemoval, OnlyTheFirstCachedConfigurationGoesAndTheThumbnailAlways) {
  classGalaxy& g = world.Galaxy();
  classShipTypes* design = world.scout;
  design->SetOwner(world.ai->Ships().GetNameHash());
  const std::vector<std::string> names = ConfigNames("Scout");
  ClearHardpointPrefsCache();
  CacheConfigs({names[1], names[3]});
  const LONG id = design->GetIdentifier();
  g.Ships().DeleteShipDesign(design);
  EXPECT_FALSE(HasHardpointPrefs(names[1]));
  EXPECT_TRUE(HasHardpointPrefs(names[3]));  // only the first found goes
  EXPECT_EQ(graphics.textures, std::vector<std::string>{"./Gfx/Thumbnails/PX_ScoutR4.png"});
  EXPECT_EQ(g.Ships().FindShipTypeById(id, true), nullptr);

  // Nothing cached of this design: the others stay, the thumbnail still goes.
  graphics = CacheRecorder();
  world.freighter->SetOwner(world.ai->Ships().GetNameHash());
  g.Ships().DeleteShipDesign(world.freighter);
  EXPECT_EQ(HardpointPrefsCacheSize(), 1u);
  EXPECT_EQ(graphics.textures.size(), 1u);

  // No empire of the owner's race: the caches are left alone.
  graphics = CacheRecorder();
  CacheConfigs(ConfigNames("Trooper"));
  world.trooper->SetOwner(12345);
  g.Ships().DeleteShipDesign(world.trooper);
  EXPECT_EQ(HardpointPrefsCacheSize(), 5u);
  EXPECT_TRUE(graphics.textures.empty());
}

TEST_F(DesignRemoval, RefitsToTheDesignAreCancelledOnlyWhileAGameRuns) {
  classGalaxy& g = world.Galaxy();
  CGameSession session;
  g_pGameSession = &session;
  const struct {
    bool inGame;
    LONG refitTurns;
  } cases[] = {{true, 0}, {false, 3}};
  for (const auto& c : cases) {
    auto* target = new classShipTypes();
    target->SetName("Target");
    g.Ships().AddShipType(target);
    std::vector<classStarShip*> refitting;
    for (int i = 0; i < 3; ++i) {
      classStarShip* ship = world.Ship(world.scout, 3 + i, 3, 1);
      ship->m_lRefitTurns = 3;
      ship->m_lRefitDesignId = target->GetIdentifier();
      refitting.push_back(ship);
    }
    classStarShip* elsewhere = world.Ship(world.scout, 8, 3, 1);
    elsewhere->m_lRefitTurns = 2;
    elsewhere->m_lRefitDesignId = world.warship->GetIdentifier();
    session.SetInGame(c.inGame);
    const LONG targetId = target->GetIdentifier();
    g.Ships().DeleteShipDesign(target);
    for (classStarShip* ship : refitting) {
      EXPECT_EQ(ship->m_lRefitTurns, c.refitTurns) << c.inGame;
      EXPECT_EQ(ship->m_lRefitDesignId, c.inGame ? -1 : targetId) << c.inGame;
    }
    EXPECT_EQ(elsewhere->m_lRefitTurns, 2);
  }
}

TEST_F(DesignRemoval, ADesignTakesItsDefinitionAlongATemplateDoesNot) {
  classGalaxy& g = world.Galaxy();
  qvtest::TestPart({{"Name", "Corsair"}, {"ComponentClass", "7"}});
  classShipTypes* design = g.Ships().GetOrCreateShipType("Corsair", true, false);
  design->SetSourceDefinition(FindComponentDef("Corsair"));
  g.Ships().DeleteShipDesign(design);
  EXPECT_EQ(FindComponentDef("Corsair"), nullptr);
  EXPECT_EQ(g.Ships().FindShipTypeByName("Corsair", true), nullptr);
  graphics = CacheRecorder();

  qvtest::TestPart({{"Name", "Barge"}, {"ComponentClass", "8"}});
  classShipTypes* hauler = g.Ships().GetOrCreateShipTemplate("Barge", true, false);
  hauler->SetOwner(world.ai->Ships().GetNameHash());
  // A template's names are in the template folders.
  const std::string userName = GetShipTemplatesDirectory() + "\\\\PX_.shipcfg";
  const std::string dataName = InstallShipTemplateFolder() + "\\PX_.shipcfg";
  const std::string configName = InstallShipConfigFolder() + "\\PX_.shipcfg";
  CacheConfigs({dataName, configName});
  g.Ships().DeleteShipTemplate(hauler);
  EXPECT_NE(FindComponentDef("Barge"), nullptr);
  EXPECT_EQ(g.Ships().FindShipTemplateByName("Barge", 1, 0), nullptr);
  EXPECT_FALSE(HasHardpointPrefs(dataName));
  EXPECT_TRUE(HasHardpointPrefs(configName));
  CacheConfigs({userName});
  EXPECT_TRUE(HasHardpointPrefs(userName));
  EXPECT_EQ(graphics.textures, std::vector<std::string>{"./Gfx/Thumbnails/PX_T_R4.png"});
}

}  // namespace
