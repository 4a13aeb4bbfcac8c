/*
 * Turns requests to show something into numbered popup requests, and passes refreshes on to
 * windows that are open. A popup command fills a PopupRequest and hands it to QueuePopupKind,
 * which gives it to the popup manager together with the ownership of its message record. Other
 * commands reach a screen directly through its seam, setting the window up before showing it.
 * Refresh commands test the window, panel or screen they need and do nothing without it. The
 * global manager, game screen and galaxy pointers may be null, so they are tested before use.
 */
#include "ui/screens/game/ui_commands_windows.h"

#include <string>
#include <utility>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "graphics/display_random.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/achievement_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/minimap_wnd.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/quarterly_wnd.h"
#include "platform/safeguards.h"

// Each seam is the way to one screen's command interface. Get() may answer null, so callers test
// it, or test the window from WindowOf, before they call through the interface.
Seam<IPlanetScreenCommands> g_PlanetScreenCommands("IPlanetScreenCommands");
Seam<IPlanetDetailsCommands> g_PlanetDetailsCommands("IPlanetDetailsCommands");
Seam<IQuickProjectCommands> g_QuickProjectCommands("IQuickProjectCommands");
Seam<IPlanetShipListCommands> g_PlanetShipListCommands("IPlanetShipListCommands");
Seam<IPlaceAgentCommands> g_PlaceAgentCommands("IPlaceAgentCommands");
Seam<IShipReportCommands> g_ShipReportCommands("IShipReportCommands");
Seam<IFleetReportCommands> g_FleetReportCommands("IFleetReportCommands");
Seam<ITroopLoadingCommands> g_TroopLoadingCommands("ITroopLoadingCommands");
Seam<IShipDesignCommands> g_ShipDesignCommands("IShipDesignCommands");
Seam<IResearchScreenCommands> g_ResearchScreenCommands("IResearchScreenCommands");
Seam<ICivManagerCommands> g_CivManagerCommands("ICivManagerCommands");
Seam<ISaveItemCommands> g_SaveItemCommands("ISaveItemCommands");
Seam<IUpgradeShipCommands> g_UpgradeShipCommands("IUpgradeShipCommands");
Seam<IShipYardCommands> g_ShipYardCommands("IShipYardCommands");
Seam<IForeignScreenCommands> g_ForeignScreenCommands("IForeignScreenCommands");

// The mode goes straight to the planet screen and is not part of the queued request. Without a
// planet screen it is dropped.
void SetPlanetScreenReturnMode(LONG mode) {
  if (IPlanetScreenCommands* planetScreen = g_PlanetScreenCommands.Get()) planetScreen->SetReturnScreen(mode);
}

namespace {

// Back and Front choose the end of the queue and give no useful answer. Grouped passes on what
// PushGrouped returns, which UIShowTechHeadline depends on.
enum class QueueAt { Back, Front, Grouped };

// Queues a request; without a popup manager its record goes. The answer of
// PushGrouped, else 0.
int QueuePopupKind(int kind, PopupRequest request, QueueAt at = QueueAt::Back) {
  // The caller has given up the record by now, so it is deleted here or it would leak. For the
  // same reason a caller must not touch request.pMessage after this call.
  if (g_pPopupManager == nullptr) {
    delete request.pMessage;
    return 0;
  }
  // Just the grouped case returns the manager's number. A 0 also comes from the other cases and
  // from the path without a manager, so a caller that reads 0 as an answer has to test the manager
  // itself.
  switch (at) {
    case QueueAt::Front:
      g_pPopupManager->PushFront(kind, request);
      return 0;
    case QueueAt::Grouped:
      return g_pPopupManager->PushGrouped(kind, request);
    case QueueAt::Back:
    default:
      g_pPopupManager->Push(kind, request);
      return 0;
  }
}

// A record with the arguments that are given.
CMessageData* NewMessageRecord(const char* picture, const char* text, const char* title, const char* sound) {
  // A null argument leaves that field as the record's constructor made it. The caller owns the
  // result until it is queued.
  auto* record = new CMessageData();
  if (picture != nullptr) record->SetPicture(picture);
  if (text != nullptr) record->SetText(text);
  if (title != nullptr) record->strTitle = title;
  if (sound != nullptr) record->SetSound(sound);
  return record;
}

// A request whose record shows a text at a map position.
PopupRequest MessageAtRequest(const char* picture, const char* text, const char* sound, LONG x, LONG y) {
  PopupRequest request;
  request.pMessage = NewMessageRecord(picture, text, nullptr, sound);
  // The record can be written without a test because NewMessageRecord returns a fresh object each
  // time.
  request.pMessage->nMapX = x;
  request.pMessage->nMapY = y;
  return request;
}

// Accepts null, so the result of a failed dynamic_cast or an empty seam can be passed in directly.
bool WindowVisible(const MWin* window) { return window != nullptr && !window->IsHidden(); }

// The planet side panel (the game screen's), when it shows.
void UpdatePlanetPanelIfVisible() {
  if (g_pGameScreen == nullptr) return;
  // A panel that is absent or of another window type makes the cast give null, which WindowVisible
  // turns down.
  if (auto* panel = dynamic_cast<classEditFieldWin*>(g_pGameScreen->PanelWindow(CGameScreen::PANEL_PLANET));
      WindowVisible(panel))
    panel->UpdateFields();
}

// The window must not be null: the cast would tolerate it, but Show() is called regardless.
// Callers test the seam first. The popup flag is set before Show() so that it is already in place
// when the window opens.
void ShowAsPopup(MWin* window) {
  if (auto* screen = dynamic_cast<classEditFieldWin*>(window)) screen->SetPopup(1);
  window->Show();
}

// The owner is signed and the local player's number unsigned, hence the cast. A null planet
// belongs to nobody here.
bool IsLocalPlayers(const classPlanet* planet) {
  return planet != nullptr && static_cast<ULONG>(planet->GetOwner()) == g_ulLocalPlayerID;
}

}  // namespace

