// The text .x reader and the file object interface over it.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <string_view>
#include <unordered_map>

#include "render9/com_object.h"
#include "render9/xfile_document.h"

#include "platform/files.h"
#include "platform/safeguards.h"


namespace render9x {

namespace {

// Member kinds of a template.
enum class Kind { Word, Dword, Float, Double, Char, Uchar, Byte, String, Nested };

// One member of a template. The field nested is set only for Kind::Nested, and empty dims mean a
// single value; with several dims the element count is their product.
struct Member {
  Kind kind = Kind::Dword;
  const Template* nested = nullptr;
  std::string name;
  // Array dimensions: a fixed count, or the index of an earlier member of
  // the same template that holds it.
  struct Dim {
    // Used only while member is negative; otherwise the count comes from the file.
    std::size_t count = 0;
    int member = -1;
  };
  std::vector<Dim> dims;
};

}  // namespace

// A data type of the file format. The order of members is the order of values in the text and also
// of the bytes in an object's data.
struct Template {
  std::string name;
  const GUID* id = nullptr;
  std::vector<Member> members;
};

namespace {

// The standard templates, one a line: name, then members "TYPE name" or
// "TYPE name[dim]" where dim is a number or an earlier member.
constexpr const char* kStandardTemplates[] = {
    "Header: WORD major; WORD minor; DWORD flags",
    "Vector: FLOAT x; FLOAT y; FLOAT z",
    "Coords2d: FLOAT u; FLOAT v",
    "Matrix4x4: FLOAT matrix[16]",
    "ColorRGBA: FLOAT red; FLOAT green; FLOAT blue; FLOAT alpha",
    "ColorRGB: FLOAT red; FLOAT green; FLOAT blue",
    "IndexedColor: DWORD index; ColorRGBA indexColor",
    "Boolean: WORD truefalse",
    "Boolean2d: Boolean u; Boolean v",
    "MaterialWrap: Boolean u; Boolean v",
    "TextureFilename: STRING filename",
    "Material: ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; ColorRGB emissiveColor",
    "MeshFace: DWORD nFaceVertexIndices; DWORD faceVertexIndices[nFaceVertexIndices]",
    "MeshFaceWraps: DWORD nFaceWrapValues; Boolean2d faceWrapValues[nFaceWrapValues]",
    "MeshTextureCoords: DWORD nTextureCoords; Coords2d textureCoords[nTextureCoords]",
    "MeshMaterialList: DWORD nMaterials; DWORD nFaceIndexes; DWORD faceIndexes[nFaceIndexes]",
    "MeshNormals: DWORD nNormals; Vector normals[nNormals]; DWORD nFaceNormals; MeshFace faceNormals[nFaceNormals]",
    "MeshVertexColors: DWORD nVertexColors; IndexedColor vertexColors[nVertexColors]",
    "Mesh: DWORD nVertices; Vector vertices[nVertices]; DWORD nFaces; MeshFace faces[nFaces]",
    "FrameTransformMatrix: Matrix4x4 frameMatrix",
    "Frame:",
    "FloatKeys: DWORD nValues; FLOAT values[nValues]",
    "TimedFloatKeys: DWORD time; FloatKeys tfkeys",
    "AnimationKey: DWORD keyType; DWORD nKeys; TimedFloatKeys keys[nKeys]",
    "AnimationOptions: DWORD openclosed; DWORD positionquality",
    "Animation:",
    "AnimationSet:",
    "AnimTicksPerSecond: DWORD AnimTicksPerSecond",
};
// Runs parallel to kStandardTemplates: entry 3 there is Matrix4x4, so entry 3 here must be its id.
// A new template needs an entry at the same position in both lists.
const GUID* const kStandardIds[] = {
    &TID_D3DRMHeader,          &TID_D3DRMVector,           &TID_D3DRMCoords2d,
    &TID_D3DRMMatrix4x4,       &TID_D3DRMColorRGBA,        &TID_D3DRMColorRGB,
    &TID_D3DRMIndexedColor,    &TID_D3DRMBoolean,          &TID_D3DRMBoolean2d,
    &TID_D3DRMMaterialWrap,    &TID_D3DRMTextureFilename,  &TID_D3DRMMaterial,
    &TID_D3DRMMeshFace,        &TID_D3DRMMeshFaceWraps,    &TID_D3DRMMeshTextureCoords,
    &TID_D3DRMMeshMaterialList, &TID_D3DRMMeshNormals,     &TID_D3DRMMeshVertexColors,
    &TID_D3DRMMesh,            &TID_D3DRMFrameTransformMatrix, &TID_D3DRMFrame,
    &TID_D3DRMFloatKeys,       &TID_D3DRMTimedFloatKeys,   &TID_D3DRMAnimationKey,
    &TID_D3DRMAnimationOptions, &TID_D3DRMAnimation,       &TID_D3DRMAnimationSet,
    &TID_D3DRMAnimTicksPerSecond,
};
// Compares the lengths only; two entries swapped in one list would still compile and give objects
// the wrong type.
static_assert(std::size(kStandardTemplates) == std::size(kStandardIds));

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Parses kStandardTemplates once into linked Template records. The first loop enters all names,
// the second reads the members, so a member may use a type that stands later in the list. Both
// byName_ and Member::nested point into templates_, so that vector must not grow after the
// constructor's resize, and a copied table would point into the one it was copied from.
class TemplateTable {
 public:
  TemplateTable() {
    templates_.resize(std::size(kStandardTemplates));
    for (std::size_t i = 0; i < templates_.size(); ++i) {
      std::string_view line = kStandardTemplates[i];
      const std::size_t colon = line.find(':');
      templates_[i].name = std::string(line.substr(0, colon));
      templates_[i].id = kStandardIds[i];
      byName_[templates_[i].name] = &templates_[i];
    }
    for (std::size_t i = 0; i < templates_.size(); ++i) {
      std::string_view rest = std::string_view(kStandardTemplates[i]);
      rest = rest.substr(rest.find(':') + 1);
      // A line with nothing after the colon, such as "Frame:", gets no members; such an object
      // holds only children.
      while (!Trim(rest).empty()) {
        const std::size_t semi = rest.find(';');
        std::string_view item = Trim(rest.substr(0, semi));
        // The last item has no semicolon. Without the test for npos, npos + 1 would wrap to 0,
        // rest would stay the same and the loop would not end.
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        Member m;
        const std::size_t space = item.find(' ');
        const std::string_view type = item.substr(0, space);
        std::string_view name = item.substr(space + 1);
        if (type == "WORD") m.kind = Kind::Word;
        else if (type == "DWORD") m.kind = Kind::Dword;
        else if (type == "FLOAT") m.kind = Kind::Float;
        else if (type == "STRING") m.kind = Kind::String;
        else {
          m.kind = Kind::Nested;
          // A type name missing from the list makes at() throw on the first use of the table.
          m.nested = byName_.at(std::string(type));
        }
        const std::size_t bracket = name.find('[');
        if (bracket != std::string_view::npos) {
          // For "DWORD faceVertexIndices[nFaceVertexIndices]" the dimension is
          // "nFaceVertexIndices", which the search below finds at index 0, so d.member is 0. For
          // "FLOAT matrix[16]" the leading digit makes it a fixed count of 16.
          std::string_view dim = name.substr(bracket + 1, name.find(']') - bracket - 1);
          name = name.substr(0, bracket);
          Member::Dim d;
          if (dim[0] >= '0' && dim[0] <= '9') {
            d.count = std::strtoul(std::string(dim).c_str(), nullptr, 10);
          } else {
            // The member being read is not in the list yet, so a dimension can name only members
            // before it, whose values are known by the time the array is parsed.
            for (std::size_t k = 0; k < templates_[i].members.size(); ++k) {
              if (templates_[i].members[k].name == dim) d.member = static_cast<int>(k);
            }
          }
          m.dims.push_back(d);
        }
        m.name = std::string(name);
        templates_[i].members.push_back(std::move(m));
      }
    }
  }
  // The match is exact, case included. Null means an unknown type, which the parser skips.
  const Template* Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
  }

