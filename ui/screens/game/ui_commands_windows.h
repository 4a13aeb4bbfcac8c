// The interface commands that open or feed windows and popups: free
// functions the game model (through the screens' port), the processes and
// the screens call. Most fill a fresh PopupRequest and queue it with its
// popup kind, so the window opens in its turn; a few reach a window at once.
// A command that cannot act does nothing and reports nothing.
//
// The windows a command reaches at once are this library's own (the game
// screen, the mini-map, the news) or reach it through the doors below. The
// popup commands queue their kinds whether or not a window opens them (the
// queue removes a kind nobody opens, with a log line).
//
// The game model's own "show an event screen" call (UIShowEventScreen in
// ports/ui_port.h) reaches kind 12 through the screens' port; the screens
// call it too, so the name exists once.
//
// Threads: main thread. UIShowAlertAt also comes from the defection worker,
// through the shell's port-call queue.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/seam.h"

class MWin;
class QVObject;
class IPlanetImprovement;
class classCivilization;
class classPlanet;
class classRallyPoint;
class classRandomEventType;
class classShipTypes;
class classStarShip;
class classTech;
class CAsteroidFieldMiningBase;
class CMessageData;

// ---- The windows of the screens built above this library, as the commands
// (and the game screen, the prompts and the display) reach them: one door
// each, which the window owns and the program's composition root installs
// (ui/framework/seam.h). Before it is installed (or after the windows went)
// a command that needs the window does nothing, as the Part's "when the
// window exists" says. A door's window is the owner itself
// (WindowOf(door)): its visibility and field updates are the window's own.

// The planet screen (CPlanetWnd).
class IPlanetScreenCommands {
 public:
  virtual ~IPlanetScreenCommands() = default;
  // Shows the planet (null: none); with no tile selected yet, the colony's
  // default tile.
  virtual void ShowPlanetOnScreen(classPlanet* planet) = 0;
  // The game-screen mode to go back to when the screen closes.
  virtual void SetReturnScreen(LONG mode) = 0;
  // Its panels again (keepSelection: the selected tile stays).
  virtual void UpdatePanels(bool keepSelection) = 0;
  virtual classPlanet* ShownPlanet() = 0;
  // One tile of its tile map drawn again.
  virtual void RefreshTile(LONG row, LONG column) = 0;
};
extern Seam<IPlanetScreenCommands> g_PlanetScreenCommands;

// The planet details (CPlanetDetailsWnd): its colony's word on the street
// made again.
class IPlanetDetailsCommands {
 public:
  virtual ~IPlanetDetailsCommands() = default;
  virtual void RemakeWordOnStreet() = 0;
};
extern Seam<IPlanetDetailsCommands> g_PlanetDetailsCommands;

// The quick project dialog (CQuickProjectWnd): UIShowQuickProject's update
// in place (the command updates the fields itself).
class IQuickProjectCommands {
 public:
  virtual ~IQuickProjectCommands() = default;
  virtual void ShowProjectsFor(classPlanet* planet, LONG mode) = 0;
};
extern Seam<IQuickProjectCommands> g_QuickProjectCommands;

// The planet and ship list (CPlanetShipListWnd): a ship's or a planet's row
// (wholeList: every row), a ship's row removed, and an object about to be
// deleted (a row that names it goes; the address is compared, never read).
class IPlanetShipListCommands {
 public:
  virtual ~IPlanetShipListCommands() = default;
  virtual void RefreshShipRow(classStarShip* ship, bool wholeList) = 0;
  virtual void RefreshPlanetRow(classPlanet* planet, bool wholeList) = 0;
  virtual void RemoveShipRow(classStarShip* ship) = 0;
  virtual void ForgetObject(const QVObject* object) = 0;
};
extern Seam<IPlanetShipListCommands> g_PlanetShipListCommands;

// The agent placement window (CPlaceAgentWnd; the expansion's only).
class IPlaceAgentCommands {
 public:
  virtual ~IPlaceAgentCommands() = default;
  virtual void SetUpForPlanet(classPlanet* planet) = 0;
};
extern Seam<IPlaceAgentCommands> g_PlaceAgentCommands;

// The ship report (CShipReportWnd; the expansion's only), shown at once.
class IShipReportCommands {
 public:
  virtual ~IShipReportCommands() = default;
  virtual void ReportOn(classStarShip* ship) = 0;
};
extern Seam<IShipReportCommands> g_ShipReportCommands;

