// dxpackcheck: holds every screen package against its manifest, loading it
// the way a screen does (EFDXScreen::Load, Convert and CreateDX on a
// NullDevice, with the manifest's custom TAGs registered as stub
// controls), so a package that lacks a control its screen names fails here
// and not in the game.
//
// usage: dxpackcheck [--screens DIR] [--manifests DIR] [--sources DIR] [--tips FILE]
//        dxpackcheck --dump PACKAGE [--size WxH]
//
// Prints one line per fault ("Package: OBJID: what") and a count per
// package; exit code 0 only when nothing is wrong. --dump prints each
// converted object of one package (the round-trip test reads it).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/dxpackcheck/manifest.h"
#include "core/debug_log.h"
#include "core/resource_pack.h"
#include "core/string_table.h"
#include "platform/text.h"
#include "render9/null_device.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/screen_definition.h"
#include "ui/framework/screen_package.h"
#include "platform/safeguards.h"

namespace {

namespace fs = std::filesystem;
using dxpackcheck::Manifest;
using dxpackcheck::ManifestControl;

// Package files are small; anything over this is no manifest or tooltip table.
constexpr std::uintmax_t kMaxTextFile = 4u << 20;

// The names a layout script may use besides numbers and + - * / ( ).
const char* const kScriptNames[] = {"Object.Parent.Object.Width", "Object.Parent.Object.Height",
                                    "Object.Parent.Object.Left",  "Object.Parent.Object.Right",
                                    "Object.Parent.Object.Top",   "Object.Parent.Object.Bottom",
                                    "Object.Width",               "Object.Height",
                                    "Object.Left",                "Object.Right",
                                    "Object.Top",                 "Object.Bottom",
                                    "System.ScreenWidth",         "System.ScreenHeight"};
// The keys CheckScripts asks each object for. They are spelled unlike the words allowed inside a
// script (Object.Parent.Width here, Object.Parent.Object.Width there), so the two lists cannot
// stand in for each other.
const char* const kScriptKeys[] = {"Object.Width",         "Object.Height",       "Object.Left",
                                   "Object.Right",         "Object.Top",          "Object.Bottom",
                                   "Object.Parent.Width",  "Object.Parent.Height", "Object.Parent.Left",
                                   "Object.Parent.Right",  "Object.Parent.Top",   "Object.Parent.Bottom"};

// Reads a whole file in binary, so line ends arrive unchanged. The size is checked before anything
// is read, and text is assigned only at the end, so a false return leaves it as it was.
bool ReadText(const fs::path& path, std::string* text) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kMaxTextFile) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The debug log goes to a scratch file; each step reads what it added.
class LogTap {
 public:
  LogTap() {
    // The process id in the name keeps runs side by side from reading each other's log. A file
    // left over under the same name is removed first, because Take counts from byte 0.
    path_ = (fs::temp_directory_path() / ("dxpackcheck-" + std::to_string(::getpid()) + ".log")).string();
    std::remove(path_.c_str());
    SetDebugFile(path_.c_str());
  }
  ~LogTap() {
    // The log is pointed elsewhere before the file is removed, so that later messages are not sent
    // to the removed path.
    SetDebugFile("/dev/null");
    std::remove(path_.c_str());
  }
  // A copy would remove the shared scratch file when it dies, so copying is ruled out.
  LogTap(const LogTap&) = delete;
  LogTap& operator=(const LogTap&) = delete;
  // What was logged since the last call.
  std::string Take() {
    std::string all;
    ReadText(path_, &all);
    // The file is read whole each time and cut at the length seen before: after 100 bytes seen and
    // 130 now in the file, the last 30 are returned. Callers that ignore the result use the call
    // to move this mark past messages they do not want.
    std::string added = all.size() > seen_ ? all.substr(seen_) : std::string();
    seen_ = all.size();
    return added;
  }

 private:
  std::string path_;
  std::size_t seen_ = 0;
};

