// Screen-definition packages: the text that describes a screen, popup or
// list row, read into a tree of parsed objects.
//
// A ".dxpack" is a zip read through the pack manager of the app hooks: its
// member "package.ini" holds the definition and the images it names are
// further members. A file that is no such package is read as the same text
// directly (image-free fixtures and mods); its image names are then relative
// to the definition's folder.
//
// The text is lines of 8-bit characters. "OBJECT" ... "!OBJECT" blocks hold
// one control each; "EVENT <id>" ... "!EVENT" blocks inside them hold one
// visual state; every other line is "KEY value". Objects stand at top level
// and form a tree through PARENTID, so a parent comes before its children
// and the first complete object is the root.
//
// Packages come from mods, so the reader bounds what a file can make before
// anything is allocated or attached: the text (1 MiB), a line (4,096 bytes;
// a longer one is logged and dropped), the objects (4,096), the events of an
// object (64), the levels of parents (32), the lengths of OBJID and TAG (they
// fill fixed name fields, and a cut name could collide with another
// control's), and IMAGEFILE names (relative, without ".."). A file over a
// bound yields no tree and one log line naming the file and the bound.
//
// Ownership: an object owns its children and events; the caller owns the
// root. Threads: the thread that builds windows.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "platform/win_types.h"
#include "scene3d/hierarchical.h"
#include "ui/framework/ef_types.h"

struct EFTypeKeyword {
  const char* keyword;
  int code;
};
// The 38 keywords; filled by the first EFDXScreen made.
extern std::vector<EFTypeKeyword> g_EFTypeKeywords;
void FillEFTypeKeywords();
// The code of a TAG, ignoring case: 0 (as "Tab") for a TAG not in the table.
int LookupEFType(const char* tag);

// Bounds of a definition (see the header comment).
namespace efdx {
constexpr std::size_t kMaxTextBytes = 1024 * 1024;
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::size_t kMaxObjects = 4096;
constexpr std::size_t kMaxEventsPerObject = 64;
constexpr int kMaxParentLevels = 32;
// The control's name field holds 50 bytes with its terminator, a custom
// type's TAG 100.
constexpr std::size_t kMaxObjIdLength = 49;
constexpr std::size_t kMaxTagLength = 99;
// Images measured or drawn from a definition.
constexpr std::size_t kMaxImageBytes = 16 * 1024 * 1024;
constexpr UINT kMaxImageSide = 4096;
// Paths handed to the reader, as the path buffers were.
constexpr std::size_t kMaxPathLength = 259;
}  // namespace efdx

// True for a name that stays inside the definition's folder or package: no
// drive, no leading separator, no ".." part.
bool IsRelativeImageName(const char* name);

// One EVENT block: a visual state.
class EFDXEvent {
 public:
  // EVENTID and the block's key lines.
  CPropertyBucket properties;
  // The lines between TEXT and !TEXT.
  std::vector<std::string> textLines;

  const char* GetId() const { return properties.GetValueText("EVENTID"); }
};

// Tiling keys of the state-1 event (or of the object).
struct EFTileInfo {
  int tileStartX = 0, tileEndX = 0, tileStartY = 0, tileEndY = 0;
  bool tileX = false, stretchX = false, tileY = false, stretchY = false;
};

// Font keys. Colours are ARGB (the file writes 0xBBGGRR).
struct EFFontInfo {
  std::string face;  // empty: none
  int size = 0;
  bool bold = false, italic = false, border = false;
  int align = 0;
  DWORD colour = 0, borderColour = 0;
};

// One OBJECT block.
class EFDXObject : public CHierarchical<EFDXObject*>, public CPropertyBucket {
 public:
  EFDXObject() = default;
  ~EFDXObject() override;
  EFDXObject(const EFDXObject&) = delete;
  EFDXObject& operator=(const EFDXObject&) = delete;

  // Children in the order they were attached; owned.
  int ChildCount() const { return static_cast<int>(m_items.size()); }
  // Takes ownership.
  void AddEvent(std::unique_ptr<EFDXEvent> event) { m_Events.push_back(std::move(event)); }
  const std::vector<std::unique_ptr<EFDXEvent>>& Events() const { return m_Events; }

  // Levels of parents above the object (0 for the root).
  int Depth() const { return m_iDepth; }
  void SetDepth(int depth) { m_iDepth = depth; }
  // The package path, or the folder of a plain file.
  const std::string& Source() const { return m_strSource; }
  void SetSource(const std::string& source) { m_strSource = source.substr(0, efdx::kMaxPathLength); }

  const char* GetTag() const { return GetValueText("TAG"); }
  const char* GetObjId() const { return GetValueText("OBJID"); }
  bool IsTag(const char* text) const;

  // Depth-first, the object first, the OBJID ignoring case; an object
  // without OBJID is skipped with its subtree. Null for a null text.
  EFDXObject* FindById(const char* id);
  // The first event whose EVENTID equals id ignoring case.
  const EFDXEvent* FindEvent(const char* id) const;
  // The n-th (from 0) event that is none of the five named states.
  const EFDXEvent* GetExtraEvent(int n) const;
  // "Mouse away" when present, else "Default".
  const EFDXEvent* StateOneEvent() const;

  // IMAGEFILE of the event; a missing event with fallback takes "Mouse
  // away", else "Default". Null when none.
  const char* GetStateImageFile(const char* id, bool fallback) const;
  int GetStateAlpha(const char* id, bool fallback) const;
  const char* GetExtraImageFile(int n) const;
  int GetEventInt(const char* id, const char* key, int missingKey, int missingEvent) const;
  bool EventHasKey(const char* id, const char* key) const;

  EFTileInfo GetTileInfo() const;
  // Without an id from the state-1 event or the object; with an id from that
  // event (all zero and no face when it is missing).
  EFFontInfo GetFontInfo(const char* id) const;
  // X, Y, X + width, Y + height; a zero size is measured from the state-1
  // image (from the package when fromPackage, else from the source folder).
  RECT GetRect(bool fromPackage) const;

 private:
  std::vector<std::unique_ptr<EFDXEvent>> m_Events;
  std::string m_strSource;
  int m_iDepth = 0;
};

// Reads a definition; null when there is none, it cannot be read or it
// breaks a bound. name is used in the log lines.
std::unique_ptr<EFDXObject> ParseEFDXFile(std::istream& in, const char* name);
std::unique_ptr<EFDXObject> ParseEFDXText(const char* text, std::size_t size, const char* name);
// A package's "package.ini" when the pack manager opens the path as a zip
// holding it, else the path as a plain text file.
std::unique_ptr<EFDXObject> LoadEFDXFile(const char* path);

// Measures an image named by a definition; false (logged) when it cannot
// be read or breaks the image bounds.
bool MeasureDefinitionImage(const std::string& source, const char* file, bool fromPackage, UINT& width,
                            UINT& height);
