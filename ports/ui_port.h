// UiPort: what the game model asks of the game screen, the galaxy map and
// the popup queue: map notifications, selection and refreshes, messages,
// and prompts that wait for the player's answer.
//
// One implementation is installed at a time. Until the screens install
// theirs, the headless default serves: it drops every display-only call,
// keeps the local player's fog of war in step through the sensor-reveal
// calls (the only state these calls carry), and answers prompts as an
// unattended game does. The default is installed before any map object is
// built, because constructors already post notifications.
//
// Threads: any thread may call the port (the AI worker does). The default
// is thread-safe: its sensor-reveal work takes the game-state lock and its
// prompt record has its own mutex. A real implementation queues to the main
// thread. The game model calls the UI* functions below, which forward to the
// installed port, rather than the port itself.
//
// Ownership: InstallUiPort borrows the port; the installer keeps it alive
// until it installs another one (or null, which restores the default).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace pugi {
class xml_node;
}
class CAsteroidFieldMiningBase;
class IPlanetImprovement;
class QVObject;
class classCivilization;
class classPlanet;
class classRandomEventType;
class classStar;
class classStarShip;
class classShipTypes;
class classTech;

// The answer of a prompt not (yet) answered; other answers are 0 (no), 1
// (yes) or, for a choice, the index chosen.
constexpr LONG PROMPT_NOT_ANSWERED = -1;

struct PromptRequest {
  // Popup kind when the prompt is one of the queue's numbered kinds, else 0.
  LONG kind = 0;
  // The string-table entry of the prompt's text ("Dialog", "StartWar").
  std::string section;
  std::string key;
  // The text when the caller has already composed it.
  std::string text;
  // The objects and the empire slot the prompt is about (borrowed).
  QVObject* subject = nullptr;
  QVObject* other = nullptr;
  LONG slot = -1;
  // The second empire a prompt between empires is about (-1: none): the
  // ally attacked, the organizer of a war.
  LONG otherSlot = -1;
  // The picture the message box shows beside the text (empty: none).
  std::string picture;
  // The ships the prompt is about, by identifier (classGalaxy::FindShipById),
  // so a queued prompt never holds a ship that may be gone by its turn.
  std::vector<LONG> ships;
  // What an unattended game answers: the headless port gives this answer at
  // once. PROMPT_NOT_ANSWERED for prompts that an unattended game leaves
  // unanswered.
  LONG headlessAnswer = PROMPT_NOT_ANSWERED;
  // Run with the answer when there is one: at once by the headless port,
  // later on the main thread by the screens. Not run when the prompt is
  // dropped unanswered.
  std::function<void(LONG answer)> onAnswer;
};

class UiPort {
 public:
  virtual ~UiPort() = default;

