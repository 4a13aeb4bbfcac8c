/*
 * Turns the text of a screen definition into a tree of EFDXObject nodes and answers questions
 * about that tree: state images, alphas, fonts, tiling and rectangles. LoadEFDXFile takes the text
 * from a pack or a plain file, ParseEFDXFile cuts it into lines, and a DefinitionReader builds
 * objects and events from them. An object joins the tree when its closing line arrives, so a
 * parent has to be closed before its children. Breaking a size or count limit gives up the whole
 * definition, except that an over-long line is only dropped. The getters need the finished tree,
 * and several fall back to the "Mouse away" or "Default" event.
 */
#include "ui/framework/screen_package.h"

#include <cstring>
#include <fstream>
#include <istream>
#include <string_view>

#include "core/debug_log.h"
#include "core/resource_pack.h"
#include "galaxy/galaxy_events.h"
#include "platform/files.h"
#include "platform/text.h"
#include "render9/d3dx9tex.h"
#include "ui/framework/app_hooks.h"
#include "platform/safeguards.h"

// Empty until FillEFTypeKeywords runs, which LookupEFType does by itself. The search goes front to
// back, so the first matching keyword decides.
std::vector<EFTypeKeyword> g_EFTypeKeywords;

namespace {

// Null-safe: a missing text equals nothing.
bool EqualNoCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && plat::EqualsNoCase(a, b);
}

// An event with any other id is an extra one, and GetExtraEvent numbers those by position. Adding
// a name here therefore shifts the numbers of the extra events in definitions that use it.
const char* const kNamedStates[] = {"Mouse away", "Mouse down", "Mouse over", "Hide", "Default"};

bool IsNamedState(const char* id) {
  for (const char* name : kNamedStates)
    if (EqualNoCase(id, name)) return true;
  return false;
}

// The colour keys are written as the decimal value of 0xBBGGRR; the getter
// forces the alpha byte, and red and blue change places.
DWORD ColourKey(const CPropertyBucket& bucket, const char* key) {
  // Worked through for the text 255, which is pure red: it arrives as 0xFF0000FF, the mask keeps
  // 0xFF000000, the low byte moves up to 0x00FF0000, and the result is 0xFFFF0000.
  const DWORD v = bucket.GetColor(key, 0);
  return (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
}

}  // namespace

// Keeps a table that already has entries, so it can be called before each lookup at the cost of
// one test.
void FillEFTypeKeywords() {
  if (!g_EFTypeKeywords.empty()) return;
  g_EFTypeKeywords = {
      {"Tab", EF_TYPE_TAB},
      {"Long", EF_TYPE_LONG},
      {"Ulong", EF_TYPE_ULONG},
      {"SHORT", EF_TYPE_SHORT},
      {"Ushort", EF_TYPE_USHORT},
      {"Char", EF_TYPE_CHAR},
      {"Byte", EF_TYPE_BYTE},
      {"Float", EF_TYPE_FLOAT},
      {"Ulflag", EF_TYPE_ULFLAG},
      {"Usflag", EF_TYPE_USFLAG},
      {"Bflag", EF_TYPE_BFLAG},
      {"String", EF_TYPE_STRING},
      {"StaticString", EF_TYPE_STATIC_STRING},
      {"Button", EF_TYPE_BUTTON},
      {"Checkbox", EF_TYPE_BUTTON},
      {"ListBox", EF_TYPE_LISTBOX},
      {"ListBoxEntry", EF_TYPE_LISTBOX_ENTRY},
      {"Frame", EF_TYPE_FRAME},
      {"Slider", EF_TYPE_SLIDER},
      {"Scrollbar", EF_TYPE_SCROLLBAR},
      {"FormattedText", EF_TYPE_FORMATTED_TEXT},
      {"FormattedListBox", EF_TYPE_FORMATTED_LISTBOX},
      {"CustomListBox", EF_TYPE_CUSTOM_LISTBOX},
      {"EFListBox", EF_TYPE_CUSTOM_LISTBOX},
      {"ListGrid", EF_TYPE_LIST_GRID},
      {"StatusBar", EF_TYPE_STATUS_BAR},
      {"ComboBox", EF_TYPE_COMBO_BOX},
      {"Font", EF_TYPE_FONT},
      {"PictureBox", EF_TYPE_PICTURE_BOX},
      {"PictureFrame", EF_TYPE_PICTURE_FRAME},
      {"SlideShow", EF_TYPE_SLIDESHOW},
      {"Spinner", EF_TYPE_SPINNER},
      {"ScaledImage", EF_TYPE_SCALED_IMAGE},
      {"ImageSelectWnd", EF_TYPE_IMAGE_SELECT_WND},
      {"Pictograph", EF_TYPE_PICTOGRAPH},
      {"PieBar", EF_TYPE_PIE_BAR},
      {"PieGraph", EF_TYPE_PIE_GRAPH},
      {"Dial", EF_TYPE_DIAL},
  };
}