// ---- Popup commands

void UIPlayMovie(const char* movie) {
  // Tested before the record is built, so that nothing is allocated just to be deleted by
  // QueuePopupKind.
  if (g_pPopupManager == nullptr) return;
  PopupRequest request;
  // SetPicture keeps at most 259 characters (the record's picture field).
  request.pMessage = NewMessageRecord(movie, nullptr, nullptr, nullptr);
  QueuePopupKind(0, request);
}

// Kind 1 is not queued a second time while one waits or shows, so repeated calls lead to one title
// screen.
void UIShowTitleScreen() {
  if (g_pPopupManager == nullptr || g_pGalaxy == nullptr) return;
  if (g_pPopupManager->IsQueuedOrShowing(1)) return;
  QueuePopupKind(1, PopupRequest());
}

// The ship travels as pObject and the planet as pTarget; the reader of kind 6 has to use the same
// fields.
void UIShowInvasionOptions(classPlanet* planet, classStarShip* ship) {
  PopupRequest request;
  request.pObject = ship;
  request.pTarget = planet;
  QueuePopupKind(6, request);
}

void UIOpenDiplomacy(LONG slot, LONG argument) {
  PopupRequest request;
  request.nCivID = slot;
  request.nParam = argument;
  QueuePopupKind(7, request);
}

void UIShowStarbaseWindow(classStarShip* starbase) {
  PopupRequest request;
  request.pObject = starbase;
  QueuePopupKind(8, request);
}

void UIShowStarbaseUpgrade(classStarShip* constructor, classStarShip* starbase) {
  PopupRequest request;
  request.pObject = constructor;
  request.pObject2 = starbase;
  QueuePopupKind(9, request);
}

void UIShowMessageAt(const char* picture, const char* text, const char* sound, LONG x, LONG y) {
  QueuePopupKind(10, MessageAtRequest(picture, text, sound, x, y));
}

// Unlike UIShowMessageAt this sets a title and leaves the record's map position at its initial
// value. Both use kind 10.
void UIShowMessageBox(const char* picture, const char* text, const char* title, const char* sound) {
  PopupRequest request;
  request.pMessage = NewMessageRecord(picture, text, title, sound);
  QueuePopupKind(10, request);
}

void UIShowAlertAt(const char* picture, const char* text, const char* sound, LONG x, LONG y) {
  QueuePopupKind(11, MessageAtRequest(picture, text, sound, x, y));
}

void UIShowAlert(const char* picture, const char* text, const char* title, const char* sound) {
  PopupRequest request;
  request.pMessage = NewMessageRecord(picture, text, title, sound);
  QueuePopupKind(11, request);
}

// Kind 12 is fed in two forms: here an event with its target and no record, in UIShowEventMessage
// and QueueEventScreen a message record and no event. Whoever handles the kind has to tell them
// apart by which pointer is set.
void UIShowRandomEvent(const classRandomEventType* event, QVObject* target) {
  PopupRequest request;
  request.pEvent = event;
  request.pTarget = target;
  QueuePopupKind(12, request);
}

// Text, picture and sound are all required, and one null drops the message. QueueEventScreen is
// the variant for a message without a sound.
void UIShowEventMessage(const char* text, const char* picture, const char* sound) {
  if (text == nullptr || picture == nullptr || sound == nullptr) return;
  PopupRequest request;
  request.pMessage = NewMessageRecord(picture, text, nullptr, sound);
  QueuePopupKind(12, request);
}

void QueueEventScreen(const char* picture, const char* text) {
  if (picture == nullptr || text == nullptr) return;
  PopupRequest request;
  request.pMessage = NewMessageRecord(picture, text, nullptr, nullptr);
  QueuePopupKind(12, request);
}

// With onlyIfNotQueued set and kind 13 waiting or showing, the early return also skips the return
// mode, so the one set for the earlier request stays in force.
void UIOpenPlanet(classPlanet* planet, LONG onlyIfNotQueued, LONG returnMode) {
  if (onlyIfNotQueued != 0 && g_pPopupManager != nullptr && g_pPopupManager->IsQueuedOrShowing(13)) return;
  PopupRequest request;
  request.pTarget = planet;
  QueuePopupKind(13, request);
  SetPlanetScreenReturnMode(returnMode);
}

// Goes ahead of the waiting popups and makes no test for a planet request that is already queued.
void UIOpenPlanetFront(classPlanet* planet, LONG returnMode) {
  PopupRequest request;
  request.pTarget = planet;
  QueuePopupKind(13, request, QueueAt::Front);
  SetPlanetScreenReturnMode(returnMode);
}

