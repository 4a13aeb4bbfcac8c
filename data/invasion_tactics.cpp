/*
 * Fills invasion tactics from a property bucket or from a saved record, and writes that record.
 * Both ways in end with HoldValuesToRanges, so a successful read leaves the bonus and penalty
 * values within their limits. The record carries no field names, which means Save and Load have to
 * list texts and numbers in the same order. Save writes the current form alone, while Load picks
 * between that and the older fixed-width texts by version. Load writes straight into the members,
 * so a failed call can leave the tactic partly overwritten.
 */
#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "data/high_score.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

namespace {

// Saves up to version 9 kept the texts as fixed character arrays.
constexpr DWORD kFirstVersionWithTexts = 10;

// Holds one value to lower..upper, with a log line when it was outside.
void HoldToRange(const std::string& tactic, const char* name, LONG& value, LONG lower, LONG upper) {
  // Both limits are inclusive. With 0..100, a value of 150 becomes 100 and -1 becomes 0, while 100
  // itself passes without a log line.
  const LONG held = value < lower ? lower : value > upper ? upper : value;
  if (held == value) return;
  DebugMessage("Invasion tactic %s: %s %d is outside %d..%d; %d is used", tactic.c_str(), name, value, lower,
               upper, held);
  value = held;
}

}  // namespace

void classInvasionTacticType::HoldValuesToRanges() {
  // The largest 32-bit LONG, so for the two bonus values only the lower bound can ever take
  // effect.
  constexpr LONG kNoLimit = 0x7FFFFFFF;
  // The rolled bonus is a percentage that only adds (or, for the defence,
  // only takes away); the penalties are percentages of the planet's class,
  // improvements and influence. A maximum of -1 would divide by zero when
  // the quality penalty is rolled.
  HoldToRange(m_InternalName, "BonusValueMin", m_BonusValueMin, 0, kNoLimit);
  HoldToRange(m_InternalName, "BonusValueMax", m_BonusValueMax, 0, kNoLimit);
  HoldToRange(m_InternalName, "PlanetQualityPenaltyMin", m_PlanetQualityPenaltyMin, 0, 100);
  HoldToRange(m_InternalName, "PlanetQualityPenaltyMax", m_PlanetQualityPenaltyMax, 0, 100);
  HoldToRange(m_InternalName, "InfluencePenaltyMin", m_InfluencePenaltyMin, 0, 100);
  HoldToRange(m_InternalName, "InfluencePenaltyMax", m_InfluencePenaltyMax, 0, 100);
  HoldToRange(m_InternalName, "ImprovementPenaltyMin", m_ImprovementPenaltyMin, 0, 100);
  HoldToRange(m_InternalName, "ImprovementPenaltyMax", m_ImprovementPenaltyMax, 0, 100);
}

// The internal name is not read here, yet the log lines of HoldValuesToRanges print it; set it
// before this call if they are to name the tactic.
void classInvasionTacticType::FromBucket(const CPropertyBucket& bucket) {
  m_Cost = bucket.GetInt("Cost", 0);
  m_DisplayName = bucket.GetString("DisplayName", "");
  SetDescription(bucket.GetString("Description", ""));
  m_Image = bucket.GetString("Image", "");
  m_TechRequirement = bucket.GetString("Tech_Requirement", "");
  m_LuckFactor = bucket.GetInt("LuckFactor", 0);
  m_PreRequirement = bucket.GetInt("PreRequirement", 0);
  m_PreReqValue = bucket.GetInt("PreReqValue", 0);
  m_BonusType = bucket.GetInt("BonusType", 0);
  m_BonusValueMin = bucket.GetInt("BonusValueMin", 0);
  m_BonusValueMax = bucket.GetInt("BonusValueMax", 0);
  m_PlanetQualityPenaltyMin = bucket.GetInt("PlanetQualityPenaltyMin", 0);
  m_PlanetQualityPenaltyMax = bucket.GetInt("PlanetQualityPenaltyMax", 0);
  m_InfluencePenaltyMin = bucket.GetInt("InfluencePenaltyMin", 0);
  m_InfluencePenaltyMax = bucket.GetInt("InfluencePenaltyMax", 0);
  m_ImprovementPenaltyMin = bucket.GetInt("ImprovementPenaltyMin", 0);
  m_ImprovementPenaltyMax = bucket.GetInt("ImprovementPenaltyMax", 0);
  // Has to follow the last GetInt above, since a value read after it would keep whatever the data
  // file says.
  HoldValuesToRanges();
}

