/*
 * Fills random events from data records, and saves and loads both random events and planet type
 * entries. Each type has one layout that lists its fields in stored order and serves Save as well
 * as Load, so a change to the layout changes both directions together. LoadFromBucket also limits
 * an event's amounts through HoldEventValue once they are read.
 */
#include "data/random_event_type.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/saved_record.h"
#include "core/text_helpers.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

namespace {

// Saves from this version on keep the texts as plain strings.
constexpr DWORD kFirstVersionWithTexts = 20;

// The order of the entries is the save format, so moving one would make existing saves read
// wrongly. A version 19 record has the four groups of fixed-width texts, a version 20 record the
// seven plain strings; the entries without a bound belong to both. A new field needs a Since bound
// of its own, or older records would be read as if they held it.
const SavedRecord<classRandomEventType>& RandomEventTypeLayout() {
  using R = classRandomEventType;
  using S = SavedRecord<R>;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const S layout{
      "Random event type",
      {
          S::Text<&R::m_InternalName>().Since(kFirstVersionWithTexts),
          S::Text<&R::m_Title>().Since(kFirstVersionWithTexts),
          S::Text<&R::m_Description>().Since(kFirstVersionWithTexts),
          S::Text<&R::m_GoodOption>().Since(kFirstVersionWithTexts),
          S::Text<&R::m_NeutralOption>().Since(kFirstVersionWithTexts),
          S::Text<&R::m_EvilOption>().Since(kFirstVersionWithTexts),
          S::Text<&R::m_Image>().Since(kFirstVersionWithTexts),
          // Older saves kept the texts in fixed fields, one size word per group.
          S::FixedWidthTexts<&R::m_InternalName, &R::m_Title>().Until(kFirstVersionWithTexts),
          S::FixedWidthTexts<&R::m_Description>().Until(kFirstVersionWithTexts),
          S::FixedWidthTexts<&R::m_GoodOption, &R::m_NeutralOption, &R::m_EvilOption>().Until(
              kFirstVersionWithTexts),
          S::FixedWidthTexts<&R::m_Image>().Until(kFirstVersionWithTexts),
          S::Value<&R::m_GoodAttribute>(),
          S::Value<&R::m_NeutralAttribute>(),
          S::Value<&R::m_EvilAttribute>(),
          // A value older saves kept here and nothing reads.
          S::Constant<LONG{0}>().Until(kFirstVersionWithTexts),
          S::Value<&R::m_GoodValue>(),
          S::Value<&R::m_NeutralValue>(),
          S::Value<&R::m_EvilValue>(),
          S::Value<&R::m_GoodPopChange>(),
          S::Value<&R::m_NeutralPopChange>(),
          S::Value<&R::m_EvilPopChange>(),
          S::Value<&R::m_EventType>(),
          S::Value<&R::m_MoralityWeight>(),
          S::SkippedBlock().Until(kFirstVersionWithTexts),
          S::SkippedBlock().Until(kFirstVersionWithTexts),
          S::SkippedBlock().Until(kFirstVersionWithTexts),
          S::SkippedBlock().Until(kFirstVersionWithTexts),
      }};
  return layout;
}

const SavedRecord<classPlanetTypeEntry>& PlanetTypeEntryLayout() {
  using R = classPlanetTypeEntry;
  using S = SavedRecord<R>;
  // Stored numbers 10, 20, 30, 40 end up in m_Values as 10, 30, 20, 40. Sorting the element
  // entries by index would swap the middle two in existing saves.
  static const S layout{"Planet type entry",
                        {
                            S::SizedTexts<&R::m_Name>(),
                            S::SizedTextRows<&R::m_Texts>(),
                            // The stored order of the numbers is first, third, second, fourth.
                            S::Element<&R::m_Values, 0>(),
                            S::Element<&R::m_Values, 2>(),
                            S::Element<&R::m_Values, 1>(),
                            S::Element<&R::m_Values, 3>(),
                        }};
  return layout;
}

// Cuts value to the range from -kValueLimit to kValueLimit. If the limit were 1000, 5000 would
// become 1000 and -5000 would become -1000, while 1000 itself would pass without a log line. The
// key only serves the message.
void HoldEventValue(const classRandomEventType& event, const char* key, LONG& value) {
  const LONG held = std::clamp(value, -classRandomEventType::kValueLimit, classRandomEventType::kValueLimit);
  if (held == value) return;
  // Logged before the assignment below, because the message shows the rejected value next to the
  // one used instead.
  DebugError("Random event %s: %s %ld is outside -%ld..%ld; %ld is used", event.m_InternalName.c_str(), key,
             static_cast<long>(value), static_cast<long>(classRandomEventType::kValueLimit),
             static_cast<long>(classRandomEventType::kValueLimit), static_cast<long>(held));
  value = held;
}

}  // namespace

// Does not read the internal name, which must be set beforehand for the log lines of
// HoldEventValue to name the event. A key missing from the bucket gives an empty text or 0, so
// nothing from an earlier fill remains in these fields.
void classRandomEventType::LoadFromBucket(const CPropertyBucket& bucket) {
  m_Title = bucket.GetString("Title", "");
  // The description and the three options are unescaped; the title and the image name are taken as
  // written.
  m_Description = UnescapedText(bucket.GetString("Description", ""));
  m_Image = bucket.GetString("Image", "");
  m_GoodOption = UnescapedText(bucket.GetString("GoodOption", ""));
  m_NeutralOption = UnescapedText(bucket.GetString("NeutralOption", ""));
  m_EvilOption = UnescapedText(bucket.GetString("EvilOption", ""));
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
  // The amounts are drawn from these and multiplied by the weight: a mod's
  // extreme value must not overflow them. The log line is what the data
  // check reports.
  HoldEventValue(*this, "GoodValue", m_GoodValue);
  HoldEventValue(*this, "NeutralValue", m_NeutralValue);
  HoldEventValue(*this, "EvilValue", m_EvilValue);
  // The weight is the other factor of that product, so holding the three values alone would not
  // bound the result.
  HoldEventValue(*this, "MoralityWeight", m_MoralityWeight);
}

void classRandomEventType::Save(MemBuffer& buffer) const { RandomEventTypeLayout().Save(*this, buffer); }

// The layout reports success as true, while callers expect 0 for success, hence the reversal. The
// version decides which of the bounded entries are read.
int classRandomEventType::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return RandomEventTypeLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}

classPlanetTypeEntry::classPlanetTypeEntry() {
  // Clearing the whole arrays makes each text an empty, terminated string before anything is
  // loaded.
  std::memset(m_Name, 0, sizeof(m_Name));
  std::memset(m_Texts, 0, sizeof(m_Texts));
  // Must follow the clearing, which would wipe it. The second text is thus "Planet" until a load
  // replaces it, since the texts are part of the saved layout.
  CopyToField(m_Texts[1], sizeof(m_Texts[1]), "Planet");
}

void classPlanetTypeEntry::Save(MemBuffer& buffer) const { PlanetTypeEntryLayout().Save(*this, buffer); }

// Turns the layout's true into 0 as the random events do. The layout has no version bounds, so the
// same fields are expected for every version.
int classPlanetTypeEntry::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return PlanetTypeEntryLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}