void UIShowResearch(LONG fullSize) {
  PopupRequest request;
  request.nCivID = static_cast<int>(g_ulLocalPlayerID);
  request.nFlag = fullSize != 0 ? 1 : 0;
  QueuePopupKind(16, request);
}

// With the player's own planet and no point, the colony's rally destination is used and the planet
// becomes the target; without a colony nothing opens. Any other planet sets nParam to 1 and leaves
// pTarget unset. Without a planet, nParam tells whether an object was given: 1 with one, 0 with
// none.
void UIShowRallyPoints(classRallyPoint* point, classPlanet* planet, QVObject* object, LONG flag) {
  PopupRequest request;
  request.nFlag = flag != 0 ? 1 : 0;
  request.pObject3 = point;
  request.pObject = object;
  if (planet != nullptr) {
    if (IsLocalPlayers(planet) && point == nullptr) {
      classColony* colony = planet->GetColony();
      if (colony == nullptr) return;
      request.pObject3 = colony->GetRallyDestination();
      request.pTarget = planet;
    }
    request.nParam = 1;
  } else {
    request.nParam = object != nullptr ? 1 : 0;
  }
  QueuePopupKind(17, request);
}

void UIShowRovereZavozuz() {
  // A running campaign suppresses this popup. Without a galaxy there is no campaign to find, and
  // the request is queued.
  if (g_pGalaxy != nullptr && g_pGalaxy->Scenario().GetCampaign() != nullptr) return;
  QueuePopupKind(18, PopupRequest());
}

void UIShowOptions() {
  if (g_pPopupManager == nullptr || g_pGalaxy == nullptr) return;
  // Either test is enough to refuse, so pressing the options key again does not stack a second
  // options window.
  if (g_pPopupManager->IsLastQueued(19) || g_pPopupManager->IsQueuedOrShowing(19)) return;
  QueuePopupKind(19, PopupRequest());
}

void UIShowQuarterlyReport(LONG poll, const char* title, const char* text, const char* picture) {
  // Tested before the record is made: without the quarterly window there is nothing to show the
  // report in.
  if (g_pQuarterlyWnd == nullptr) return;
  PopupRequest request;
  request.nParam = poll;
  request.pMessage = NewMessageRecord(picture, text, title, nullptr);
  QueuePopupKind(20, request);
}

void UIShowQuickProject(classPlanet* planet, LONG mode, LONG updateInPlace) {
  if (!IsLocalPlayers(planet) || planet->GetColony() == nullptr) return;
  // An open or waiting dialog is switched to the new planet and mode instead of being queued
  // again. The return stands outside the inner test, so no second request is made even when the
  // seam answers null.
  if (updateInPlace != 0 && g_pPopupManager != nullptr && g_pPopupManager->IsQueuedOrShowing(21)) {
    if (IQuickProjectCommands* dialog = g_QuickProjectCommands.Get()) {
      dialog->ShowProjectsFor(planet, mode);
      WindowOf(g_QuickProjectCommands)->UpdateFields();
    }
    return;
  }
  PopupRequest request;
  request.nParam = mode;
  request.pTarget = planet;
  QueuePopupKind(21, request, QueueAt::Front);
}

// PushGrouped's 0 marks the first headline of a run. With three headlines in a row the first gets
// 0 and queues the research screen behind it, and the other two get another number and add none.
// The manager is tested as well because QueuePopupKind also answers 0 without one.
void UIShowTechHeadline(const classTech* tech) {
  PopupRequest request;
  request.pTech = tech;
  // A run of headlines is followed by one research screen: only the first
  // of the run queues it.
  if (QueuePopupKind(22, request, QueueAt::Grouped) == 0 && g_pPopupManager != nullptr) UIShowResearch(0);
}

void UIShowStarport(classPlanet* planet, classShipTypes* design, LONG inFront, LONG value) {
  if (g_pGameScreen == nullptr) return;
  PopupRequest request;
  request.pTarget = planet;
  request.nCivID = planet != nullptr ? planet->GetOwner() : -1;
  // The design travels by its identifier: a pointer does not fit the
  // request's 32-bit field.
  const classShipTypes* chosen = design;
  // With no design given, the colony's current military project is looked up by name. An empty
  // name or one that is not found leaves the choice at none.
  if (chosen == nullptr && planet != nullptr && g_pGalaxy != nullptr) {
    if (const classColony* colony = planet->GetColony()) {
      const char* name = colony->GetMilitaryProject();
      if (name != nullptr && *name != '\0') chosen = g_pGalaxy->Ships().FindShipTypeByName(name, false);
    }
  }
  // Design 7 gives 7 in both fields and design 0 gives 0 in both, while no design gives 0 here and
  // -1 in nDesignID. This field alone therefore cannot tell design 0 from none.
  request.nParam3 = chosen != nullptr ? chosen->GetIdentifier() : 0;
  // Identifier 0 is a design too: the starport reads this field, where
  // -1 stands for none.
  request.nDesignID = chosen != nullptr ? chosen->GetIdentifier() : -1;
  request.nParam4 = value;
  QueuePopupKind(27, request, inFront != 0 ? QueueAt::Front : QueueAt::Back);
}