 private:
  std::vector<Template> templates_;
  std::map<std::string, const Template*> byName_;
};

// Built on the first call and constant from then on, so the Template pointers kept in objects stay
// valid as long as the table does.
const TemplateTable& Templates() {
  static const TemplateTable table;
  return table;
}

enum class Tok { End, Name, Number, String, Guid, Open, Close, Other };

// The text points into the file's bytes without a copy, so whatever must outlast the parse has to
// be copied out of it.
struct Token {
  Tok kind = Tok::End;
  std::string_view text;
};

// Splits the text into tokens; ',' and ';' separate like blanks, and '#' or
// "//" start a comment that runs to the end of the line.
class Lexer {
 public:
  Lexer(const char* at, const char* end) : at_(at), end_(end) {}

  // Returns the next token, and End again and again once the text is used up. As separators count
  // as blanks, "3;0,1,2;" gives just the four numbers 3, 0, 1 and 2; how many belong together is
  // decided by the template, not by punctuation.
  Token Next() {
    // Loops because a comment may be followed by more blanks or another comment.
    for (;;) {
      while (at_ < end_ && (IsBlank(*at_) || *at_ == ',' || *at_ == ';')) ++at_;
      if (at_ < end_ && (*at_ == '#' || (*at_ == '/' && at_ + 1 < end_ && at_[1] == '/'))) {
        while (at_ < end_ && *at_ != '\n') ++at_;
        continue;
      }
      break;
    }
    Token t;
    if (at_ >= end_) return t;
    const char* start = at_;
    const char c = *at_;
    if (c == '{' || c == '}') {
      ++at_;
      t.kind = c == '{' ? Tok::Open : Tok::Close;
    } else if (c == '"') {
      ++at_;
      while (at_ < end_ && *at_ != '"') ++at_;
      // A string without its closing quote runs to the end of the text and becomes Other, which no
      // value accepts.
      t.kind = at_ < end_ ? Tok::String : Tok::Other;
      t.text = std::string_view(start + 1, static_cast<std::size_t>(at_ - start - 1));
      if (at_ < end_) ++at_;
      // Returns here because the common end below would put the quotes back into the text. There
      // are no escapes: a backslash in a file name stays as it is.
      return t;
    } else if (c == '<') {
      while (at_ < end_ && *at_ != '>') ++at_;
      t.kind = at_ < end_ ? Tok::Guid : Tok::Other;
      if (at_ < end_) ++at_;
    } else if (IsNameStart(c)) {
      while (at_ < end_ && IsNameChar(*at_)) ++at_;
      t.kind = Tok::Name;
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      while (at_ < end_ && IsNumberChar(*at_)) ++at_;
      t.kind = Tok::Number;
    } else {
      ++at_;
      t.kind = Tok::Other;
    }
    t.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
    return t;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  static bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
  // Allows signs and the exponent letter anywhere, so "1.5e-3" is one token; strtod gives it its
  // meaning later.
  static bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  }
  const char* at_;
  const char* end_;
};

// Nesting deeper than this is refused rather than followed.
constexpr int kMaxNesting = 256;

// A recursive descent parser with one token of lookahead: current_ is the first token not yet
// consumed, and each parse method leaves it just past what it read. Objects and strings go
// straight into the document while pointers to earlier ones are held, so the document's containers
// for both must keep addresses as they grow.
class XFileParser {
 public:
  XFileParser(const char* at, const char* end, Document* document) : lexer_(at, end), document_(document) {
    Advance();
  }

