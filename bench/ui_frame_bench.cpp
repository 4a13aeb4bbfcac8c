// A frame of the window system with many windows, on the recording device:
// a full-screen stand-in of the game screen (60 controls), three popups of
// 25 controls, a list of 500 row screens of 8 controls (about 20 shown)
// with its scrollbar, and a shown tooltip, all built from generated
// packages. A frame is DispatchTicks plus the render of the tree.
//
// Prints the CPU time per frame, the draw calls the windows issue, the
// draws left after the device merges consecutive same-state draws, and the
// vertices; beside it the reference draws the same painter quads
// pre-batched into one vertex list with one draw per texture (text is not
// in the reference). Also prints the time to fill the 500-row list (cached
// CreateDX, AddEntry, one Relayout; the rows share the images the first
// decoded). Target: at most 2 ms CPU per frame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/resource_pack.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "tests/support/package_writer.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/texture_painter.h"
#include "ui/framework/tool_tip_win.h"
#include "platform/safeguards.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The package texts and the tooltip ask for this font by its family name, DejaVu Sans, so the file
// is registered with the font manager before the first window is built.
constexpr const char* kFrameSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kRows = 500;
constexpr int kFrames = 300;

// Builds the geometry lines shared by the object definitions. The text ends in a newline so that
// the next key can be appended directly; without it the height and that key would run together on
// one line.
std::string Box(int x, int y, int w, int h) {
  return "X " + std::to_string(x) + "\nY " + std::to_string(y) + "\nEXPANDEDW " + std::to_string(w) +
         "\nEXPANDEDH " + std::to_string(h) + "\n";
}

// A panel of controls: buttons with three looks, labels with a font,
// frames; extra adds objects after the controls.
std::string MakePanel(const fs::path& folder, const std::string& name, int controls, int w, int h,
                      const std::string& extra = "") {
  // Each IMAGEFILE in the text below needs an entry here under the same name, given with its
  // width, height and colour.
  std::vector<qvtest::PackageImage> images = {{"back.png", 256, 256, 0xFF202838u},
                                              {"button.png", 64, 24, 0xFF506080u},
                                              {"button_hot.png", 64, 24, 0xFF7080A0u},
                                              {"button_down.png", 64, 24, 0xFF304060u},
                                              {"frame.png", 32, 32, 0xFF404040u}};
  // The panel itself counts as the first control, so the loop starts at 1: 60 controls are this
  // object and 59 children. Its OBJID is the name the children give as PARENTID.
  std::string text = "OBJECT\nOBJID " + name + "\n" + Box(0, 0, w, h) +
                     "EVENT Mouse away\nIMAGEFILE back.png\n!EVENT\n!OBJECT\n";
  for (int i = 1; i < controls; ++i) {
    const std::string id = name + "_" + std::to_string(i);
    // Eight columns, with rows 28 apart; cell 0 stays empty because i starts at 1. For the
    // 1024-wide panel, i = 9 lands at x = 8 + 128 = 136, y = 36. In the 320-wide popup the columns
    // are only 40 apart, so a 64-wide button reaches into the next cell.
    const int x = 8 + (i % 8) * (w / 8), y = 8 + (i / 8) * 28;
    text += "OBJECT\nOBJID " + id + "\nPARENTID " + name + "\nCHILD\n";
    // The remainder spreads the kinds evenly: 60 controls give 19 buttons, 20 labels and 20 frames
    // besides the panel, and 25 give 8 of each.
    switch (i % 3) {
      case 0:
        text += "TAG Button\n" + Box(x, y, 64, 24) +
                "EVENT Mouse away\nIMAGEFILE button.png\n!EVENT\nEVENT Mouse over\nIMAGEFILE button_hot.png\n"
                "!EVENT\nEVENT Mouse down\nIMAGEFILE button_down.png\n!EVENT\n!OBJECT\n";
        break;
      case 1:
        // A label takes two objects: the string and a Font object whose PARENTID is the label. The
        // package therefore holds more objects than the control count says.
        text += "TAG StaticString\n" + Box(x, y, 80, 20) + "!OBJECT\n" + "OBJECT\nOBJID " + id +
                "Font\nPARENTID " + id + "\nTAG Font\nFONTNAME DejaVu Sans\nFONTSIZE -12\nFONTCOLOR 16777215\n!OBJECT\n";
        break;
      default:
        text += "TAG Frame\n" + Box(x, y, 32, 20) + "EVENT Mouse away\nIMAGEFILE frame.png\n!EVENT\n!OBJECT\n";
        break;
    }
  }
  // The package file is named after the panel, so panels written to the same folder need different
  // names or one would replace the other.
  const std::string path = (folder / (name + ".dxpack")).string();
  qvtest::MakePackage(path, text + extra, images);
  return path;
}

