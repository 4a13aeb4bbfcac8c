/*
 * Fills one senate question from a property bucket and moves it to and from saved records. Data
 * loading goes through LoadFromBucket and its setters, which cut texts to the fixed fields; saving
 * and loading both hand over to one shared layout. The internal name has to be set separately
 * through SetInternalName, since LoadFromBucket leaves it alone.
 */
#include "data/rz_issue.h"

#include <cstring>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/saved_record.h"
#include "core/text_helpers.h"
#include "data/record_io.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// Save and Load share this one list, so a change to its fields or their order alters both at once,
// while saves already written keep the old form. The static is built on the first call and reused.
const SavedRecord<classRZIssueType>& Layout() {
  using R = classRZIssueType;
  using S = SavedRecord<R>;
  static const S layout{"Rovere Zavozuz issue",
                        {
                            S::SizedTexts<&R::m_InternalName>(),
                            S::SizedTexts<&R::m_Question>(),
                            S::SizedTexts<&R::m_SubQuestion>(),
                            S::SizedTextRows<&R::m_Options>(),
                            S::Value<&R::m_Attribute>(),
                            S::Value<&R::m_AppliesTo>(),
                            S::Value<&R::m_OptionVal>(),
                            S::Value<&R::m_Value>(),
                            S::Value<&R::m_HowAIWouldVote>(),
                            S::Value<&R::m_Prereq>(),
                            S::Value<&R::m_Probability>(),
                            S::Value<&R::m_YearsInEffect>(),
                            S::SizedFields<&R::m_QuestionStr>(),
                        }};
  return layout;
}

}  // namespace

classRZIssueType::classRZIssueType() {
  // The character arrays have no initialisers in the class, so they are cleared here; the number
  // fields start at 0 there.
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
  // Two zero bytes beyond the n characters close the string even when unescaping shortens nothing.
  // The cut to the field comes afterwards, so it counts unescaped characters.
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
    // Keys count from 1 and the arrays from 0: i = 0 reads Option01 and OptionVal01, i = 5 reads
    // Option06 and OptionVal06. A missing key gives an empty text or 0, which replaces the old
    // value.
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

void classRZIssueType::Save(MemBuffer& buffer) const { Layout().Save(*this, buffer); }

int classRZIssueType::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return Layout().Load(*this, data, size, consumed, version) ? 0 : 1;
}