  bool ParseAll() {
    while (current_.kind != Tok::End) {
      Object* object = nullptr;
      if (!ParseItem(0, &object)) return false;
      if (object != nullptr) document_->top.push_back(object);
    }
    // A reference is kept only when its name is the name of some object.
    std::unordered_map<std::string, Object*> byName;
    // When names repeat, emplace keeps the first object, the same one GetDataObjectByName finds.
    for (Object& o : document_->objects) {
      if (!o.name.empty()) byName.emplace(o.name, &o);
    }
    // References wait until the whole file is read, since one may name an object that comes later.
    for (const Reference& r : references_) {
      auto it = byName.find(r.name);
      if (it != byName.end()) r.owner->children[r.index].object = it->second;
    }
    // Unresolved entries go in a second loop because removal shifts the list. With references at
    // indices 0 and 1, dropping the first early would move the second to 0 while its record still
    // says 1.
    for (const Reference& r : references_) {
      auto& list = r.owner->children;
      list.erase(std::remove_if(list.begin(), list.end(), [](const Child& c) { return c.object == nullptr; }),
                 list.end());
    }
    return true;
  }

 private:
  void Advance() { current_ = lexer_.Next(); }

  // Skips a balanced { ... } block, the current token being its '{'.
  bool SkipBlock() {
    // The first pass counts the opening brace, so the loop ends just after its matching close.
    // Braces inside quoted strings are part of a String token and do not count.
    int depth = 0;
    do {
      if (current_.kind == Tok::Open) ++depth;
      if (current_.kind == Tok::Close) --depth;
      if (current_.kind == Tok::End) return false;
      Advance();
    } while (depth > 0);
    return true;
  }

