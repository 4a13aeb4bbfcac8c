/*
 * Stands in for the game's screens when none are installed, turning requests into lines of text
 * that HasCall can look up later. ShellScreens picks the target on each call: the pointer set by
 * SetShellScreens, or else one shared headless object. Lines pass through Record to the virtual
 * RecordScreenAction, which appends them to the list. The loading dialog also keeps state across
 * frames: showing it sets a request, NextFrame turns that into shown, and hiding clears both.
 * EnterGameScreen goes further and changes the running session and the galaxy's music.
 */
#include "shell/shell_screens.h"

#include <algorithm>
#include <utility>

#include "core/game_state_lock.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_music.h"
#include "objects/object_types.h"
#include "shell/galaxy_screen_doors.h"
#include "platform/safeguards.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so whoever installs screens must set null or
// another object before theirs goes.
IShellScreens* g_pInstalledScreens = nullptr;

// Building a std::string from a null pointer is undefined, so text arguments that may be null pass
// through here.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The popup kind of the research screen, queued when a game is entered.
constexpr long kResearchPopup = 16;

}  // namespace

Seam<IGalaxyMapCommands> g_GalaxyMapCommands("IGalaxyMapCommands");
Seam<IGalaxyScreenUpdates> g_GalaxyScreenUpdates("IGalaxyScreenUpdates");

bool NextUnitSearchRuns() { return !g_bAITestMode && g_ulLocalPlayerID != CIV_SLOT_NONE; }

// The call is virtual: when a subclass keeps the lines elsewhere, m_Calls stays without them and
// HasCall does not find them.
void HeadlessShellScreens::Record(std::string line) { RecordScreenAction(line); }

// The whole line must match, arguments included: "UIPlayMovie" alone does not find "UIPlayMovie
// a.bik 0".
bool HeadlessShellScreens::HasCall(const std::string& line) const {
  return std::find(m_Calls.begin(), m_Calls.end(), line) != m_Calls.end();
}

void HeadlessShellScreens::UIShowTitleScreen() { Record("UIShowTitleScreen"); }

// A null path leaves its place empty, so kind 0 gives "UIPlayMovie", two spaces and "0".
void HeadlessShellScreens::UIPlayMovie(const char* path, long kind) {
  Record("UIPlayMovie " + TextOrEmpty(path) + " " + std::to_string(kind));
}

void HeadlessShellScreens::UIShowCampaignScreen() { Record("UIShowCampaignScreen"); }

// Defined here because the header only declares CCampaign and cannot call GetName. A null campaign
// leaves the line ending in a space.
void IShellScreens::SetCampaignScreenCampaign(CCampaign* campaign) {
  RecordScreenAction("SetCampaignScreenCampaign " +
                     (campaign != nullptr ? campaign->GetName() : std::string()));
}
void HeadlessShellScreens::CreatePopupManager() { Record("CreatePopupManager"); }

void HeadlessShellScreens::ShowLoadingDialog() {
  Record("ShowLoadingDialog");
  // A window shown now is drawn by the next frame: the work it announces
  // waits for that frame.
  if (!m_bShown) m_bShowAsked = true;
}

void HeadlessShellScreens::HideLoadingDialog() {
  Record("HideLoadingDialog");
  // The pending request is dropped too; otherwise a dialog shown and hidden within one frame would
  // appear at the next NextFrame.
  m_bShowAsked = false;
  m_bShown = false;
}

void HeadlessShellScreens::SetLoadingTitle(const char* title) {
  Record("SetLoadingTitle " + TextOrEmpty(title));
}
void HeadlessShellScreens::SetLoadingPicture(const char* picture) {
  Record("SetLoadingPicture " + TextOrEmpty(picture));
}
void HeadlessShellScreens::SetLoadingHint(bool shown) {
  Record(shown ? "SetLoadingHint 1" : "SetLoadingHint 0");
}
void HeadlessShellScreens::ShowMessage(const char* text) { Record("ShowMessage " + TextOrEmpty(text)); }
void HeadlessShellScreens::ResetScreensForNewGame() { Record("ResetScreensForNewGame"); }

void HeadlessShellScreens::BeginGameScreens(unsigned long localPlayer) {
  Record("BeginGameScreens " + std::to_string(localPlayer));
}

