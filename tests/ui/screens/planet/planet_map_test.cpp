// The planet tile map on the recording device: the control type a screen
// definition names, building and reusing the tile grid, picking, overlays,
// the icons of unfinished improvements, the camera fit and the globe
// texture.
#include "ui/screens/planet/planet_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/overlay_graphic.h"
#include "objects/height_field.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/objects/surface_test_support.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"

namespace {

// What the map told its owner.
struct Notice {
  DWORD kind;
  WPARAM row;
  LPARAM column;
};
std::vector<Notice>& Notices() {
  static std::vector<Notice> notices;
  return notices;
}
LONG RecordNotice(MWin*, DWORD message, WPARAM wparam, LPARAM lparam) {
  Notices().push_back(Notice{MWinKind(message), wparam, lparam});
  return 1;
}

// The map with its projected bounds open to the test.
class ProbeMap : public CPlanet3DWindow {
 public:
  using CPlanet3DWindow::CPlanet3DWindow;
  void SetBounds(LONG x0, LONG y0, LONG x1, LONG y1) {
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
  }
};

// A surface of any size, all usable prairie, with a flat height field.
qvtest::SurfaceRef FlatSurface(LONG rows, LONG columns, LONG scale = 4) {
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->MakeGrid(rows, columns);
  auto field = std::make_unique<CHeightField>();
  field->Resize(static_cast<DWORD>(rows * scale), static_cast<DWORD>(columns * scale));
  surface->UseHeightField(std::move(field), scale);
  return surface;
}

class PlanetMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device), S_OK);
    hooks.SetDevice(device);
    owner.messageProc = &RecordNotice;
    map = new ProbeMap(&owner);
    ASSERT_NE(map->GetCamera(), nullptr);
    map->SetPosition(100, 50);
    map->SetSize(480, 240);
    Notices().clear();
  }
  void TearDown() override {
    delete map;
    DestroyGlobalResourceManager();
    EXPECT_EQ(device->Release(), 0u);
  }
  LONG Send(DWORD kind, int x, int y) { return map->OnMessage(map, MWinMessage(kind, map->id), 0, MWinPoint(x, y)); }

  r9::NullDevice* device = nullptr;
  ScopedHeadlessAppHooks hooks;
  MWin owner{nullptr};
  ProbeMap* map = nullptr;
};

TEST(PlanetMapType, ScreensPlaceItAsMapWindow) {
  MWinEditFields group;
  RegisterPlanetMapType(group);
  const EFCustomType* type = group.FindCustomTypeByName("MapWindow");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, group.FindCustomType(10000));
}

TEST_F(PlanetMapTest, SetSurfaceBuildsTheGridOnceAndAnewForAnotherSize) {
  qvtest::SurfaceRef first = FlatSurface(12, 6);
  map->SetSurface(first.get());
  ASSERT_EQ(map->GridRows(), 12);
  ASSERT_EQ(map->GridColumns(), 6);
  EXPECT_EQ(map->GridBuilds(), 1);
  CPlanetTerrainGraphic* terrain = map->TerrainAt(11, 5);
  COverlayGraphic* overlay = map->OverlayAt(11, 5);
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(overlay, nullptr);
  // Overlays start hidden, at their tile's corner above the ground.
  EXPECT_TRUE(overlay->IsHidden());
  D3DXMATRIX place;
  overlay->GetLocalMatrix(&place);
  EXPECT_FLOAT_EQ(place._41, 11 * 4 * 32.0f);
  EXPECT_FLOAT_EQ(place._42, 6.0f);
  EXPECT_FLOAT_EQ(place._43, 5 * 4 * 32.0f);

  // The same surface again, then another of the same size: graphics kept.
  map->SetSurface(first.get());
  qvtest::SurfaceRef same = FlatSurface(12, 6);
  map->SetSurface(same.get());
  EXPECT_EQ(map->GridBuilds(), 1);
  EXPECT_EQ(map->TerrainAt(11, 5), terrain);
  EXPECT_EQ(map->OverlayAt(11, 5), overlay);

  // A larger surface would be indexed past the old grid: a new one.
  qvtest::SurfaceRef larger = FlatSurface(14, 7);
  map->SetSurface(larger.get());
  EXPECT_EQ(map->GridBuilds(), 2);
  EXPECT_EQ(map->GridRows(), 14);
  EXPECT_EQ(map->GridColumns(), 7);
  EXPECT_NE(map->OverlayAt(13, 6), nullptr);
  map->SetTileOverlayShown(13, 6, true);
  EXPECT_TRUE(map->SetCursorTile(13, 6));
  EXPECT_FALSE(map->SetCursorTile(14, 0));
  // A null surface changes nothing.
  map->SetSurface(nullptr);
  EXPECT_EQ(map->GetSurface(), larger.get());
}

