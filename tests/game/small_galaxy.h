// A small hand-built galaxy for the game-model tests, instead of generation:
// 3 x 3 sectors (45 x 45 tiles) with its own sector mapper, a fresh galaxy
// installed as g_pGalaxy, recording ports installed in place of the headless
// ones, the debug log captured, and crt_rand seeded per test. Objects are
// added by hand where a test needs them; the galaxy owns them.
//
// Everything installed is restored when the fixture goes, in reverse order.
// One thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/tech.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/sector_mapper.h"
#include "objects/qv_object.h"
#include "ports/ui_port.h"
#include "tests/support/log_capture.h"

class classCivilization;
class classPlanet;
class classRallyPoint;
class classStar;
class classStarShip;

namespace qvtest {

// Records every call of the UI port that the game model makes; answers
// prompts with a fixed answer (not answered unless set).
class RecordingUiPort : public UiPort {
 public:
  struct MapCall {
    DWORD message;
    QVObject* object;
  };
  void UpdateObjectOnMap(DWORD message, QVObject* object) override { mapCalls.push_back({message, object}); }
  void DeselectObject(QVObject* object) override { deselected.push_back(object); }
  void UpdateSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow) override {
    sensorReveals.push_back({player, range, col, row, oldCol, oldRow});
    UiPort::UpdateSensorReveal(player, range, col, row, oldCol, oldRow);
  }
  void SendMapMessage(DWORD message, DWORD wparam, const void* lparam) override {
    sentMapMessages.push_back({message, wparam, reinterpret_cast<uintptr_t>(lparam)});
  }
  void ShowTechResearched(classTech* tech) override { researched.push_back(tech); }
  void RefreshContextPanel(bool) override { ++contextRefreshes; }
  void ShowMessageAt(const char*, const char* text, const char*, LONG, LONG) override {
    messages.push_back(text != nullptr ? text : "");
  }
  void ShowEventScreen(const char* picture, const char* text) override {
    eventScreens.push_back({picture != nullptr ? picture : "", text != nullptr ? text : ""});
  }
  // Recorded, then held as an unattended game holds it.
  void ShowElection(classCivilization* civ) override {
    elections.push_back(civ);
    UiPort::ShowElection(civ);
  }
  void AddSocialNews(const char*, const char* text, const char*, LONG) override {
    socialNews.push_back(text != nullptr ? text : "");
  }
  LONG Prompt(PromptRequest request) override {
    prompts.push_back(request.key);
    if (answer != PROMPT_NOT_ANSWERED && request.onAnswer) request.onAnswer(answer);
    return answer;
  }

  // The messages posted about one object, in order.
  std::vector<DWORD> MessagesFor(const QVObject* object) const {
    std::vector<DWORD> out;
    for (const MapCall& call : mapCalls)
      if (call.object == object) out.push_back(call.message);
    return out;
  }
  void Clear() {
    mapCalls.clear();
    deselected.clear();
    sensorReveals.clear();
    prompts.clear();
    messages.clear();
    eventScreens.clear();
    socialNews.clear();
    elections.clear();
    sentMapMessages.clear();
    researched.clear();
    contextRefreshes = 0;
  }

  std::vector<MapCall> mapCalls;
  std::vector<QVObject*> deselected;
  std::vector<std::vector<LONG>> sensorReveals;
  std::vector<std::string> prompts;
  // The texts of the message popups shown at a map position.
  std::vector<std::string> messages;
  // The event screens shown: picture and text.
  std::vector<std::pair<std::string, std::string>> eventScreens;
  std::vector<std::string> socialNews;
  std::vector<classCivilization*> elections;
  // Messages sent to the main map: message, wparam and lparam's value.
  struct SentMapMessage {
    DWORD message;
    DWORD wparam;
    uintptr_t lparam;
  };
  std::vector<SentMapMessage> sentMapMessages;
  // The technologies whose researched window was shown.
  std::vector<classTech*> researched;
  int contextRefreshes = 0;
  LONG answer = PROMPT_NOT_ANSWERED;
};

// Installs a port for a scope and restores the previous one.
class UiPortScope {
 public:
  explicit UiPortScope(UiPort* port) : m_previous(InstallUiPort(port)) {}
  ~UiPortScope() { InstallUiPort(m_previous); }
  UiPortScope(const UiPortScope&) = delete;
  UiPortScope& operator=(const UiPortScope&) = delete;

 private:
  UiPort* m_previous;
};

// Installs a sector mapper of its own as g_pSectorMapper for a scope (so
// that SetGalaxySize sizes it instead of making the process-wide one) and
// restores the previous one.
class SectorMapperScope {
 public:
  SectorMapperScope();
  ~SectorMapperScope();
  SectorMapperScope(const SectorMapperScope&) = delete;
  SectorMapperScope& operator=(const SectorMapperScope&) = delete;
  CSectorMapper& Mapper() { return *m_mapper; }

 private:
  std::unique_ptr<CSectorMapper> m_mapper;
  CSectorMapper* m_previous;
};

class SmallGalaxy {
 public:
  static constexpr LONG kSectors = 3;

  explicit SmallGalaxy(unsigned seed = 1);
  ~SmallGalaxy();
  SmallGalaxy(const SmallGalaxy&) = delete;
  SmallGalaxy& operator=(const SmallGalaxy&) = delete;

  classGalaxy& Galaxy() { return m_scope->Galaxy(); }
  CSectorMapper& Mapper() { return m_mapperScope.Mapper(); }
  RecordingUiPort& Ui() { return m_ui; }
  std::string Log() const { return m_log.Text(); }

  // An empire in a slot; the galaxy owns it.
  classCivilization* AddEmpire(LONG slot);
  // A star at a tile centre, registered, in the next star slot.
  classStar* AddStar(LONG col, LONG row);
  // A planet at a tile centre, registered, in the next planet slot.
  classPlanet* AddPlanet(LONG col, LONG row, LONG owner);
  // A ship of the owner at a tile centre, on the map, in the ship list and
  // registered, with the next ship identifier.
  classStarShip* AddShip(LONG col, LONG row, LONG owner);
  // A rally point of the owner at a tile centre.
  classRallyPoint* AddRallyPoint(LONG col, LONG row, LONG owner);
  // Any map object of the owner at a tile centre, on the map and filed with
  // the mapper; whoever stores it (a galaxy table, the test) owns it.
  template <typename T>
  T* Place(T* object, LONG col, LONG row, LONG owner = -1) {
    object->QVObject::SetOwner(owner);
    object->SetSectorMapper(&Mapper());
    object->SetTilePosition(col, row);
    object->SetActive(true);
    object->RegisterWithSectorMapper();
    return object;
  }

 private:
  LogCapture m_log;  // first: the log is redirected before anything logs
  RecordingUiPort m_ui;
  UiPortScope m_uiScope{&m_ui};
  SectorMapperScope m_mapperScope;
  std::unique_ptr<GalaxyScope> m_scope;  // a fresh galaxy installed as g_pGalaxy
  LONG m_nextStar = 0;
  LONG m_nextPlanet = 0;
  LONG m_nextShip = 0;
};

}  // namespace qvtest