// For player 3 this leaves two lines, "EnterGameScreen 3" and then "QueuePopup 16 3".
void HeadlessShellScreens::EnterGameScreen(unsigned long localPlayer) {
  Record("EnterGameScreen " + std::to_string(localPlayer));
  if (g_pGameSession != nullptr) {
    g_pGameSession->ClearLoading();
    g_pGameSession->SetInGame(true);
  }
  QueuePopup(kResearchPopup, static_cast<long>(localPlayer));
  // Held until the function returns, so the null test and the use of the galaxy fall under the
  // same lock.
  GameStateGuard state;
  if (g_pGalaxy != nullptr) g_pGalaxy->Music().PlayMusic(false, false);
}

void HeadlessShellScreens::AddJournalEntry(long kind, const char* title, const char* body,
                                           const char* picture) {
  // The bars keep texts with spaces apart: kind 5 with "A", "B" and no picture gives
  // "AddJournalEntry 5 A|B|".
  Record("AddJournalEntry " + std::to_string(kind) + " " + TextOrEmpty(title) + "|" + TextOrEmpty(body) +
         "|" + TextOrEmpty(picture));
}

void HeadlessShellScreens::QueuePopup(long kind, long player) {
  Record("QueuePopup " + std::to_string(kind) + " " + std::to_string(player));
}

void HeadlessShellScreens::HideMovieWindow() {
  Record("HideMovieWindow");
  // Only the hidden flag changes; IsMoviePlaying goes on answering what SetMovieWindow last set.
  m_bMovieHidden = true;
}

void HeadlessShellScreens::SnapBackCamera() { Record("SnapBackCamera"); }

void HeadlessShellScreens::OpenOmnirankScreen(bool refresh) {
  Record(std::string("OpenOmnirankScreen ") + (refresh ? "1" : "0"));
}

// Adds no line, so running frames does not fill the list.
void HeadlessShellScreens::NextFrame() {
  if (m_bShowAsked) {
    m_bShowAsked = false;
    m_bShown = true;
  }
}

void HeadlessShellScreens::ReleaseShipDesign(const classShipTypes* design) {
  // Only the name is copied, so the record stays valid after the design is deleted.
  Record("ReleaseShipDesign " + TextOrEmpty(design != nullptr ? design->GetName() : nullptr));
}

void HeadlessShellScreens::ReleaseCustomStylePreview() { Record("ReleaseCustomStylePreview"); }

void HeadlessShellScreens::LoadShipDesignScreen(unsigned long localPlayer) {
  Record("LoadShipDesignScreen " + std::to_string(localPlayer));
}

void HeadlessShellScreens::EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix,
                                               long styleValue, unsigned long localPlayer,
                                               const char* thumbnailName) {
  Record("EnsureShipThumbnail " + TextOrEmpty(design != nullptr ? design->GetName() : nullptr) + " " +
         TextOrEmpty(stylePrefix) + " " + std::to_string(styleValue) + " " + std::to_string(localPlayer) +
         " " + TextOrEmpty(thumbnailName));
}

void HeadlessShellScreens::PreloadBattleTextures(const std::vector<std::string>& paths) {
  std::string line = "PreloadBattleTextures";
  // Paths follow in the order given, each after a space; an empty list leaves the bare call name.
  for (const std::string& path : paths) line += " " + path;
  Record(line);
}

void HeadlessShellScreens::RefreshScreensForGame() { Record("RefreshScreensForGame"); }

void HeadlessShellScreens::FlushResourceManager() { Record("FlushResourceManager"); }

bool HeadlessShellScreens::GetMapPointUnderPointer(WorldPoint& point) {
  // On false the caller's point is left untouched.
  if (!m_bPointerOnMap) return false;
  point = WorldPoint{m_fPointerX, m_fPointerY, 0.0f};
  return true;
}

HeadlessShellScreens& DefaultShellScreens() {
  // Made on first use and kept to the end of the program, so its lines pile up until ClearCalls.
  static HeadlessShellScreens screens;
  return screens;
}

IShellScreens& ShellScreens() {
  return g_pInstalledScreens != nullptr ? *g_pInstalledScreens : DefaultShellScreens();
}

// The object replaced is not deleted, and the headless record is kept for when null is set again.
void SetShellScreens(IShellScreens* screens) { g_pInstalledScreens = screens; }
