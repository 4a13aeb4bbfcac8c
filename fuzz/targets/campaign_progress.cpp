// Campaign progress files: the input is the file (the record alone, which
// holds its own save version). A record that loads is written again.
#include <string>

#include "core/membuffer.h"
#include "data/campaign.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(campaign_progress) {
  CCampaign* campaign = new CCampaign();
  DWORD consumed = 0;
  if (campaign->ReadProgress(data, static_cast<DWORD>(size), consumed, 0)) {
    MemBuffer saved(nullptr);
    DWORD checksum = 0;
    campaign->WriteProgress(saved, checksum, false);
  }
  campaign->Release();
}

// The bundled campaign's progress at its start and after a won mission.
QV_FUZZ_SEEDS(campaign_progress, seeds) {
  const std::string path =
      std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/English/Campaigns/emberRim.qv2campaign";
  CCampaign* campaign = new CCampaign();
  campaign->Load(path.c_str());
  for (int step = 0; step < 2; ++step) {
    MemBuffer buffer(nullptr);
    DWORD checksum = 0;
    campaign->WriteProgress(buffer, checksum, false);
    void* bytes = nullptr;
    DWORD written = 0;
    buffer.GetData(bytes, written);
    const auto* p = static_cast<const unsigned char*>(bytes);
    seeds.emplace_back(p, p + written);
    campaign->Advance(true, 120);
  }
  campaign->Release();
}
