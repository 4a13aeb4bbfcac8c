// ScreensUiPort: the game model's UiPort once the screens exist. The model
// calls it from the main thread, the AI worker and the creation thread; the
// windows, the galaxy map and the popup queue live on the main thread only.
//
// The thread rule:
// - On the main thread a call reaches the display at once.
// - On any other thread a call first does its state work at once, as the
//   headless default does (the sensor reveal's visibility grid, under the
//   game-state lock), then hands only its display part to the main thread:
//   map objects travel as (kind, identifier), texts are copied. The main
//   thread looks the objects up (classGalaxy::GetObjectByKind) when it runs
//   the call, under the game-state lock, and drops the call when one is
//   gone, or when no game is in progress (the creation thread builds a
//   galaxy without the lock). Definitions (technologies, event types) live
//   for the whole game and travel as pointers.
// - IsPopupShowing and HasMapView answer from the display's atomic copies:
//   any thread.
//
// On the main thread a call reaches what the screens do with it: what the
// galaxy screen owns (the selection and its side panel, the top bar's
// deferred updates, the turn button) through the screen's doors
// (shell/galaxy_screen_doors.h), which the composition root installs and
// which do nothing without an owner; the rest through the display
// (ScreensDisplay), whose defaults do nothing (the headless behaviour) and
// which the program's display (CScreensDisplay) fills with the windows'
// work. The port's methods and their thread rule are the same for both.
//
// Ownership: the port borrows its display; the program installs the port
// (InstallUiPort) and uninstalls it before the display's windows go.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "ports/ui_port.h"
#include "ui/screens/game/turn_start.h"

class QVObject;
class classShipTypes;

// The screens' side of the port calls that the galaxy screen does not own,
// on the main thread. Every object argument is alive (looked up again when
// the call came from another thread); a null argument stays null.
class ScreensDisplay {
 public:
  virtual ~ScreensDisplay() = default;

  // ---- Map notifications
  virtual void UpdateObjectOnMap(DWORD message, QVObject* object) {}
  virtual void RemoveObjectFromMap(QVObject* object) {}
  // A destroy notification whose object another thread deleted before the
  // main thread ran it: the map's node of that internal name goes.
  virtual void RemoveDeletedObjectGraphic(const char* internalName) {}
  // message: the notification kind (1028..1087); the map adds its id.
  virtual void SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {}

  // ---- Refresh requests (a window that does not exist yet ignores them)
  virtual void RefreshShipPanels(classStarShip* ship) {}
  virtual void RefreshPlanetWindows() {}
  // The game screen's research text (its research screen has its own).
  virtual void RefreshResearchDisplay() {}
  virtual void UpdateShipInList(classStarShip* ship, LONG flag) {}
  virtual void UpdatePlanetInList(classPlanet* planet, LONG flag) {}
  virtual void RefreshTradeRoute(LONG slot, LONG route) {}
  virtual void RefreshPlanetTile(classPlanet* planet, LONG row, LONG column) {}
  virtual void RefreshGraphs() {}
  virtual void RefreshMiniMap() {}
  // The planets of a habitability kind redraw their environment pictures.
  virtual void RefreshPlanetClass(LONG habitability) {}

  // ---- The popup queue
  virtual void PurgeDeadPopupRequests() {}
  virtual void ClearPopupQueue() {}
  // The object is about to be deleted (or, from another thread, may be gone
  // already): compare the address only, never read through it.
  virtual void ForgetObject(const QVObject* object) {}
  // A design about to be deleted: the ship designer forgets it (main
  // thread; the design is alive until this returns).
  virtual void ForgetDesign(classShipTypes* design) {}
  // Any thread.
  virtual bool IsPopupShowingAnyThread() { return false; }
  // Whether a galaxy map view exists; read from an atomic flag.
  virtual bool HasMapViewAnyThread() { return false; }

  // ---- Windows the model opens (the window commands fill these)
  virtual void ShowEventScreen(const char* picture, const char* text) {}
  virtual void ShowMessageAt(const char* picture, const char* text, const char* soundCue, LONG x, LONG y) {}
  virtual void QueuePictureMessage(const char* picture, const char* text, const char* soundCue, LONG x,
                                   LONG y, LONG value) {}
  virtual void ShowEventMessage(const char* text, const char* picture, const char* soundCue) {}
  virtual void ShowRandomEventPopup(classRandomEventType* event, classPlanet* capital) {}
  virtual void ShowYearlyStatusDialog(LONG style, const char* title, const char* message,
                                      const char* picture) {}
  virtual void OpenPlanet(classPlanet* planet, bool onlyWhenNotQueued, LONG returnMode) {}
  virtual void ShowTechResearched(classTech* tech) {}
  // A super project, achievement or trade good completed on the planet.
  virtual void ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) {}
  virtual void ShowEthicsChoice() {}
  virtual void ShowRovereZavozuzWindow() {}
  virtual void OpenSenateWarVote(LONG declaring, LONG target) {}
  // The local player's due election (the senate dialog, which holds it).
  virtual void ShowElection() {}
  virtual void OpenDiplomacy(LONG slot, LONG mode) {}
  // A news item of the galaxy's social life: its picture (empty: the
  // player's robot), its text and its title.
  virtual void AddSocialNews(const char* image, const char* text, const char* header) {}

  // ---- The start of the player's turn: the news entries and info icons of
  // the local empire's messages (turn_start.h), the turn button's glow off.
  virtual void ShowTurnMessages(const std::vector<TurnNewsEntry>& entries) {}

  // ---- The end of a game: the outcome's movie (null: none), the summary
  // and the screens queued behind it.
  virtual void ShowEndOfGame(LONG gameOverCode, const char* movie, bool ranked) {}
  // The game as it ended, saved under the end-of-game name (in the
  // campaign's folder in a campaign). A failure is logged; nothing else is
  // written or lost.
  virtual void SaveEndOfGame(bool campaign) {}
};