// The fleet battle report (CFleetReportWnd): filled for the two sides; and
// whether the battle window it belongs to shows (then it opens at once).
class IFleetReportCommands {
 public:
  virtual ~IFleetReportCommands() = default;
  virtual void FillSides(classStarShip* ship, classStarShip* other) = 0;
  virtual bool IsBattleWindowShown() = 0;
};
extern Seam<IFleetReportCommands> g_FleetReportCommands;

// The troop loading popup (CTroopLoadingWnd).
class ITroopLoadingCommands {
 public:
  virtual ~ITroopLoadingCommands() = default;
  virtual void SetUpLoading(classPlanet* planet, classStarShip* ship) = 0;
};
extern Seam<ITroopLoadingCommands> g_TroopLoadingCommands;

// The ship designer (CShipDesignScreen): the local player's style and
// colours taken for a game that begins; a design opened for the player's
// slot; its component list's marker back to none (a technology granted);
// a design about to be deleted by the galaxy forgotten; the parts list let
// go before a game is reset. Its questions' answers: the changes lost (it
// stays open, or leaves for the shipyard); the design being described
// (null before one is), the name checks and save that follow the
// description, and the overwrite question's answer (button 1 overwrite, 2
// keep designing).
class IShipDesignCommands {
 public:
  virtual ~IShipDesignCommands() = default;
  virtual void LoadPlayer(LONG slot) = 0;
  virtual void OpenDesignFor(LONG slot, classShipTypes* design) = 0;
  virtual void ResetComponentMarker() = 0;
  virtual void ForgetDesign(classShipTypes* design) = 0;
  virtual void ReleasePartsList() = 0;
  virtual void LoseChanges(bool stayInDesigner) = 0;
  virtual classShipTypes* DesignBeingSaved() = 0;
  virtual void SaveCheckedDesign(bool asTemplate) = 0;
  virtual void AnswerOverwrite(classShipTypes* oldDesign, classShipTypes* oldTemplate, int button) = 0;
};
extern Seam<IShipDesignCommands> g_ShipDesignCommands;

// The research screen (CResearchWnd): its list made again when it next
// shows (a technology granted); a game begins (its tree and target anew);
// its technology tree zoomed by the step, keeping the point at the view's
// centre there (its zoom keys).
class IResearchScreenCommands {
 public:
  virtual ~IResearchScreenCommands() = default;
  virtual void FlagTreeForRebuild() = 0;
  virtual void BeginGame() = 0;
  virtual void ZoomTree(float step) = 0;
};
extern Seam<IResearchScreenCommands> g_ResearchScreenCommands;

// The civilization manager (CCivManagerWnd) and its pages: the page in
// front; the keep-page flag (its next refresh keeps the page); the colony
// list's row of a planet (its index in the galaxy's table) and its list
// refresh, while the list page shows; the graphs page's new-week step,
// once the page exists.
class ICivManagerCommands {
 public:
  virtual ~ICivManagerCommands() = default;
  virtual LONG CurrentPage() = 0;
  virtual void SetKeepPage(bool keep) = 0;
  virtual bool IsColonyListShown() = 0;
  virtual void UpdateColonyRow(LONG planetIndex) = 0;
  virtual void UpdateColonyRows(const std::vector<LONG>& planetIndices) = 0;
  virtual void RefreshGraphsPage() = 0;
};
extern Seam<ICivManagerCommands> g_CivManagerCommands;

// The save-item dialog (CSaveItemWnd): its title, text and mode; a prompt
// it takes to answer (it owns the record from then on); its fields as the
// player left them (the name, the description and the template box), which
// its requests' answers read when the dialog answers without a text.
class ISaveItemCommands {
 public:
  virtual ~ISaveItemCommands() = default;
  virtual void SetUpItem(const char* title, const char* text, LONG mode) = 0;
  virtual void TakePrompt(CMessageData* prompt) = 0;
  virtual void ReadFields(std::string& name, std::string& details, bool& asTemplate) = 0;
};
extern Seam<ISaveItemCommands> g_SaveItemCommands;

// The ship-upgrade window (CUpgradeShipWnd) and the ship it refits.
class IUpgradeShipCommands {
 public:
  virtual ~IUpgradeShipCommands() = default;
  virtual void SetShipToUpgrade(classStarShip* ship) = 0;
};
extern Seam<IUpgradeShipCommands> g_UpgradeShipCommands;

// The shipyard (CShipYardWnd) gives back the rows of its design list (a new
// or loaded game), and drops a design the player deleted.
class IShipYardCommands {
 public:
  virtual ~IShipYardCommands() = default;
  virtual void ReleaseDesignRows() = 0;
  virtual void RemoveDesign(classShipTypes* design) = 0;
};
extern Seam<IShipYardCommands> g_ShipYardCommands;