// The faults of one run, one line each, counted per package.
class Report {
 public:
  // An empty objId means the fault concerns the package as a whole and prints as "-". The package
  // name is also the key for Count, so faults must use the same name that main counts by.
  void Fault(const std::string& package, const std::string& objId, const std::string& what) {
    std::printf("%s: %s: %s\n", package.c_str(), objId.empty() ? "-" : objId.c_str(), what.c_str());
    ++faults_[package];
    ++total_;
  }
  int Count(const std::string& package) const {
    auto it = faults_.find(package);
    return it == faults_.end() ? 0 : it->second;
  }
  int Total() const { return total_; }

 private:
  std::map<std::string, int> faults_;
  int total_ = 0;
};

// The raw objects of package.ini: OBJID, PARENTID and IMAGEFILE names in
// file order, read apart from the parser so that what it drops shows.
struct RawObject {
  std::string objId, parentId;
  std::vector<std::string> images;
};

// A line scan with one flag: keys count only between OBJECT and !OBJECT, and other lines are
// passed over. The key is compared with its trailing blank, so "OBJID OkButton" yields "OkButton"
// while a bare "OBJID" matches nothing. Trailing blanks and a carriage return are cut first, or
// the names would not match the converted ones.
std::vector<RawObject> ReadRawObjects(const std::string& text) {
  std::vector<RawObject> objects;
  std::size_t start = 0;
  bool open = false;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line == "OBJECT") {
      objects.emplace_back();
      open = true;
    } else if (line == "!OBJECT") {
      open = false;
    } else if (open && line.compare(0, 6, "OBJID ") == 0) {
      objects.back().objId = line.substr(6);
    } else if (open && line.compare(0, 9, "PARENTID ") == 0) {
      objects.back().parentId = line.substr(9);
    } else if (open && line.compare(0, 10, "IMAGEFILE ") == 0) {
      objects.back().images.push_back(line.substr(10));
    }
  }
  return objects;
}

// TAGs are looked up ignoring case.
bool IsKeywordTag(const std::string& tag) {
  // The keyword table is filled before it is searched; without this the search could run over an
  // empty table and take each keyword for a custom TAG.
  FillEFTypeKeywords();
  return std::any_of(g_EFTypeKeywords.begin(), g_EFTypeKeywords.end(),
                     [&](const EFTypeKeyword& k) { return plat::EqualsNoCase(tag, k.keyword); });
}