// Compares without regard to case. An unknown or null tag gives EF_TYPE_TAB, so the caller cannot
// tell it from a real "Tab".
int LookupEFType(const char* tag) {
  FillEFTypeKeywords();
  for (const EFTypeKeyword& entry : g_EFTypeKeywords)
    if (EqualNoCase(tag, entry.keyword)) return entry.code;
  return EF_TYPE_TAB;
}

// Splits the name at both kinds of slash and refuses it if one part is exactly "..": "a/../b"
// fails, while "a..b/c" passes. Null and empty names pass because they name no file.
bool IsRelativeImageName(const char* name) {
  if (name == nullptr) return true;
  const std::string_view text(name);
  if (text.empty()) return true;
  if (text[0] == '/' || text[0] == '\\') return false;
  if (text.find(':') != std::string_view::npos) return false;  // a drive, or a stream name
  std::size_t start = 0;
  // A trailing slash leaves start equal to the size, where substr still gives an empty part.
  // Setting start to end + 1 then ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// ---- EFDXObject ------------------------------------------------------------

EFDXObject::~EFDXObject() {
  // Depth is bounded by the reader, so the recursion is too.
  for (EFDXObject* child : m_items) delete child;
  // The children are owned raw pointers, so each must be in exactly one list and come from new.
  m_items.clear();
}

bool EFDXObject::IsTag(const char* text) const { return EqualNoCase(GetTag(), text); }

// Searches depth-first, testing this object before its descendants, and ignores case. With
// duplicate ids the first one in that order is found.
EFDXObject* EFDXObject::FindById(const char* id) {
  if (id == nullptr) return nullptr;
  // An explicit stack: a definition can make its tree as deep as its bound.
  std::vector<EFDXObject*> pending{this};
  while (!pending.empty()) {
    EFDXObject* object = pending.back();
    pending.pop_back();
    const char* objId = object->GetObjId();
    // An object without an OBJID is skipped together with its whole subtree. If the root has none,
    // no parent can be found and CloseObject drops every later object.
    if (objId == nullptr) continue;
    if (EqualNoCase(objId, id)) return object;
    // The stack hands back the last entry first, so pushing the children in reverse visits them in
    // their listed order.
    for (auto it = object->m_items.rbegin(); it != object->m_items.rend(); ++it) pending.push_back(*it);
  }
  return nullptr;
}

// The first event with the id wins; later duplicates are not reached through here.
const EFDXEvent* EFDXObject::FindEvent(const char* id) const {
  for (const auto& event : m_Events)
    if (EqualNoCase(event->GetId(), id)) return event.get();
  return nullptr;
}

// Counts from 0 over the events that are not named states. With the events "Mouse away", "A",
// "Default", "B", n = 1 gives "B". A number past the end gives null.
const EFDXEvent* EFDXObject::GetExtraEvent(int n) const {
  for (const auto& event : m_Events) {
    if (IsNamedState(event->GetId())) continue;
    if (n-- == 0) return event.get();
  }
  return nullptr;
}

// The event that stands for the normal state. It is null when the object has neither event, so
// each caller has to handle that.
const EFDXEvent* EFDXObject::StateOneEvent() const {
  const EFDXEvent* event = FindEvent("Mouse away");
  return event != nullptr ? event : FindEvent("Default");
}

// The fallback applies only when the event itself is missing. An event that exists without an
// IMAGEFILE does not borrow the normal state's image.
const char* EFDXObject::GetStateImageFile(const char* id, bool fallback) const {
  const EFDXEvent* event = FindEvent(id);
  if (event == nullptr && fallback) event = StateOneEvent();
  return event != nullptr ? event->properties.GetValueText("IMAGEFILE") : nullptr;
}

// Follows the same fallback rule as GetStateImageFile. A result of 0 can mean no event, no key or
// a written 0; EventHasKey tells the last two apart.
int EFDXObject::GetStateAlpha(const char* id, bool fallback) const {
  const EFDXEvent* event = FindEvent(id);
  if (event == nullptr && fallback) event = StateOneEvent();
  return event != nullptr ? event->properties.GetInt("ALPHAVALUE1", 0) : 0;
}

const char* EFDXObject::GetExtraImageFile(int n) const {
  const EFDXEvent* event = GetExtraEvent(n);
  return event != nullptr ? event->properties.GetValueText("IMAGEFILE") : nullptr;
}

// The two defaults let a caller distinguish an event that lacks the key from an event that does
// not exist.
int EFDXObject::GetEventInt(const char* id, const char* key, int missingKey, int missingEvent) const {
  const EFDXEvent* event = FindEvent(id);
  if (event == nullptr) return missingEvent;
  return event->properties.GetInt(key, missingKey);
}

bool EFDXObject::EventHasKey(const char* id, const char* key) const {
  const EFDXEvent* event = FindEvent(id);
  return event != nullptr && event->properties.HasValue(key) != 0;
}

EFTileInfo EFDXObject::GetTileInfo() const {
  const EFDXEvent* event = StateOneEvent();
  // All values come from one place: the normal state's event, or the object's own keys if there is
  // no such event. The two are not mixed key by key.
  const CPropertyBucket& keys = event != nullptr ? event->properties : *this;
  EFTileInfo info;
  info.tileStartX = keys.GetInt("TILESTARTX", 0);
  info.tileEndX = keys.GetInt("TILEENDX", 0);
  info.tileX = keys.HasValue("TILEX") != 0;
  info.stretchX = keys.HasValue("STRETCHX") != 0;
  info.tileStartY = keys.GetInt("TILESTARTY", 0);
  info.tileEndY = keys.GetInt("TILEENDY", 0);
  info.tileY = keys.HasValue("TILEY") != 0;
  info.stretchY = keys.HasValue("STRETCHY") != 0;
  return info;
}

// A null id asks for the normal state's font, with the object's own keys as the substitute. A
// named state that does not exist returns the default-constructed info, without any fallback.
EFFontInfo EFDXObject::GetFontInfo(const char* id) const {
  EFFontInfo info;
  const CPropertyBucket* keys = nullptr;
  if (id != nullptr) {
    const EFDXEvent* event = FindEvent(id);
    if (event == nullptr) return info;
    keys = &event->properties;
  } else {
    const EFDXEvent* event = StateOneEvent();
    keys = event != nullptr ? &event->properties : this;
  }
  info.face = GetString("FONTNAME", "Arial");
  info.size = keys->GetInt("FONTSIZE", -11);
  info.bold = keys->HasValue("FONTBOLD") != 0;
  info.italic = keys->HasValue("FONTITALIC") != 0;
  info.border = keys->HasValue("TEXTBORDER") != 0;
  // Alignment is looked up in the chosen keys first, then in the object's own keys, and is 1 if
  // neither has it.
  info.align = keys->HasValue("TEXTALIGN") != 0 ? keys->GetInt("TEXTALIGN", 1) : GetInt("TEXTALIGN", 1);
  info.colour = ColourKey(*keys, "FONTCOLOR");
  info.borderColour = ColourKey(*keys, "TEXTBORDERCOLOR");
  return info;
}

// A width or height of 0, written or missing, is taken from the normal state's image, each side on
// its own. With X 10, no EXPANDEDW, EXPANDEDH 30 and a 64 x 48 image, the right edge is 74 and the
// height stays 30. If the image cannot be measured, the side stays 0.
RECT EFDXObject::GetRect(bool fromPackage) const {
  const int left = GetInt("X", 0);
  const int top = GetInt("Y", 0);
  int width = GetInt("EXPANDEDW", 0);
  int height = GetInt("EXPANDEDH", 0);
  if (width == 0 || height == 0) {
    const EFDXEvent* event = StateOneEvent();
    const char* file = event != nullptr ? event->properties.GetValueText("IMAGEFILE") : nullptr;
    UINT measuredWidth = 0, measuredHeight = 0;
    if (file != nullptr && *file != '\0' &&
        MeasureDefinitionImage(m_strSource, file, fromPackage, measuredWidth, measuredHeight)) {
      if (width == 0) width = static_cast<int>(measuredWidth);
      if (height == 0) height = static_cast<int>(measuredHeight);
    }
  }
  // The sums wrap as 32-bit window coordinates did, without overflowing int.
  auto add = [](int a, int b) { return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b)); };
  return RECT{left, top, add(left, width), add(top, height)};
}