void UIPromptRaceDescription(classCivilization* race, LONG saveToFile) {
  ISaveItemCommands* saveItem = g_SaveItemCommands.Get();
  // The window may be null at this point; it is not used until the test of saveItem below has
  // passed.
  MWin* dialog = WindowOf(g_SaveItemCommands);
  if (IsBaseEdition() || saveItem == nullptr) return;
  saveItem->SetUpItem(race != nullptr ? race->Banner().m_DisplayName.c_str() : "",
                      race != nullptr ? race->Identity().m_Description.c_str() : "", 1);
  auto* prompt = new CRaceDescriptionPrompt(race, saveToFile);
  // The prompt goes one of two ways. While the dialog is open it waits as the record of a front
  // request, which QueuePopupKind deletes if there is no manager. Otherwise the dialog takes it
  // directly and is shown at once.
  if (!dialog->IsHidden()) {
    PopupRequest request;
    request.pMessage = prompt;
    QueuePopupKind(25, request, QueueAt::Front);
    return;
  }
  saveItem->TakePrompt(prompt);
  ShowAsPopup(dialog);
}

void UIShowSaveWindow() { QueuePopupKind(28, PopupRequest(), QueueAt::Front); }

// Kind 29 serves several votes, told apart by nParam: 0 is the election, 2 a war vote and 4 a
// government vote. Keep the numbers in step with the window that reads them.
void UIShowElection() {
  PopupRequest request;
  request.nParam = 0;
  QueuePopupKind(29, request);
}

// The tactic and the possible targets travel along, so the attack the vote is about is described
// by the request itself. UIShowWarVoteOnCiv uses the same nParam 2 but fills in just the empire's
// slot.
void UIShowWarVote(classStarShip* ship, classStarShip* targetShip, classPlanet* targetPlanet, LONG tactic,
                   CAsteroidFieldMiningBase* targetBase) {
  PopupRequest request;
  request.nParam = 2;
  request.pObject = ship;
  request.pObject2 = targetShip;
  request.pTarget = targetPlanet;
  request.nValue = tactic;
  request.pObject5 = targetBase;
  QueuePopupKind(29, request);
}

void UIShowWarVoteOnCiv(LONG slot) {
  PopupRequest request;
  request.nParam = 2;
  request.nCivID = slot;
  QueuePopupKind(29, request);
}

void UIShowGovernmentVote(LONG government) {
  PopupRequest request;
  request.nParam = 4;
  request.nFlag = government;
  QueuePopupKind(29, request);
}

void UIShowFleetReport(classStarShip* ship, classStarShip* other, LONG hideAfter) {
  IFleetReportCommands* fleetReport = g_FleetReportCommands.Get();
  MWin* report = WindowOf(g_FleetReportCommands);
  if (fleetReport == nullptr) return;
  // Outside a battle the report waits its turn at the front of the queue, and hideAfter has no
  // effect on this path.
  if (!fleetReport->IsBattleWindowShown()) {
    PopupRequest request;
    request.pObject = ship;
    request.pObject2 = other;
    QueuePopupKind(31, request, QueueAt::Front);
    return;
  }
  // The report belongs to the running battle: shown at once.
  if (auto* screen = dynamic_cast<classEditFieldWin*>(report)) screen->SetPopup(1);
  // Both sides are needed to fill the report. With one of them null the window is shown with the
  // sides it already had.
  if (ship != nullptr && other != nullptr) fleetReport->FillSides(ship, other);
  report->Show();
  if (auto* screen = dynamic_cast<classEditFieldWin*>(report)) screen->UpdateFields();
  // Hides the window again within the same call, after its fields have been updated.
  if (hideAfter != 0) report->Hide(1);
}

// Kind 32 takes its subject from one of three fields: a ship in pObject here, an object in
// pObject2 from UIShowDesignDetails, a design's identifier in nDesignID from
// UIShowShipTypeDetails. Just the ship form is refused while ship moves are prevented or the ship
// is about to attack.
void UIShowShipDetails(classStarShip* ship) {
  if (ship == nullptr || g_bPreventMoveShip || ship->IsAboutToAttack()) return;
  PopupRequest request;
  request.pObject = ship;
  QueuePopupKind(32, request);
}

void UIShowDesignDetails(QVObject* object) {
  if (object == nullptr) return;
  PopupRequest request;
  request.pObject2 = object;
  QueuePopupKind(32, request);
}

void UIShowShipTypeDetails(const classShipTypes* design) {
  if (design == nullptr) return;
  PopupRequest request;
  request.nDesignID = design->GetIdentifier();
  QueuePopupKind(32, request);
}