  // One item where objects stand: a template block (skipped), a data object
  // (made, or skipped whole when its template is unknown). object stays null
  // when nothing was made.
  bool ParseItem(int depth, Object** object) {
    *object = nullptr;
    if (depth > kMaxNesting) return false;
    if (current_.kind != Tok::Name) return false;
    const std::string_view typeName = current_.text;
    Advance();
    std::string_view name;
    if (current_.kind == Tok::Name) {
      name = current_.text;
      Advance();
    }
    if (current_.kind == Tok::Guid) Advance();
    if (current_.kind != Tok::Open) return false;
    // A template block defines nothing here: its type stays unknown unless it is in the standard
    // table, and objects of it are skipped with all their children.
    const Template* type = typeName == "template" ? nullptr : Templates().Find(typeName);
    if (type == nullptr) return SkipBlock();
    Advance();
    // Added before its members and children are read, so a parent stands before its children in
    // objects. The reference o stays in use while nested calls add more objects.
    Object& o = document_->objects.emplace_back();
    o.type = type;
    o.name = std::string(name);
    if (!ParseMembers(*type, &o, 0)) return false;
    // Children until the closing brace.
    while (current_.kind != Tok::Close) {
      // A bare brace among the children is a reference such as "{ Name }", not an object. One
      // holding only a GUID is read over and adds no child.
      if (current_.kind == Tok::Open) {
        Advance();
        if (current_.kind == Tok::Name) {
          // Recorded before the push, so that size() is the index of the placeholder pushed next.
          // Its null object is filled in or removed at the end of ParseAll.
          references_.push_back({&o, o.children.size(), std::string(current_.text)});
          o.children.push_back({nullptr, true});
        }
        while (current_.kind == Tok::Name || current_.kind == Tok::Guid) Advance();
        if (current_.kind != Tok::Close) return false;
        Advance();
        continue;
      }
      Object* child = nullptr;
      if (!ParseItem(depth + 1, &child)) return false;
      if (child != nullptr) o.children.push_back({child, false});
    }
    Advance();
    *object = &o;
    return true;
  }

  // Reads one value after another in template order and appends them to the object's data; nested
  // templates append to the same data, so it comes out flat. For a MeshFace written "3;0,1,2;" the
  // first member stores 3 in values[0], the array then takes its count from there, and the data is
  // four DWORDs, 16 bytes.
  bool ParseMembers(const Template& type, Object* o, int depth) {
    // The standard templates need no more than depth 2, as in AnimationKey, TimedFloatKeys,
    // FloatKeys.
    if (depth > 8) return false;
    std::vector<std::uint64_t> values(type.members.size(), 0);
    for (std::size_t i = 0; i < type.members.size(); ++i) {
      const Member& m = type.members[i];
      std::uint64_t count = 1;
      for (const Member::Dim& d : m.dims) {
        const std::uint64_t n = d.member >= 0 ? values[static_cast<std::size_t>(d.member)] : d.count;
        count *= n;
        // Every value takes a token at least: a count beyond what the file
        // could hold is a broken file, not a large allocation.
        if (count > remainingBound_) return false;
      }
      for (std::uint64_t k = 0; k < count; ++k) {
        if (m.kind == Kind::Nested) {
          if (!ParseMembers(*m.nested, o, depth + 1)) return false;
          continue;
        }
        std::uint64_t value = 0;
        if (!ParseValue(m.kind, o, &value)) return false;
        // Only single values can serve as a dimension. The list belongs to this call, because a
        // dimension refers to a member of its own template.
        if (m.dims.empty()) values[i] = value;
      }
    }
    return true;
  }

