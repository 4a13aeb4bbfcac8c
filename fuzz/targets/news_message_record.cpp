// Saved news messages: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/empire_records.h"
#include "fuzz/fuzz_target.h"
#include "platform/format.h"
#include "platform/safeguards.h"

// Runs the input through the record loader, seeded with a blank message and a filled one.
QV_FUZZ_TARGET(news_message_record) { qvfuzz::LoadRecord<ONNMessage>(data, size); }

QV_FUZZ_SEEDS(news_message_record, seeds) {
  ONNMessage message;
  // Saved before any field is set, so this seed holds a default-constructed message.
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { message.Save(b); }));
  plat::CopyString(message.m_Headline, sizeof message.m_Headline, "Colony founded on Teris IV");
  plat::CopyString(message.m_ThirdText, sizeof message.m_ThirdText, "news_colony.png");
  message.m_InUse = 1;
  message.m_Object = 3;
  // The filled message is unchanged between passes; only the version given to RecordSeed differs.
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{20}, DWORD{8}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { message.Save(b); }));
}