void UIShowAlienMessage(const char* picture, const char* text, const char* sound, LONG slot, LONG x, LONG y) {
  if (text == nullptr) return;
  PopupRequest request;
  // The sound is left out here on purpose and chosen below, since it depends on what the sound
  // system knows.
  request.pMessage = NewMessageRecord(picture, text, nullptr, nullptr);
  // The speaker's own cue when the sound system knows it, else the race's.
  SoundSystem* sounds = g_pSoundSystem;
  if (sound != nullptr && sounds != nullptr && sounds->HasSound(sound)) {
    request.pMessage->SetSound(sound);
  } else if (sounds != nullptr) {
    // Slot 3 gives the cue "Race3". If that is unknown too, the record keeps no sound and the
    // message is still shown.
    const std::string raceCue = "Race" + std::to_string(static_cast<unsigned long>(slot));
    if (sounds->HasSound(raceCue.c_str())) request.pMessage->SetSound(raceCue.c_str());
  }
  request.pMessage->nMapX = x;
  request.pMessage->nMapY = y;
  request.pMessage->nSpeakerCivID = slot;
  QueuePopupKind(33, request);
}

void UIShowCampaignScreen() { QueuePopupKind(35, PopupRequest()); }
void UIShowSummary() { QueuePopupKind(36, PopupRequest(), QueueAt::Front); }
void UIShowOnlineLogin() { QueuePopupKind(37, PopupRequest()); }

void UIShowImprovementCompleted(IPlanetImprovement* improvement, LONG slot, classPlanet* planet) {
  if (improvement == nullptr) return;
  // A derived record, so the popup finds the improvement in it. The builder's slot is stored
  // twice, in the record and as the request's nCivID, and the two must agree.
  auto* record = new CImprovementMessageData();
  record->m_lBuilderSlot = slot;
  record->SetImprovement(improvement);
  PopupRequest request;
  request.pMessage = record;  // the request's from here
  request.pTarget = planet;
  request.nCivID = slot;
  QueuePopupKind(CAchievementWnd::kPopupKind, request);
}

void UIShowRaceLegend() { QueuePopupKind(39, PopupRequest(), QueueAt::Front); }
void UIShowEthics() { QueuePopupKind(41, PopupRequest(), QueueAt::Front); }

void UIShowMissionScreen() {
  if (g_pPopupManager == nullptr) return;
  QueuePopupKind(42, PopupRequest());
}

void UIShowTutorial() {
  // The tutorial window exists when it opens its kind.
  if (g_pPopupManager == nullptr || !g_pPopupManager->IsKindRegistered(43) || g_pGalaxy == nullptr) return;
  if (g_pPopupManager->IsQueuedOrShowing(43)) return;
  QueuePopupKind(43, PopupRequest());
}

void UIShowCredits() { QueuePopupKind(44, PopupRequest()); }

// The fleet manager opens for a fleet of the local player that has not been removed. Whatever else
// passes the first test, such as a single ship or a foreign fleet, falls through to the ship
// details.
void UIOpenFleetManager(classStarShip* shipOrFleet) {
  if (shipOrFleet == nullptr || g_bPreventMoveShip || shipOrFleet->IsAboutToAttack()) return;
  if (shipOrFleet->IsFleet() && !shipOrFleet->IsRemoved() &&
      static_cast<ULONG>(shipOrFleet->GetOwner()) == g_ulLocalPlayerID) {
    PopupRequest request;
    request.pObject = shipOrFleet;
    QueuePopupKind(45, request);
    return;
  }
  UIShowShipDetails(shipOrFleet);
}

void UIShowShipReport(classStarShip* ship, LONG atOnce) {
  // The base game has no ship report.
  if (ship == nullptr || IsBaseEdition()) return;
  // The direct way gives the window its ship before showing it. A report that is already open
  // stays open and changes to the new ship; the queue is not involved.
  if (atOnce != 0) {
    IShipReportCommands* shipReport = g_ShipReportCommands.Get();
    if (shipReport == nullptr) return;
    shipReport->ReportOn(ship);
    classEditFieldWin* report = WindowOf(g_ShipReportCommands);
    report->SetPopup(1);
    if (report->IsHidden()) report->Show();
    return;
  }
  PopupRequest request;
  request.pObject = ship;
  QueuePopupKind(47, request);
}

// ---- Direct window commands

void UIOpenShipDesign(classShipTypes* design) {
  // The designer gets the design before the screen switches, so it is already set up when it
  // appears. The switch happens even if no designer is registered.
  if (IShipDesignCommands* designer = g_ShipDesignCommands.Get())
    designer->OpenDesignFor(static_cast<LONG>(g_ulLocalPlayerID), design);
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenShipDesign, false);
}

void UIOpenShipYard() {
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenShipYard, false);
}

void UIShowTroopLoading(classPlanet* planet, classStarShip* ship) {
  ITroopLoadingCommands* loading = g_TroopLoadingCommands.Get();
  if (loading == nullptr) return;
  // The loading has to be set up before the window shows, or it would open with the planet and
  // ship of an earlier call.
  loading->SetUpLoading(planet, ship);
  ShowAsPopup(WindowOf(g_TroopLoadingCommands));
}

void UIRefreshQuickProject() {
  if (classEditFieldWin* window = WindowOf(g_QuickProjectCommands); WindowVisible(window))
    window->UpdateFields();
}