  template <typename T>
  static void Put(Object* o, T value) {
    // Values are packed in the machine's byte order with no padding added: a Header is 2 + 2 + 4,
    // so 8 bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    o->data.insert(o->data.end(), bytes, bytes + sizeof(T));
  }

  // Consumes one token and appends one value. The integer result is set for integer kinds alone;
  // for strings and floats the caller's 0 stays.
  bool ParseValue(Kind kind, Object* o, std::uint64_t* integer) {
    if (kind == Kind::String) {
      if (current_.kind != Tok::String && current_.kind != Tok::Name) return false;
      // The data holds a pointer, not characters, so the text is kept in the document and the data
      // of such an object is good only while the document lives.
      const char* text = document_->strings.emplace_back(current_.text).c_str();
      Put(o, text);
      Advance();
      return true;
    }
    if (current_.kind != Tok::Number) return false;
    // Copied because strtod needs a terminated string and the token is a view into the file.
    const std::string text(current_.text);
    Advance();
    const double d = std::strtod(text.c_str(), nullptr);
    switch (kind) {
      case Kind::Float:
        Put(o, static_cast<float>(d));
        return true;
      case Kind::Double:
        Put(o, d);
        return true;
      default:
        break;
    }
    // Integers: negative or fractional text is taken as its whole part,
    // clamped into the member's range.
    const double clamped = d < 0 ? 0 : d > 4294967295.0 ? 4294967295.0 : d;
    // Clamping comes before the cast, since converting a double outside the target's range is
    // undefined. So -3 gives 0, 2.9 gives 2 and 1e10 gives 4294967295.
    const auto value = static_cast<std::uint32_t>(clamped);
    *integer = value;
    switch (kind) {
      case Kind::Word:
        Put(o, static_cast<WORD>(value));
        return true;
      case Kind::Char:
      case Kind::Uchar:
      case Kind::Byte:
        Put(o, static_cast<BYTE>(value));
        return true;
      default:
        Put(o, static_cast<DWORD>(value));
        return true;
    }
  }

 public:
  // Must be set before ParseAll: at 0, any array with elements is refused. ParseDocument sets it
  // to the file size, so a file of 3000 bytes cannot claim 5000 vertices.
  std::uint64_t remainingBound_ = 0;

 private:
  Lexer lexer_;
  Document* document_;
  Token current_;
  // Holds an index rather than a pointer to the child, because the owner's list of children may
  // move as it grows.
  struct Reference {
    Object* owner;
    std::size_t index;
    std::string name;
  };
  std::vector<Reference> references_;
};

}  // namespace

bool SameGuid(const GUID& a, const GUID& b) { return r9::SameId(a, b); }

const GUID& TypeOf(const Object& object) { return object.type != nullptr ? *object.type->id : GUID_NULL; }

bool IsType(const Object& object, const GUID& type) { return SameGuid(TypeOf(object), type); }

// Fills a document that the caller passes in empty. Names and strings are copied, so the bytes may
// be freed afterwards. On a parse error the document is reset, so no half-read objects remain.
HRESULT ParseDocument(const char* bytes, std::size_t size, Document* document) {
  // "xof " version(4) format(4) float size(4).
  if (size < 16 || std::memcmp(bytes, "xof ", 4) != 0) return D3DXERR_INVALIDDATA;
  // Only the text form is read. The version at offset 4 and the float size at offset 12 are not
  // looked at.
  if (std::memcmp(bytes + 8, "txt ", 4) != 0) return D3DXERR_INVALIDDATA;
  XFileParser parser(bytes + 16, bytes + size, document);
  parser.remainingBound_ = size;
  if (!parser.ParseAll()) {
    *document = Document{};
    return D3DXERR_INVALIDDATA;
  }
  return S_OK;
}