// The screens' side of the model's prompts, messages and news, on the main
// thread: the prompt builders (prompt_builders.h, war_prompts.h) fill it.
// Objects are alive (looked up again when the call came from another
// thread).
class PromptDisplay {
 public:
  virtual ~PromptDisplay() = default;
  // Shows the request; its onAnswer runs later (on the main thread, under
  // the game-state lock) with 1 for Yes and 0 for No, or never when the
  // prompt is dropped.
  virtual void ShowPrompt(PromptRequest request) = 0;
  virtual void ShowCheaterMessage() {}
  virtual void ShowLeasePayoffTooHigh() {}
  virtual void OfferGovernmentChange(LONG government) {}
  virtual void WarnAITechVictory(classCivilization* civ, classTech* goal) {}
  virtual void ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue, LONG slot,
                                     LONG x, LONG y) {}
  // A message box of the relations between empires ("AllianceTriggeredWar"
  // ...): table "RelationNews", the two empires' names, the first's logo.
  virtual void ShowRelationMessage(const char* key, LONG first, LONG second) {}
  // The senate's vote on the local player's attack (the election window in
  // war-vote mode).
  virtual void OpenWarVote(classStarShip* ship, classStarShip* targetShip, classPlanet* planet, LONG tactic,
                           CAsteroidFieldMiningBase* base) {}
  // A holding of formerOwner that went over to the empire in slot.
  virtual void ShowPlanetDefection(classPlanet* planet, LONG formerOwner, LONG slot) {}
  virtual void ShowMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG formerOwner, LONG slot) {}
};

// The rectangle of tiles a moved sensor reveal changed, packed for map
// message 1037: wparam = top << 16 | left, lparam = bottom << 16 | right,
// 16 bits each; left and top at least 0. Without an old tile (either
// coordinate -1) the rectangle covers the new tile's circle only.
void SensorRevealRectangle(LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow, WPARAM& wparam,
                           LPARAM& lparam);

// The map notification of a moved sensor reveal.
constexpr DWORD MAP_MSG_SENSOR_REVEAL_MOVED = 1037;

class ScreensUiPort : public UiPort {
 public:
  using Work = std::function<void()>;
  // Hands work to the main thread (the program's port-call queue).
  using Poster = std::function<void(Work)>;

  // poster: where other threads' work goes (the program's port-call queue,
  // which the frame runs under the game-state lock; null drops it, for a
  // port only one thread calls). mainThread: the thread whose calls reach
  // the display at once.
  ScreensUiPort(ScreensDisplay& display, Poster poster,
                std::thread::id mainThread = std::this_thread::get_id());
  ScreensUiPort(const ScreensUiPort&) = delete;
  ScreensUiPort& operator=(const ScreensUiPort&) = delete;