// Runs through the refusals and, if none applies, sets the window up for the planet and shows it.
// The order matters: the later tests read the planet and its colony and rely on the earlier ones
// having returned.
void UIOpenAgentPlacement(classPlanet* planet) {
  // Each refusal tells the player why, in this order.
  if (g_pGalaxy != nullptr && g_pGalaxy->Settings().IsEspionageDisabled()) {
    UIShowEspionageDisabled();
    return;
  }
  if (planet == nullptr) {
    UIShowCannotPlaceAgent(nullptr, 0);
    return;
  }
  const LONG owner = planet->GetOwner();
  // Slots from NUM_MAJOR_CIV_SLOTS upward are refused as minor races, with CIV_SLOT_MENACE as the
  // one exception.
  if (owner >= NUM_MAJOR_CIV_SLOTS && owner != CIV_SLOT_MENACE) {
    UIShowNoMinorRaces();
    return;
  }
  if (planet->GetColony() == nullptr) {
    UIShowCannotPlaceAgent(planet, 0);
    return;
  }
  // The player's own planet skips two refusals, the counter-spy and the lack of agents. With 0
  // agents available a foreign planet is refused, while an own one still opens the window.
  const bool own = IsLocalPlayers(planet);
  if (planet->RefusesAgents() && !own) {
    UIShowCounterSpy(planet);
    return;
  }
  const classCivilization* local =
      g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
  if (local != nullptr && local->Espionage().m_AgentsAvailable <= 0 && !own) {
    UIShowNoAgents();
    return;
  }
  IPlaceAgentCommands* placement = g_PlaceAgentCommands.Get();
  if (placement == nullptr) return;
  placement->SetUpForPlanet(planet);
  ShowAsPopup(WindowOf(g_PlaceAgentCommands));
}

// Shows the game screen, marks the session as in game, queues the full-size research screen,
// starts the music and last updates the power bar. Each part is skipped on its own when its object
// does not exist.
void UIEnterGameScreen() {
  if (g_pGameScreen != nullptr) {
    // Set before Show(), so that this very showing already refreshes the fields.
    classEditFieldWin::SetRefreshOnShow(g_pGameScreen, 1);
    g_pGameScreen->Show();
  }
  if (g_pGameSession != nullptr) {
    g_pGameSession->ClearLoading();
    g_pGameSession->SetInGame(true);
  }
  UIShowResearch(1);
  if (g_pGalaxy != nullptr) {
    // The lock is declared before the stream scope, so at the end of the block the scope ends
    // first, while the lock is still held.
    GameStateGuard lock;
    // Which track plays is the player's to hear, not a rule: its draws come
    // from the display stream, so entering the screen (a load, the end of an
    // opening movie) leaves the turn's rule stream where a game that was
    // never interrupted has it.
    CrtStreamScope display(g_DisplayRandom);
    g_pGalaxy->Music().PlayMusic(true, false);
  }
  if (g_pGameScreen != nullptr) g_pGameScreen->UpdatePowerBar();
}

void UIFlagResearchScreen() {
  if (IResearchScreenCommands* research = g_ResearchScreenCommands.Get()) research->FlagTreeForRebuild();
}

void UIResetShipDesignMarker() {
  if (IShipDesignCommands* designer = g_ShipDesignCommands.Get()) designer->ResetComponentMarker();
}

// A list that is not shown is left alone, so it has to be brought up to date by other means when
// it opens.
void UIUpdateColonyListEntry(LONG planetIndex) {
  ICivManagerCommands* manager = g_CivManagerCommands.Get();
  if (manager != nullptr && manager->IsColonyListShown()) manager->UpdateColonyRow(planetIndex);
}

void UIUpdateColonyList(const std::vector<LONG>& planetIndices) {
  ICivManagerCommands* manager = g_CivManagerCommands.Get();
  if (manager != nullptr && manager->IsColonyListShown()) manager->UpdateColonyRows(planetIndices);
}

void UIRefreshCivManagerColonies() {
  ICivManagerCommands* manager = g_CivManagerCommands.Get();
  classEditFieldWin* window = WindowOf(g_CivManagerCommands);
  // The manager needs no null test of its own: its window comes from the same seam, and a visible
  // window means the seam is filled. Pages other than 4 are not refreshed.
  if (!WindowVisible(window) || manager->CurrentPage() != 4) return;
  window->UpdateFields();
}

void UIRefreshPlanetContext() { UpdatePlanetPanelIfVisible(); }

void UISetCivManagerKeepPage(LONG flag) {
  // Exactly 1 turns the flag on; 0, and also 2 or -1, turn it off.
  if (ICivManagerCommands* manager = g_CivManagerCommands.Get()) manager->SetKeepPage(flag == 1);
}

void UIRefreshSectorTitle() {
  // A hidden game screen is skipped here, whereas UIUpdatePowerBar updates the bar whether the
  // screen shows or not.
  if (g_pGameScreen != nullptr && !g_pGameScreen->IsHidden()) g_pGameScreen->UpdateLocationTitle();
}

void UIShowMiniMap() {
  if (g_pMiniMapWnd != nullptr) g_pMiniMapWnd->Show();
}

void UIUpdatePowerBar() {
  if (g_pGameScreen != nullptr) g_pGameScreen->UpdatePowerBar();
}

// ---- Refresh requests -----------------------------------------------------

