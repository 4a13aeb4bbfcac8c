// Campaign files: the input is the file. It is read, played through on wins
// and losses, and its progress record written.
#include <fstream>
#include <string>

#include "core/membuffer.h"
#include "data/campaign.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(campaign_file) {
  const std::string path = qvfuzz::ScratchFile("fuzz.qv2campaign");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CCampaign* campaign = new CCampaign();
  campaign->Load(path.c_str());
  campaign->ReloadTexts(path.c_str());
  // A branch may loop; a bounded number of missions is played.
  for (int mission = 0; mission < 64 && !campaign->IsFinished(); ++mission) {
    campaign->GetCurrentScenario();
    campaign->GetCurrentMap();
    campaign->Advance((mission & 1) == 0, 10);
  }
  MemBuffer progress(nullptr);
  DWORD checksum = 0;
  campaign->WriteProgress(progress, checksum, true);
  GetCampaignTitle(path.c_str());
  campaign->Release();
}

QV_FUZZ_SEED_FILES(campaign_file, "gamedata/Data/English/Campaigns/*.qv2campaign");
