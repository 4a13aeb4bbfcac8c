#include "data/random_event_type.h"

#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

namespace {

std::string Unescaped(const char* text) {
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  std::vector<char> out(n + 2, '\0');
  UnescapeText(text, out.data(), n);
  return std::string(out.data());
}

}  // namespace

void classRandomEventType::LoadFromBucket(const CPropertyBucket& bucket) {
  m_Title = bucket.GetString("Title", "");
  m_Description = Unescaped(bucket.GetString("Description", ""));
  m_Image = bucket.GetString("Image", "");
  m_GoodOption = Unescaped(bucket.GetString("GoodOption", ""));
  m_NeutralOption = Unescaped(bucket.GetString("NeutralOption", ""));
  m_EvilOption = Unescaped(bucket.GetString("EvilOption", ""));
  m_GoodAttribute = bucket.GetInt("GoodAttribute", 0);
  m_NeutralAttribute = bucket.GetInt("NeutralAttribute", 0);
  m_EvilAttribute = bucket.GetInt("EvilAttribute", 0);
  m_MoralityWeight = bucket.GetInt("MoralityWeight", 0);
  m_EventType = bucket.GetInt("EventType", 0);
  m_GoodValue = bucket.GetInt("GoodValue", 0);
  m_NeutralValue = bucket.GetInt("NeutralValue", 0);
  m_EvilValue = bucket.GetInt("EvilValue", 0);
  m_GoodPopChange = bucket.GetInt("GoodPopChange", 0);
  m_NeutralPopChange = bucket.GetInt("NeutralPopChange", 0);
  m_EvilPopChange = bucket.GetInt("EvilPopChange", 0);
}

void classRandomEventType::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteString(m_InternalName);
  chunk.WriteString(m_Title);
  chunk.WriteString(m_Description);
  chunk.WriteString(m_GoodOption);
  chunk.WriteString(m_NeutralOption);
  chunk.WriteString(m_EvilOption);
  chunk.WriteString(m_Image);
  const LONG values[] = {m_GoodAttribute, m_NeutralAttribute, m_EvilAttribute, m_GoodValue,
                         m_NeutralValue,  m_EvilValue,        m_GoodPopChange, m_NeutralPopChange,
                         m_EvilPopChange, m_EventType,        m_MoralityWeight};
  chunk.Write(values, sizeof(values));
  chunk.End();
}

int classRandomEventType::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  bool ok = true;
  if (version >= 20) {
    in.ReadString(m_InternalName);
    in.ReadString(m_Title);
    in.ReadString(m_Description);
    in.ReadString(m_GoodOption);
    in.ReadString(m_NeutralOption);
    in.ReadString(m_EvilOption);
    in.ReadString(m_Image);
  } else {
    // Older saves kept the texts in fixed fields, one size word per group.
    DWORD n = 0;
    ok = in.ReadValue(n) && ReadFixedWidthText(in, n, m_InternalName) && ReadFixedWidthText(in, n, m_Title) &&
         in.ReadValue(n) && ReadFixedWidthText(in, n, m_Description) && in.ReadValue(n) &&
         ReadFixedWidthText(in, n, m_GoodOption) && ReadFixedWidthText(in, n, m_NeutralOption) &&
         ReadFixedWidthText(in, n, m_EvilOption) && in.ReadValue(n) && ReadFixedWidthText(in, n, m_Image);
  }
  if (ok) {
    in.ReadValue(m_GoodAttribute);
    in.ReadValue(m_NeutralAttribute);
    in.ReadValue(m_EvilAttribute);
    if (version < 20) {
      LONG unused = 0;
      in.ReadValue(unused);
    }
    in.ReadValue(m_GoodValue);
    in.ReadValue(m_NeutralValue);
    in.ReadValue(m_EvilValue);
    in.ReadValue(m_GoodPopChange);
    in.ReadValue(m_NeutralPopChange);
    in.ReadValue(m_EvilPopChange);
    in.ReadValue(m_EventType);
    in.ReadValue(m_MoralityWeight);
    if (version < 20) {
      for (int i = 0; i < 4 && ok; ++i) {
        DWORD n = 0;
        ok = in.ReadValue(n) && (n == 0 || in.ReadPointer(n) != nullptr);
      }
    }
  }
  ok = ok && !reader.Failed();
  if (!ok) DebugError("Random event type: saved record is malformed");
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}

classPlanetTypeEntry::classPlanetTypeEntry() {
  std::memset(m_Name, 0, sizeof(m_Name));
  std::memset(m_Texts, 0, sizeof(m_Texts));
  CopyToField(m_Texts[1], sizeof(m_Texts[1]), "Planet");
}

void classPlanetTypeEntry::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Name)));
  chunk.Write(m_Name, sizeof(m_Name));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Texts[0])));
  chunk.Write(m_Texts, sizeof(m_Texts));
  // The stored order of the numbers is first, third, second, fourth.
  chunk.WriteValue(m_Values[0]);
  chunk.WriteValue(m_Values[2]);
  chunk.WriteValue(m_Values[1]);
  chunk.WriteValue(m_Values[3]);
  chunk.End();
}

int classPlanetTypeEntry::Load(const void* data, DWORD size, DWORD& consumed, DWORD /*version*/) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const char* what = "Planet type entry";
  void* name[] = {m_Name};
  void* texts[] = {m_Texts[0], m_Texts[1], m_Texts[2], m_Texts[3]};
  bool ok = ReadSizedFieldGroup(in, name, 1, sizeof(m_Name), true, what) &&
            ReadSizedFieldGroup(in, texts, 4, sizeof(m_Texts[0]), true, what);
  if (ok) {
    in.ReadValue(m_Values[0]);
    in.ReadValue(m_Values[2]);
    in.ReadValue(m_Values[1]);
    in.ReadValue(m_Values[3]);
    ok = !reader.Failed();
  }
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}