namespace {

// A side panel of the game screen; null without the screen or the panel.
IContextPanel* SidePanel(int kind) { return g_pGameScreen != nullptr ? g_pGameScreen->Panel(kind) : nullptr; }

// Covers three cases at once: no panel, a panel without a window, and a hidden window. A true
// answer also proves that g_pGameScreen is not null when the panel came from SidePanel.
bool PanelVisible(IContextPanel* panel) { return panel != nullptr && WindowVisible(panel->PanelWindow()); }

void UpdateFieldsIfVisible(MWin* window) {
  if (auto* screen = dynamic_cast<classEditFieldWin*>(window); WindowVisible(screen)) screen->UpdateFields();
}

// Reads the galaxy's selection, so callers take the game-state lock first. A null ship is not
// selected, even when the galaxy has no selected ship.
bool IsSelectedShip(const classStarShip* ship) {
  return ship != nullptr && g_pGalaxy != nullptr && g_pGalaxy->Units().GetSelectedShip() == ship;
}

// The coordinates are copied into arrays because that is the form VectorsDiffer is given. Whether
// two points count as the same is its decision.
bool SamePosition(const QVObject& a, const QVObject& b) {
  const WorldPoint& p = a.GetPosition();
  const WorldPoint& q = b.GetPosition();
  const float first[3] = {p.x, p.y, p.z};
  const float second[3] = {q.x, q.y, q.z};
  return !VectorsDiffer(first, second);
}

// The five planet windows; for a planet (forPlanet) the planet screen
// refreshes its panels and the list only that planet's row.
void RefreshPlanetWindows(bool forPlanet, classPlanet* planet, bool keep, bool skipManager) {
  // The planet panel is refreshed in both modes. What follows depends on forPlanet: one planet's
  // panels and row, or the whole windows.
  UpdatePlanetPanelIfVisible();
  IPlanetScreenCommands* planetScreen = g_PlanetScreenCommands.Get();
  // In planet mode the keep flag is passed on to the screen's panels. The second branch tests
  // forPlanet again so that a hidden planet screen in planet mode does not fall into the general
  // refresh.
  if (forPlanet && planetScreen != nullptr && WindowVisible(PlanetScreenWindow()))
    planetScreen->UpdatePanels(keep);
  else if (!forPlanet)
    UpdateFieldsIfVisible(PlanetScreenWindow());
  // Planet mode with a null planet has no row to pick, so the whole list is updated instead.
  if (forPlanet && planet != nullptr)
    UIListPlanetRow(planet, 0);
  else
    UpdateFieldsIfVisible(WindowOf(g_PlanetShipListCommands));
  // The text is remade before UpdateFields, so the fields show the new one. Get() needs no test
  // because the window of the same seam has just proved visible.
  if (WindowVisible(WindowOf(g_PlanetDetailsCommands))) g_PlanetDetailsCommands.Get()->RemakeWordOnStreet();
  UpdateFieldsIfVisible(WindowOf(g_PlanetDetailsCommands));
  if (!skipManager) UpdateFieldsIfVisible(WindowOf(g_CivManagerCommands));
}

// Names are kept to the empire record's 32-byte fields.
void SetRaceName(std::string& field, const char* name, const char* what) {
  // A null name keeps the present one, while an empty string is stored as the new name.
  if (name == nullptr) return;
  const std::size_t limit = static_cast<std::size_t>(classCivilization::NUM_NAME_CHARS);
  const std::string text = name;
  if (text.size() > limit)
    DebugError("%s: a name of %zu characters was cut to %zu", what, text.size(), limit);
  // Cuts by characters of the std::string: a name 3 over the limit loses its last 3, and a shorter
  // one is copied whole.
  field = text.substr(0, limit);
}

}  // namespace

void UIUpdateResearchText() {
  if (g_pGameScreen != nullptr && !g_pGameScreen->IsHidden()) g_pGameScreen->UpdateResearchText();
}

// Flags the research tree for a rebuild, resets the ship designer's component marker and updates
// the game screen's research text. Each step copes with its own screen being absent.
void UIRefreshResearchViews() {
  UIFlagResearchScreen();
  UIResetShipDesignMarker();
  UIUpdateResearchText();
}

void UIUpdateAgentButton() {
  if (g_pGameScreen != nullptr) g_pGameScreen->UpdateAgentButton();
}

void UIRefreshShipPanel(classStarShip* ship) {
  IContextPanel* panel = SidePanel(CGameScreen::PANEL_SHIP);
  // Visibility is tested before the lock is taken, so a hidden panel costs no locking. The
  // selection is read under the lock.
  if (!PanelVisible(panel)) return;
  GameStateGuard guard;
  if (IsSelectedShip(ship)) panel->RefreshPanel();
}

void UIRefreshUnitPanels(classStarShip* unit) {
  if (g_pGameScreen == nullptr) return;
  GameStateGuard guard;
  // Units other than the selected one are ignored. This also rules out null, which is why the unit
  // is used below without a further test.
  if (!IsSelectedShip(unit)) return;
  IContextPanel* stacked = SidePanel(CGameScreen::PANEL_STACKED_SHIPS);
  if (PanelVisible(stacked)) {
    // The panel lists what stands at one point: a unit that left it needs
    // the side panel picked again.
    QVObject* shown = stacked->ObjectInPanel();
    // A unit standing where the shown object stands gets a refresh of the panel. A unit elsewhere,
    // or a panel with no object, makes the game screen choose the panel anew.
    if (shown == nullptr || !SamePosition(*unit, *shown))
      g_pGameScreen->ShowContextFor(unit);
    else
      stacked->RefreshPanelFor(unit);
    return;
  }
  // With no stacked-ships panel visible, the unit's own kind picks the panel, and just its
  // movement part is refreshed.
  IContextPanel* panel = SidePanel(unit->IsFleet() ? CGameScreen::PANEL_FLEET : CGameScreen::PANEL_SHIP);
  if (PanelVisible(panel)) panel->RefreshPanelMovement();
}