// The foreign-relations screen (CForeignWnd): its senate page shows the
// local empire's membership again after it left the Rovere Zavozuz.
class IForeignScreenCommands {
 public:
  virtual ~IForeignScreenCommands() = default;
  virtual void RovereZavozuzLeft() = 0;
};
extern Seam<IForeignScreenCommands> g_ForeignScreenCommands;

// A door's window (the owner is a window), null when not installed.
template <class I>
classEditFieldWin* WindowOf(const Seam<I>& door) {
  return dynamic_cast<classEditFieldWin*>(door.Get());
}
// The planet screen's window, null before the composition installed it.
inline classEditFieldWin* PlanetScreenWindow() { return WindowOf(g_PlanetScreenCommands); }
// The planet screen's return mode (nothing before it exists).
void SetPlanetScreenReturnMode(LONG mode);

// ---- Popup commands (kind, queue position in the comments)
void UIPlayMovie(const char* movie);                                                             // 0, back
void UIShowTitleScreen();                                                                        // 1, back
void UIShowInvasionOptions(classPlanet* planet, classStarShip* ship);                            // 6
void UIOpenDiplomacy(LONG slot, LONG argument);                                                  // 7
void UIShowStarbaseWindow(classStarShip* starbase);                                              // 8
void UIShowStarbaseUpgrade(classStarShip* constructor, classStarShip* starbase);                 // 9
void UIShowMessageAt(const char* picture, const char* text, const char* sound, LONG x, LONG y);  // 10
void UIShowMessageBox(const char* picture, const char* text, const char* title, const char* sound);  // 10
void UIShowAlertAt(const char* picture, const char* text, const char* sound, LONG x, LONG y);        // 11
void UIShowAlert(const char* picture, const char* text, const char* title, const char* sound);       // 11
void UIShowRandomEvent(const classRandomEventType* event, QVObject* target);                         // 12
void UIShowEventMessage(const char* text, const char* picture, const char* sound);                   // 12
// Kind 12 with a record of picture and text (both required): the screens'
// side of the game model's UIShowEventScreen.
void QueueEventScreen(const char* picture, const char* text);
void UIOpenPlanet(classPlanet* planet, LONG onlyIfNotQueued, LONG returnMode);  // 13, back
void UIOpenPlanetFront(classPlanet* planet, LONG returnMode);                   // 13, front
void UIShowResearch(LONG fullSize);                                             // 16
void UIShowRallyPoints(classRallyPoint* point, classPlanet* planet, QVObject* object, LONG flag);  // 17
void UIShowRovereZavozuz();                                                                        // 18
void UIShowOptions();                                                                              // 19
void UIShowQuarterlyReport(LONG poll, const char* title, const char* text, const char* picture);   // 20
void UIShowQuickProject(classPlanet* planet, LONG mode, LONG updateInPlace);                 // 21, front
void UIShowTechHeadline(const classTech* tech);                                              // 22, grouped
// The save-item dialog asks for the race's name and description (the
// expansion only): given to the dialog when it is hidden, else 25 at the
// front. Nothing without the dialog.
void UIPromptRaceDescription(classCivilization* race, LONG saveToFile);  // 25, front
void UIShowStarport(classPlanet* planet, classShipTypes* design, LONG inFront, LONG value);  // 27
void UIShowSaveWindow();                                                                     // 28, front
void UIShowElection();                                                                       // 29
void UIShowWarVote(classStarShip* ship, classStarShip* targetShip, classPlanet* targetPlanet, LONG tactic,
                   CAsteroidFieldMiningBase* targetBase);                           // 29
void UIShowWarVoteOnCiv(LONG slot);                                                 // 29
void UIShowGovernmentVote(LONG government);                                         // 29
void UIShowFleetReport(classStarShip* ship, classStarShip* other, LONG hideAfter);  // 31, front
void UIShowShipDetails(classStarShip* ship);                                        // 32
void UIShowDesignDetails(QVObject* object);                                         // 32
// The ship details of a design (its design mode), carried by the design's
// identifier; nothing for a null design.
void UIShowShipTypeDetails(const classShipTypes* design);  // 32
void UIShowAlienMessage(const char* picture, const char* text, const char* sound, LONG slot, LONG x,
                        LONG y);  // 33
