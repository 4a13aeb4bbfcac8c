// Screens built from their definitions, and the edit-field window, on the
// recording device under a root window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resource_pack.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/texture_painter.h"

using qvtest::DefinitionObject;

namespace {

const std::string kSize = "EXPANDEDW 40\nEXPANDEDH 20\n";
const std::string kPanel = DefinitionObject("Panel", "", "EXPANDEDW 400\nEXPANDEDH 300\n");

// A screen that counts its refreshes and field updates.
class CountingScreen : public classEditFieldWin {
 public:
  explicit CountingScreen(MWin* parent) : classEditFieldWin(parent) { SetName("Counting"); }
  void Refresh() override {
    ++refreshes;
    classEditFieldWin::Refresh();
  }
  void UpdateFields() override {
    ++updates;
    classEditFieldWin::UpdateFields();
  }
  int refreshes = 0;
  int updates = 0;
};

class EditFields : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    ASSERT_TRUE(CreatePackManager(&packs_));
    hooks_.SetDevice(device_);
    hooks_.SetResourcePacks(packs_);
    SetKeyMapManager(&keyMaps_);
    root_ = new MWin(nullptr);
    root_->SetName("root");
    root_->SetSize(1024, 768);
    screen_ = new CountingScreen(root_);
  }
  void TearDown() override {
    g_EditFieldMessageTap = nullptr;
    root_->DeleteChildren();
    delete root_;
    SetKeyMapManager(nullptr);
    hooks_.SetResourcePacks(nullptr);
    hooks_.SetDevice(nullptr);
    packs_->Release();
    device_->Release();
  }
  // Writes the definition as a plain file and builds the screen from it.
  int Build(const std::string& text) {
    return screen_->CreateFromDefinition(folders_.WriteFile("Panel.txt", text).c_str());
  }
  MWin* Control(const char* name) { return screen_->FindWindowByName(name); }

  ScopedHeadlessAppHooks hooks_;
  r9::NullDevice* device_ = nullptr;
  ICorePackManager* packs_ = nullptr;
  KeyMapManager keyMaps_;
  qvtest::TempFolders folders_;
  qvtest::LogCapture log_;
  MWin* root_ = nullptr;
  CountingScreen* screen_ = nullptr;
};