// Reads the image's dimensions without decoding it into a texture. On every failure width and
// height are left at 0. For a package, source names the pack; otherwise it is the folder prefix.
bool MeasureDefinitionImage(const std::string& source, const char* file, bool fromPackage, UINT& width,
                            UINT& height) {
  width = height = 0;
  if (file == nullptr || *file == '\0') return false;
  D3DXIMAGE_INFO info{};
  HRESULT hr = E_FAIL;
  if (fromPackage) {
    ICorePackManager* packs = GetAppHooks()->GetResourcePacks();
    ICorePack* pack = packs != nullptr ? packs->GetPack(source.c_str(), true) : nullptr;
    if (pack == nullptr) return false;
    // The stored size is checked before LoadFile, so an oversized member is never loaded.
    const DWORD stored = pack->GetStoredSize(file);
    if (stored > efdx::kMaxImageBytes) {
      DebugMessage("Image %s of %s is %lu bytes, over the %lu-byte limit", file, source.c_str(),
                   static_cast<unsigned long>(stored), static_cast<unsigned long>(efdx::kMaxImageBytes));
      pack->Release();
      return false;
    }
    // A stored size of 0 skips the load; hr then stays E_FAIL and the function answers false.
    const unsigned char* bytes = stored != 0 ? pack->LoadFile(file) : nullptr;
    if (bytes != nullptr) hr = D3DXGetImageInfoFromFileInMemory(bytes, pack->GetFileSize(file), &info);
    // Released only after the header has been read, since bytes belongs to the pack. Each way out
    // after GetPack has succeeded needs its own Release.
    pack->Release();
  } else {
    // Joined without adding a separator, so source has to end in one.
    const std::string path = source + file;
    std::uint64_t size = 0;
    if (!plat::FileSize(path, &size)) return false;
    if (size > efdx::kMaxImageBytes) {
      DebugMessage("Image %s is %llu bytes, over the %lu-byte limit", path.c_str(),
                   static_cast<unsigned long long>(size), static_cast<unsigned long>(efdx::kMaxImageBytes));
      return false;
    }
    hr = D3DXGetImageInfoFromFileA(plat::ResolvePath(path).c_str(), &info);
  }
  if (FAILED(hr)) return false;
  // Checked apart from the byte limit, because a small compressed file can state very large
  // dimensions.
  if (info.Width > efdx::kMaxImageSide || info.Height > efdx::kMaxImageSide) {
    DebugMessage("Image %s of %s is %u x %u, over the %u x %u limit", file, source.c_str(), info.Width,
                 info.Height, efdx::kMaxImageSide, efdx::kMaxImageSide);
    return false;
  }
  width = info.Width;
  height = info.Height;
  return true;
}

