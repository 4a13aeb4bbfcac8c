/*
 * Builds one race row from a shared screen package, fills it with a race's portrait, name and
 * logo, and works out where that race's file lies. The display name given to SetRace is what leads
 * to the file: GetRaceFilePath derives the path from it anew on each call. CompareOpponentEntries
 * orders such rows for the list's sort.
 */
#include "ui/screens/shell/opponent_entry_wnd.h"

#include <cstring>
#include <string>

#include "control_ids/OpponentEntryWnd.h"
#include "core/debug_log.h"
#include "data/data_folders.h"
#include "data/race_config.h"
#include "platform/files.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "platform/safeguards.h"

COpponentEntryWnd::COpponentEntryWnd(MWin* parent, std::vector<EFDXObjectDef>* definitionCache)
    : CCustomListBoxEntry(parent) {
  SetName("OpponentEntryWnd");
  if (!LoadRowPackage(*this, "screens\\OpponentEntryWnd.dxpack", definitionCache,
                      ids::OpponentEntryWnd::Opponent_Entry_Back))
    return;
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
}

COpponentEntryWnd::~COpponentEntryWnd() = default;

void COpponentEntryWnd::SetRace(const char* displayName, const char* portrait, const char* logo) {
  SetPictureFrame(GetFieldId(ids::OpponentEntryWnd::Opponent_Entry_Picture), RacePicture(portrait).c_str());
  SetFieldText(GetFieldId(ids::OpponentEntryWnd::Opponent_Entry_Name_Title),
               displayName != nullptr ? displayName : "");
  SetPictureFrame(GetFieldId(ids::OpponentEntryWnd::Opponent_Entry_Logo_Image), RacePicture(logo).c_str());
  m_displayName = displayName != nullptr ? displayName : "";
  m_filePath = CustomRaceFilePath(m_displayName.c_str());
}

// Looks for the user's copy at the time of the call, so a file saved after the row was made is
// found. The shipped path is returned without a test that it exists; the caller has to make it.
std::string COpponentEntryWnd::GetRaceFilePath() const {
  const std::string user = CustomRaceFilePath(m_displayName.c_str());
  if (user.empty() || plat::FileExists(user)) return user;
  // The races that ship with a language are in its data folder.
  std::string shipped;
  MakeCustomRaceFilePath(shipped, ("./data/" + GetLanguageName()).c_str(), m_displayName.c_str());
  return shipped;
}

bool CompareOpponentEntries(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
  const auto* left = dynamic_cast<const COpponentEntryWnd*>(a);
  const auto* right = dynamic_cast<const COpponentEntryWnd*>(b);
  // Two missing rows give false both ways and so count as equal, which a sort needs.
  if (left == nullptr || right == nullptr) return left != nullptr;
  if (left->RaceId() != right->RaceId()) return left->RaceId() < right->RaceId();
  return std::strcmp(left->DisplayName().c_str(), right->DisplayName().c_str()) < 0;
}
