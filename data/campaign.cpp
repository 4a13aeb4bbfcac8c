/*
 * Loads a campaign file and steps the player through its missions. Load resolves the path, reads
 * the texts and image from the INFO section, then one numbered section per mission, turning the
 * file's mission numbers into indexes of m_Missions. Each mission names its successor after a win
 * and after a loss, and -1 ends the campaign. Advance follows these links, and the getters for the
 * current mission give null once no mission is current. The free functions at the end read titles
 * without building a campaign.
 */
#include "data/campaign.h"

#include "core/debug_log.h"
#include "data/profile_reader.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

constexpr std::size_t kTextCapacity = 5000;
constexpr const char* kDefaultImage = "Gfx\\Loading\\Campaign_01.png";
constexpr const char* kEmptyImage = "Gfx\\Campaign_01.png";

std::string CampaignsFolder() { return plat::InstallFolder() + "/Data/English/Campaigns"; }

// A path that starts at a root (or a drive) stands as it is; any other is
// taken from the install folder, never from the current folder, and a bare
// name from its campaigns folder.
std::string ResolveCampaignPath(const char* path) {
  const std::string given = path != nullptr ? path : "";
  char drive[plat::MAX_DRIVE] = {};
  char dir[plat::MAX_DIR] = {};
  char ext[plat::MAX_EXT] = {};
  plat::SplitPath(given.c_str(), drive, dir, nullptr, ext);
  // Rooted paths return here unchanged, without an added extension. Otherwise "Foo" becomes
  // Foo.qv2campaign in the campaigns folder, while "Maps/Foo.x" is taken from the install folder
  // and keeps its extension.
  if (drive[0] != 0 || (!given.empty() && (given[0] == '/' || given[0] == '\\'))) return given;
  std::string resolved = dir[0] == 0 ? CampaignsFolder() + "/" : plat::InstallFolder() + "/";
  resolved += given;
  if (ext[0] == 0) resolved += ".qv2campaign";
  return resolved;
}

std::string BarText(const ProfileReader& file, const char* key) {
  std::string text = file.GetText("INFO", key, "", kTextCapacity);
  ConvertBarsToNewlines(text);
  return text;
}

}  // namespace

CCampaign::CCampaign() { AddRef(); }

CCampaign::~CCampaign() = default;

// A false result does not mean an empty campaign: what could be read is kept, with bad counts and
// links corrected. The current mission and score are not reset here.
bool CCampaign::Load(const char* path) {
  m_FilePath = ResolveCampaignPath(path);
  const ProfileReader file(m_FilePath);
  const char* shown = m_FilePath.c_str();
  m_Name = file.GetText("INFO", "Title", FileBaseName(shown).c_str(), kTextCapacity);
  m_Prologue = BarText(file, "Prologue");
  m_Epilogue = BarText(file, "Epilogue");
  m_Image = file.GetText("INFO", "Image", kDefaultImage, kTextCapacity);
  // Covers an Image text that comes back empty, as opposed to the default passed for a missing
  // key.
  if (m_Image.empty()) m_Image = kEmptyImage;

  bool ok = true;
  // The count is outside input: it may ask for no more missions than the
  // file has sections for.
  const LONG stated = file.GetInt("INFO", "Missions", 0);
  const ULONG present = file.NumberedSectionBound("Mission");
  ULONG count = stated > 0 ? static_cast<ULONG>(stated) : 0;
  // With 5 stated and 3 present, 3 missions are loaded and Load returns false; a negative count
  // loads none. Stating fewer than are present is accepted, and the rest are ignored.
  if (stated < 0 || count > present) {
    DebugError("Campaign %s: [INFO] Missions %d, but the file has Mission sections for %u missions", shown,
               stated, present);
    count = stated < 0 ? 0 : present;
    ok = false;
  }

  m_Missions.clear();
  for (ULONG i = 0; i < count; ++i) {
    const std::string section = plat::Format("Mission%u", i);
    Mission mission;
    mission.scenario = FileBaseName(file.GetText(section.c_str(), "Scenario", "", kTextCapacity).c_str());
    mission.map = FileBaseName(file.GetText(section.c_str(), "Map", "", kTextCapacity).c_str());
    if (mission.scenario.empty() || mission.map.empty()) {
      DebugError("Error loading mission %u from %s", i, shown);
      ok = false;
    }
    // Sections are numbered from 0 but links from 1: Win 2 becomes index 1, which is section
    // Mission1. A missing key gives -1, the end of the campaign.
    for (auto [key, next] : {std::pair{"Win", &mission.nextOnWin}, std::pair{"Lose", &mission.nextOnLoss}}) {
      // Files count missions from 1; 0 and below stand as written.
      const LONG value = file.GetInt(section.c_str(), key, -1);
      *next = value > 0 ? value - 1 : value;
      // Checked against count, not the missions loaded so far, because a link may point forward.
      // With 3 missions, Win 4 becomes index 3 and is replaced by -1.
      if (*next != -1 && (*next < 0 || static_cast<ULONG>(*next) >= count)) {
        DebugError("Campaign %s: [%s] %s %d names no mission of 1..%u; the campaign ends there", shown,
                   section.c_str(), key, value, count);
        *next = -1;
        ok = false;
      }
    }
    // A mission with a missing name is stored too; leaving it out would shift the indexes that the
    // links use.
    m_Missions.push_back(std::move(mission));
  }
  return ok;
}