std::string Corners(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

MWin* MakeView(MWin* parent, void*, WORD id, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* view = new MWin(parent);
  view->id = id;
  return view;
}

TEST_F(EditFields, ControlsByTypeAndName) {
  MWinEditFields& group = *screen_->controlGroup;
  ASSERT_EQ(group.RegisterCustomType(12346, MakeView, nullptr, nullptr, "MiniMap"), 0);
  EXPECT_EQ(group.RegisterCustomType(12346, MakeView, nullptr, nullptr, "Other"), 1);  // code taken
  EXPECT_EQ(group.RegisterCustomType(37, MakeView, nullptr, nullptr, "Low"), 1);
  EXPECT_EQ(group.RegisterCustomType(12400, MakeView, nullptr, nullptr, std::string(100, 'n').c_str()), 1);
  ASSERT_EQ(Build(kPanel + DefinitionObject("Twin", "Panel", "TAG Frame\n" + kSize) +
                  DefinitionObject("Twin", "Panel", "TAG PictureFrame\n" + kSize) +
                  DefinitionObject("Map", "Panel", "TAG MiniMap\nX 30\nY 40\n" + kSize) +
                  DefinitionObject("map2", "Panel", "TAG minimap\n" + kSize) +
                  DefinitionObject("Thumb", "Panel", "TAG tab\n" + kSize) +
                  DefinitionObject("Exact", "Panel", "TAG Checkbox\n" + kSize) +
                  DefinitionObject("Lower", "Panel", "TAG checkbox\n" + kSize) +
                  DefinitionObject("Label", "Panel", "TAG StaticString\n" + kSize)),
            0);
  // Only the exact spellings make the builder's checkbox: no hover highlight,
  // mask 1. Both are checkboxes for the conversion.
  EXPECT_EQ(Control("Exact")->flags & MWF_HOVER_HIGHLIGHT, 0u);
  EXPECT_NE(Control("Lower")->flags & MWF_HOVER_HIGHLIGHT, 0u);
  const WORD exact = screen_->GetFieldId("Exact");
  EXPECT_EQ(screen_->efGroup.definitions[exact - 1].mask, 1u);
  EXPECT_NE(screen_->efGroup.definitions[exact - 1].flags & EFDEF_CHECKBOX, 0u);
  EXPECT_NE(screen_->efGroup.definitions[screen_->GetFieldId("Lower") - 1].flags & EFDEF_CHECKBOX, 0u);
  screen_->SetFieldChecked(exact, true);
  EXPECT_TRUE(screen_->IsFieldChecked(exact));
  EXPECT_NE(Control("Label")->flags & MWF_MOUSE_TRANSPARENT, 0u);
  // Both objects of one OBJID get controls; the name map keeps the later.
  EXPECT_EQ(screen_->objIdMap.at("Twin"), 3);
  ASSERT_NE(screen_->GetFieldWindow(2), nullptr);
  EXPECT_EQ(screen_->GetFieldWindow(2)->fieldType, static_cast<DWORD>(EF_TYPE_FRAME));
  EXPECT_EQ(screen_->GetFieldWindow(3)->fieldType, static_cast<DWORD>(EF_TYPE_PICTURE_FRAME));
  // A custom TAG counts in exact case only; "tab" is no slider thumb.
  const std::vector<EFDefinition>& defs = screen_->efGroup.definitions;
  ASSERT_EQ(defs.size(), 9u);
  EXPECT_EQ(defs[3].type, 12346);
  EXPECT_EQ(defs[4].type, EF_TYPE_TAB);
  MWin* map = Control("Map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->parent, Control("Panel"));
  const RECT mapRect = map->GetRect();
  EXPECT_EQ(mapRect.left, 30);  // the definition's point is a screen point; the panel is at 0, 0
  EXPECT_EQ(mapRect.top, 40);
  EXPECT_NE(Control("map2"), nullptr);
  EXPECT_TRUE(log_.Contains("Counting: Unknown edit field map2 type: minimap")) << log_.Text();
  EXPECT_TRUE(log_.Contains("Unknown edit field Thumb type: tab")) << log_.Text();
  EXPECT_EQ(screen_->GetFieldId("Missing"), 0xFFFF);
  EXPECT_TRUE(log_.Contains("Counting: Cannot find OBJID Missing"));
  int id32 = 0;
  EXPECT_EQ(screen_->FindFieldIdInt("Missing", &id32), 0);
  EXPECT_EQ(id32, -1);
}

// Type codes are unsigned words: one with the top bit set (the movie
// control's 0x80000001) is a custom code above the builder's own, and its
// TAG makes the factory's control; only the codes of the builder's own types
// are refused.
TEST_F(EditFields, ACodeWithTheTopBitSetIsACustomType) {
  MWinEditFields& group = *screen_->controlGroup;
  const int movieCode = static_cast<int>(0x80000001u);
  ASSERT_EQ(group.RegisterCustomType(movieCode, MakeView, nullptr, nullptr, "Film"), 0);
  EXPECT_EQ(group.RegisterCustomType(movieCode, MakeView, nullptr, nullptr, "Again"), 1);  // code taken
  EXPECT_EQ(group.RegisterCustomType(EF_TYPE_FIRST_CUSTOM, MakeView, nullptr, nullptr, "First"), 0);
  EXPECT_EQ(group.RegisterCustomType(EF_TYPE_FIRST_CUSTOM - 1, MakeView, nullptr, nullptr, "Low"), 1);
  ASSERT_EQ(Build(kPanel + DefinitionObject("Movie", "Panel", "TAG Film\n" + kSize)), 0);
  EXPECT_FALSE(log_.Contains("Unknown edit field")) << log_.Text();
  ASSERT_NE(Control("Movie"), nullptr);
  const WORD field = screen_->GetFieldId("Movie");
  ASSERT_NE(field, 0xFFFF);
  EXPECT_EQ(screen_->efGroup.definitions[field - 1].type, movieCode);
}

TEST_F(EditFields, BoundValuesFillTheControls) {
  ASSERT_EQ(
      Build(kPanel + DefinitionObject("Count", "Panel", "TAG Ushort\n" + kSize) +
            DefinitionObject("Delta", "Panel", "TAG SHORT\n" + kSize) +
            DefinitionObject("Name", "Panel", "TAG String\nMaxValue 20\n" + kSize) +
            DefinitionObject(
                "Pics", "Panel",
                "TAG PictureBox\n" + kSize +
                    "EVENT Image01\nIMAGEFILE one.png\n!EVENT\nEVENT Image02\nIMAGEFILE two.png\n!EVENT\n")),
      0);
  uint16_t bits = 65535;
  char name[21] = "old";
  uint8_t picture = 2;
  screen_->BindField(screen_->GetFieldId("Count"), &bits);
  screen_->BindField(screen_->GetFieldId("Delta"), &bits);
  screen_->BindField(screen_->GetFieldId("Name"), name);
  screen_->BindField(screen_->GetFieldId("Pics"), &picture);
  screen_->UpdateFields();
  EXPECT_STREQ(Control("Count")->GetText(), "65535");
  EXPECT_STREQ(Control("Delta")->GetText(), "-1");
  EXPECT_STREQ(Control("Name")->GetText(), "old");
  EXPECT_EQ(Control("Pics")->GetImageState(), 7u);  // the second numbered image

  // An edit takes at most the String's maximum, the buffer cleared first.
  MWin* field = Control("Name");
  field->SetText("abcdefghijklmnopqrstuvwxyz");
  DWORD message = MWinMessage(0x802D, field->id);
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  EXPECT_EQ(screen_->controlGroup->HandleMessage(screen_->efGroup, message, wparam, lparam), 0);
  EXPECT_STREQ(name, "abcdefghijklmnopqrst");
  EXPECT_EQ(message, MWinMessage(0x8301, screen_->GetFieldId("Name")));
}

// A window drawn on one back control takes the back's place and size; the
// controls on the back keep their screen places. Without the back the window
// stays as it is.
TEST_F(EditFields, FitToBackControlTakesTheBacksPlace) {
  ASSERT_EQ(Build(DefinitionObject("Back", "", "X 30\nY 40\nEXPANDEDW 200\nEXPANDEDH 100\n") +
                  DefinitionObject("Label", "Back", "TAG StaticString\nX 50\nY 60\n" + kSize)),
            0);
  const std::string label = Corners(Control("Label")->GetScreenRect());
  const std::string unfitted = Corners(screen_->GetRect());
  EXPECT_FALSE(screen_->FitToBackControl(screen_->GetFieldId("Missing")));
  EXPECT_EQ(Corners(screen_->GetRect()), unfitted);
  ASSERT_TRUE(screen_->FitToBackControl(screen_->GetFieldId("Back")));
  EXPECT_EQ(Corners(screen_->GetRect()), "30 40 230 140");
  EXPECT_EQ(Corners(Control("Back")->GetRect()), "0 0 200 100");
  EXPECT_EQ(Corners(Control("Label")->GetScreenRect()), label);
}

// A ScaledImage object without a size takes the size of its "Mouse away"
// image and shows that image scaled to the window; with a size it keeps it
// and the image scales to it.
TEST_F(EditFields, AScaledImageWithoutASizeTakesItsImagesSize) {
  const std::vector<BYTE> png = qvtest::PackageImageBytes({"emblem.png", 48, 24, 0xFF40A060u});
  folders_.WriteFile("emblem.png", std::string(png.begin(), png.end()));
  const std::string image = "TAG ScaledImage\nEVENT Mouse away\nIMAGEFILE emblem.png\n!EVENT\n";
  ASSERT_EQ(Build(kPanel + DefinitionObject("Emblem", "Panel", "X 10\nY 20\n" + image) +
                  DefinitionObject("Sized", "Panel", "X 100\nY 20\nEXPANDEDW 96\nEXPANDEDH 12\n" + image)),
            0);
  const struct {
    const char* name;
    RECT rect;
  } cases[] = {{"Emblem", {10, 20, 58, 44}}, {"Sized", {100, 20, 196, 32}}};
  for (const auto& c : cases) {
    MWin* window = Control(c.name);
    ASSERT_NE(dynamic_cast<ScaledImage*>(window), nullptr) << c.name;
    const RECT rect = window->GetScreenRect();
    EXPECT_EQ(std::memcmp(&rect, &c.rect, sizeof rect), 0)
        << c.name << ": " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    ASSERT_NE(window->texturePainter, nullptr) << c.name;
    EXPECT_TRUE(window->texturePainter->scaleToWindow) << c.name;
    ASSERT_EQ(window->texturePainter->StateTextures(1).size(), 1u) << c.name;
    // One quad over the whole window, its corners half a pixel before it.
    device_->ClearCalls();
    ASSERT_EQ(window->texturePainter->Render(device_), S_OK) << c.name;
    const std::vector<SCREENVERTEX>& quad = window->texturePainter->vertices();
    ASSERT_EQ(quad.size(), 4u) << c.name;
    EXPECT_FLOAT_EQ(quad[1].x, static_cast<float>(c.rect.left) - 0.5f) << c.name;
    EXPECT_FLOAT_EQ(quad[1].y, static_cast<float>(c.rect.top) - 0.5f) << c.name;
    EXPECT_FLOAT_EQ(quad[2].x, static_cast<float>(c.rect.right) - 0.5f) << c.name;
    EXPECT_FLOAT_EQ(quad[2].y, static_cast<float>(c.rect.bottom) - 0.5f) << c.name;
  }
}

TEST_F(EditFields, ControlNotificationsReachOnMessageAsFieldNotifications) {
  ASSERT_EQ(Build(kPanel + DefinitionObject("Picture", "Panel", "TAG PictureFrame\nX 10\nY 10\n" + kSize)),
            0);
  static std::vector<DWORD> seen;
  seen.clear();
  g_EditFieldMessageTap = [](classEditFieldWin*, DWORD message, WPARAM, LPARAM) { seen.push_back(message); };
  MWin* picture = Control("Picture");
  const WORD field = screen_->GetFieldId("Picture");
  ASSERT_NE(picture->id, field);
  // The frame forwards to the screen; the default OnMessage takes clicks.
  EXPECT_EQ(picture->Notify(MWinMessage(MWIN_MSG_LCLICK, 0), 0, 0), 1);
  EXPECT_EQ(picture->Notify(MWinMessage(MWIN_MSG_KEY_DOWN, 0), 0, 0), 0);
  // A hover is rewritten and consumed before OnMessage.
  EXPECT_EQ(picture->Notify(MWinMessage(MWIN_MSG_HOVER, 0), 0, 0), 1);
  EXPECT_EQ(seen,
            (std::vector<DWORD>{MWinMessage(MWIN_MSG_LCLICK, field), MWinMessage(MWIN_MSG_KEY_DOWN, field)}));
}

TEST_F(EditFields, OneParseForTwoCreationsWithACache) {
  const std::string path = folders_.WriteFile("Cached.txt", kPanel + DefinitionObject("Ok", "Panel", kSize));
  std::vector<EFDXObjectDef> cache;
  ASSERT_EQ(screen_->CreateFromDefinition(path.c_str(), &cache), 0);
  ASSERT_EQ(cache.size(), 2u);
  std::filesystem::remove(path);  // a second parse would fail now
  auto* second = new classEditFieldWin(root_);
  EXPECT_EQ(second->CreateFromDefinition(path.c_str(), &cache), 0);
  EXPECT_NE(second->FindWindowByName("Ok"), nullptr);
  EXPECT_EQ(screen_->CreateFromDefinition(path.c_str()), 1);
  EXPECT_TRUE(log_.Contains("Could not parse file")) << log_.Text();
}

// Screens built from one cached list of definitions (a list's rows) share
// the images the first decoded; screens built without a cache decode their
// own. The shared textures outlive any one screen and are freed with the
// last holder.
TEST_F(EditFields, RowsBuiltFromOneCacheShareTheirDecodedImages) {
  const std::string path = folders_.Root() + "/Row.dxpack";
  ASSERT_TRUE(qvtest::MakePackage(
      path,
      DefinitionObject("Row", "",
                       "EXPANDEDW 300\nEXPANDEDH 20\nEVENT Mouse away\nIMAGEFILE row.png\n!EVENT\n") +
          DefinitionObject("Icon", "Row",
                           "CHILD\nTAG Frame\n" + kSize + "EVENT Mouse away\nIMAGEFILE icon.png\n!EVENT\n") +
          DefinitionObject("Wide", "Row",
                           "CHILD\nTAG Frame\nEXPANDEDW 300\nEXPANDEDH 20\nEVENT Mouse away\nIMAGEFILE "
                           "wide.png\n!EVENT\n"),
      {{"row.png", 300, 20, 0xFF283848u},
       {"icon.png", 16, 16, 0xFFC0A040u},
       {"wide.png", 300, 20, 0xFF405060u}}));
  const UINT before = device_->LiveResources();
  const auto textures = [](classEditFieldWin* row, const char* name) {
    MWin* window = row->FindWindowByName(name);
    return window != nullptr && window->texturePainter != nullptr ? window->texturePainter->StateTextures(1)
                                                                   : std::vector<IDirect3DTexture9*>{};
  };
  {
    std::vector<EFDXObjectDef> cache;
    auto* first = new classEditFieldWin(root_);
    auto* second = new classEditFieldWin(root_);
    auto* alone = new classEditFieldWin(root_);
    ASSERT_EQ(first->CreateFromDefinition(path.c_str(), &cache), 0);
    ASSERT_EQ(second->CreateFromDefinition(path.c_str(), &cache), 0);
    ASSERT_EQ(alone->CreateFromDefinition(path.c_str()), 0);
    // The 300-pixel images are two pieces each, the icon one.
    for (const auto& [name, pieces] : {std::pair{"Row", 2u}, std::pair{"Icon", 1u}, std::pair{"Wide", 2u}}) {
      ASSERT_EQ(textures(first, name).size(), pieces) << name;
      EXPECT_EQ(textures(second, name), textures(first, name)) << name;
      EXPECT_NE(textures(alone, name), textures(first, name)) << name;
    }
    const std::vector<SCREENVERTEX> quads = second->FindWindowByName("Icon")->texturePainter->vertices();
    EXPECT_EQ(first->FindWindowByName("Icon")->texturePainter->vertices().size(), quads.size());
    // The first screen goes; the second keeps drawing its images.
    first->DeleteChildren();
    delete first;
    IDirect3DTexture9* icon = textures(second, "Icon").at(0);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(icon->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 16u);
    ASSERT_EQ(second->FindWindowByName("Icon")->texturePainter->Render(device_), S_OK);
    for (classEditFieldWin* row : {second, alone}) {
      row->DeleteChildren();
      delete row;
    }
  }
  // The cache and every screen gone: no texture is left.
  EXPECT_EQ(device_->LiveResources(), before);
}

TEST_F(EditFields, AModPackageReplacesTheInstallsByName) {
  std::filesystem::create_directories(folders_.Root() + "/install/Screens");
  std::filesystem::create_directories(folders_.Root() + "/mod/Screens");
  ASSERT_TRUE(qvtest::MakePackage(folders_.Root() + "/install/Screens/Panel.dxpack",
                                  kPanel + DefinitionObject("Stock", "Panel", kSize), {}));
  ASSERT_TRUE(qvtest::MakePackage(folders_.Root() + "/mod/Screens/Panel.dxpack",
                                  kPanel + DefinitionObject("Modded", "Panel", kSize), {}));
  RegisterScreenDirectory((folders_.Root() + "/install/Screens").c_str(), kFileTypeAny);
  RegisterScreenDirectory((folders_.Root() + "/mod/Screens").c_str(), kFileTypeAny);
  EXPECT_EQ(screen_->CreateFromDefinition("Screens\\Panel.dxpack"), 0);
  g_ScreenRegistry.RemoveFile("PANEL", kFileTypeAny);
  EXPECT_NE(Control("Modded"), nullptr);
  EXPECT_EQ(Control("Stock"), nullptr);
}

TEST_F(EditFields, ShowRefreshesOnceAndUpdatesEachTime) {
  ASSERT_EQ(Build(kPanel), 0);
  screen_->EnableKeyMap(1);
  EXPECT_EQ(screen_->keyMapName, "DefaultEditFieldKeyMap");
  screen_->Show();
  EXPECT_EQ(keyMaps_.ActiveMaps().size(), 1u);
  screen_->Show();  // already shown: no second push, no update
  EXPECT_EQ(keyMaps_.ActiveMaps().size(), 1u);
  EXPECT_EQ(screen_->updates, 1);
  screen_->Hide(1);
  EXPECT_TRUE(keyMaps_.ActiveMaps().empty());
  screen_->Show();
  EXPECT_EQ(screen_->refreshes, 1);
  EXPECT_EQ(screen_->updates, 2);
  // Escape on the default map hides the screen.
  EXPECT_EQ(keyMaps_.Dispatch(kKeyEscape, 0, kKeyInputKeyboard, 1), 0);
  EXPECT_TRUE(screen_->IsHidden());

  // The built-in map follows the popup switch; a screen's own map stays.
  screen_->SetPopup(1);
  EXPECT_EQ(screen_->keyMapName, "PopupKeyMap");
  static const KeyBindingRecord own[] = {keymaps::Bind('Q', 0, 9), keymaps::kEnd};
  screen_->SetKeyMap("OwnMap", own, [](MWin*, DWORD, std::uintptr_t) {});
  screen_->SetPopup(0);
  EXPECT_EQ(screen_->keyMapName, "OwnMap");
  ASSERT_NE(keyMaps_.FindMap("OwnMap"), nullptr);
  EXPECT_EQ(keyMaps_.FindMap("OwnMap")->id, static_cast<DWORD>(static_cast<WORD>(~screen_->id)));
}

TEST_F(EditFields, NumbersAndPictures) {
  ASSERT_EQ(Build(kPanel + DefinitionObject("Value", "Panel", "TAG Ulong\n" + kSize) +
                  DefinitionObject("Picture", "Panel", "TAG PictureFrame\n" + kSize)),
            0);
  const WORD value = screen_->GetFieldId("Value");
  screen_->SetFieldNumber(value, -5, true, "credits");
  EXPECT_STREQ(Control("Value")->GetText(), "-5 credits");
  screen_->SetFieldNumber(value, -5, false, "credits");
  EXPECT_STREQ(Control("Value")->GetText(), "4294967291 credits");
  screen_->SetFieldNumber(value, 7, true, std::string(80, 'x').c_str());
  EXPECT_EQ(std::strlen(Control("Value")->GetText()), 51u);

  // Two calls with one file load its texture once.
  const std::vector<BYTE> png = qvtest::PackageImageBytes({"pic.png", 16, 16});
  const std::string file = folders_.WriteFile("pic.png", std::string(png.begin(), png.end()));
  ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
  device_->ClearCalls();
  const WORD picture = screen_->GetFieldId("Picture");
  screen_->SetPictureFrame(picture, file.c_str());
  screen_->SetPictureFrame(picture, file.c_str());
  int creates = 0;
  for (const std::string& call : device_->Calls()) creates += call.rfind("CreateTexture", 0) == 0 ? 1 : 0;
  EXPECT_EQ(creates, 1);
  EXPECT_EQ(Control("Picture")->GetImageState(), 1u);
  DestroyGlobalResourceManager();
}

}  // namespace