// ---- Reading ---------------------------------------------------------------

namespace {

// A line-driven state machine holding at most one open object and one open event. Objects do not
// nest in the text; the tree comes from their PARENTID keys.
class DefinitionReader {
 public:
  explicit DefinitionReader(const char* name) : m_name(name != nullptr ? name : "") {}

  // False when the text broke a bound (logged).
  bool Line(const std::string& line);
  std::unique_ptr<EFDXObject> TakeRoot() { return std::move(m_root); }

 private:
  // Always answers false, so a caller can log and refuse in one return statement.
  bool Fail(const char* what, unsigned long limit) {
    DebugMessage("Screen definition %s refused: more than %lu %s", m_name.c_str(), limit, what);
    return false;
  }
  bool CloseObject();
  void AddKeyLine(CPropertyBucket& keys, const std::string& line, bool& ok);

  std::string m_name;
  std::unique_ptr<EFDXObject> m_root;
  std::unique_ptr<EFDXObject> m_object;
  std::unique_ptr<EFDXEvent> m_event;
  // Matters only while an event is open; lines belonging directly to an object are read as keys
  // either way.
  bool m_textMode = false;
  // Counts every opened object, including those dropped later for want of a parent.
  std::size_t m_objects = 0;
};

void DefinitionReader::AddKeyLine(CPropertyBucket& keys, const std::string& line, bool& ok) {
  keys.AddLine(line.c_str());
  // "IMAGEFILE " is 10 characters with its space, so the name starts at offset 10. A shorter line
  // fails the comparison, which keeps the offset inside the string.
  if (line.compare(0, 10, "IMAGEFILE ") == 0 && !IsRelativeImageName(line.c_str() + 10)) {
    DebugMessage("Screen definition %s refused: image name %s is not relative to the definition",
                 m_name.c_str(), line.c_str() + 10);
    // Only ever cleared here, so the caller must start it as true.
    ok = false;
  }
}

// Moves the open object out first, so a stray closing line does nothing. The first object closed
// becomes the root whatever its PARENTID says. A true result means reading may go on, not that the
// object was kept.
bool DefinitionReader::CloseObject() {
  std::unique_ptr<EFDXObject> object = std::move(m_object);
  if (object == nullptr) return true;
  const char* objId = object->GetObjId();
  if (objId != nullptr && std::strlen(objId) > efdx::kMaxObjIdLength)
    return Fail("characters in an OBJID", efdx::kMaxObjIdLength);
  const char* tag = object->GetTag();
  if (tag != nullptr && std::strlen(tag) > efdx::kMaxTagLength)
    return Fail("characters in a TAG", efdx::kMaxTagLength);
  if (m_root == nullptr) {
    m_root = std::move(object);
    return true;
  }
  // A parent that is missing or comes later drops the object, silently.
  EFDXObject* parent = m_root->FindById(object->GetValueText("PARENTID"));
  if (parent == nullptr) return true;
  // This is the bound that the recursive destructor relies on.
  if (parent->Depth() >= efdx::kMaxParentLevels) return Fail("levels of parents", efdx::kMaxParentLevels);
  object->SetDepth(parent->Depth() + 1);
  // Ownership passes to the parent, whose destructor deletes the object.
  parent->Add(object.release());
  return true;
}

// Block words must match the whole line exactly, including case and spaces. They are tested before
// anything is stored as a key or a text line.
bool DefinitionReader::Line(const std::string& line) {
  if (line == "OBJECT") {
    if (++m_objects > efdx::kMaxObjects) return Fail("objects", efdx::kMaxObjects);
    m_object = std::make_unique<EFDXObject>();  // an unclosed one is freed
    return true;
  }
  if (line == "!OBJECT") return CloseObject();
  // The length test comes first so that line[5] exists. "EVENT Mouse down" opens an event with the
  // id "Mouse down", a bare "EVENT" gets the id "EVENT", and "EVENTID x" is left to be an ordinary
  // key line.
  if (line.compare(0, 5, "EVENT") == 0 && (line.size() == 5 || line[5] == ' ')) {
    m_event = std::make_unique<EFDXEvent>();  // an unclosed one is freed
    const std::string id = line.size() == 5 ? std::string("EVENT") : line.substr(6);
    m_event->properties.AddValue("EVENTID", id.c_str());
    return true;
  }
  if (line == "!EVENT") {
    std::unique_ptr<EFDXEvent> event = std::move(m_event);
    // An event closed outside an object has nowhere to go and is freed here.
    if (event == nullptr || m_object == nullptr) return true;
    if (m_object->Events().size() >= efdx::kMaxEventsPerObject)
      return Fail("events in one object", efdx::kMaxEventsPerObject);
    m_object->AddEvent(std::move(event));
    return true;
  }
  if (line == "TEXT") {
    m_textMode = true;
    return true;
  }
  if (line == "!TEXT") {
    m_textMode = false;
    return true;
  }
  bool ok = true;
  // The event is tested first because its object is normally open as well; otherwise the event's
  // keys would land on the object.
  if (m_event != nullptr) {
    if (m_textMode)
      m_event->textLines.push_back(line);
    else
      AddKeyLine(m_event->properties, line, ok);
  } else if (m_object != nullptr) {
    AddKeyLine(*m_object, line, ok);
  }
  return ok;
}

}  // namespace

