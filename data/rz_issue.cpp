#include "data/rz_issue.h"

#include <cstring>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "data/record_io.h"
#include "platform/format.h"
#include "platform/safeguards.h"

classRZIssueType::classRZIssueType() {
  std::memset(m_InternalName, 0, sizeof(m_InternalName));
  std::memset(m_Question, 0, sizeof(m_Question));
  std::memset(m_SubQuestion, 0, sizeof(m_SubQuestion));
  std::memset(m_Options, 0, sizeof(m_Options));
}

void classRZIssueType::SetInternalName(const char* name) {
  CopyToField(m_InternalName, sizeof(m_InternalName), name);
}

void classRZIssueType::SetQuestion(const char* text) {
  if (!text) text = "";
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  std::vector<char> out(n + 2, '\0');
  UnescapeText(text, out.data(), n);
  CopyToField(m_Question, sizeof(m_Question), out.data());
}

void classRZIssueType::SetOption(int number, const char* text) {
  if (number < 0 || number > 5) return;
  CopyToField(m_Options[number], sizeof(m_Options[number]), text);
}

void classRZIssueType::LoadFromBucket(const CPropertyBucket& bucket) {
  SetQuestion(bucket.GetString("Question", ""));
  CopyToField(m_SubQuestion, sizeof(m_SubQuestion), bucket.GetString("SubQuestion", ""));
  char key[32];
  for (int i = 0; i < 6; ++i) {
    plat::FormatTo(key, sizeof(key), "Option%02d", i + 1);
    SetOption(i, bucket.GetString(key, ""));
    plat::FormatTo(key, sizeof(key), "OptionVal%02d", i + 1);
    m_OptionVal[i] = bucket.GetInt(key, 0);
  }
  m_Attribute = bucket.GetInt("Attribute", 0);
  m_AppliesTo = bucket.GetInt("AppliesTo", 0);
  m_Prereq = bucket.GetInt("Prereq", 0);
  m_Probability = bucket.GetInt("Probability", 0);
  m_YearsInEffect = bucket.GetInt("YearsInEffect", 0);
  m_HowAIWouldVote = bucket.GetInt("HowAIWouldVote", 0);
  for (int i = 0; i < 4; ++i) {
    plat::FormatTo(key, sizeof(key), "Value%02d", i + 1);
    m_Value[i] = bucket.GetInt(key, 0);
    plat::FormatTo(key, sizeof(key), "QuestionStr%02d", i + 1);
    m_QuestionStr[i] = bucket.GetInt(key, 0);
  }
}

void classRZIssueType::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_InternalName)));
  chunk.Write(m_InternalName, sizeof(m_InternalName));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Question)));
  chunk.Write(m_Question, sizeof(m_Question));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_SubQuestion)));
  chunk.Write(m_SubQuestion, sizeof(m_SubQuestion));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Options[0])));
  chunk.Write(m_Options, sizeof(m_Options));
  chunk.WriteValue(m_Attribute);
  chunk.WriteValue(m_AppliesTo);
  chunk.Write(m_OptionVal, sizeof(m_OptionVal));
  chunk.Write(m_Value, sizeof(m_Value));
  chunk.WriteValue(m_HowAIWouldVote);
  chunk.WriteValue(m_Prereq);
  chunk.WriteValue(m_Probability);
  chunk.WriteValue(m_YearsInEffect);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_QuestionStr)));
  chunk.Write(m_QuestionStr, sizeof(m_QuestionStr));
  chunk.End();
}

int classRZIssueType::Load(const void* data, DWORD size, DWORD& consumed, DWORD /*version*/) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const char* what = "Rovere Zavozuz issue";
  void* name[] = {m_InternalName};
  void* question[] = {m_Question};
  void* sub[] = {m_SubQuestion};
  void* options[] = {m_Options[0], m_Options[1], m_Options[2], m_Options[3], m_Options[4], m_Options[5]};
  bool ok = ReadSizedFieldGroup(in, name, 1, sizeof(m_InternalName), true, what) &&
            ReadSizedFieldGroup(in, question, 1, sizeof(m_Question), true, what) &&
            ReadSizedFieldGroup(in, sub, 1, sizeof(m_SubQuestion), true, what) &&
            ReadSizedFieldGroup(in, options, 6, sizeof(m_Options[0]), true, what);
  if (ok) {
    in.ReadValue(m_Attribute);
    in.ReadValue(m_AppliesTo);
    in.Read(m_OptionVal, sizeof(m_OptionVal));
    in.Read(m_Value, sizeof(m_Value));
    in.ReadValue(m_HowAIWouldVote);
    in.ReadValue(m_Prereq);
    in.ReadValue(m_Probability);
    in.ReadValue(m_YearsInEffect);
    void* strs[] = {m_QuestionStr};
    ok = ReadSizedFieldGroup(in, strs, 1, sizeof(m_QuestionStr), false, what) && !reader.Failed();
  }
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}