  // Map notifications.
  void UpdateObjectOnMap(DWORD message, QVObject* object) override;
  void RemoveObjectFromMap(QVObject* object) override;
  // From another thread the camera and order messages' floats (1055, 1060,
  // 1087) are copied into the queued call: the caller's floats may be gone
  // by the time it runs.
  void SendMapMessage(DWORD message, DWORD wparam, const void* lparam) override;
  void SelectShip(classStarShip* ship, bool playSound, bool force) override;
  void SelectStar(classStar* star) override;
  // From another thread the object is looked up again; one gone by then
  // selects nothing.
  void SelectObject(QVObject* object) override;
  // From another thread the ship is looked up again; a ship gone by then
  // has left the galaxy's selection with its removal.
  void ClearShipSelection(classStarShip* ship) override;
  void DeselectObject(QVObject* object) override;
  // From another thread a named object is looked up again; one gone by
  // then has left the selection with its removal.
  void ClearObjectSelection(QVObject* object) override;
  // Nothing is handed over while NextUnitSearchRuns() says no (an observer
  // run, no local player).
  void SelectNextUnit() override;
  // The screens keep no focus of their own beside the selection, which
  // stays on a unit whose moves are done: nothing to clear.
  void SetFocusedUnit(classStarShip* unit) override;
  // The galaxy map's camera moves to the world point (x, y): map message
  // 1055 with (x, y, 0), the map's own centring.
  void CenterMapOn(float x, float y) override;
  // The local player's reveal moves in the visibility grid at once (the
  // headless default's work); the map then gets message 1037 with the
  // changed rectangle. Another player's: nothing.
  void UpdateSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow) override;
  // The grid work only: no map message.
  void RemoveSensorReveal(QVObject* object) override;

  // Refresh requests.
  void RefreshContextPanel(bool reselect) override;
  void RefreshShipPanels(classStarShip* ship) override;
  void RefreshPlanetWindows() override;
  void RefreshResearchDisplay() override;
  void UpdateShipInList(classStarShip* ship, LONG flag) override;
  void UpdatePlanetInList(classPlanet* planet, LONG flag) override;
  void RequestTreasuryUpdate() override;
  void RequestGameScreenRefresh(bool rankChanged) override;
  void RefreshTradeRoute(LONG slot, LONG route) override;
  void SetTurnButtonHidden(bool hidden) override;
  void RefreshPlanetTile(classPlanet* planet, LONG row, LONG column) override;
  void RefreshGraphs() override;
  void RefreshMiniMap() override;
  void RefreshPlanetClass(LONG planetClass) override;
  // Any thread (the AI worker asks when a design's thumbnail goes).
  bool HasMapView() override;

  // The popup queue.
  void PurgeDeadPopupRequests() override;
  void ClearPopupQueue() override;
  void ForgetObject(QVObject* object) override;
  void ForgetDesign(classShipTypes* design) override;
  bool IsPopupShowing() override;

  // Windows the model opens.
  void ShowEventScreen(const char* picture, const char* text) override;
  void ShowMessageAt(const char* picture, const char* text, const char* soundCue, LONG x, LONG y) override;
  void QueuePictureMessage(const char* picture, const char* text, const char* soundCue, LONG x, LONG y,
                           LONG value) override;
  void ShowEventMessage(const char* text, const char* picture, const char* soundCue) override;
  void ShowRandomEventPopup(classRandomEventType* event, classPlanet* capital) override;
  void ShowYearlyStatusDialog(LONG style, const char* title, const char* message,
                              const char* picture) override;
  void OpenPlanet(classPlanet* planet, bool onlyWhenNotQueued, LONG returnMode) override;
  void ShowTechResearched(classTech* tech) override;
  // The improvement travels with a reference of its own.
  void ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) override;
  void ShowEthicsChoice() override;
  void ShowRovereZavozuzWindow() override;
  void OpenSenateWarVote(LONG declaring, LONG target) override;
  // The election is held by the player's vote in the senate dialog, not
  // here: the turn only asks for the dialog.
  void ShowElection(classCivilization* civ) override;
  void OpenDiplomacy(LONG slot, LONG mode) override;
  // Texts copied for another thread (the defection worker tells of an
  // empire's last world going over); extra carries nothing the screens
  // show.
  void AddSocialNews(const char* image, const char* text, const char* header, LONG extra) override;
  // The turn's messages are read (and the relation news aged) on the
  // calling thread; the display shows them on the main thread.
  void ProcessTurnMessages() override;

  // Prompts and the messages the prompt builders show. In AI-test mode, or
  // before the screens set their prompt display, a prompt is answered as
  // the headless default answers it (at once, shown nowhere), so an
  // observer run plays as the headless runner does.
  void SetPromptDisplay(PromptDisplay* prompts) { m_prompts = prompts; }
  LONG Prompt(PromptRequest request) override;
  void ShowCheaterMessage() override;
  void ShowLeasePayoffTooHigh() override;
  void OfferGovernmentChange(LONG government) override;
  void WarnAITechVictory(classCivilization* civ, classTech* goal) override;
  void ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue, LONG slot, LONG x,
                             LONG y) override;
  void OpenSenateWarVoteOnAttack(classStarShip* ship, classStarShip* targetShip, classPlanet* planet,
                                 LONG tactic, CAsteroidFieldMiningBase* base) override;
  // The defection alerts. The model calls them (from the defection worker)
  // just before the holding changes hands, so the empire it left is taken
  // at the call.
  void NotifyPlanetDefection(classPlanet* planet, LONG slot) override;
  void NotifyMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG slot) override;
  // The news of a war or a peace as the local player sees it ("We", "They"
  // or "Other" + "DeclareWar", "MakePeace", "Surrender"): a message of kind
  // 18, 19 or 20 in the local empire's slots, at once on the calling thread
  // (state work: the turn start makes its icon). Any other key is a
  // message box, shown on the main thread.
  void QueueRelationNews(const char* key, LONG first, LONG second) override;

  // The end of a game (the movie's path copied for another thread).
  void ShowEndOfGame(LONG gameOverCode, const char* movie, bool ranked) override;
  // The save is written on the main thread under the game-state lock,
  // before the end-of-game screens are queued.
  void SaveEndOfGame(bool campaign) override;

 private:
  bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
  // Runs work now on the main thread, else hands it over.
  void RunOrPost(Work work);

  ScreensDisplay& m_display;
  const Poster m_poster;
  const std::thread::id m_mainThread;
  PromptDisplay* m_prompts = nullptr;
};