void classInvasionTacticType::SetDescription(const char* text) {
  if (text == nullptr) text = "";
  const unsigned length = static_cast<unsigned>(std::strlen(text));
  // One zeroed byte more than the length handed to UnescapeText, so the assignment below finds an
  // end of text even when nothing was shortened. For an empty text the buffer is that single byte.
  std::vector<char> unescaped(length + 1, '\0');
  UnescapeText(text, unescaped.data(), length);
  m_Description = unescaped.data();
}

void classInvasionTacticType::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  for (const std::string* text :
       {&m_InternalName, &m_DisplayName, &m_Description, &m_Image, &m_TechRequirement})
    chunk.WriteString(*text);
  // m_Reserved goes before m_Cost here, unlike in the class, and Load relies on this order. A new
  // value needs a place in both lists and a version check in Load, or older records would be read
  // out of step.
  for (LONG value :
       {m_Reserved, m_Cost, m_LuckFactor, m_PreRequirement, m_PreReqValue, m_BonusType, m_BonusValueMin,
        m_BonusValueMax, m_PlanetQualityPenaltyMin, m_PlanetQualityPenaltyMax, m_InfluencePenaltyMin,
        m_InfluencePenaltyMax, m_ImprovementPenaltyMin, m_ImprovementPenaltyMax})
    chunk.WriteValue(value);
  chunk.End();
}

int classInvasionTacticType::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  bool ok = true;
  if (version >= kFirstVersionWithTexts) {
    // The results of these reads are not looked at here; a failure shows up through GetError after
    // the numbers.
    for (std::string* text : {&m_InternalName, &m_DisplayName, &m_Description, &m_Image, &m_TechRequirement})
      in.ReadString(*text);
  } else {
    // Older saves: one size word per group of equally sized arrays.
    DWORD a = 0, b = 0, c = 0;
    // Sizes a and c each cover two arrays, hence the check against half of the bytes left: with
    // 100 left, a may be at most 50. Halving the remainder rather than doubling the size cannot
    // overflow. The && chain stops at the first failure, so no later size word is read from a
    // wrong position.
    ok = in.ReadValue(a) && a <= in.BytesLeft() / 2 && ReadFixedWidthText(in, a, m_InternalName) &&
         ReadFixedWidthText(in, a, m_DisplayName) && in.ReadValue(b) && b <= in.BytesLeft() &&
         ReadFixedWidthText(in, b, m_Description) && in.ReadValue(c) && c <= in.BytesLeft() / 2 &&
         ReadFixedWidthText(in, c, m_Image) && ReadFixedWidthText(in, c, m_TechRequirement);
  }
  // After the first failed read the remaining members are skipped and keep the values they had.
  for (LONG* value :
       {&m_Reserved, &m_Cost, &m_LuckFactor, &m_PreRequirement, &m_PreReqValue, &m_BonusType,
        &m_BonusValueMin, &m_BonusValueMax, &m_PlanetQualityPenaltyMin, &m_PlanetQualityPenaltyMax,
        &m_InfluencePenaltyMin, &m_InfluencePenaltyMax, &m_ImprovementPenaltyMin, &m_ImprovementPenaltyMax})
    if (ok) ok = in.ReadValue(*value) != 0;
  // Set before the success check, so the caller learns how far the reading got on failure as well.
  consumed = in.GetBytesRead();
  ok = ok && in.GetError() == 0;
  if (!ok) {
    DebugError("Invasion tactic %s: saved record is damaged", m_InternalName.c_str());
    return 1;
  }
  HoldValuesToRanges();
  return 0;
}
