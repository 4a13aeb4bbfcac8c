// The parsed form of a text .x file, shared by the file object interface and
// the mesh loaders inside this library.
#pragma once

#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "render9/d3dx9xof.h"

namespace render9x {

struct Template;
struct Object;

struct Child {
  Object* object = nullptr;
  bool reference = false;  // {Name}: the object stands elsewhere in the file
};

struct Object {
  const Template* type = nullptr;
  std::string name;
  GUID id{};
  std::vector<unsigned char> data;  // members packed, see d3dx9xof.h
  std::vector<Child> children;
};

struct Document {
  std::deque<Object> objects;    // every object; addresses stay put
  std::deque<std::string> strings;  // STRING members point here
  std::vector<Object*> top;      // top-level objects in file order
};

// Parses the bytes of a text .x file (header included). A binary or
// compressed file, or text that does not follow the templates, is
// D3DXERR_INVALIDDATA. References that name no object are dropped.
HRESULT ParseDocument(const char* bytes, std::size_t size, Document* document);
// Reads and parses a file; a missing file is D3DERR_NOTFOUND.
HRESULT LoadDocument(const char* path, std::shared_ptr<Document>* document);

const GUID& TypeOf(const Object& object);
bool SameGuid(const GUID& a, const GUID& b);
bool IsType(const Object& object, const GUID& type);

// Reads packed members front to back; any read past the end sets failed()
// and gives zeros from then on.
class DataReader {
 public:
  explicit DataReader(const Object& object) : at_(object.data.data()), end_(object.data.data() + object.data.size()) {}
  DWORD Dword() { return Read<DWORD>(); }
  WORD Word() { return Read<WORD>(); }
  float Float() { return Read<float>(); }
  const char* String() { return Read<const char*>(); }
  // True when count items of size bytes are still there.
  bool Has(std::size_t count, std::size_t size) const {
    return !failed_ && size != 0 && count <= static_cast<std::size_t>(end_ - at_) / size;
  }
  bool failed() const { return failed_; }

 private:
  template <typename T>
  T Read() {
    T value{};
    if (failed_ || static_cast<std::size_t>(end_ - at_) < sizeof(T)) {
      failed_ = true;
      return value;
    }
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  const unsigned char* at_;
  const unsigned char* end_;
  bool failed_ = false;
};

}  // namespace render9x