// The row object and seven cells make the eight controls. Only the row has looks for mouse down
// and mouse over; the cells keep one.
std::string MakeRow(const fs::path& folder) {
  std::vector<qvtest::PackageImage> images = {{"row.png", 280, 20, 0xFF283848u},
                                              {"row_down.png", 280, 20, 0xFF3868B0u},
                                              {"row_over.png", 280, 20, 0xFF385068u},
                                              {"icon.png", 16, 16, 0xFFC0A040u}};
  std::string text = "OBJECT\nOBJID Row\n" + Box(0, 0, 280, 20) +
                     "EVENT Mouse away\nIMAGEFILE row.png\n!EVENT\nEVENT Mouse down\nIMAGEFILE row_down.png\n"
                     "!EVENT\nEVENT Mouse over\nIMAGEFILE row_over.png\n!EVENT\n!OBJECT\n";
  for (int i = 1; i < 8; ++i) {
    const std::string id = "Cell" + std::to_string(i);
    // Even cells are icons and odd ones text: three icons, four labels. Cell1 must stay a text
    // cell, because the fill writes the fleet's name into it. At 34 apart, Cell7 ends at 272,
    // inside the row's 280.
    if (i % 2 == 0) {
      text += "OBJECT\nOBJID " + id + "\nPARENTID Row\nCHILD\nTAG Frame\n" + Box(i * 34, 2, 16, 16) +
              "EVENT Mouse away\nIMAGEFILE icon.png\n!EVENT\n!OBJECT\n";
    } else {
      text += "OBJECT\nOBJID " + id + "\nPARENTID Row\nCHILD\nTAG StaticString\n" + Box(i * 34, 0, 34, 20) +
              "!OBJECT\nOBJECT\nOBJID " + id + "Font\nPARENTID " + id +
              "\nTAG Font\nFONTNAME DejaVu Sans\nFONTSIZE -10\nFONTCOLOR 16777215\n!OBJECT\n";
    }
  }
  const std::string path = (folder / "Row.dxpack").string();
  qvtest::MakePackage(path, text, images);
  return path;
}

// Gives every entry of the id map its own text, the prefix followed by the id, such as "Popup
// Popup_1". Buttons and frames are passed to SetFieldText as well as labels.
void Labels(classEditFieldWin* screen, const char* prefix) {
  for (const auto& [name, field] : screen->objIdMap) screen->SetFieldText(field, (prefix + name).c_str());
}

// Every shown painter's quads of its current state, per texture.
void CollectQuads(MWin* window, std::map<IDirect3DTexture9*, std::vector<SCREENVERTEX>>& out) {
  // A hidden window ends the descent, so its children are left out too, whatever their own flags
  // say.
  if (window == nullptr || (window->flags & MWF_HIDDEN) != 0) return;
  if (TexturePainter* painter = window->texturePainter) {
    const std::vector<IDirect3DTexture9*> textures = painter->StateTextures(window->GetImageState());
    const std::vector<SCREENVERTEX>& v = painter->vertices();
    // Four vertices belong to each texture, in order: quad n starts at vertex 4n. The second
    // condition stops at the last complete quad when there are fewer vertices than the textures
    // call for.
    for (std::size_t n = 0; n < textures.size() && (n + 1) * 4 <= v.size(); ++n) {
      std::vector<SCREENVERTEX>& list = out[textures[n]];
      const SCREENVERTEX* q = &v[n * 4];
      // Two triangles, 0-1-2 and 2-1-3, turn four corners into the six vertices a triangle list
      // needs. Separate quads can then share one draw, which a strip would not allow without
      // joining them.
      for (int corner : {0, 1, 2, 2, 1, 3}) list.push_back(q[corner]);
    }
  }
  for (int i = 0; i < window->ChildCount(); ++i) CollectQuads(window->GetChildAt(i), out);
  // A list's rows are visited through its own array, limited to those laid out. The bound by
  // rowCount matters near the end: with 500 rows, firstVisible 490 and 21 laid out, the loop stops
  // at 500.
  if (auto* list = dynamic_cast<CustomListBox*>(window))
    for (int i = list->firstVisible; i < std::min(list->rowCount, list->firstVisible + list->laidOut); ++i)
      CollectQuads(list->rows[static_cast<std::size_t>(i)], out);
}