TEST_F(PlanetMapTest, ClicksBecomeTileNoticesInsideTheProjectedGrid) {
  qvtest::SurfaceRef surface = FlatSurface(12, 6);
  map->SetSurface(surface.get());
  // Screen points are the click's plus the control's position (100, 50).
  struct Case {
    const char* what;
    LONG x0, y0, x1, y1;
    int x, y;  // client point
    bool picks;
    int row, column;
  };
  const Case cases[] = {
      {"inside", 100, 50, 580, 290, 45, 30, true, 1, 0},
      {"last tile", 100, 50, 580, 290, 479, 239, true, 11, 5},
      {"on x0", 100, 50, 580, 290, 0, 30, false, 0, 0},
      {"on x1", 100, 50, 580, 290, 480, 30, false, 0, 0},
      {"on y1", 100, 50, 580, 290, 45, 240, false, 0, 0},
      {"left of the grid", 110, 50, 580, 290, 5, 30, false, 0, 0},
      {"mirrored, measured from x0", 580, 50, 100, 290, 45, 30, true, 10, 0},
      {"mirrored both ways", 580, 290, 100, 50, 45, 30, true, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map->SetBounds(c.x0, c.y0, c.x1, c.y1);
    Notices().clear();
    EXPECT_EQ(Send(MWIN_MSG_LCLICK, c.x, c.y), 1);
    EXPECT_EQ(Send(MWIN_MSG_LDOUBLECLICK, c.x, c.y), 1);
    if (!c.picks) {
      EXPECT_TRUE(Notices().empty());
      continue;
    }
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Notices()[0].kind, PLANETMAP_MSG_TILE_CLICK);
    EXPECT_EQ(Notices()[1].kind, PLANETMAP_MSG_TILE_DOUBLECLICK);
    for (const Notice& n : Notices()) {
      EXPECT_EQ(n.row, static_cast<WPARAM>(c.row));
      EXPECT_EQ(n.column, static_cast<LPARAM>(c.column));
    }
  }
  // The other pointer messages are the map's; keys it does not want are
  // left alone.
  EXPECT_EQ(Send(MWIN_MSG_RCLICK, 45, 30), 1);
  EXPECT_EQ(map->OnMessage(map, MWinMessage(MWIN_MSG_KEY_DOWN, map->id), 0x100, 0), 0);
  EXPECT_EQ(map->OnMessage(map, MWinMessage(0x8100, map->id), 0, 0), 0);
}

TEST_F(PlanetMapTest, FitCameraFillsTheControlWidthOrGivesUp) {
  qvtest::SurfaceRef surface = FlatSurface(12, 6);
  map->SetSurface(surface.get());
  RECT bounds = map->ProjectedBounds();
  const LONG projected = std::labs(bounds.right - bounds.left);
  EXPECT_GE(projected, 480 - 2);
  EXPECT_LE(projected, 480);
  EXPECT_LT(map->FitCamera(), CPlanet3DWindow::kMaxFitPasses);
  // Rows run left to right from the control's left edge; the 2:1 grid fills
  // the 2:1 control, its first column at the bottom.
  EXPECT_NEAR(bounds.left, 100, 2);
  EXPECT_NEAR(bounds.top, 290, 2);
  EXPECT_NEAR(bounds.bottom, 50, 2);

  // A grid wider than the farthest zoom shows: the fit stops after its
  // passes.
  qvtest::SurfaceRef wide = FlatSurface(80, 2, 32);
  map->SetSurface(wide.get());
  EXPECT_EQ(map->FitCamera(), CPlanet3DWindow::kMaxFitPasses);
}

TEST_F(PlanetMapTest, OverlaysWaitForTheGlobalSwitch) {
  qvtest::SurfaceRef surface = FlatSurface(12, 6);
  map->SetSurface(surface.get());
  COverlayGraphic* overlay = map->OverlayAt(2, 3);
  ASSERT_NE(overlay, nullptr);
  map->SetTileOverlayShown(2, 3, true);
  EXPECT_FALSE(overlay->IsHidden());

  map->ShowOverlays(false);
  EXPECT_TRUE(overlay->IsHidden());
  map->SetTileOverlayShown(4, 4, true);
  EXPECT_TRUE(map->OverlayAt(4, 4)->IsHidden());
  EXPECT_TRUE(map->OverlayWanted(4, 4));
  map->ShowOverlays(true);
  EXPECT_FALSE(overlay->IsHidden());
  EXPECT_FALSE(map->OverlayAt(4, 4)->IsHidden());
  EXPECT_TRUE(map->OverlayAt(0, 0)->IsHidden());

  // Hiding acts at once, switch or not.
  map->ShowOverlays(false);
  map->SetTileOverlayShown(2, 3, false);
  map->ShowOverlays(true);
  EXPECT_TRUE(overlay->IsHidden());
  // Tiles outside the grid are ignored.
  map->SetTileOverlayShown(-1, 0, true);
  map->SetTileOverlayShown(12, 0, true);
}