// A script word that is neither a number nor a name, or empty when all are.
std::string UnknownScriptWord(const std::string& script) {
  // Splits at operators, brackets, blanks and tabs and returns the first unknown word:
  // "System.ScreenWidth - Foo * 2" gives "Foo". Only digits make a number, so "0.5" is returned as
  // unknown. Names are compared with their exact case.
  std::string word;
  auto known = [](const std::string& w) {
    // Neighbouring separators, as in ") * (", leave empty words between them, which must pass.
    if (w.empty()) return true;
    if (std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
      return true;
    return std::any_of(std::begin(kScriptNames), std::end(kScriptNames), [&](const char* n) { return w == n; });
  };
  // The added blank closes the last word, which would otherwise never be tested.
  for (char c : script + " ") {
    if (std::strchr("+-*/() \t", c) != nullptr) {
      if (!known(word)) return word;
      word.clear();
    } else {
      word += c;
    }
  }
  return std::string();
}

// A stub control for a custom TAG: a plain window, as the screen's own
// factory would make one.
MWin* StubControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* window = new MWin(parent);
  // CheckAtSize finds controls again by window id, so a stub without its id would escape the
  // bounds check.
  window->id = windowId;
  return window;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Runs the checks of one package after another over shared hooks, root window, report and log. It
// holds them by reference, so all four must outlive it. The checks change the screen size and the
// root's size and leave them changed, so each step sets the size it needs.
class Checker {
 public:
  Checker(HeadlessAppHooks& hooks, MWin& root, Report& report, LogTap& log)
      : hooks_(hooks), root_(root), report_(report), log_(log) {}

  // Every check of one package; fills ids with its converted OBJIDs. False
  // when the package does not load (its OBJIDs are then unknown).
  bool Check(const std::string& name, const std::string& path, const Manifest& manifest, std::set<std::string>* ids) {
    // Drops what earlier work logged, so that a load failure quotes only its own messages.
    log_.Take();
    ICorePackManager* packs = hooks_.GetResourcePacks();
    ICorePack* pack = packs->GetPack(path.c_str(), true);
    std::string text;
    if (pack != nullptr) {
      // The size is asked first, so an absent, empty or oversized package.ini is not loaded. Text
      // then stays empty and CheckRaw finds no objects to compare.
      const DWORD size = pack->GetStoredSize("package.ini");
      const unsigned char* bytes = size != 0 && size <= efdx::kMaxTextBytes ? pack->LoadFile("package.ini") : nullptr;
      // The text is copied before the pack is released, so CheckRaw can use it afterwards without
      // holding the pack.
      if (bytes != nullptr) text.assign(reinterpret_cast<const char*>(bytes), pack->GetFileSize("package.ini"));
      pack->Release();
    }
    EFDXScreen screen;
    if (screen.Load(path.c_str()) != S_OK || screen.Root() == nullptr) {
      report_.Fault(name, "", "the package does not load: " + OneLine(log_.Take()));
      return false;
    }
    log_.Take();

    std::vector<EFDXObjectDef> defs;
    // The size is set before Convert, since scripts may use System.ScreenWidth and
    // System.ScreenHeight. Taking the first size relies on ParseManifest refusing a manifest
    // without sizes.
    hooks_.SetScreenSize(manifest.sizes.front().first, manifest.sizes.front().second);
    screen.Convert(defs);
    std::map<std::string, int> seen;
    // Controls are found by OBJID ignoring case: two that differ only in
    // case are one name twice.
    std::map<std::string, std::string, plat::KeyLessNoCase> folded;
    for (const EFDXObjectDef& def : defs) {
      ids->insert(def.objId);
      // Testing for exactly 2 reports a repeated OBJID once, even when it occurs three or more
      // times.
      if (++seen[def.objId] == 2) report_.Fault(name, def.objId, "the OBJID is used twice");
      // emplace keeps the spelling that came first. With "OkButton" followed by "OKBUTTON", the
      // second is reported against the first; the test on seen limits that to the first use of
      // each differing spelling.
      auto first = folded.emplace(def.objId, def.objId).first;
      if (first->second != def.objId && seen[def.objId] == 1)
        report_.Fault(name, def.objId, "the OBJID differs only in case from " + first->second);
    }
    // The seen counts double as the set of converted OBJIDs, so this call has to follow the loop
    // above.
    CheckRaw(name, path, text, seen);
    CheckManifest(name, screen, manifest);
    CheckTags(name, defs, manifest);
    CheckScripts(name, screen);
    // Each size gets its own load and its own window, so no layout carries over from one size to
    // the next.
    for (const auto& [width, height] : manifest.sizes) CheckAtSize(name, path, manifest, width, height);
    return true;
  }

 private:
  // Makes logged text fit a one-line fault: the prefixes go, line breaks become blanks and the
  // ends are trimmed. "Debug Message: a\nDebug Message: b\n" becomes "a  b". An empty result is
  // replaced, so that the fault never ends in nothing.
  static std::string OneLine(std::string text) {
    static const std::string kPrefix = "Debug Message:";
    for (std::size_t at; (at = text.find(kPrefix)) != std::string::npos;) text.erase(at, kPrefix.size());
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? std::string("(nothing logged)") : text;
  }

  void CheckRaw(const std::string& name, const std::string& path, const std::string& text,
                const std::map<std::string, int>& converted) {
    for (const RawObject& raw : ReadRawObjects(text)) {
      // An object that stands in package.ini but not among the converted ones was lost on the way;
      // the raw PARENTID is the clue given for it.
      if (converted.count(raw.objId) == 0)
        report_.Fault(name, raw.objId,
                      "dropped: its parent " + (raw.parentId.empty() ? std::string("(none)") : raw.parentId) +
                          " is missing or comes after it");
      for (const std::string& image : raw.images) {
        // The measured size itself is not used; only whether the member can be measured matters
        // here.
        UINT width = 0, height = 0;
        if (!MeasureDefinitionImage(path, image.c_str(), true, width, height))
          report_.Fault(name, raw.objId, "image member " + image + " is missing, unreadable or too large");
      }
    }
    // Messages from measuring the images are dropped, as the faults above already name the
    // members.
    log_.Take();
  }

  // Compares one way only, from the manifest to the package: objects the manifest does not list
  // are no fault here. A control that is missing gets that single fault, since there is nothing
  // left to compare.
  void CheckManifest(const std::string& name, const EFDXScreen& screen, const Manifest& manifest) {
    const auto& defs = screen.Definitions();
    for (const ManifestControl& control : manifest.controls) {
      auto def = defs.find(control.objId);
      if (def == defs.end()) {
        report_.Fault(name, control.objId, "missing from the package");
        continue;
      }
      // This comparison minds case, unlike the keyword lookup, so "button" against "Button" is a
      // fault although both are the same keyword.
      if (def->second.tag != control.tag)
        report_.Fault(name, control.objId,
                      "TAG " + (def->second.tag.empty() ? std::string("(none)") : def->second.tag) +
                          ", the manifest says " + (control.tag.empty() ? std::string("(none)") : control.tag));
      if (!control.parent.empty() && def->second.parentId != control.parent)
        report_.Fault(name, control.objId,
                      "parent " + def->second.parentId + ", the manifest says " + control.parent);
      // This fault lies in the manifest: without a code CheckAtSize registers no stub for the TAG.
      if (control.code == 0 && !control.tag.empty() && !IsKeywordTag(control.tag))
        report_.Fault(name, control.objId, "custom TAG " + control.tag + " without a code in the manifest");
    }
  }

  void CheckTags(const std::string& name, const std::vector<EFDXObjectDef>& defs, const Manifest& manifest) {
    // Custom TAGs are gathered from all controls first, so an object the manifest does not list
    // may still use a TAG that another control declares.
    std::set<std::string> custom;
    for (const ManifestControl& control : manifest.controls)
      if (control.code != 0) custom.insert(control.tag);
    for (const EFDXObjectDef& def : defs)
      if (!def.tag.empty() && !IsKeywordTag(def.tag) && custom.count(def.tag) == 0)
        report_.Fault(name, def.objId, "TAG " + def.tag + " is neither a keyword nor a custom TAG of the manifest");
  }

  void CheckScripts(const std::string& name, const EFDXScreen& screen) {
    // Walks the object tree with an explicit stack instead of recursion. It goes through the
    // objects themselves because the script texts are read from them by key.
    std::vector<EFDXObject*> stack{screen.Root()};
    while (!stack.empty()) {
      EFDXObject* object = stack.back();
      stack.pop_back();
      for (int i = 0; i < object->ChildCount(); ++i) stack.push_back(object->Get(i));
      const char* id = object->GetObjId();
      for (const char* key : kScriptKeys) {
        const char* script = object->GetValueText(key);
        // No text under this key means there is no script to check.
        if (script == nullptr) continue;
        const std::string word = UnknownScriptWord(script);
        if (!word.empty())
          report_.Fault(name, id != nullptr ? id : "", std::string("script ") + key + " uses " + word +
                                                           ", which is neither a number nor a layout name");
      }
    }
  }

  // Lays the package out at one screen size and checks it twice: first the converted numbers, then
  // the rectangles of real windows built from it. Every fault names the size, as a layout may hold
  // at 1280 x 1024 and fail at 1024 x 768.
  void CheckAtSize(const std::string& name, const std::string& path, const Manifest& manifest, int width,
                   int height) {
    const std::string at = " at " + SizeText(width, height);
    // Both the hooks and the root window must have the new size before anything is loaded or
    // built, or parts of the layout would be worked out for the previous one.
    hooks_.SetScreenSize(width, height);
    root_.SetSize(width, height);
    // Clears the log, so that the text taken after Convert holds only messages from this size.
    log_.Take();
    EFDXScreen screen;
    std::vector<EFDXObjectDef> defs;
    if (screen.Load(path.c_str()) != S_OK) return;
    screen.Convert(defs);
    const std::string converted = log_.Take();
    for (const EFDXObjectDef& def : defs) {
      // Fonts are left out of the size, tiling and division checks.
      if (def.type == EF_TYPE_FONT) continue;
      // The commas on both sides of the OBJID keep "Ok" from matching a message about "OkButton".
      // The search depends on the exact wording of the log message, so the two must change
      // together.
      if (converted.find(", OBJID " + def.objId + ", divides by zero") != std::string::npos)
        report_.Fault(name, def.objId, "a layout script divides by zero" + at);
      if (def.width <= 0 || def.height <= 0)
        report_.Fault(name, def.objId, "size " + SizeText(def.width, def.height) + " after the scripts" + at);
      const EFDXObject* object = screen.Root()->FindById(def.objId.c_str());
      if (object == nullptr) continue;
      // Tiling is read from the object, while the width and height it must fit come from the
      // converted definition, after the scripts have run.
      const EFTileInfo tiles = object->GetTileInfo();
      // Two zeros mean no tiling on this axis. Otherwise neither part may be negative and together
      // they must fit: 20 + 20 fits a width of 40 but not one of 32.
      if ((tiles.tileStartX != 0 || tiles.tileEndX != 0) &&
          (tiles.tileStartX < 0 || tiles.tileEndX < 0 || tiles.tileStartX + tiles.tileEndX > def.width))
        report_.Fault(name, def.objId, "tiling past the width (" + std::to_string(tiles.tileStartX) + " + " +
                                           std::to_string(tiles.tileEndX) + " > " + std::to_string(def.width) + ")" + at);
      if ((tiles.tileStartY != 0 || tiles.tileEndY != 0) &&
          (tiles.tileStartY < 0 || tiles.tileEndY < 0 || tiles.tileStartY + tiles.tileEndY > def.height))
        report_.Fault(name, def.objId, "tiling past the height (" + std::to_string(tiles.tileStartY) + " + " +
                                           std::to_string(tiles.tileEndY) + " > " + std::to_string(def.height) + ")" + at);
    }

    // Built as the screen builds it: every control must lie on the screen
    // (a row's inside the row).
    auto* window = new classEditFieldWin(&root_);
    window->SetSize(width, height);
    // Stubs must be registered before CreateFromDefinition meets their TAGs. Several controls may
    // share a TAG, so one already registered is skipped.
    for (const ManifestControl& control : manifest.controls)
      if (control.code != 0 && window->controlGroup->FindCustomTypeByName(control.tag.c_str()) == nullptr)
        window->controlGroup->RegisterCustomType(static_cast<int>(control.code), StubControl, nullptr, nullptr,
                                                 control.tag.c_str());
    if (window->CreateFromDefinition(path.c_str(), nullptr, false) != 0) {
      report_.Fault(name, "", "CreateDX fails" + at + ": " + OneLine(log_.Take()));
    } else {
      RECT bounds{0, 0, width, height};
      // A screen's bounds are known from the start. A row's are not, so the first control found
      // supplies them, and the order of the definitions matters.
      bool haveBounds = !manifest.row;
      for (const EFDefinition& def : window->efGroup.definitions) {
        // Definitions with the id 0xFFFF are not looked up, and those without a window are passed
        // over; neither can become the row's rectangle.
        MWin* control = def.windowId != 0xFFFF ? window->FindWindowById(def.windowId) : nullptr;
        if (control == nullptr) continue;
        const RECT rect = control->GetScreenRect();
        if (!haveBounds) {  // the row's own rectangle: its first control
          bounds = rect;
          haveBounds = true;
          continue;
        }
        // Touching an edge is allowed: on a screen 1024 wide, a control at 900 with width 124 ends
        // at 1024 and passes, while width 125 is a fault.
        if (rect.left < bounds.left || rect.top < bounds.top || rect.right > bounds.right ||
            rect.bottom > bounds.bottom)
          report_.Fault(name, def.name,
                        std::string(manifest.row ? "outside its row" : "outside the screen") + at + " (" +
                            std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
                            std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")");
      }
    }
    // The window was allocated here and is torn down here, children first, before the next size
    // builds another under the same root.
    window->DeleteChildren();
    delete window;
    // Drops what building and teardown logged, so it does not turn up in a later fault.
    log_.Take();
  }

  HeadlessAppHooks& hooks_;
  MWin& root_;
  Report& report_;
  LogTap& log_;
};

// The tooltip table: it must parse, and each entry must name a package and
// one of its OBJIDs (packages that did not load are not held against it).
void CheckToolTips(const std::string& path, const std::set<std::string>& packageNames,
                   const std::map<std::string, std::set<std::string>>& packages, Report& report) {
  // All faults of the table are counted under this one name, so they appear in the total but in no
  // package's count line.
  const std::string name = "ToolTips.tips";
  std::string text;
  if (!ReadText(path, &text)) {
    report.Fault(name, "", "cannot be read at " + path);
    return;
  }
  StringTable table;
  // Parse is handed writable memory, so it gets a copy and the scan below still sees the text as
  // read.
  std::string copy = text;
  if (table.Parse(copy.data(), static_cast<unsigned>(copy.size()), path.c_str()) != 0)
    report.Fault(name, "", "the string-table reader stops at a syntax error");
  // The table that entries belong to: after "[TABLEALIAS Setup]", a line "[OkButton]" is looked up
  // among the OBJIDs of Setup.
  std::string current;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Only lines that start with a bracket matter here; the tooltip texts are left to the parser
    // above.
    if (line.empty() || line[0] != '[') continue;
    const std::size_t close = line.find(']');
    if (close == std::string::npos) continue;
    const std::string inside = line.substr(1, close - 1);
    if (inside.compare(0, 11, "TABLEALIAS ") == 0) {
      current = inside.substr(11);
      if (packageNames.count(current) == 0) report.Fault(name, current, "a table that names no package");
    } else if (inside != "TABLEEND") {
      auto package = packages.find(current);
      // A package without an entry in the map did not load, so its OBJIDs are unknown and no fault
      // is raised.
      if (package != packages.end() && package->second.count(inside) == 0)
        report.Fault(name, current + "." + inside, "an entry that names no OBJID of the package");
      if (current.empty()) report.Fault(name, inside, "an entry before any table");
    }
  }
}

