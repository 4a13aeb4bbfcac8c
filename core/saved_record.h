// Saved-record descriptions: one table per record drives both its Save and
// its Load, so the order of the fields is written once and a swapped pair
// cannot hide in one of two hand-written lists.
//
//   const SavedRecord<classLease>& LeaseLayout() {
//     using R = classLease;
//     using S = SavedRecord<R>;
//     static const S layout{"Lease",
//                           {
//                               S::Value<&R::m_PerTurnPayment>(),
//                               S::Value<&R::m_Price>(),
//                               S::Value<&R::m_Turns>(),
//                               S::Text<&R::m_Name>().Since(50).Otherwise(),
//                           }};
//     return layout;
//   }
//   void classLease::Save(MemBuffer& out) const { LeaseLayout().Save(*this, out); }
//
// Field kinds and their bytes (as MemBuffer writes them, little-endian):
//   Value<&R::m>           the member's image: a 32-bit number or float, a
//                          byte, or a fixed array of them
//   Element<&R::m, i>      element i of a fixed array (for layouts that store
//                          an array out of order)
//   Text<&R::m[, limit]>   a std::string: u32 length, then the bytes; a limit
//                          refuses a longer stored length
//   SizedTexts<&R::a...>   one u32 size word (the fields' common size), then
//                          each char array whole; a stored size larger than
//                          the field fails, the rest of a field is zeroed and
//                          its last byte stays NUL. SizedFields: the same for
//                          number arrays (no NUL). SizedTextRows<&R::m>: the
//                          rows of a 2-D char array as one such group
//   FixedWidthTexts<&R::a...>  older layouts: u32 width, then each text in
//                          that many bytes, kept up to its first NUL (into
//                          std::string); load only
//   Constant<value>        writes the value; a load reads it and ignores it
//   SkippedBlock()         load: u32 length and that many bytes passed over;
//                          save: an empty block
//   List<&R::m>            a std::vector of 32-bit values or of texts: u32
//                          count, then the entries; the count is checked
//                          against the bytes left before anything is reserved
//   Nested<&R::m, layout>  a member with a description of its own, as a
//                          length-prefixed record of its own
//   Custom(save, load)     anything else, by hand
// Versions: .Since(v) and .Until(v) limit a field to the save versions
// v0 <= version < v1, .When(predicate) to any set of them. A field absent
// from the version being read keeps its value, or takes the value given by
// .Otherwise(v) (texts and lists become empty). .MayEnd(v): older records may
// end before this field; it then takes v. Save always writes the newest
// layout: fields with an Until (or a When false for the newest version) are
// never written.
//
// Loads are bounded: every length, size word and count is checked against
// the field and the bytes left before anything is copied or allocated. The
// first field that fails stops the load (fields after it keep their values),
// logs the record's name and the field's number, and the load returns false;
// the caller throws the half-read record away.
//
// Threads: a description is built once (a function-local static) and then
// only read, from any thread; the records it reads and writes follow their
// own thread rules.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "core/membuffer.h"
#include "platform/win_types.h"

// "Present in every version from here on."
constexpr DWORD kSavedAlways = 0xFFFFFFFFu;
// The version Save writes: the newest.
constexpr DWORD kSavedNewest = kSavedAlways - 1;

// count bytes of an old fixed-width text, kept up to their first NUL. The
// bytes are taken in place, so a count larger than what is left only fails
// the read. For hand-written loads of older layouts.
bool ReadFixedWidthText(MemBuffer& in, DWORD count, std::string& out);

namespace saved_detail {

// One u32 size word (at most fieldSize), then count fields of that many
// bytes each; every field is zeroed first and, with terminate, keeps its last
// byte NUL. False (error set in the buffer) when the size does not fit or the
// bytes run out.
bool ReadSizedGroup(MemBuffer& in, void* const* fields, int count, DWORD fieldSize, bool terminate);
// One u32 width, then count texts of that many bytes, each kept up to its
// first NUL.
bool ReadFixedWidthTexts(MemBuffer& in, std::string* const* texts, int count);
// u32 length and the bytes, kept up to the first NUL; a limit of 0 means no
// limit beyond the bytes left.
bool ReadText(MemBuffer& in, std::string& out, DWORD limit);
bool SkipBlock(MemBuffer& in);
void LogDamaged(const char* record, std::size_t field, std::size_t fieldCount, DWORD position);

template <auto Member>
struct MemberOf;
template <class C, class M, M C::*P>
struct MemberOf<P> {
  using Class = C;
  using Type = M;
};

// Texts and lists become empty; numbers (each element of an array) take value.
template <class M>
void SetTo(M& member, LONG value) {
  if constexpr (std::is_array_v<M>) {
    for (auto& element : member) SetTo(element, value);
  } else if constexpr (requires { member.clear(); }) {
    member.clear();
  } else {
    member = static_cast<M>(value);
  }
}

}  // namespace saved_detail