// Answers null for an unusable stream, a broken limit or a text that closes no object. An object
// still open at the end is discarded with the reader.
std::unique_ptr<EFDXObject> ParseEFDXFile(std::istream& in, const char* name) {
  if (!in) return nullptr;
  DefinitionReader reader(name);
  std::string line;
  std::size_t total = 0;
  unsigned long lineNumber = 0;
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return nullptr;
  for (;;) {
    // One line, read by hand so that an over-long one is never held whole.
    line.clear();
    bool sawAny = false, tooLong = false, cut = false;
    // An int, so that a 0xFF byte stays distinct from the end marker.
    int c;
    while ((c = buffer->sbumpc()) != std::char_traits<char>::eof()) {
      sawAny = true;
      // Counts every byte read, including line ends and the skipped parts of lines, so dropped
      // content still uses up the limit.
      if (++total > efdx::kMaxTextBytes) {
        DebugMessage("Screen definition %s refused: more than %lu bytes", name != nullptr ? name : "",
                     static_cast<unsigned long>(efdx::kMaxTextBytes));
        return nullptr;
      }
      if (c == '\n') break;
      if (c == '\r') cut = true;  // a carriage return ends the line's content
      // Keeps reading up to the line feed without storing, so the next line starts in the right
      // place.
      if (cut || tooLong) continue;
      if (line.size() >= efdx::kMaxLineBytes) {
        tooLong = true;
        continue;
      }
      line.push_back(static_cast<char>(c));
    }
    // No byte at all means the end of the text. A last line without a line feed has set sawAny and
    // is still handled.
    if (!sawAny) break;
    ++lineNumber;
    if (tooLong) {
      DebugMessage("Screen definition %s: line %lu longer than %lu bytes dropped",
                   name != nullptr ? name : "", lineNumber, static_cast<unsigned long>(efdx::kMaxLineBytes));
      continue;
    }
    if (!reader.Line(line)) return nullptr;
  }
  return reader.TakeRoot();
}