// Takes a copy, so the caller's samples keep their order. The rank is rounded down without
// interpolation: of 300 samples, 0.5 gives index 149 and 0.99 gives index 296. The vector must not
// be empty, and p lies between 0 and 1.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  // The process id keeps runs at the same time from sharing, or removing, each other's packages.
  const fs::path folder = fs::temp_directory_path() / ("qv-ui-frame-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Goes into the Game package as its extra objects, so the list is created with the screen. The
  // bar spans 284 to 300, flush with the list's right edge and clear of the 280-wide rows; a
  // height of 420 has room for 21 rows of 20.
  const std::string list = "OBJECT\nOBJID List\nPARENTID Game\nCHILD\nTAG CustomListBox\n" + Box(700, 100, 300, 420) +
                           "!OBJECT\nOBJECT\nOBJID ListBar\nPARENTID List\nCHILD\nTAG Scrollbar\n" +
                           Box(284, 0, 16, 420) + "!OBJECT\n";
  const std::string game = MakePanel(folder, "Game", 60, 1024, 768, list);
  const std::string popup = MakePanel(folder, "Popup", 25, 320, 200);
  const std::string row = MakeRow(folder);

  // The device, packs and font manager are put in the hooks before any window exists, and taken
  // out again only after the windows are deleted.
  ScopedHeadlessAppHooks hooks;
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return 1;
  hooks.SetDevice(device);
  ICorePackManager* packs = nullptr;
  if (!CreatePackManager(&packs)) return 1;
  hooks.SetResourcePacks(packs);
  FontManager fonts;
  std::string family;
  fonts.AddPrivateFont(kFrameSans, family);
  hooks.SetFontManager(&fonts);
  // The top of the tree: the screen, popups and tooltip are made under it, so one Render call
  // draws them and one DeleteChildren call removes them.
  auto* root = new MWin(nullptr);
  root->SetSize(1024, 768);
  root->CreateSprite(device);

  auto* screen = new classEditFieldWin(root);
  screen->CreateFromDefinition(game.c_str(), nullptr, false);
  Labels(screen, "Game ");
  screen->Show();
  for (int p = 0; p < 3; ++p) {
    auto* dialog = new classEditFieldWin(root);
    dialog->CreateFromDefinition(popup.c_str(), nullptr, false);
    // The popups step down to the right, from (60, 120) to (460, 420). Each overlaps the next, and
    // the last also covers a corner of the list.
    dialog->SetPosition(60 + p * 200, 120 + p * 150);
    dialog->SetSize(320, 200);
    Labels(dialog, "Popup ");
    dialog->Show();
  }
  auto* rows = dynamic_cast<CustomListBox*>(screen->GetFieldWindow(screen->GetFieldId("List")));
  if (rows == nullptr) return 1;

  // The fill: cached CreateDX for every row, AddEntry, one Relayout.
  std::vector<EFDXObjectDef> cache;
  // The clock starts with the cache still empty, so the fill time includes the first row's
  // uncached creation as well as the 499 that follow.
  const auto fillStart = Clock::now();
  for (int k = 0; k < kRows; ++k) {
    auto* entry = new CCustomListBoxEntry(rows);
    entry->CreateFromDefinition(row.c_str(), &cache, false);
    entry->SetSize(280, 20);
    entry->key = static_cast<DWORD>(k);
    entry->SetFieldText(entry->GetFieldId("Cell1"), ("Fleet " + std::to_string(k)).c_str());
    rows->AddEntry(entry, 0, false);
  }
  // Runs once, after the last row is in, so the fill pays for a single layout rather than one per
  // row.
  rows->Relayout();
  const double fillMs = std::chrono::duration<double, std::milli>(Clock::now() - fillStart).count();

  auto* tip = new ToolTipWin(root, ToolTipWin::kWindowId);
  std::string tipFont;
  // Fills tipFont with the name that SetFontName takes, so it has to come before that call.
  fonts.FindOrCreateFont(tipFont, "DejaVu Sans", -12, false, false, device, true);
  tip->SetFontName(tipFont.c_str());
  tip->fontManager = &fonts;
  g_pToolTipWindow = tip;
  tip->ShowText("The fleet's strength against the enemy's in the sector", 400, 300);

  // The fixed step advances the windows by the same 16 ms each time, however long the frame really
  // took. Ticks run before the scene opens.
  auto frame = [&] {
    MWin::DispatchTicks(0.016f);
    device->BeginScene();
    root->Render(device, &fonts);
    device->EndScene();
  };
  frame();  // warm: textures, glyphs, layouts
  r9::test::FrameStats stats;
  // Drops the warm frame's calls, so the statistics and the vertex count below cover exactly one
  // frame.
  device->ClearCalls();
  frame();
  r9::test::GetFrameStats(device, &stats);
  unsigned long long vertices = 0;
  // The vertex total is read from the recorder's text: on lines starting with "Batch(", the number
  // after "vertices " is added. The 9 is the length of that word with its space, and stoull stops
  // at the first character that is not a digit.
  for (const std::string& line : device->Calls()) {
    const auto at = line.find("vertices ");
    if (line.rfind("Batch(", 0) == 0 && at != std::string::npos) vertices += std::stoull(line.substr(at + 9));
  }
  std::vector<double> frameUs;
  for (int i = 0; i < kFrames; ++i) {
    // Cleared before the clock is read, so discarding the previous frame's lines is not timed and
    // the record does not grow over 300 frames.
    device->ClearCalls();
    const auto t0 = Clock::now();
    frame();
    frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }

  // The reference: the same painter quads, one list per texture, one draw
  // each.
  std::map<IDirect3DTexture9*, std::vector<SCREENVERTEX>> batched;
  // Gathered once, outside the timing. The vertices are copies but the textures are borrowed from
  // the painters, so the windows must stay alive until the reference loop ends.
  CollectQuads(root, batched);
  std::vector<double> referenceUs;
  for (int i = 0; i < kFrames; ++i) {
    device->ClearCalls();
    const auto t0 = Clock::now();
    device->BeginScene();
    device->SetFVF(kScreenVertexFvf);
    for (const auto& [texture, list] : batched) {
      device->SetTexture(0, texture);
      // Three vertices make a triangle: ten quads are 60 vertices and 20 triangles.
      device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(list.size() / 3), list.data(),
                              sizeof(SCREENVERTEX));
    }
    device->EndScene();
    referenceUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  const double p50 = Percentile(frameUs, 0.5), p99 = Percentile(frameUs, 0.99);
  const double reference = Percentile(referenceUs, 0.5);
  std::printf("ui frame: %d rows (%d shown), p50 %.3f ms, p99 %.3f ms per frame\n", rows->rowCount, rows->laidOut,
              p50 / 1000.0, p99 / 1000.0);
  std::printf("ui frame: %u draw calls issued, %u after merging, %llu vertices\n", stats.draws, stats.batches,
              vertices);
  std::printf("ui frame: reference (painter quads pre-batched, %zu textures) %.3f ms; frame / reference %.1f\n",
              batched.size(), reference / 1000.0, reference > 0.0 ? p50 / reference : 0.0);
  std::printf("ui frame: filling the %d-row list (cached CreateDX, AddEntry, one Relayout) %.2f ms\n", kRows, fillMs);
  // The verdict rests on the median alone, in microseconds; a slow p99 does not change it.
  std::printf("ui frame: target at most 2 ms CPU per frame: %s\n", p50 <= 2000.0 ? "met" : "MISSED");

  // The tooltip is a child of root, so the global pointer is cleared before DeleteChildren would
  // leave it dangling.
  g_pToolTipWindow = nullptr;
  root->DeleteChildren();
  delete root;
  // The hooks are emptied before what they point to goes away: packs and device are released just
  // below, and fonts is destroyed on return, ahead of hooks, which was declared earlier.
  hooks.SetFontManager(nullptr);
  hooks.SetResourcePacks(nullptr);
  hooks.SetDevice(nullptr);
  packs->Release();
  device->Release();
  fs::remove_all(folder);
  return 0;
}