// The caller's pointer is set only on success and is left as it was on failure.
HRESULT LoadDocument(const char* path, std::shared_ptr<Document>* document) {
  if (path == nullptr) return D3DERR_INVALIDCALL;
  // Game paths ("gfx\\models\\sphere.x") go through the platform's resolver,
  // like every other file the programs open.
  std::ifstream in(plat::ResolvePath(path), std::ios::binary);
  if (!in) return D3DERR_NOTFOUND;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = std::make_shared<Document>();
  const HRESULT hr = ParseDocument(bytes.data(), bytes.size(), parsed.get());
  if (FAILED(hr)) return hr;
  *document = std::move(parsed);
  return S_OK;
}

}  // namespace render9x

namespace {

using render9x::Document;
using render9x::Object;
using render9x::SameGuid;

template <typename I>
using Counted = r9::ComObject<I>;

class FileObject;

// The top level of a loaded file. It holds a reference to the file object and shares the document,
// and each DataObject holds a reference to it in turn, so a caller may release the three kinds in
// any order.
class EnumObject final : public Counted<ID3DXFileEnumObject> {
 public:
  EnumObject(FileObject* file, std::shared_ptr<Document> document);
  HRESULT GetFile(ID3DXFile** file) override;
  HRESULT GetChildren(SIZE_T* count) override {
    if (count == nullptr) return E_POINTER;
    *count = document_->top.size();
    return S_OK;
  }
  HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override;
  HRESULT GetDataObjectByName(LPCSTR name, ID3DXFileData** object) override;