  // ---- The galaxy map
  // Whether a galaxy map view is up; only it caches design thumbnails on
  // disk. The headless port has none.
  virtual bool HasMapView() { return false; }
  // A MapMessage about the object.
  virtual void UpdateObjectOnMap(DWORD message, QVObject* object);
  virtual void RemoveObjectFromMap(QVObject* object);
  // Clears the interface selection of a ship, star or planet.
  virtual void DeselectObject(QVObject* object);
  // For the local player: moves a sensor circle of the given range from
  // (oldCol, oldRow) to (col, row) in the visibility grid (-1, -1: none to
  // remove). Other players: nothing.
  virtual void UpdateSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow);
  // For the local player's object: removes the circle round its reveal tile.
  virtual void RemoveSensorReveal(QVObject* object);
  virtual void SendMapMessage(DWORD message, DWORD wparam, const void* lparam);

  // ---- Selection, focus and refreshes
  virtual void SelectShip(classStarShip* ship, bool playSound, bool force);
  virtual void ClearShipSelection(classStarShip* ship);
  virtual void SelectStar(classStar* star);
  virtual void SelectObject(QVObject* object);
  virtual void ClearObjectSelection(QVObject* object);
  virtual void CenterMapOn(float x, float y);
  virtual void RefreshContextPanel(bool reselect);
  virtual void RefreshShipPanels(classStarShip* ship);
  virtual void RefreshPlanetWindows();
  virtual void RefreshResearchDisplay();
  virtual void UpdateShipInList(classStarShip* ship, LONG flag);
  virtual void UpdatePlanetInList(classPlanet* planet, LONG flag);
  virtual void RequestTreasuryUpdate();
  virtual void RequestGameScreenRefresh(bool rankChanged);
  // The trade-route list redraws one route of an empire.
  virtual void RefreshTradeRoute(LONG slot, LONG route);
  // The end-turn button and the unit that has the focus (null: none).
  virtual void SetTurnButtonHidden(bool hidden);
  virtual void SetFocusedUnit(classStarShip* unit);
  // Selects the local player's next unit (the next-unit button).
  virtual void SelectNextUnit();
  // Drops the queued popups whose objects were destroyed.
  virtual void PurgeDeadPopupRequests();
  // An object about to be deleted: the detail windows, the screen's focus
  // and the planet's ship list let it go.
  virtual void ForgetObject(QVObject* object);
  // A design about to be deleted: the ship design screen forgets it.
  virtual void ForgetDesign(classShipTypes* design);
  // The senate's window at the new year, the graph panels and the turn's
  // messages.
  virtual void ShowRovereZavozuzWindow();
  virtual void RefreshGraphs();
  virtual void ProcessTurnMessages();
  // ---- The end of a game
  virtual void ClearPopupQueue();
  // The end-of-game save (into the campaign's folder in a campaign).
  virtual void SaveEndOfGame(bool campaign);
  // The movie of the outcome (null: none) and the screens that follow:
  // the summary, the online report prompt of a ranked game, the campaign
  // screens, the end-game record and the title screen.
  virtual void ShowEndOfGame(LONG gameOverCode, const char* movie, bool ranked);

  // ---- Messages and screens
  virtual void ShowEventScreen(const char* picture, const char* text);
  virtual void ShowMessageAt(const char* picture, const char* text, const char* soundCue, LONG x, LONG y);
  // The picture message form (picture path, text, sound cue, map position,
  // a value the screens carry along).
  virtual void QueuePictureMessage(const char* picture, const char* text, const char* soundCue, LONG x,
                                   LONG y, LONG value);
  // ---- Diplomacy
  // The negotiation screen with the empire of the slot (mode 1: the
  // player's own request).
  virtual void OpenDiplomacy(LONG slot, LONG mode);
  // A message box with the speaking empire's portrait and text; the map
  // centres on x, y unless they are -1. Nothing for a null text.
  virtual void ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue, LONG slot,
                                     LONG x, LONG y);
  // An event message: text, picture, sound cue (null for none).
  virtual void ShowEventMessage(const char* text, const char* picture, const char* soundCue);
  // The popup of a random event definition for the player to answer, about
  // the player's capital (null: none).
  virtual void ShowRandomEventPopup(classRandomEventType* event, classPlanet* capital);
  // The yearly status dialog: style 0..8, title, message, robot picture.
  virtual void ShowYearlyStatusDialog(LONG style, const char* title, const char* message,
                                      const char* picture);
  virtual void AddSocialNews(const char* image, const char* text, const char* header, LONG extra);
  virtual void OpenPlanet(classPlanet* planet, bool onlyWhenNotQueued, LONG returnMode);
  // The local player (slot) gained a planet or a mining base by defection:
  // the screens queue the news and open the planet in the planet view.
  virtual void NotifyPlanetDefection(classPlanet* planet, LONG slot);
  virtual void NotifyMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG slot);
  // The bubble over a planet whose improvement was just built.
  virtual void ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement);
  // The planet view redraws one tile of the planet it shows.
  virtual void RefreshPlanetTile(classPlanet* planet, LONG row, LONG column);
  // The message box that tells the player the game's data failed its check,
  // put at the front of the popup queue.
  virtual void ShowCheaterMessage();

  // ---- Texts the shell screens keep
  // The hint and tutorial readers of the loading dialog and the tutorial
  // screen take one parsed file each ("Hints" and "Tutorials" below the
  // document). The headless default keeps nothing. 0.
  virtual int ReadHints(const pugi::xml_node& document);
  virtual int ReadTutorials(const pugi::xml_node& document);

  // ---- Research and leases (the local player's windows)
  // The technology-researched window.
  virtual void ShowTechResearched(classTech* tech);
  // The choice of ethics, once the ethics technology is known.
  virtual void ShowEthicsChoice();
  // The offer to change to government 1..3 ("Dialog"/"Government%lu").
  virtual void OfferGovernmentChange(LONG government);
  // "Dialog"/"AITechVictoryWarning": the empire is one step from the
  // technology race's goal.
  virtual void WarnAITechVictory(classCivilization* civ, classTech* goal);
  // The map (and the planet window) redraw the planets of a class 2..6.
  virtual void RefreshPlanetClass(LONG planetClass);
  // The mini-map redraws (a unique improvement changed what it shows).
  virtual void RefreshMiniMap();
  // "DomesticLeaseAndMaintWnd"/"LeasePayoffTooHigh".
  virtual void ShowLeasePayoffTooHigh();

  // ---- Relations between empires (the news of war and peace)
  // Queues the relation news or message of that key ("WeDeclareWar",
  // "OtherMakePeace", "AllianceTriggeredWar", ...) about the two empires:
  // first the one that acts (declares, makes peace), then the other.
  virtual void QueueRelationNews(const char* key, LONG first, LONG second);
  // The senate's vote on a declaration of war of the first empire against
  // the second (the election screen's popup).
  virtual void OpenSenateWarVote(LONG declaring, LONG target);
  // The local player's election is due: the screens open the senate screen,
  // whose vote holds it (classCivilization::HoldPlayerElection). The
  // headless default holds it unattended at once, and a passed one brings
  // the abilities up to the new senate, as closing the screen does.
  virtual void ShowElection(classCivilization* civ);
  // The senate's vote on the local player's attack that would start a war:
  // the acting ship, its one target (ship, planet or mining base) and the
  // invasion tactic. A passed vote carries the attack out
  // (AnswerStartWar, objects/start_war.h). The headless default opens
  // nothing: an unattended game never asks.
  virtual void OpenSenateWarVoteOnAttack(classStarShip* ship, classStarShip* targetShip, classPlanet* planet,
                                         LONG tactic, CAsteroidFieldMiningBase* base);

  // ---- Prompts
  // Asks the player. The headless default records the request and answers
  // request.headlessAnswer at once (running onAnswer with it when it is an
  // answer). Returns the answer when it is known at once, else
  // PROMPT_NOT_ANSWERED.
  virtual LONG Prompt(PromptRequest request);
  virtual bool IsPopupShowing();
};