void UICheckShipPanel() {
  IContextPanel* panel = SidePanel(CGameScreen::PANEL_SHIP);
  // Acts when the ship panel is visible but no longer has an object; the game screen then picks
  // its side panel again. PanelVisible has already shown that the game screen exists.
  if (!PanelVisible(panel) || panel->ObjectInPanel() != nullptr) return;
  g_pGameScreen->RefreshContextPanel(false);
}

void UIListShipRow(classStarShip* ship, LONG mode) {
  // The mode becomes a yes or no: 1 is true and any other number false. The planet row below
  // follows the same rule.
  if (WindowVisible(WindowOf(g_PlanetShipListCommands)))
    g_PlanetShipListCommands.Get()->RefreshShipRow(ship, mode == 1);
}

void UIListPlanetRow(classPlanet* planet, LONG mode) {
  if (WindowVisible(WindowOf(g_PlanetShipListCommands)))
    g_PlanetShipListCommands.Get()->RefreshPlanetRow(planet, mode == 1);
}

void UIRemoveShipFromList(classStarShip* ship) {
  // Hidden or not: a row kept for a ship that is gone would be read when
  // the list shows again.
  if (IPlanetShipListCommands* list = g_PlanetShipListCommands.Get()) list->RemoveShipRow(ship);
}

void UIRefreshPlanetWindowsExceptManager(bool skipManager) {
  RefreshPlanetWindows(false, nullptr, false, skipManager);
}

void UIRefreshPlanetWindowsFor(classPlanet* planet, bool keep) {
  RefreshPlanetWindows(true, planet, keep, false);
}

void UIPlanetTileChanged(classPlanet* planet, LONG row, LONG column) {
  IPlanetScreenCommands* planetScreen = g_PlanetScreenCommands.Get();
  // A tile change matters just for the planet the screen holds. The comparison is by address, and
  // the window's visibility is not asked.
  if (planet == nullptr || planetScreen == nullptr || planetScreen->ShownPlanet() != planet) return;
  planetScreen->RefreshTile(row, column);
}

void UIRefreshGraphs() {
  // The graphs panel is refreshed if its window exists, hidden or not, unlike the panels above
  // that must be visible.
  if (IContextPanel* graphs = SidePanel(CGameScreen::PANEL_GRAPHS);
      graphs != nullptr && graphs->PanelWindow() != nullptr)
    graphs->RefreshPanel();
  if (ICivManagerCommands* manager = g_CivManagerCommands.Get()) manager->RefreshGraphsPage();
}

void UIRepaintMiniMap() {
  if (g_pMainMiniMap == nullptr) return;
  // Marked dirty first, so that the canvas update right after it finds the flag set.
  g_pMainMiniMap->SetDirty(true);
  g_pMainMiniMap->UpdateCanvas();
}

void UIShowUpgradeShip(classStarShip* ship) {
  IUpgradeShipCommands* upgrade = g_UpgradeShipCommands.Get();
  if (ship == nullptr || upgrade == nullptr) return;
  // The ship is handed over before the window shows, so it opens on this ship. It is shown
  // directly and does not pass through the popup queue.
  upgrade->SetShipToUpgrade(ship);
  WindowOf(g_UpgradeShipCommands)->Show();
}

void UIShowONN() {
  if (g_pONNWnd == nullptr) return;
  const LONG count = g_pONNWnd->CountEntries();
  // Nothing opens without entries or with the preference at 0. The 1 passed to the lookup is the
  // fallback, so the window is on unless it was switched off. The number of entries travels in
  // nFlag.
  if (count <= 0 || GetPreferenceInt("GameOptions", "ONN", 1) == 0) return;
  PopupRequest request;
  request.nFlag = count;
  QueuePopupKind(34, request);
}

// Answers -1 when no game is in progress, there is no galaxy, no local player is set or the slot
// holds no empire. Callers must test for it before using the result as an index.
LONG GetLocalCivID() {
  if (!IsGameInProgress() || g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return -1;
  const classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  return civ != nullptr ? civ->m_PlayerID : -1;
}

// Changes the display name, the same field UIPromptRaceDescription shows as the item's name. A
// null race or null name changes nothing.
void SetRaceEmpireName(classCivilization* race, const char* name) {
  if (race != nullptr) SetRaceName(race->Banner().m_DisplayName, name, "SetRaceEmpireName");
}

// The same rules as for the empire name, applied to the homeworld field; the last argument just
// labels the log line when a name is cut.
void SetRaceHomeName(classCivilization* race, const char* name) {
  if (race != nullptr) SetRaceName(race->Banner().m_Homeworld, name, "SetRaceHomeName");
}