// One entry of a description. Built by the makers of SavedRecord<T>.
template <class T>
struct SavedField {
  using SaveFn = void (*)(const T&, MemBuffer&);
  using LoadFn = bool (*)(T&, MemBuffer&, DWORD version);
  using DefaultFn = void (*)(T&, LONG value);

  SaveFn save = nullptr;  // null: never written (older layouts only)
  LoadFn load = nullptr;
  DefaultFn setDefault = nullptr;
  DWORD fixedBytes = 0;  // the field's size when it has one (for MayEnd)
  DWORD since = 0;
  DWORD until = kSavedAlways;
  bool (*when)(DWORD version) = nullptr;
  LONG defaultValue = 0;
  bool hasDefault = false;
  bool mayEnd = false;

  SavedField Since(DWORD version) const {
    SavedField f = *this;
    f.since = version;
    return f;
  }
  SavedField Until(DWORD version) const {
    SavedField f = *this;
    f.until = version;
    return f;
  }
  SavedField When(bool (*predicate)(DWORD version)) const {
    SavedField f = *this;
    f.when = predicate;
    return f;
  }
  SavedField Otherwise(LONG value = 0) const {
    SavedField f = *this;
    f.hasDefault = true;
    f.defaultValue = value;
    return f;
  }
  SavedField MayEnd(LONG value) const {
    SavedField f = Otherwise(value);
    f.mayEnd = true;
    return f;
  }

  bool PresentIn(DWORD version) const {
    return version >= since && version < until && (when == nullptr || when(version));
  }
  void Default(T& record) const {
    if (hasDefault && setDefault != nullptr) setDefault(record, defaultValue);
  }
};

template <class T>
class SavedRecord {
 public:
  using Field = SavedField<T>;

  // name: how the log names the record ("Political party").
  SavedRecord(const char* name, std::initializer_list<Field> fields) : m_name(name), m_fields(fields) {}

  // The fields of the newest layout, without a length in front.
  void SaveFields(const T& record, MemBuffer& out) const {
    for (const Field& f : m_fields)
      if (f.save != nullptr && f.PresentIn(kSavedNewest)) f.save(record, out);
  }
  // One length-prefixed record, as every Save routine writes it. Returns the
  // body length.
  DWORD Save(const T& record, MemBuffer& out) const {
    MemBufferChunk chunk;
    chunk.Begin(&out, MemBufferChunk::kWrite, 0);
    SaveFields(record, out);
    return chunk.End();
  }