namespace {

// Reads bytes in place (a package member stays cached in its pack).
class MemoryStreamBuf : public std::streambuf {
 public:
  // The text is not copied, so it must outlive the buffer. At its end the default underflow
  // reports the end of the stream.
  MemoryStreamBuf(const char* text, std::size_t size) {
    char* begin = const_cast<char*>(text);  // never written: get area only
    setg(begin, begin, begin + size);
  }
};

}  // namespace

// Works from the given size, so the text needs no terminating zero.
std::unique_ptr<EFDXObject> ParseEFDXText(const char* text, std::size_t size, const char* name) {
  if (text == nullptr) return nullptr;
  MemoryStreamBuf buffer(text, size);
  std::istream in(&buffer);
  return ParseEFDXFile(in, name);
}

// Tries the path as a pack first and as a plain file second.
std::unique_ptr<EFDXObject> LoadEFDXFile(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  // Checked before the path reaches the pack manager or the file system; the log shows only its
  // first 64 characters.
  if (std::strlen(path) > efdx::kMaxPathLength) {
    DebugMessage("Screen definition path longer than %lu characters refused: %.64s...",
                 static_cast<unsigned long>(efdx::kMaxPathLength), path);
    return nullptr;
  }
  ICorePackManager* packs = GetAppHooks()->GetResourcePacks();
  if (ICorePack* pack = packs != nullptr ? packs->GetPack(path, true) : nullptr) {
    const DWORD stored = pack->GetStoredSize("package.ini");
    if (stored > efdx::kMaxTextBytes) {
      pack->Release();
      DebugMessage("Screen definition %s refused: more than %lu bytes", path,
                   static_cast<unsigned long>(efdx::kMaxTextBytes));
      return nullptr;
    }
    const unsigned char* bytes = stored != 0 ? pack->LoadFile("package.ini") : nullptr;
    const DWORD size = bytes != nullptr ? pack->GetFileSize("package.ini") : 0;
    // The bytes stay cached in the pack, which the manager keeps open.
    pack->Release();
    // A pack whose package.ini is missing or empty falls through to the plain file. One that loads
    // but does not parse answers null at once.
    if (bytes != nullptr) return ParseEFDXText(reinterpret_cast<const char*>(bytes), size, path);
  }
  std::uint64_t size = 0;
  if (!plat::FileSize(path, &size)) return nullptr;
  if (size > efdx::kMaxTextBytes) {
    DebugMessage("Screen definition %s refused: more than %lu bytes", path,
                 static_cast<unsigned long>(efdx::kMaxTextBytes));
    return nullptr;
  }
  // Binary mode delivers the bytes unchanged; ParseEFDXFile strips the carriage returns itself.
  std::ifstream in(plat::ResolvePath(path), std::ios::binary);
  if (!in) return nullptr;
  return ParseEFDXFile(in, path);
}
