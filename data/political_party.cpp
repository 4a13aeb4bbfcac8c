/*
 * Holds a political party's definition: texts, colour, and one bonus and one penalty per ability.
 * LoadFromBucket fills it from named properties, sending the description through unescaping and
 * the ability lists through a small parser. Save and Load go through one shared layout, so they
 * agree on field order. The internal name is not taken from the bucket and is set separately.
 */
#include "data/political_party.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/saved_record.h"
#include "core/text_helpers.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

namespace {

// Built on the first call and then reused. The order of entries is the order of the saved data, so
// moving, adding or removing one changes the format.
const SavedRecord<classPoliticalPartyType>& PoliticalPartyTypeLayout() {
  using R = classPoliticalPartyType;
  using S = SavedRecord<R>;
  static const S layout{"Political party",
                        {
                            S::SizedTexts<&R::m_InternalName, &R::m_DisplayName, &R::m_OpposingParty>(),
                            S::SizedTexts<&R::m_Description>(),
                            S::SizedTexts<&R::m_Model>(),
                            S::SizedFields<&R::m_Bonuses, &R::m_Penalties>(),
                            // An empty group's size word precedes the plain numbers.
                            S::Constant<DWORD{0}>(),
                            S::Value<&R::m_ID>(),
                            S::Value<&R::m_OpposingID>(),
                            S::Value<&R::m_ColorRed>(),
                            S::Value<&R::m_ColorGreen>(),
                            S::Value<&R::m_ColorBlue>(),
                        }};
  return layout;
}

}  // namespace

// Zeroing makes each text an empty string and gives 0 to abilities that no list mentions.
classPoliticalPartyType::classPoliticalPartyType() {
  std::memset(m_InternalName, 0, sizeof(m_InternalName));
  std::memset(m_DisplayName, 0, sizeof(m_DisplayName));
  std::memset(m_Description, 0, sizeof(m_Description));
  std::memset(m_OpposingParty, 0, sizeof(m_OpposingParty));
  std::memset(m_Model, 0, sizeof(m_Model));
  std::memset(m_Bonuses, 0, sizeof(m_Bonuses));
  std::memset(m_Penalties, 0, sizeof(m_Penalties));
}

// Reads "ability:value" pairs parted by blanks, commas or tabs into values, leaving unmentioned
// abilities as they were. For "3:10, 5:-2" it sets values[3] to 10, resumes after the comma, where
// strtoul skips the blank, and sets values[5] to -2. It ends when no separator or no further colon
// is found.
void ReadAbilityValueList(const char* text, LONG* values) {
  if (!text) return;
  const char* item = text;
  const char* colon = std::strchr(item, ':');
  while (colon) {
    const unsigned long ability = std::strtoul(item, nullptr, 10);
    const int value = std::atoi(colon + 1);
    // The index is unsigned, so this one comparison also drops a negative number, which strtoul
    // wraps to a huge value.
    if (ability < NUM_ABILITIES) values[ability] = value;
    const char* separator = std::strpbrk(colon + 1, " ,\t");
    if (!separator) break;
    item = separator + 1;
    colon = std::strchr(item, ':');
  }
}

// On a repeated load, missing texts and colours fall back to empty or 0, while the ID and any
// ability not listed keep their earlier values.
void classPoliticalPartyType::LoadFromBucket(const CPropertyBucket& bucket) {
  CopyToField(m_DisplayName, sizeof(m_DisplayName), bucket.GetString("DisplayName", ""));
  SetDescription(bucket.GetString("Description", ""));
  CopyToField(m_Model, sizeof(m_Model), bucket.GetString("Model", ""));
  CopyToField(m_OpposingParty, sizeof(m_OpposingParty), bucket.GetString("OpposingParty", ""));
  if (bucket.HasValue("ID")) m_ID = bucket.GetInt("ID", m_ID);
  ReadAbilityValueList(bucket.GetValueText("Bonus"), m_Bonuses);
  ReadAbilityValueList(bucket.GetValueText("Penalty"), m_Penalties);
  m_ColorRed = bucket.GetInt("ColorRed", 0);
  m_ColorGreen = bucket.GetInt("ColorGreen", 0);
  m_ColorBlue = bucket.GetInt("ColorBlue", 0);
}

// Packs opaque alpha, red, green and blue from the high byte down: 255, 128, 0 gives 0xFFFF8000.
// The masks keep a component above 255 from carrying into its neighbour.
DWORD classPoliticalPartyType::GetColor() const {
  return 0xFF000000u + ((static_cast<DWORD>(m_ColorRed) & 0xFF) << 16) +
         ((static_cast<DWORD>(m_ColorGreen) & 0xFF) << 8) + (static_cast<DWORD>(m_ColorBlue) & 0xFF);
}

// An ability out of range is ignored here, and GetBonus answers 0 for it.
void classPoliticalPartyType::SetBonus(int ability, LONG value) {
  if (ability >= 0 && ability < NUM_ABILITIES) m_Bonuses[ability] = value;
}

void classPoliticalPartyType::SetPenalty(int ability, LONG value) {
  if (ability >= 0 && ability < NUM_ABILITIES) m_Penalties[ability] = value;
}

LONG classPoliticalPartyType::GetBonus(int ability) const {
  return ability >= 0 && ability < NUM_ABILITIES ? m_Bonuses[ability] : 0;
}

LONG classPoliticalPartyType::GetPenalty(int ability) const {
  return ability >= 0 && ability < NUM_ABILITIES ? m_Penalties[ability] : 0;
}

void classPoliticalPartyType::SetDescription(const char* text) {
  if (!text) text = "";
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  // The extra zeroed bytes keep the text terminated even if unescaping fills all n characters.
  std::vector<char> out(n + 2, '\0');
  UnescapeText(text, out.data(), n);
  CopyToField(m_Description, sizeof(m_Description), out.data());
}

void classPoliticalPartyType::SetInternalName(const char* name) {
  CopyToField(m_InternalName, sizeof(m_InternalName), name);
}

void classPoliticalPartyType::Save(MemBuffer& buffer) const {
  PoliticalPartyTypeLayout().Save(*this, buffer);
}

// Turns the layout's success flag into a status code: 0 when the record was read, 1 when it was
// not.
int classPoliticalPartyType::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return PoliticalPartyTypeLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}