  // Reads the fields present in version from the buffer's position. False
  // (logged) on the first field that does not read.
  bool LoadFields(T& record, MemBuffer& in, DWORD version) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      const Field& f = m_fields[i];
      if (!f.PresentIn(version) || (f.mayEnd && in.BytesLeft() < f.fixedBytes)) {
        f.Default(record);
        continue;
      }
      if (in.GetError() != 0 || !f.load(record, in, version) || in.GetError() != 0) {
        saved_detail::LogDamaged(m_name, i + 1, m_fields.size(), in.GetPosition());
        return false;
      }
    }
    return true;
  }
  // Reads one record body of size bytes at data; consumed is the bytes taken.
  bool Load(T& record, const void* data, DWORD size, DWORD& consumed, DWORD version) const {
    MemBufferReader reader(data, size);
    const bool ok = LoadFields(record, reader.Buffer(), version);
    consumed = reader.Buffer().GetPosition();
    return ok;
  }

  const char* Name() const { return m_name; }
  std::size_t FieldCount() const { return m_fields.size(); }

  // ---- field makers

  template <auto M>
  static Field Value() {
    using Type = typename saved_detail::MemberOf<M>::Type;
    static_assert(std::is_trivially_copyable_v<Type>, "Value<> saves a member's bytes: numbers and arrays");
    Field f;
    f.save = [](const T& r, MemBuffer& out) { out.Write(&(r.*M), sizeof(Type)); };
    f.load = [](T& r, MemBuffer& in, DWORD) { return in.Read(&(r.*M), sizeof(Type)) != 0; };
    f.setDefault = [](T& r, LONG v) { saved_detail::SetTo(r.*M, v); };
    f.fixedBytes = sizeof(Type);
    return f;
  }

  template <auto M, std::size_t I>
  static Field Element() {
    using Type = typename saved_detail::MemberOf<M>::Type;
    static_assert(std::is_array_v<Type> && I < std::extent_v<Type>,
                  "Element<> takes an array and an index in it");
    using E = std::remove_extent_t<Type>;
    Field f;
    f.save = [](const T& r, MemBuffer& out) { out.Write(&(r.*M)[I], sizeof(E)); };
    f.load = [](T& r, MemBuffer& in, DWORD) { return in.Read(&(r.*M)[I], sizeof(E)) != 0; };
    f.setDefault = [](T& r, LONG v) { saved_detail::SetTo((r.*M)[I], v); };
    f.fixedBytes = sizeof(E);
    return f;
  }

  template <auto M, DWORD Limit = 0>
  static Field Text() {
    static_assert(std::is_same_v<typename saved_detail::MemberOf<M>::Type, std::string>,
                  "Text<> takes a std::string");
    Field f;
    f.save = [](const T& r, MemBuffer& out) {
      const std::string& text = r.*M;
      // A text longer than the limit would be refused by the load: cut it.
      const DWORD length = static_cast<DWORD>(Limit != 0 && text.size() > Limit ? Limit : text.size());
      out.WriteValue(length);
      if (length != 0) out.Write(text.data(), length);
    };
    f.load = [](T& r, MemBuffer& in, DWORD) { return saved_detail::ReadText(in, r.*M, Limit); };
    f.setDefault = [](T& r, LONG) { (r.*M).clear(); };
    return f;
  }

  template <auto First, auto... Rest>
  static Field SizedTexts() {
    return SizedGroup<true, First, Rest...>();
  }
  template <auto First, auto... Rest>
  static Field SizedFields() {
    return SizedGroup<false, First, Rest...>();
  }

  template <auto M>
  static Field SizedTextRows() {
    using Type = typename saved_detail::MemberOf<M>::Type;
    static_assert(std::rank_v<Type> == 2 && std::is_same_v<std::remove_all_extents_t<Type>, char>,
                  "SizedTextRows<> takes a 2-D char array");
    Field f;
    f.save = [](const T& r, MemBuffer& out) {
      out.WriteValue(static_cast<DWORD>(std::extent_v<Type, 1>));
      out.Write(r.*M, sizeof(Type));
    };
    f.load = [](T& r, MemBuffer& in, DWORD) {
      void* rows[std::extent_v<Type, 0>];
      for (std::size_t i = 0; i < std::extent_v<Type, 0>; ++i) rows[i] = (r.*M)[i];
      return saved_detail::ReadSizedGroup(in, rows, static_cast<int>(std::extent_v<Type, 0>),
                                          static_cast<DWORD>(std::extent_v<Type, 1>), true);
    };
    f.setDefault = [](T& r, LONG) { std::memset(r.*M, 0, sizeof(Type)); };
    return f;
  }

  template <auto... Ms>
  static Field FixedWidthTexts() {
    static_assert((std::is_same_v<typename saved_detail::MemberOf<Ms>::Type, std::string> && ...),
                  "FixedWidthTexts<> takes std::string members");
    Field f;
    f.load = [](T& r, MemBuffer& in, DWORD) {
      std::string* texts[] = {&(r.*Ms)...};
      return saved_detail::ReadFixedWidthTexts(in, texts, static_cast<int>(sizeof...(Ms)));
    };
    f.setDefault = [](T& r, LONG) { ((r.*Ms).clear(), ...); };
    return f;
  }

  template <auto V>
  static Field Constant() {
    using Type = decltype(V);
    static_assert(std::is_trivially_copyable_v<Type>, "Constant<> writes a number");
    Field f;
    f.save = [](const T&, MemBuffer& out) { out.WriteValue(V); };
    f.load = [](T&, MemBuffer& in, DWORD) {
      Type ignored{};
      return in.ReadValue(ignored) != 0;
    };
    f.fixedBytes = sizeof(Type);
    return f;
  }

  static Field SkippedBlock() {
    Field f;
    f.save = [](const T&, MemBuffer& out) { out.WriteValue(DWORD{0}); };
    f.load = [](T&, MemBuffer& in, DWORD) { return saved_detail::SkipBlock(in); };
    return f;
  }

  template <auto M>
  static Field List() {
    using Type = typename saved_detail::MemberOf<M>::Type;
    using E = typename Type::value_type;
    static_assert(std::is_same_v<E, std::string> || std::is_trivially_copyable_v<E>,
                  "List<> takes a std::vector of numbers or of texts");
    Field f;
    f.save = [](const T& r, MemBuffer& out) {
      out.WriteValue(static_cast<DWORD>((r.*M).size()));
      for (const E& e : r.*M) {
        if constexpr (std::is_same_v<E, std::string>)
          out.WriteString(e);
        else
          out.Write(&e, sizeof(E));
      }
    };
    f.load = [](T& r, MemBuffer& in, DWORD) {
      Type& list = r.*M;
      list.clear();
      DWORD count = 0;
      if (!in.ReadValue(count)) return false;
      // Every entry takes at least its own bytes (a text its length word).
      constexpr DWORD kMinEntry = std::is_same_v<E, std::string> ? 4 : sizeof(E);
      if (count > in.BytesLeft() / kMinEntry) return false;
      list.resize(count);
      for (E& e : list) {
        if constexpr (std::is_same_v<E, std::string>) {
          if (!saved_detail::ReadText(in, e, 0)) return false;
        } else if (!in.Read(&e, sizeof(E))) {
          return false;
        }
      }
      return true;
    };
    f.setDefault = [](T& r, LONG) { (r.*M).clear(); };
    return f;
  }

  template <auto M, auto Layout>
  static Field Nested() {
    using N = typename saved_detail::MemberOf<M>::Type;
    static_assert(std::is_same_v<decltype(Layout()), const SavedRecord<N>&>,
                  "Nested<> takes a function returning the member's description");
    Field f;
    f.save = [](const T& r, MemBuffer& out) { Layout().Save(r.*M, out); };
    f.load = [](T& r, MemBuffer& in, DWORD version) {
      DWORD length = 0;
      if (!in.ReadValue(length) || length > in.BytesLeft()) return false;
      const void* body = in.ReadPointer(length);
      DWORD consumed = 0;
      return Layout().Load(r.*M, body != nullptr ? body : "", length, consumed, version);
    };
    return f;
  }

  static Field Custom(typename Field::SaveFn save, typename Field::LoadFn load) {
    Field f;
    f.save = save;
    f.load = load;
    return f;
  }

 private:
  template <bool Terminate, auto First, auto... Rest>
  static Field SizedGroup() {
    using Type = typename saved_detail::MemberOf<First>::Type;
    static_assert(std::is_array_v<Type> && std::is_trivially_copyable_v<Type>,
                  "sized fields are fixed arrays");
    static_assert(((sizeof(typename saved_detail::MemberOf<Rest>::Type) == sizeof(Type)) && ...),
                  "the fields of one size word have one size");
    Field f;
    f.save = [](const T& r, MemBuffer& out) {
      out.WriteValue(static_cast<DWORD>(sizeof(Type)));
      out.Write(&(r.*First), sizeof(Type));
      (out.Write(&(r.*Rest), sizeof(Type)), ...);
    };
    f.load = [](T& r, MemBuffer& in, DWORD) {
      void* fields[] = {&(r.*First), &(r.*Rest)...};
      return saved_detail::ReadSizedGroup(in, fields, static_cast<int>(1 + sizeof...(Rest)), sizeof(Type),
                                          Terminate);
    };
    f.setDefault = [](T& r, LONG) {
      std::memset(&(r.*First), 0, sizeof(Type));
      (std::memset(&(r.*Rest), 0, sizeof(Type)), ...);
    };
    return f;
  }

  const char* m_name;
  std::vector<Field> m_fields;
};