TEST_F(PlanetMapTest, ImprovementIconsAreDimmedUntilFinished) {
  qvtest::DatabaseRef db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><S_IconName>Farm.png</S_IconName></Improvement>
    </PlanetImprovements>)");
  qvtest::SurfaceRef surface = FlatSurface(12, 6);
  IPlanetImprovement* built = nullptr;
  IPlanetImprovement* unfinished = nullptr;
  ASSERT_TRUE(db->FindRecord("Farm")->CreateImprovement(&built));
  ASSERT_TRUE(db->FindRecord("Farm")->CreateImprovement(&unfinished));
  surface->PutOnTile(built, PlanetTile{1, 1}, true);
  surface->PutOnTile(unfinished, PlanetTile{2, 2}, false);
  built->Release();
  unfinished->Release();
  map->SetSurface(surface.get());

  EXPECT_EQ(map->OverlayAt(1, 1)->Alpha(), 255);
  EXPECT_EQ(map->OverlayAt(2, 2)->Alpha(), CPlanet3DWindow::kUnfinishedAlpha);
  EXPECT_EQ(map->OverlayAt(2, 2)->GetBaseImageName(), ".\\gfx\\Improvements\\Icons\\Farm.png");
  // A highlight set by the screen keeps the tile's markers and its own
  // texture; a refresh puts the icon back.
  map->SetTileOverlay(2, 2, 90, 10, 20, 30, "RedHighlight.png");
  EXPECT_EQ(map->OverlayAt(2, 2)->Alpha(), 90);
  EXPECT_EQ(map->OverlayAt(2, 2)->GetBaseImageName(), "RedHighlight.png");
  map->RefreshAllTiles();
  EXPECT_EQ(map->OverlayAt(2, 2)->Alpha(), CPlanet3DWindow::kUnfinishedAlpha);
  // A tile without an improvement keeps its texture at full colour.
  map->SetTileOverlay(3, 3, 90, 10, 20, 30, "RedHighlight.png");
  map->RefreshTile(3, 3);
  EXPECT_EQ(map->OverlayAt(3, 3)->Alpha(), 255);
  EXPECT_EQ(map->OverlayAt(3, 3)->GetBaseImageName(), "RedHighlight.png");
}

TEST_F(PlanetMapTest, TheCursorSitsAroundItsTile) {
  qvtest::SurfaceRef surface = FlatSurface(12, 6);
  map->SetSurface(surface.get());
  ASSERT_NE(map->Cursor(), nullptr);
  EXPECT_TRUE(map->Cursor()->IsHidden());
  ASSERT_TRUE(map->SetCursorTile(3, 2));
  map->SetCursorVisible(true);
  EXPECT_FALSE(map->Cursor()->IsHidden());
  D3DXMATRIX place;
  map->Cursor()->GetLocalMatrix(&place);
  EXPECT_FLOAT_EQ(place._41, (4 * 3 - 6) * 32.0f);
  EXPECT_FLOAT_EQ(place._42, 8.0f);
  EXPECT_FLOAT_EQ(place._43, (4 * 2 - 6) * 32.0f);
  EXPECT_FALSE(map->SetCursorTile(-1, 2));
  EXPECT_EQ(map->CursorRow(), 3);
}

TEST_F(PlanetMapTest, GlobeTextureCoversItsSizeForAnySurface) {
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(CreatePlanetSurfaceTexture(device, nullptr, &texture), E_FAIL);
  EXPECT_EQ(texture, nullptr);
  // Sizes that do not divide the texture evenly, the generated one among
  // them: every write stays inside the texture.
  const LONG sizes[][3] = {{12, 6, 32}, {7, 5, 9}, {1, 1, 3}, {40, 3, 32}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1] << " scale " << s[2]);
    qvtest::SurfaceRef surface = FlatSurface(s[0], s[1], s[2]);
    ASSERT_EQ(CreatePlanetSurfaceTexture(device, surface.get(), &texture), S_OK);
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_GT(texture->GetLevelCount(), 1u);
    texture->Release();
    texture = nullptr;
  }
}

}  // namespace
