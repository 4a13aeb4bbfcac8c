/*
 * Turns a loaded tree of screen objects into flat definitions holding type, flags, rectangle,
 * font, text and an image per state. Load or SetRoot supplies the tree and its path; Convert then
 * walks it, fills one definition per object, runs the layout scripts through ApplyLayoutScript and
 * stores the result in the caller's list and in m_Definitions. Scripts and fonts look up their
 * parents in that map, so a parent has to be converted before its children. RelayoutRect evaluates
 * the stored scripts again for new rectangles and screen sizes.
 */
#include "ui/framework/screen_definition.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>

#include "core/debug_log.h"
#include "core/parse_buffer.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/framework/app_hooks.h"
#include "platform/safeguards.h"

// The maximum given to a string object whose definition has no MaxValue.
int g_DefaultStringCapacity = 20;

namespace {

// GetStateImage returns a reference, so its answer for a missing state must be an object that
// outlives the call.
const std::string kEmpty;

// Window coordinates are 16-bit.
int ClampCoordinate(std::int64_t value) {
  // Takes 64 bits so that a large script result is limited instead of wrapping: 40000 becomes
  // 32767.
  return static_cast<int>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// 32-bit wrap-around, as the rectangles were computed.
int Wrap(std::int64_t value) {
  // Callers add or subtract in 64 bits, where two 32-bit values cannot overflow, and cut the
  // result here: 2147483648 becomes -2147483648.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::string NumberedEventName(unsigned long n) {
  std::string name;
  // At least two digits: 3 gives Image03, 12 gives Image12 and 100 gives Image100.
  FormatString(name, "Image%02lu", n);
  return name;
}

// The layout script keys, in the order they are applied, with their target.
struct ScriptKey {
  const char* key;
  const char* target;
};
// Sizes come before positions because RIGHT and BOTTOM work out left and top from the width and
// height already set. The Parent keys write to the object's own fields as well and, coming later,
// override the first six. Convert relies on this order and on there being 12 entries.
const ScriptKey kScriptKeys[] = {
    {"Object.Width", "WIDTH"},
    {"Object.Height", "HEIGHT"},
    {"Object.Left", "LEFT"},
    {"Object.Right", "RIGHT"},
    {"Object.Top", "TOP"},
    {"Object.Bottom", "BOTTOM"},
    {"Object.Parent.Width", "WIDTH"},
    {"Object.Parent.Height", "HEIGHT"},
    {"Object.Parent.Left", "LEFT"},
    {"Object.Parent.Right", "RIGHT"},
    {"Object.Parent.Top", "TOP"},
    {"Object.Parent.Bottom", "BOTTOM"},
};

enum class Value {
  ParentWidth,
  ParentHeight,
  ParentLeft,
  ParentRight,
  ParentTop,
  ParentBottom,
  Width,
  Height,
  Left,
  Right,
  Top,
  Bottom,
  ScreenWidth,
  ScreenHeight
};

struct NamedValue {
  const char* name;
  Value value;
};
// In the order a token is compared with them.
const NamedValue kNamedValues[] = {
    {"Object.Parent.Object.Width", Value::ParentWidth},
    {"Object.Parent.Object.Height", Value::ParentHeight},
    {"Object.Parent.Object.Left", Value::ParentLeft},
    {"Object.Parent.Object.Right", Value::ParentRight},
    {"Object.Parent.Object.Top", Value::ParentTop},
    {"Object.Parent.Object.Bottom", Value::ParentBottom},
    {"Object.Width", Value::Width},
    {"Object.Height", Value::Height},
    {"Object.Left", Value::Left},
    {"Object.Right", Value::Right},
    {"Object.Top", Value::Top},
    {"Object.Bottom", Value::Bottom},
    {"System.ScreenWidth", Value::ScreenWidth},
    {"System.ScreenHeight", Value::ScreenHeight},
};

// The token matches a name over the token's own length, ignoring case.
bool TokenMatches(const char* token, int length, const char* name) {
  // A shortened name matches too, and the caller takes the first hit in table order: Object.W
  // finds Object.Width, since the longer Object.Parent names differ from it at the eighth
  // character. The test for the end of name keeps a longer token from reading past it.
  for (int i = 0; i < length; ++i) {
    if (name[i] == '\0') return false;
    if (plat::ToUpperAscii(token[i]) != plat::ToUpperAscii(name[i])) return false;
  }
  return true;
}

std::string ValueText(Value which, const EFDXObjectDef& own, const EFDXObjectDef& parent) {
  // Widths and heights are written without a sign, so -1 becomes 4294967295; positions keep
  // theirs. Right and bottom are not stored but added up from position and size.
  auto unsignedText = [](int v) { return std::to_string(static_cast<std::uint32_t>(v)); };
  auto signedText = [](std::int64_t v) { return std::to_string(Wrap(v)); };
  IPlumvexAppHooks* hooks = GetAppHooks();
  switch (which) {
    case Value::ParentWidth:
      return unsignedText(parent.width);
    case Value::ParentHeight:
      return unsignedText(parent.height);
    case Value::ParentLeft:
      return signedText(parent.left);
    case Value::ParentRight:
      return signedText(std::int64_t{parent.left} + parent.width);
    case Value::ParentTop:
      return signedText(parent.top);
    case Value::ParentBottom:
      return signedText(std::int64_t{parent.top} + parent.height);
    case Value::Width:
      return unsignedText(own.width);
    case Value::Height:
      return unsignedText(own.height);
    case Value::Left:
      return signedText(own.left);
    case Value::Right:
      return signedText(std::int64_t{own.left} + own.width);
    case Value::Top:
      return signedText(own.top);
    case Value::Bottom:
      return signedText(std::int64_t{own.top} + own.height);
    case Value::ScreenWidth:
      return std::to_string(hooks->GetScreenWidth());
    case Value::ScreenHeight:
      return std::to_string(hooks->GetScreenHeight());
  }
  return std::string();
}

}  // namespace

// ---- EFDXObjectDef ---------------------------------------------------------

void EFDXObjectDef::Reset() {
  // The alphas are moved out and back, so they survive the reset. Convert reuses one definition
  // for all objects: it rewrites states 1 to 4 each time, while alphas of numbered states set by
  // an earlier object stay in the map.
  std::map<UINT, int> alphas = std::move(stateAlphas);
  *this = EFDXObjectDef();
  stateAlphas = std::move(alphas);
}

const std::string& EFDXObjectDef::GetStateImage(UINT state) const {
  auto it = stateImages.find(state);
  return it != stateImages.end() ? it->second : kEmpty;
}

// A state without an entry answers 0, the same value that AlphaFromPercent gives for 50.
int EFDXObjectDef::GetStateAlpha(UINT state) const {
  auto it = stateAlphas.find(state);
  return it != stateAlphas.end() ? it->second : 0;
}

// 50 is a special mark that gives 0 instead of 127. Other values are scaled and cut, so 100 gives
// 255 and 25 gives 63. Nothing limits the range: 200 gives 510.
int AlphaFromPercent(int percent) {
  if (percent == 50) return 0;
  return static_cast<int>(std::int64_t{percent} * 255 / 100);
}

// ---- EFDXScreen ------------------------------------------------------------

EFDXScreen::EFDXScreen() { FillEFTypeKeywords(); }

EFDXScreen::~EFDXScreen() = default;

// Tries the package of the same base name first, then the name as given: for screens/main.txt it
// tries screens/main.dxpack before screens/main.txt. m_strPath keeps the path tried last, and
// Convert reads the kind of source and the image folder from it.
HRESULT EFDXScreen::Load(const char* name) {
  if (name == nullptr || *name == '\0') return E_FAIL;
  char drive[plat::MAX_DRIVE], dir[plat::MAX_DIR], fname[plat::MAX_FNAME];
  plat::SplitPath(name, drive, dir, fname, nullptr);
  char packagePath[MAX_PATH];
  plat::MakePath(packagePath, sizeof packagePath, drive, dir, fname, ".dxpack");
  m_strPath = packagePath;
  m_pRoot = LoadEFDXFile(packagePath);
  // When the name already is the package path, a second attempt would only repeat the first.
  if (m_pRoot == nullptr && m_strPath != name) {
    m_strPath = name;
    m_pRoot = LoadEFDXFile(name);
  }
  return m_pRoot != nullptr ? S_OK : E_FAIL;
}

// Takes over a tree built elsewhere. The path still matters: its extension tells Convert whether
// images are package members, and its folder where plain images lie.
void EFDXScreen::SetRoot(std::unique_ptr<EFDXObject> root, const std::string& path) {
  m_pRoot = std::move(root);
  m_strPath = path;
}

// Starts m_Definitions and the count afresh but appends to output, which is not cleared. The
// answer is the number of objects added by this call, 0 without a root.
int EFDXScreen::Convert(std::vector<EFDXObjectDef>& output) {
  m_Definitions.clear();
  m_iObjectCount = 0;
  if (m_pRoot == nullptr) return 0;

  char drive[plat::MAX_DRIVE], dir[plat::MAX_DIR], ext[plat::MAX_EXT];
  plat::SplitPath(m_strPath.c_str(), drive, dir, nullptr, ext);
  m_bPackage = plat::EqualsNoCase(ext, ".dxpack");
  const std::string folder = std::string(drive) + dir;
  const std::string source = m_bPackage ? m_strPath : folder;
  // Package images are members; plain ones lie beside the definition.
  auto join = [&](const char* file) { return m_bPackage ? std::string(file) : folder + file; };
  auto hasImage = [](const char* file) { return file != nullptr && *file != '\0'; };
  const bool debug = GetAppHooks()->IsDebugMode();

  // Taking from the front and adding children at the back visits the tree level by level, so an
  // object's parent in the tree is already in m_Definitions when its own scripts run.
  std::deque<EFDXObject*> queue{m_pRoot.get()};
  int fieldId = 1;
  EFDXObjectDef def;
  while (!queue.empty()) {
    EFDXObject* object = queue.front();
    queue.pop_front();
    for (int i = 0; i < object->ChildCount(); ++i) queue.push_back(object->Get(i));

    object->SetSource(source);
    def.Reset();
    def.sourceFile = m_strPath;
    AssignCString(def.objId, object->GetObjId());
    AssignCString(def.parentId, object->GetValueText("PARENTID"));
    def.child = object->HasValue("CHILD") != 0 ? 1 : 0;
    def.hueShift = object->EventHasKey("Mouse away", "HUESHIFT") ? 1 : 0;

    DWORD flags = 0;
    // An ALPHAVALUE1 of 50 marks the normal image as not shown, in line with AlphaFromPercent. A
    // missing key reads as 100 and leaves the image on.
    const EFDXEvent* stateOne = object->StateOneEvent();
    if (stateOne != nullptr && stateOne->properties.HasValue("ALPHAVALUE1") &&
        stateOne->properties.GetInt("ALPHAVALUE1", 100) == 50)
      flags |= EFDEF_NO_NORMAL_IMAGE;
    // A scaled image has no normal image by its type, yet it shows its
    // state-1 image scaled to the window (and is sized from it when the
    // object gives no size); only ALPHAVALUE1 50 suppresses it.
    const bool stateOneSuppressed = (flags & EFDEF_NO_NORMAL_IMAGE) != 0;

    const char* tag = object->GetTag();
    // An object without a tag is treated as a frame.
    const int type = tag == nullptr ? EF_TYPE_FRAME : LookupEFType(tag);
    switch (type) {
      case EF_TYPE_STRING:
      case EF_TYPE_STATIC_STRING:
      case EF_TYPE_FORMATTED_TEXT:
        flags |= EFDEF_NO_NORMAL_IMAGE | EFDEF_DIRECT;
        break;
      case EF_TYPE_BUTTON:
        // Check boxes share the button type; the tag alone tells them apart.
        if (object->IsTag("Checkbox")) flags |= EFDEF_DIRECT | EFDEF_CHECKBOX;
        // The window system leaves an event's TEXT lines to us: a button
        // whose look carries no words takes them as its caption.
        if (stateOne != nullptr)
          for (const std::string& line : stateOne->textLines) {
            // Lines are joined with a newline between them, none before the first or after the
            // last.
            if (!def.text.empty()) def.text += '\n';
            def.text += line;
          }
        break;
      case EF_TYPE_LISTBOX_ENTRY:
        flags |= EFDEF_NO_NORMAL_IMAGE;
        break;
      case EF_TYPE_SLIDER:
      case EF_TYPE_SCROLLBAR:
      case EF_TYPE_STATUS_BAR:
        flags |= EFDEF_DIRECT;
        break;
      case EF_TYPE_FONT: {
        const EFFontInfo normal = object->GetFontInfo(nullptr);
        // Without a Mouse over event the hover font is simply the normal one.
        const EFFontInfo hover =
            object->FindEvent("Mouse over") != nullptr ? object->GetFontInfo("Mouse over") : normal;
        def.fontFace = normal.face;
        def.hoverFontFace = hover.face;
        def.fontSize = normal.size;
        def.bold = normal.bold ? 1 : 0;
        def.italic = normal.italic ? 1 : 0;
        def.textBorder = normal.border ? 1 : 0;
        def.fontColour = normal.colour;
        def.hoverFontColour = hover.colour;
        // Only 0 and 2 are kept as they are; anything else becomes 1.
        def.alignment = normal.align == 0 || normal.align == 2 ? normal.align : 1;
        def.borderColour = normal.borderColour;
        // A font under a list's entry look styles the list itself.
        auto entry = m_Definitions.find(def.parentId);
        // The entry was visited on an earlier level, so its definition and its own parent id are
        // already known.
        if (entry != m_Definitions.end() && entry->second.type == EF_TYPE_LISTBOX_ENTRY)
          def.parentId = entry->second.parentId;
        break;
      }
      case EF_TYPE_PICTURE_BOX:
        flags |= EFDEF_NO_NORMAL_IMAGE | EFDEF_DIRECT;
        // Events are bounded per object, so is this walk.
        for (unsigned long n = 1;; ++n) {
          // Image01 fills state 6, Image02 state 7 and so on. The first number without an image
          // file ends the walk, so a gap hides the images after it.
          const std::string name = NumberedEventName(n);
          const EFDXEvent* event = object->FindEvent(name.c_str());
          const char* file = event != nullptr ? event->properties.GetValueText("IMAGEFILE") : nullptr;
          if (file == nullptr) break;
          def.stateImages[static_cast<UINT>(n + 5)] = join(file);
          // A missing ALPHAVALUE1 counts as 0 here, whereas the extra images of other types
          // further down count it as 100.
          def.stateAlphas[static_cast<UINT>(n + 5)] =
              AlphaFromPercent(event->properties.GetInt("ALPHAVALUE1", 0));
          ++def.numberedImages;
        }
        def.scaleToWindow = 1;
        break;
      case EF_TYPE_PICTURE_FRAME:
      case EF_TYPE_SLIDESHOW:
      case EF_TYPE_SCALED_IMAGE:
        def.scaleToWindow = 1;
        flags |= EFDEF_NO_NORMAL_IMAGE | EFDEF_DIRECT;
        break;
      default:
        break;
    }

    def.type = type;
    AssignCString(def.tag, tag);
    // Field ids start at 1 and follow the order of the walk, so they match the order in which
    // definitions are appended.
    def.fieldId = fieldId++;
    def.minimum = object->GetInt("MinValue", 0);
    def.maximum = object->GetInt("MaxValue", 100);
    if (type == EF_TYPE_STRING) {
      // The capacity sizes the bound text buffers: a package may not make it
      // negative or huge.
      if (object->HasValue("MaxValue") == 0) def.maximum = g_DefaultStringCapacity;
      // A MaxValue of 0 or less becomes 1, and one above the limit becomes kMaxStringCapacity.
      def.maximum = std::clamp(def.maximum, 1, kMaxStringCapacity);
    }

    const RECT rect = object->GetRect(m_bPackage);
    def.left = rect.left;
    def.top = rect.top;
    def.width = Wrap(std::int64_t{rect.right} - rect.left);
    def.height = Wrap(std::int64_t{rect.bottom} - rect.top);
    const char* tagText = tag != nullptr ? tag : "";
    // Only logged, not refused: a layout script may still supply the size, and the check is
    // repeated after the scripts. Fonts need no size.
    if (type != EF_TYPE_FONT && (def.width == 0 || def.height == 0))
      DebugMessage(
          "Error parsing file %s. Object of type %s with OBJID %s has wrong size before parsing scripts %ld "
          "x %ld",
          m_strPath.c_str(), tagText, def.objId.c_str(), static_cast<long>(def.width),
          static_cast<long>(def.height));

    const EFTileInfo tiles = object->GetTileInfo();
    def.tileStartX = tiles.tileStartX;
    def.tileEndX = tiles.tileEndX;
    def.tileStartY = tiles.tileStartY;
    def.tileEndY = tiles.tileEndY;
    // Compared with the size before any script has run. A position equal to the width is already
    // outside: with width 40, a start of 10 and an end of 40 set both back to 0, which also turns
    // stretching of the middle off.
    if (def.tileStartX >= def.width || def.tileEndX >= def.width) {
      if (type != EF_TYPE_FONT && debug)
        DebugMessage(
            "Error parsing file %s. Object of type %s with OBJID %s has out of bounds tiling info. "
            "TileStartX: %ld, TileEndX: %ld, Width: %ld",
            m_strPath.c_str(), tagText, def.objId.c_str(), static_cast<long>(def.tileStartX),
            static_cast<long>(def.tileEndX), static_cast<long>(def.width));
      def.tileStartX = def.tileEndX = 0;
    }
    if (def.tileStartY >= def.height || def.tileEndY >= def.height) def.tileStartY = def.tileEndY = 0;
    def.tileX = tiles.tileX ? 1 : 0;
    // The middle part is either repeated or stretched: stretching needs an end position above 0
    // and no tiling flag.
    def.stretchMiddleX = def.tileEndX > 0 && !tiles.tileX ? 1 : 0;
    def.tileY = tiles.tileY ? 1 : 0;
    def.stretchMiddleY = def.tileEndY > 0 && !tiles.tileY ? 1 : 0;

    if ((flags & EFDEF_NO_NORMAL_IMAGE) == 0 || (type == EF_TYPE_SCALED_IMAGE && !stateOneSuppressed)) {
      const char* file = object->GetStateImageFile("Mouse away", false);
      // Default stands in when Mouse away names no image; with neither, state 1 gets no entry.
      if (!hasImage(file)) file = object->GetStateImageFile("Default", false);
      if (hasImage(file)) def.stateImages[1] = join(file);
    }

    bool sizeScript = false;
    for (int k = 0; k < 12; ++k) {
      const char* script = object->GetValueText(kScriptKeys[k].key);
      if (script == nullptr) continue;
      // Each script sees what the earlier ones changed: once the width is 200, an Object.Right
      // result of 800 puts left at 600.
      ApplyLayoutScript(kScriptKeys[k].target, script, def);
      // The text is kept under its key so that RelayoutRect can evaluate it again later.
      def.scripts[kScriptKeys[k].key] = script;
      // These positions in kScriptKeys are the width and height keys, own and Parent; they must
      // follow any change to the table.
      if (k == 0 || k == 1 || k == 6 || k == 7) sizeScript = true;
    }

    if (type != EF_TYPE_FONT) {
      if (!def.objId.empty()) {
        if (def.width == 0 || def.height == 0)
          DebugMessage(
              "Error parsing file %s. Object with OBJID %s has wrong size after parsing scripts %ld x %ld",
              m_strPath.c_str(), def.objId.c_str(), static_cast<long>(def.width),
              static_cast<long>(def.height));
      } else {
        DebugMessage("Error parsing file %s. Object of type without OBJID found. Size %ld x %ld",
                     m_strPath.c_str(), static_cast<long>(def.width), static_cast<long>(def.height));
      }
    }
    // A window sized by script rarely matches its image, so the image is scaled as a whole unless
    // tiling or a stretched middle already fills the space.
    if (sizeScript && !def.stretchMiddleX && !def.stretchMiddleY && !def.tileX && !def.tileY)
      def.scaleToWindow = 1;

    int alpha = object->GetEventInt("Mouse away", "ALPHAVALUE1", 100, 0);
    // 0 stands for a missing Mouse away event, so an explicit 0 there falls back to Default as
    // well. An event that lacks the key gives 100, which becomes alpha 255; with neither event the
    // result is 0.
    if (alpha == 0) alpha = object->GetEventInt("Default", "ALPHAVALUE1", 100, 0);
    def.stateAlphas[1] = AlphaFromPercent(alpha);
    const struct {
      const char* id;
      UINT state;
      // The percentage used when an image was found but the event itself is missing: 0 for Mouse
      // down and Mouse over, 100 and so alpha 255 for Hide.
      int missingEvent;
    } others[] = {{"Mouse down", 2, 0}, {"Mouse over", 3, 0}, {"Hide", 4, 100}};
    for (const auto& other : others) {
      const char* file = object->GetStateImageFile(other.id, true);
      if (hasImage(file)) {
        def.stateAlphas[other.state] =
            AlphaFromPercent(object->GetEventInt(other.id, "ALPHAVALUE1", 100, other.missingEvent));
        def.stateImages[other.state] = join(file);
      } else {
        // Written even without an image, because the reused definition may still hold the alpha of
        // the object before.
        def.stateAlphas[other.state] = 0;
      }
    }

    // Picture boxes have already filled the states from 6 on with their numbered events. For other
    // types extra event 0 becomes state 6, event 1 state 7, up to the first one without an image
    // file.
    if (type != EF_TYPE_PICTURE_BOX) {
      for (int k = 0;; ++k) {
        const EFDXEvent* event = object->GetExtraEvent(k);
        const char* file = event != nullptr ? event->properties.GetValueText("IMAGEFILE") : nullptr;
        if (file == nullptr) break;
        def.stateImages[static_cast<UINT>(k + 6)] = join(file);
        def.stateAlphas[static_cast<UINT>(k + 6)] =
            AlphaFromPercent(event->properties.GetInt("ALPHAVALUE1", 100));
        ++def.numberedImages;
      }
    }

    // An object without a normal image still gets a painter when it has an image for some other
    // state, such as a text with a Mouse over picture.
    if ((flags & EFDEF_NO_NORMAL_IMAGE) == 0 || type == EF_TYPE_PICTURE_BOX ||
        type == EF_TYPE_PICTURE_FRAME || type == EF_TYPE_SLIDESHOW || !def.stateImages.empty())
      flags |= EFDEF_PAINTER;
    def.flags = flags;

    output.push_back(def);
    // Scripts and fonts find their parent through this copy. When two objects share an id the
    // later one replaces the earlier here, while output and the count keep both.
    m_Definitions[def.objId] = def;
    ++m_iObjectCount;
  }
  return m_iObjectCount;
}

void EFDXScreen::ApplyLayoutScript(const char* target, const char* script, EFDXObjectDef& definition) {
  if (target == nullptr || script == nullptr) return;
  static const EFDXObjectDef kNoParent;
  // An id that is not in the map is no error: the script then reads the values of a default
  // definition for its parent.
  auto parentIt = m_Definitions.find(definition.parentId);
  const EFDXObjectDef& parent = parentIt != m_Definitions.end() ? parentIt->second : kNoParent;

  ParseBuffer buffer;
  buffer.CopyText(script, 0);
  int length = 0;
  unsigned start = 0;
  // Names are replaced by numbers inside the buffer until only arithmetic is left: with a parent
  // 800 wide, Object.Parent.Object.Width/2-50 becomes 800/2-50, which gives 350. Tokens that match
  // no name, such as numbers, stay as they are.
  while (const char* token = buffer.NextToken("+-/*%()= ", length, start)) {
    for (const NamedValue& named : kNamedValues) {
      if (!TokenMatches(token, length, named.name)) continue;
      buffer.ReplaceToken(start, length, ValueText(named.value, definition, parent).c_str());
      // token and length still describe the text before the replacement, so the comparison must
      // stop here.
      break;
    }
  }
  bool divisionByZero = false;
  const int result = ClampCoordinate(buffer.EvaluateExpression(&divisionByZero));
  // A division by zero is only reported; the result is applied all the same.
  if (divisionByZero)
    DebugMessage("Layout script of %s, OBJID %s, divides by zero: %s", m_strPath.c_str(),
                 definition.objId.c_str(), script);

  if (std::strcmp(target, "WIDTH") == 0) {
    definition.width = result;
  } else if (std::strcmp(target, "HEIGHT") == 0) {
    definition.height = result;
  } else if (std::strcmp(target, "LEFT") == 0) {
    definition.left = result;
  } else if (std::strcmp(target, "RIGHT") == 0) {
    // RIGHT and BOTTOM move the object and keep its size: a result of 800 with width 200 gives
    // left 600.
    definition.left = Wrap(std::int64_t{result} - definition.width);
  } else if (std::strcmp(target, "TOP") == 0) {
    definition.top = result;
  } else if (std::strcmp(target, "BOTTOM") == 0) {
    definition.top = Wrap(std::int64_t{result} - definition.height);
  }
}

const char* EFDXScreen::GetStateImage(const EFDXObject& object, UINT state) const {
  switch (state) {
    case 1: {
      const char* file = object.GetStateImageFile("Mouse away", true);
      // The normal state falls back to Default; states 2 to 4 each ask for their own event only.
      return file != nullptr ? file : object.GetStateImageFile("Default", true);
    }
    case 2:
      return object.GetStateImageFile("Mouse down", true);
    case 3:
      return object.GetStateImageFile("Mouse over", true);
    case 4:
      return object.GetStateImageFile("Hide", true);
    default:
      return state >= 5 ? object.GetExtraImageFile(static_cast<int>(state - 5)) : nullptr;
  }
}

int EFDXScreen::GetStateInt(const EFDXObject& object, const char* key, UINT state, bool numbered,
                            int missingKey, int missingEvent) const {
  if (numbered) return object.GetEventInt(NumberedEventName(state).c_str(), key, missingKey, missingEvent);
  switch (state) {
    case 1: {
      const int value = object.GetEventInt("Mouse away", key, missingKey, missingEvent);
      // A value equal to missingEvent is taken to mean that Mouse away does not exist, so
      // missingEvent should be a number the key does not normally hold.
      return value != missingEvent ? value : object.GetEventInt("Default", key, missingKey, missingEvent);
    }
    case 2:
      return object.GetEventInt("Mouse down", key, missingKey, missingEvent);
    case 3:
      return object.GetEventInt("Mouse over", key, missingKey, missingEvent);
    case 4:
      // missingKey is passed twice, so an object without a Hide event answers the same as one
      // whose event lacks the key.
      return object.GetEventInt("Hide", key, missingKey, missingKey);
    default:
      // Only state 0 gets here, since 1 to 4 have their own cases.
      if (state < 5) return missingEvent;
      if (const EFDXEvent* event = object.GetExtraEvent(static_cast<int>(state - 5)))
        return event->properties.GetInt(key, missingKey);
      return object.GetEventInt("Default", key, missingKey, missingEvent);
  }
}

RECT RelayoutRect(const EFDXObjectDef& definition, const RECT& own, const RECT& parent, int screenWidth,
                  int screenHeight) {
  auto text = [](std::int64_t v) { return std::to_string(Wrap(v)); };
  // All scripts read these values, taken once from the rectangles passed in. Unlike in
  // ApplyLayoutScript, one script does not see what another has changed, and a negative size keeps
  // its sign.
  std::map<std::string, std::string> values = {
      {"Object.Parent.Object.Left", text(parent.left)},
      {"Object.Parent.Object.Right", text(parent.right)},
      {"Object.Parent.Object.Width", text(std::int64_t{parent.right} - parent.left)},
      {"Object.Parent.Object.Height", text(std::int64_t{parent.bottom} - parent.top)},
      {"Object.Parent.Object.Top", text(parent.top)},
      {"Object.Parent.Object.Bottom", text(parent.bottom)},
      {"Object.Left", text(own.left)},
      {"Object.Right", text(own.right)},
      {"Object.Width", text(std::int64_t{own.right} - own.left)},
      {"Object.Height", text(std::int64_t{own.bottom} - own.top)},
      {"Object.Top", text(own.top)},
      {"Object.Bottom", text(own.bottom)},
      {"System.ScreenWidth", text(screenWidth)},
      {"System.ScreenHeight", text(screenHeight)},
  };
  // Longest first, so "Object.Parent.Object.Width" is never read as
  // "Object.Parent." followed by "Object.Width".
  std::vector<std::string> order;
  for (const auto& [name, value] : values) order.push_back(name);
  // The map hands the names over in alphabetical order, and the stable sort keeps that order among
  // names of equal length.
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

  RECT rect = own;
  // Only these six keys are evaluated; the Object.Parent scripts that Convert also stores are not.
  // The order matters because Right and Width start from the left edge as the scripts before them
  // left it.
  static const char* const kRelaidScripts[] = {"Object.Left",   "Object.Right", "Object.Width",
                                               "Object.Height", "Object.Top",   "Object.Bottom"};
  for (const char* key : kRelaidScripts) {
    auto script = definition.scripts.find(key);
    // Without a script its part of the rectangle stays as passed in, so a definition without these
    // scripts returns own unchanged.
    if (script == definition.scripts.end()) continue;
    ParseBuffer buffer;
    buffer.CopyText(script->second.c_str(), 0);
    buffer.ReplaceKeys(values, &order);
    bool divisionByZero = false;
    const int result = ClampCoordinate(buffer.EvaluateExpression(&divisionByZero));
    if (divisionByZero)
      DebugMessage("Layout script of %s, OBJID %s, divides by zero: %s", definition.sourceFile.c_str(),
                   definition.objId.c_str(), script->second.c_str());
    const std::string_view name(key);
    if (name == "Object.Left") {
      rect.left = result;
    } else if (name == "Object.Right") {
      // The left edge moves by as much as the right one, which keeps the width: 10 to 110 with a
      // result of 200 becomes 100 to 200. It must be worked out before rect.right is overwritten.
      rect.left = Wrap(std::int64_t{rect.left} + result - rect.right);
      rect.right = result;
    } else if (name == "Object.Width") {
      // Measured from the left edge as it is now, after any Left or Right script.
      rect.right = Wrap(std::int64_t{rect.left} + result);
    } else if (name == "Object.Height") {
      rect.bottom = Wrap(std::int64_t{rect.top} + result);
    } else if (name == "Object.Top") {
      rect.top = result;
    } else {
      // As for Right, the top follows the bottom: 20 to 70 with a result of 100 becomes 50 to 100.
      rect.top = Wrap(std::int64_t{rect.top} + result - rect.bottom);
      rect.bottom = result;
    }
  }
  return rect;
}
