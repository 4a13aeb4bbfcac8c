// The interface commands that open or feed windows and popups: free
// functions the game model (through the screens' port), the processes and
// the screens call. Most fill a fresh PopupRequest and queue it with its
// popup kind, so the window opens in its turn; a few reach a window at once.
// A command that cannot act does nothing and reports nothing.
//
// The windows a command reaches at once register themselves in
// g_UiCommandWindows when the start-up makes them (with the operations the
// commands use). Without its window a command that needs one does nothing,
// and the popup commands still queue their kinds (the queue removes a kind
// nobody opens, with a log line).
//
// The game model's own "show an event screen" call (UIShowEventScreen in
// ports/ui_port.h) reaches kind 12 through the screens' port; the screens
// call it too, so the name exists once.
//
// Threads: main thread. UIShowAlertAt also comes from the defection worker,
// through the shell's port-call queue.
#pragma once

#include <functional>

#include "platform/win_types.h"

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

// The single windows the commands reach, and what they ask of them. Every
// member may be empty.
struct UiCommandWindows {
  MWin* quarterly = nullptr;
  MWin* tutorial = nullptr;
  MWin* fleetReport = nullptr;
  MWin* fleetCombat = nullptr;
  MWin* shipReport = nullptr;
  MWin* saveItem = nullptr;
  MWin* quickProject = nullptr;
  MWin* troopLoading = nullptr;
  MWin* placeAgent = nullptr;
  MWin* civManager = nullptr;
  MWin* colonyList = nullptr;
  MWin* planetContext = nullptr;
  MWin* miniMap = nullptr;
  // The enlarged mini-map dialog (UIShowMiniMap).
  MWin* miniMapDialog = nullptr;
  MWin* planetScreen = nullptr;
  MWin* planetDetails = nullptr;
  MWin* shipDesign = nullptr;

  // The planet screen and planet details store the mode to go back to.
  std::function<void(LONG mode)> setPlanetReturnMode;
  std::function<void(classPlanet*, LONG mode)> quickProjectShow;
  std::function<void(classStarShip*)> shipReportShow;
  std::function<void(classStarShip*, classStarShip*)> fleetReportSetup;
  std::function<void(classPlanet*, classStarShip*)> troopLoadingSetup;
  std::function<void(classPlanet*)> placeAgentSetup;
  // The ship-design screen: the player's slot and the design.
  std::function<void(LONG slot, classShipTypes*)> shipDesignOpen;
  std::function<void()> flagResearchScreen;
  // A game begins: the research screen's tree and chosen technology anew.
  std::function<void()> researchGameBegins;
  std::function<void()> resetShipDesignMarker;
  std::function<void(LONG planetIndex)> updateColonyRow;
  std::function<void(LONG value)> updateColonyList;
  std::function<LONG()> civManagerPage;
  std::function<void(bool keep)> setCivManagerKeepPage;
  // The sound system knows a cue (alien messages' sounds).
  std::function<bool(const char*)> hasSound;
  // The save-item dialog: its title, text and mode; and a prompt it takes
  // to answer (it owns the record from then on).
  std::function<void(const char* title, const char* text, LONG mode)> saveItemSetup;
  std::function<void(CMessageData* prompt)> saveItemTakePrompt;

  // ---- What the refresh requests reach (the side panels of ships, fleets,
  // stacked ships and graphs are the game screen's, GameScreenPanel).
  // The planet and ship list: a ship's row (mode 1 the whole list), a
  // ship's row removed, a planet's row (mode 1 the whole list).
  MWin* planetShipList = nullptr;
  std::function<void(classStarShip*, LONG mode)> listUpdateShipRow;
  std::function<void(classStarShip*)> listRemoveShipRow;
  // An object about to be deleted: a ship row that names it goes (the
  // address is compared, never read).
  std::function<void(const QVObject*)> listForgetObject;
  std::function<void(classPlanet*, LONG mode)> listUpdatePlanetRow;
  // The planet screen: its panels again (keep: the selection stays), the
  // planet it shows, and one tile of its tile map redrawn.
  std::function<void(bool keep)> planetScreenUpdatePanels;
  std::function<classPlanet*()> planetScreenPlanet;
  std::function<void(LONG row, LONG column)> planetScreenRefreshTile;
  // The planet details make their colony's word-on-the-street text again.
  std::function<void()> planetDetailsWordOnStreet;
  // The civilization manager's graph page, set once the page exists.
  std::function<void()> civManagerGraphsRefresh;
  // The main mini-map draws itself again (miniMap is its window).
  std::function<void()> miniMapRepaint;
  // The ship-upgrade window and the ship it refits.
  MWin* upgradeShip = nullptr;
  std::function<void(classStarShip*)> upgradeShipSet;
  // The ship designer: a design about to be deleted by the galaxy, and the
  // parts list let go before a game is reset.
  std::function<void(classShipTypes*)> shipDesignRemoved;
  std::function<void()> shipDesignPartsCleared;
  // The news window and the number of the turn's messages it would list.
  // It waits while one of the starport, the shipyard or the windows above
  // (planet screen, planet details, ship design) is visible.
  MWin* news = nullptr;
  MWin* starport = nullptr;
  MWin* shipYard = nullptr;
  std::function<LONG()> newsCountEntries;
  // The shipyard gives back the rows of its design list (the game reset).
  std::function<void()> shipYardListCleared;
  // The foreign-relations screen's senate page shows the local empire's
  // membership again after it left the Rovere Zavozuz.
  std::function<void()> foreignRovereZavozuzLeft;
  // The governor dialog set to the planet and shown (the planet details'
  // governor button).
  std::function<void(classPlanet*)> showGovernor;
};
extern UiCommandWindows g_UiCommandWindows;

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
void UIUpdateColonyList(LONG value);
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
// The civilization manager's graph page registers its new-week step here
// when it is created (null: none), with or without the manager's frame.
void UISetCivManagerGraphsRefresh(std::function<void()> refresh);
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