// The file names without extension are what ties manifest, source and package together. A folder
// that cannot be opened gives an empty set, which main then reports as missing partners. The set
// also sorts the names, so the output order is stable.
std::set<std::string> StemsIn(const fs::path& folder, const std::string& extension) {
  std::set<std::string> stems;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == extension) stems.insert(entry.path().stem().string());
  return stems;
}

// Prints plain lines per object: its name, TAG, parent, rectangle as left, top, width, height,
// then state images and, for a font, its settings. A package that converts to no objects counts as
// not loading. The round-trip test reads this output, so a change of format must be made there
// too.
int Dump(const std::string& path, int width, int height, HeadlessAppHooks& hooks) {
  hooks.SetScreenSize(width, height);
  EFDXScreen screen;
  std::vector<EFDXObjectDef> defs;
  if (screen.Load(path.c_str()) != S_OK || screen.Convert(defs) == 0) {
    std::fprintf(stderr, "dxpackcheck: %s does not load\n", path.c_str());
    return 1;
  }
  for (const EFDXObjectDef& def : defs) {
    std::printf("object %s\ntag %s\nparent %s\nrect %d %d %d %d\n", def.objId.c_str(), def.tag.c_str(),
                def.parentId.c_str(), def.left, def.top, def.width, def.height);
    for (const auto& [state, image] : def.stateImages) std::printf("state %u %s\n", state, image.c_str());
    // Masking off the top byte keeps each colour at exactly six hex digits.
    if (def.type == EF_TYPE_FONT)
      std::printf("font %s %d %d %06X %06X %d\n", def.fontFace.c_str(), def.fontSize, def.bold,
                  static_cast<unsigned>(def.fontColour & 0xFFFFFFu),
                  static_cast<unsigned>(def.hoverFontColour & 0xFFFFFFu), def.alignment);
  }
  return 0;
}

}  // namespace