void UIShowCampaignScreen();      // 35
void UIShowSummary();             // 36, front
void UIShowOnlineLogin();         // 37
void UIShowImprovementCompleted(IPlanetImprovement* improvement, LONG slot, classPlanet* planet);  // 38
void UIShowRaceLegend();                                  // 39, front
void UIShowEthics();                                      // 41, front
void UIShowMissionScreen();                               // 42
void UIShowTutorial();                                    // 43
void UIShowCredits();                                     // 44
void UIOpenFleetManager(classStarShip* shipOrFleet);      // 45
void UIShowShipReport(classStarShip* ship, LONG atOnce);  // 47

// ---- Direct window commands
void UIOpenShipDesign(classShipTypes* design);
void UIOpenShipYard();
void UIShowTroopLoading(classPlanet* planet, classStarShip* ship);
void UIRefreshQuickProject();
void UIOpenAgentPlacement(classPlanet* planet);
void UIEnterGameScreen();
void UIFlagResearchScreen();
void UIResetShipDesignMarker();
void UIUpdateColonyListEntry(LONG planetIndex);
// The colony list's rows of the planets (indices in the galaxy's table),
// while the list shows.
void UIUpdateColonyList(const std::vector<LONG>& planetIndices);
void UIRefreshCivManagerColonies();
void UIRefreshPlanetContext();
void UISetCivManagerKeepPage(LONG flag);
void UIRefreshSectorTitle();
void UIShowMiniMap();
void UIUpdatePowerBar();

// ---- Refresh requests of game logic and the screens. Each does nothing
// while the window it addresses does not exist (or, where said, is hidden).
// The game model's own requests of the same meaning (UIRefreshShipPanels,
// UIRefreshPlanetWindows, UIUpdateShipInList, UIUpdatePlanetInList,
// UIRefreshPlanetTile, the graphs and the mini-map in ports/ui_port.h)
// reach these through the screens' port.

// The game screen's research text (while the screen shows; the model's
// UIRefreshResearchDisplay comes here) and its agent button.
void UIUpdateResearchText();
// A technology gained or made researchable, or another player taking the
// screens: the research screen's list made again when it next shows, the
// designer's parts list listing the category it shows next anew (it may
// hold new parts), and the game screen's research text now.
void UIRefreshResearchViews();
void UIUpdateAgentButton();
// The visible ship panel, when the ship is the galaxy's selected ship.
void UIRefreshShipPanel(classStarShip* ship);
// For the galaxy's selected ship (or fleet) only: a visible stacked-ships
// panel shows the unit's position again when the unit moved from the one
// it shows, else refreshes its list for the unit; otherwise the visible
// fleet panel (a fleet) refreshes, or the visible ship panel (a ship)
// shows its moving figures again (hit points, information, destination).
void UIRefreshUnitPanels(classStarShip* unit);
// A visible ship panel that shows no ship gives way to the side panel of
// the selection.
void UICheckShipPanel();
// The planet and ship list: a ship's or a planet's row while the list is
// visible (mode 1: the whole list); a ship's row goes whenever the list
// exists.
void UIListShipRow(classStarShip* ship, LONG mode);
void UIListPlanetRow(classPlanet* planet, LONG mode);
void UIRemoveShipFromList(classStarShip* ship);
// The visible planet windows refresh, in order: the planet side panel, the
// planet screen, the planet and ship list, the planet details (their word
// on the street made again first) and, unless skipped, the civilization
// manager.
void UIRefreshPlanetWindowsExceptManager(bool skipManager);
// The same five, but the planet screen refreshes its panels (keep: its
// selection stays) and the list only the planet's row, when one is given.
void UIRefreshPlanetWindowsFor(classPlanet* planet, bool keep);
// One tile of the planet screen's tile map, when it shows that planet.
void UIPlanetTileChanged(classPlanet* planet, LONG row, LONG column);
// The graph side panel and the civilization manager's graph page, each once
// it has been created (shown or not).
void UIRefreshGraphs();
// The main mini-map, once its window has been created.
void UIRepaintMiniMap();
// The ship-upgrade window set to the ship and shown; nothing for null.
void UIShowUpgradeShip(classStarShip* ship);
// The news window (kind 34, nFlag the number of messages it lists) when it
// lists any and the "GameOptions" setting "ONN" is on.
void UIShowONN();

// ---- The local empire and the race editor's names
// The local player's empire's identifier (its slot); -1 outside a game.
LONG GetLocalCivID();
// The race editor's empire and home names: a non-null name replaces the
// race's name, cut to the record's 31 characters (logged); null leaves it.
void SetRaceEmpireName(classCivilization* race, const char* name);
void SetRaceHomeName(classCivilization* race, const char* name);