// The installed port; never null.
UiPort& GetUiPort();
// Installs port (null: the headless default) and returns the one it
// replaces.
UiPort* InstallUiPort(UiPort* port);
// The prompts the headless default has answered, oldest first (at most the
// last 256), and the total count since start; for tests and diagnostics.
std::vector<PromptRequest> GetHeadlessPromptLog(DWORD* total = nullptr);

// The calls of the game model, under the names the rules use.
inline void UIUpdateObjectOnMap(DWORD message, QVObject* object) {
  GetUiPort().UpdateObjectOnMap(message, object);
}
inline void UIRemoveObjectFromMap(QVObject* object) { GetUiPort().RemoveObjectFromMap(object); }
inline void UIDeselectObject(QVObject* object) { GetUiPort().DeselectObject(object); }
inline void UIUpdateSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow) {
  GetUiPort().UpdateSensorReveal(player, range, col, row, oldCol, oldRow);
}
inline void UIRemoveSensorReveal(QVObject* object) { GetUiPort().RemoveSensorReveal(object); }
inline void UISelectShip(classStarShip* ship, bool playSound, bool force) {
  GetUiPort().SelectShip(ship, playSound, force);
}
inline void UIClearShipSelection(classStarShip* ship) { GetUiPort().ClearShipSelection(ship); }
inline void UISelectStar(classStar* star) { GetUiPort().SelectStar(star); }
inline void UIRefreshContextPanel(bool reselect) { GetUiPort().RefreshContextPanel(reselect); }
inline void UIRefreshShipPanels(classStarShip* ship) { GetUiPort().RefreshShipPanels(ship); }
inline void UIRefreshPlanetWindows() { GetUiPort().RefreshPlanetWindows(); }
inline void UIRefreshResearchDisplay() { GetUiPort().RefreshResearchDisplay(); }
inline void UIUpdateShipInList(classStarShip* ship, LONG flag) { GetUiPort().UpdateShipInList(ship, flag); }
inline void UIUpdatePlanetInList(classPlanet* planet, LONG flag) {
  GetUiPort().UpdatePlanetInList(planet, flag);
}
inline void UIRequestTreasuryUpdate() { GetUiPort().RequestTreasuryUpdate(); }
inline void UIRequestGameScreenRefresh(bool rankChanged) {
  GetUiPort().RequestGameScreenRefresh(rankChanged);
}
inline void UIRefreshTradeRoute(LONG slot, LONG route) { GetUiPort().RefreshTradeRoute(slot, route); }
inline void UIQueueRelationNews(const char* key, LONG first, LONG second) {
  GetUiPort().QueueRelationNews(key, first, second);
}
inline void UINotifyPlanetDefection(classPlanet* planet, LONG slot) {
  GetUiPort().NotifyPlanetDefection(planet, slot);
}
inline void UINotifyMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG slot) {
  GetUiPort().NotifyMiningBaseDefection(base, slot);
}
inline void UIShowEventScreen(const char* picture, const char* text) {
  GetUiPort().ShowEventScreen(picture, text);
}
inline bool UIIsPopupShowing() { return GetUiPort().IsPopupShowing(); }
inline void UIShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) {
  GetUiPort().ShowImprovementBuilt(planet, improvement);
}
inline void UIRefreshPlanetTile(classPlanet* planet, LONG row, LONG column) {
  GetUiPort().RefreshPlanetTile(planet, row, column);
}
inline void UIShowTechResearched(classTech* tech) { GetUiPort().ShowTechResearched(tech); }
inline void UIShowEthicsChoice() { GetUiPort().ShowEthicsChoice(); }
inline void UIOfferGovernmentChange(LONG government) { GetUiPort().OfferGovernmentChange(government); }
inline void UIWarnAITechVictory(classCivilization* civ, classTech* goal) {
  GetUiPort().WarnAITechVictory(civ, goal);
}
inline void UIRefreshPlanetClass(LONG planetClass) { GetUiPort().RefreshPlanetClass(planetClass); }
inline void UILeasePayoffTooHigh() { GetUiPort().ShowLeasePayoffTooHigh(); }
