// Campaign progress: the record kept in the progress file and in saved
// games ("Campaign Data").
//
// Layout (integers 32-bit little-endian, text = u32 length + bytes):
//   u32 save version (absent in records of versions 1..7); text name; text
//   file path (versions above 47); int32 current mission; int32 score;
//   u32 mission count, each: text map, text scenario, int32 next on win,
//   int32 next on loss; text prologue; text epilogue;
//   u32 checksum of every byte before it; int32 tampered flag; text image;
//   int32 won flag.
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/membuffer.h"
#include "core/text_helpers.h"
#include "data/campaign.h"
#include "data/profile_reader.h"
#include "data/save_version.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kRecord = "Campaign Data";
// Records before this version held no save version of their own.
constexpr DWORD kFirstVersionWithVersionField = 8;
constexpr DWORD kLastVersionWithoutPath = 47;
// The smallest saved mission: two empty texts and two branches.
constexpr DWORD kMinMissionBytes = 16;

bool IsPlainFileName(const std::string& name) {
  return IsValidFileName(reinterpret_cast<const unsigned char*>(name.c_str())) != 0;
}

std::string ProgressFilePath(const std::string& name) {
  return plat::UserDataFolder() + "/" + name + ".campaignsav";
}

// Mission names become file names beside the campaign file, so a record may
// not lead them into another folder.
bool IsBaseName(const std::string& name) { return name.find_first_of("/\\:") == std::string::npos; }

bool Fail(const char* what, LONG value) {
  DebugError("%s: %s (%d); the progress is not taken", kRecord, what, value);
  return false;
}

}  // namespace

std::string CCampaign::GetProgressName() const {
  // The file's base name, as HasCampaignProgress finds it; the title only
  // for a campaign whose file is not known.
  const std::string name = m_FilePath.empty() ? m_Name : FileBaseName(m_FilePath.c_str());
  return IsPlainFileName(name) ? name : std::string();
}

bool HasCampaignProgress(const char* path) {
  // The base game keeps a campaign's progress in its saved games alone: a
  // progress file the expansion left in the shared folder is not its own.
  if (IsBaseEdition()) return false;
  const std::string name = FileBaseName(path);
  return IsPlainFileName(name) && plat::FileExists(ProgressFilePath(name));
}

DWORD CCampaign::WriteProgress(MemBuffer& buffer, DWORD& checksum, bool withLength) const {
  MemBuffer record(nullptr);
  record.WriteValue(GetSaveVersion());
  record.WriteString(m_Name);
  record.WriteString(m_FilePath);
  record.WriteValue(m_CurrentMission);
  record.WriteValue(m_Score);
  record.WriteValue(static_cast<DWORD>(m_Missions.size()));
  for (const Mission& mission : m_Missions) {
    record.WriteString(mission.map);
    record.WriteString(mission.scenario);
    record.WriteValue(mission.nextOnWin);
    record.WriteValue(mission.nextOnLoss);
  }
  record.WriteString(m_Prologue);
  record.WriteString(m_Epilogue);
  checksum = record.Checksum(1);
  record.WriteValue(checksum);
  record.WriteValue(m_Tampered);
  record.WriteString(m_Image);
  record.WriteValue(m_Won);
  void* data = nullptr;
  DWORD length = 0;
  record.GetData(data, length);
  if (withLength) buffer.WriteValue(length);
  buffer.Write(data, length);
  return length;
}

int CCampaign::ReadProgress(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  consumed = 0;
  DWORD recordVersion = version;
  if (version == 0 || version >= kFirstVersionWithVersionField) in.ReadValue(recordVersion);

  std::string name, filePath, prologue, epilogue, image;
  LONG current = 0, score = 0, tampered = 0, won = 0;
  std::vector<Mission> missions;
  in.ReadString(name);
  if (recordVersion > kLastVersionWithoutPath)
    in.ReadString(filePath);
  else
    filePath = FindCampaignFile(name.c_str());
  in.ReadValue(current);
  in.ReadValue(score);
  DWORD count = 0;
  in.ReadValue(count);
  if (count > in.BytesLeft() / kMinMissionBytes) return Fail("mission count larger than the record", count);
  for (DWORD i = 0; i < count; ++i) {
    Mission mission;
    in.ReadString(mission.map);
    in.ReadString(mission.scenario);
    in.ReadValue(mission.nextOnWin);
    in.ReadValue(mission.nextOnLoss);
    for (LONG next : {mission.nextOnWin, mission.nextOnLoss})
      if (next < -1 || next >= static_cast<LONG>(count)) return Fail("a branch names no mission", next);
    if (!IsBaseName(mission.map) || !IsBaseName(mission.scenario))
      return Fail("a mission names a file in another folder", static_cast<LONG>(i));
    missions.push_back(std::move(mission));
  }
  in.ReadString(prologue);
  in.ReadString(epilogue);
  const DWORD computed = in.Checksum(1);
  DWORD stored = 0;
  in.ReadValue(stored);
  in.ReadValue(tampered);
  // A changed record still loads; the flag stays with it from now on.
  if (stored != computed) tampered = 1;
  in.ReadString(image);
  in.ReadValue(won);
  consumed = in.GetPosition();
  if (in.GetError() != 0) return Fail("record ends early", static_cast<LONG>(in.GetPosition()));
  // A campaign without missions stands at mission 0 all the same.
  if (current < -1 || (current >= static_cast<LONG>(count) && current != 0))
    return Fail("current mission outside the missions", current);

  m_Name = std::move(name);
  m_FilePath = std::move(filePath);
  m_CurrentMission = current;
  m_Score = score;
  m_Missions = std::move(missions);
  m_Prologue = std::move(prologue);
  m_Epilogue = std::move(epilogue);
  m_Tampered = tampered;
  m_Image = std::move(image);
  m_Won = won;
  return 1;
}

bool CCampaign::SaveProgress() const {
  // Nothing to write is no failure: the saved game holds the progress.
  if (IsBaseEdition()) return true;
  const std::string name = GetProgressName();
  if (name.empty()) {
    DebugError("Campaign %s: progress not saved, the campaign's name is no plain file name", m_Name.c_str());
    return false;
  }
  MemBuffer record(nullptr);
  DWORD checksum = 0;
  WriteProgress(record, checksum, false);
  void* data = nullptr;
  DWORD length = 0;
  record.GetData(data, length);
  plat::CreateFolder(plat::UserDataFolder());
  const std::string path = ProgressFilePath(name);
  if (!plat::ReplaceFile(path, data, length)) {
    DebugError("Campaign %s: progress could not be written to %s", m_Name.c_str(), path.c_str());
    return false;
  }
  return true;
}

bool CCampaign::LoadProgress(const char* name) {
  if (IsBaseEdition()) return false;
  const std::string fileName = name != nullptr ? name : "";
  if (!IsPlainFileName(fileName)) {
    DebugError("Campaign progress '%s': no plain file name, not read", fileName.c_str());
    return false;
  }
  const std::string path = ProgressFilePath(fileName);
  std::vector<unsigned char> bytes;
  if (!plat::ReadWholeFile(path, bytes)) return false;
  DWORD consumed = 0;
  if (!ReadProgress(bytes.data(), static_cast<DWORD>(bytes.size()), consumed, 0)) {
    DebugError("Campaign progress %s could not be restored", path.c_str());
    return false;
  }
  return true;
}

void CCampaign::DeleteProgress() {
  m_CurrentMission = 0;
  m_Score = 0;
  if (IsBaseEdition()) return;
  const std::string name = GetProgressName();
  if (!name.empty()) plat::DeleteFile(ProgressFilePath(name));
}