 private:
  ~EnumObject() override;
  const GUID& OwnId() const override { return IID_ID3DXFileEnumObject; }
  FileObject* file_;
  std::shared_ptr<Document> document_;
};

// A thin view of one object in the document. Each request makes a new one, so two calls for the
// same child give different pointers; compare names or contents, not addresses.
class DataObject final : public Counted<ID3DXFileData> {
 public:
  DataObject(EnumObject* owner, std::shared_ptr<Document> document, const Object* object, bool reference)
      : owner_(owner), document_(std::move(document)), object_(object), reference_(reference) {
    owner_->AddRef();
  }
  HRESULT GetEnum(ID3DXFileEnumObject** enumObject) override {
    if (enumObject == nullptr) return E_POINTER;
    owner_->AddRef();
    *enumObject = owner_;
    return S_OK;
  }
  HRESULT GetName(char* name, SIZE_T* size) override {
    if (size == nullptr) return E_POINTER;
    // The size counts the terminating null: "Root" needs 5, an unnamed object 1. With a null
    // buffer the call only reports this size, and a buffer that is too small is refused with
    // nothing written.
    const SIZE_T needed = object_->name.size() + 1;
    if (name == nullptr) {
      *size = needed;
      return S_OK;
    }
    if (*size < needed) return D3DERR_INVALIDCALL;
    std::memcpy(name, object_->name.c_str(), needed);
    *size = needed;
    return S_OK;
  }
  HRESULT GetId(GUID* id) override {
    if (id == nullptr) return E_POINTER;
    *id = object_->id;
    return S_OK;
  }
  HRESULT Lock(SIZE_T* size, LPCVOID* data) override {
    // Gives a pointer into the document itself, which this object keeps alive. Nothing is copied
    // or held, which is why Unlock has no work to do.
    if (size == nullptr || data == nullptr) return E_POINTER;
    *size = object_->data.size();
    // An object without members still locks its own address.
    *data = object_->data.empty() ? static_cast<const void*>(object_) : object_->data.data();
    return S_OK;
  }
  HRESULT Unlock() override { return S_OK; }
  HRESULT GetType(GUID* type) override {
    if (type == nullptr) return E_POINTER;
    *type = render9x::TypeOf(*object_);
    return S_OK;
  }
  BOOL IsReference() override { return reference_ ? TRUE : FALSE; }
  HRESULT GetChildren(SIZE_T* count) override {
    if (count == nullptr) return E_POINTER;
    *count = object_->children.size();
    return S_OK;
  }
  HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    if (index >= object_->children.size()) return D3DERR_INVALIDCALL;
    // For a reference, c.object is the object referred to, so name, type and data are the target's
    // and only IsReference tells the difference. The child holds the enum object, not this parent,
    // and may outlive it.
    const render9x::Child& c = object_->children[index];
    *child = new (std::nothrow) DataObject(owner_, document_, c.object, c.reference);
    return *child != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~DataObject() override { owner_->Release(); }
  const GUID& OwnId() const override { return IID_ID3DXFileData; }
  EnumObject* owner_;
  std::shared_ptr<Document> document_;
  const Object* object_;
  bool reference_;
};

class FileObject final : public Counted<ID3DXFile> {
 public:
  HRESULT CreateEnumObject(LPCVOID source, D3DXF_FILELOADOPTIONS options,
                           ID3DXFileEnumObject** enumObject) override {
    if (enumObject == nullptr) return E_POINTER;
    *enumObject = nullptr;
    if (source == nullptr) return D3DERR_INVALIDCALL;
    std::shared_ptr<Document> document;
    HRESULT hr = S_OK;
    // The option decides what source points to: a path here, a D3DXF_FILELOADMEMORY below.
    if (options == D3DXF_FILELOAD_FROMFILE) {
      hr = render9x::LoadDocument(static_cast<const char*>(source), &document);
    } else if (options == D3DXF_FILELOAD_FROMMEMORY) {
      const auto* memory = static_cast<const D3DXF_FILELOADMEMORY*>(source);
      if (memory->lpMemory == nullptr) return D3DERR_INVALIDCALL;
      document = std::make_shared<Document>();
      hr = render9x::ParseDocument(static_cast<const char*>(memory->lpMemory), memory->dSize, document.get());
    } else {
      return D3DERR_INVALIDCALL;
    }
    if (FAILED(hr)) return hr;
    *enumObject = new (std::nothrow) EnumObject(this, std::move(document));
    return *enumObject != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  // Accepts the call but keeps nothing, so types outside the standard table are still skipped when
  // a file is read.
  HRESULT RegisterTemplates(LPCVOID, SIZE_T) override { return S_OK; }

 private:
  ~FileObject() override = default;
  const GUID& OwnId() const override { return IID_ID3DXFile; }
};

// Defined down here because calling AddRef and Release needs the full FileObject, which is only
// declared above EnumObject.
EnumObject::EnumObject(FileObject* file, std::shared_ptr<Document> document)
    : file_(file), document_(std::move(document)) {
  file_->AddRef();
}

EnumObject::~EnumObject() { file_->Release(); }

HRESULT EnumObject::GetFile(ID3DXFile** file) {
  if (file == nullptr) return E_POINTER;
  file_->AddRef();
  *file = file_;
  return S_OK;
}

// Reaches only objects at the top of the file; nested ones come from DataObject::GetChild.
HRESULT EnumObject::GetChild(SIZE_T index, ID3DXFileData** child) {
  if (child == nullptr) return E_POINTER;
  *child = nullptr;
  if (index >= document_->top.size()) return D3DERR_INVALIDCALL;
  *child = new (std::nothrow) DataObject(this, document_, document_->top[index], false);
  return *child != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT EnumObject::GetDataObjectByName(LPCSTR name, ID3DXFileData** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (name == nullptr) return D3DERR_INVALIDCALL;
  // Searches objects at every depth in the order they were read, so the first of several with the
  // same name wins.
  for (const Object& o : document_->objects) {
    if (o.name == name) {
      *object = new (std::nothrow) DataObject(this, document_, &o, false);
      return *object != nullptr ? S_OK : E_OUTOFMEMORY;
    }
  }
  return D3DERR_NOTFOUND;
}

}  // namespace

HRESULT D3DXFileCreate(ID3DXFile** file) {
  if (file == nullptr) return E_POINTER;
  *file = new (std::nothrow) FileObject();
  return *file != nullptr ? S_OK : E_OUTOFMEMORY;
}