// Replaces only the texts whose keys the file has; missions, image and progress stay. The path is
// used as given, without ResolveCampaignPath, and the result is true even if nothing was found.
bool CCampaign::ReloadTexts(const char* path) {
  const ProfileReader file(path != nullptr ? path : "");
  if (file.HasKey("INFO", "Title")) m_Name = file.GetText("INFO", "Title", "", kTextCapacity);
  if (file.HasKey("INFO", "Prologue")) m_Prologue = BarText(file, "Prologue");
  if (file.HasKey("INFO", "Epilogue")) m_Epilogue = BarText(file, "Epilogue");
  return true;
}

void CCampaign::Clear() {
  m_Name.clear();
  m_Prologue.clear();
  m_Epilogue.clear();
  m_Image.clear();
  m_Missions.clear();
  m_CurrentMission = 0;
  m_Score = 0;
  m_Tampered = 0;
}

// Null stands both for a finished campaign, where the index is -1, and for one without missions.
// The pointer leads into m_Missions, so Load and Clear invalidate it.
const CCampaign::Mission* CCampaign::CurrentMission() const {
  if (m_CurrentMission < 0 || static_cast<ULONG>(m_CurrentMission) >= m_Missions.size()) return nullptr;
  return &m_Missions[m_CurrentMission];
}

const char* CCampaign::GetCurrentScenario() const {
  const Mission* mission = CurrentMission();
  return mission != nullptr ? mission->scenario.c_str() : nullptr;
}

const char* CCampaign::GetCurrentMap() const {
  const Mission* mission = CurrentMission();
  return mission != nullptr ? mission->map.c_str() : nullptr;
}

void CCampaign::Advance(bool won, LONG score) {
  const Mission* mission = CurrentMission();
  if (mission == nullptr) return;  // finished, or no missions at all
  // Score is added for a win only. A loss can lead on to another mission, but if it ends the
  // campaign, m_Won is not set.
  if (won) {
    m_Score += score;
    m_CurrentMission = mission->nextOnWin;
    if (m_CurrentMission == -1) m_Won = 1;
  } else {
    m_CurrentMission = mission->nextOnLoss;
  }
}

bool CCampaign::IsLastMission(bool won) const {
  const Mission* mission = CurrentMission();
  if (mission == nullptr) return true;
  return (won ? mission->nextOnWin : mission->nextOnLoss) == -1;
}

const char* CCampaign::GetMissionScenario(ULONG index) const {
  return index < m_Missions.size() ? m_Missions[index].scenario.c_str() : nullptr;
}

const char* CCampaign::GetMissionMap(ULONG index) const {
  return index < m_Missions.size() ? m_Missions[index].map.c_str() : nullptr;
}

// An index out of range gives the same -1 as a mission that ends the campaign.
LONG CCampaign::GetNextOnWin(ULONG index) const {
  return index < m_Missions.size() ? m_Missions[index].nextOnWin : -1;
}

LONG CCampaign::GetNextOnLoss(ULONG index) const {
  return index < m_Missions.size() ? m_Missions[index].nextOnLoss : -1;
}

std::string GetCampaignTitle(const char* path) {
  const ProfileReader file(path != nullptr ? path : "");
  // Falls back to the file's base name as Load does, so an untitled campaign can still be found by
  // that name.
  return file.GetText("INFO", "Title", FileBaseName(path).c_str(), kTextCapacity);
}

std::string FindCampaignFile(const char* title) {
  if (title == nullptr || *title == 0) return std::string();
  const std::string folder = CampaignsFolder();
  // Opens the files one by one and returns the first match in listing order, so a second campaign
  // with the same title, ignoring case, is not reached.
  for (const std::string& name : plat::ListFolder(folder, "*.qv2Campaign")) {
    const std::string path = folder + "/" + name;
    if (plat::EqualsNoCase(GetCampaignTitle(path.c_str()), title)) return path;
  }
  return std::string();
}