// Returns 0 when nothing is wrong, 1 for faults or a failed dump, and 2 when the arguments or the
// setup are bad. The default paths are relative, so without options the tool has to run from the
// folder that holds gamedata and tools.
int main(int argc, char** argv) {
  std::string screens = "gamedata/Screens", manifests = "tools/screens/manifest", sources = "tools/screens/src";
  std::string tips = "gamedata/Data/English/ToolTips.tips", dump;
  int dumpWidth = 1024, dumpHeight = 768;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--screens" && hasValue) {
      screens = argv[++i];
    } else if (arg == "--manifests" && hasValue) {
      manifests = argv[++i];
    } else if (arg == "--sources" && hasValue) {
      sources = argv[++i];
    } else if (arg == "--tips" && hasValue) {
      tips = argv[++i];
    } else if (arg == "--dump" && hasValue) {
      dump = argv[++i];
    } else if (arg == "--size" && hasValue && std::sscanf(argv[i + 1], "%dx%d", &dumpWidth, &dumpHeight) == 2) {
      ++i;
    } else {
      std::fprintf(stderr,
                   "usage: dxpackcheck [--screens DIR] [--manifests DIR] [--sources DIR] [--tips FILE]\n"
                   "       dxpackcheck --dump PACKAGE [--size WxH]\n");
      return 2;
    }
  }

  // Declared before the hooks and so destroyed after them: whatever their teardown logs still goes
  // to the scratch file.
  LogTap log;
  ScopedHeadlessAppHooks hooks;
  ICorePackManager* packs = nullptr;
  r9::NullDevice* device = nullptr;
  if (!CreatePackManager(&packs) || FAILED(r9::CreateNullDevice(1024, 768, &device))) {
    std::fprintf(stderr, "dxpackcheck: no pack manager or device\n");
    return 2;
  }
  // Both must be set before a screen is loaded, since Checker fetches the packs from the hooks.
  hooks.SetResourcePacks(packs);
  hooks.SetDevice(device);
  int result = 0;
  if (!dump.empty()) {
    result = Dump(dump, dumpWidth, dumpHeight, hooks);
  } else {
    Report report;
    auto* root = new MWin(nullptr);
    Checker checker(hooks, *root, report, log);
    const std::set<std::string> manifestNames = StemsIn(manifests, ".toml");
    const std::set<std::string> sourceNames = StemsIn(sources, ".toml");
    const std::set<std::string> packageNames = StemsIn(screens, ".dxpack");
    for (const std::string& name : sourceNames)
      if (manifestNames.count(name) == 0) report.Fault(name, "", "a source without a manifest");
    std::map<std::string, std::set<std::string>> ids;
    // The manifests drive the run: only a package with a manifest is checked and gets a count
    // line. Sources and packages that have none are reported apart and show up in the total.
    for (const std::string& name : manifestNames) {
      if (sourceNames.count(name) == 0) report.Fault(name, "", "a manifest without a source");
      std::string text, error;
      Manifest manifest;
      if (!ReadText(fs::path(manifests) / (name + ".toml"), &text)) {
        report.Fault(name, "", "the manifest cannot be read");
      } else if (!dxpackcheck::ParseManifest(text, &manifest, &error)) {
        report.Fault(name, "", "manifest " + error);
      } else if (packageNames.count(name) == 0) {
        report.Fault(name, "", "no package in " + screens + " (run tools/screens/make_screens.py)");
      } else {
        std::set<std::string> found;
        // The OBJIDs are kept only when the package loaded; CheckToolTips takes a missing entry as
        // unknown.
        if (checker.Check(name, (fs::path(screens) / (name + ".dxpack")).string(), manifest, &found))
          ids[name] = std::move(found);
      }
      std::printf("%s: %d fault%s\n", name.c_str(), report.Count(name), report.Count(name) == 1 ? "" : "s");
    }
    for (const std::string& name : packageNames)
      if (manifestNames.count(name) == 0) report.Fault(name, "", "a package without a manifest");
    // The manifest names serve as the list of known packages, so a table for a package that failed
    // to load is still accepted.
    CheckToolTips(tips, manifestNames, ids, report);
    std::printf("screen packages: %zu checked, %d fault%s\n", manifestNames.size(), report.Total(),
                report.Total() == 1 ? "" : "s");
    // The windows go first, while the packs and the device are still set.
    root->DeleteChildren();
    delete root;
    result = report.Total() == 0 ? 0 : 1;
  }
  // The hooks are cleared before the releases, so they never point at released objects.
  hooks.SetResourcePacks(nullptr);
  hooks.SetDevice(nullptr);
  packs->Release();
  device->Release();
  return result;
}
