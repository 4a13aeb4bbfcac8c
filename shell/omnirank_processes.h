// The online ranking exchanges as processes: each runs the client on a
// worker thread of its own while the main thread shows the connecting
// dialog, polls the worker and gives up after its time limit.
//
// COmnirankDownloadPlayerDataProcess refreshes the account's characters
// (120 s); COmnirankPostGameOutcomeProcess posts a finished game (60 s).
//
// A worker that outlives its limit is abandoned, never killed: the process
// sets the worker's cancel flag (the client then publishes nothing of that
// run, and the transport leaves its request at the next check) and asks the
// layer thread to cancel. What the worker shares with the process lives in a
// block both hold, so an abandoned worker never touches a dead process.
//
// The dialogs, the error prompt and the screens opened afterwards go through
// IOmnirankScreens, which the shell's screens supply.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/threads.h"
#include "flow/process.h"
#include "shell/omnirank_client.h"

// What the ranking processes show.
class IOmnirankScreens {
 public:
  virtual ~IOmnirankScreens() = default;
  // The loading dialog with a localized title (table, entry) and a picture.
  virtual void ShowLoadingDialog(const char* titleTable, const char* titleEntry, const char* picture) = 0;
  virtual void HideLoadingDialog() = 0;
  // The online error prompt for an error type.
  virtual void ShowOmnirankError(int errorType) = 0;
  // After a successful post: the game screen goes and the ranking screen
  // opens for a refresh.
  virtual void OpenRankingScreenForRefresh() = 0;
  // The online login window.
  virtual void OpenLoginWindow() = 0;
};

// Name of the download's connect event.
inline constexpr char kOmnirankConnectEventName[] = "QVOmnirankConnect";

class COmnirankDownloadPlayerDataProcess : public CProcess {
 public:
  static constexpr LONG kTimeoutMs = 120000;

  // doneEvent (not owned) is signalled and *result (when given) set when
  // the process ends; result is an error type, 6 after the time-out and 16
  // without a worker.
  COmnirankDownloadPlayerDataProcess(EventSem* doneEvent, LONG* result, COmnirankClient* client,
                                     const OmnirankCredentials& account, IOmnirankScreens* screens);
  ~COmnirankDownloadPlayerDataProcess() override;

  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;

  struct Block;

 private:
  void Finish(bool timedOut);

  std::shared_ptr<Block> m_block;
  std::unique_ptr<Thread> m_thread;
  EventSem* m_doneEvent;
  LONG* m_result;
  IOmnirankScreens* m_screens;
  LONG m_waited = 0;
  bool m_finished = false;
};

class COmnirankPostGameOutcomeProcess : public CProcess {
 public:
  static constexpr LONG kTimeoutMs = 60000;

  // gameRecord: the end-of-game record text that is posted.
  COmnirankPostGameOutcomeProcess(COmnirankClient* client, std::string gameRecord, IOmnirankScreens* screens);
  ~COmnirankPostGameOutcomeProcess() override;

  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;

  struct Block;

 private:
  std::shared_ptr<Block> m_block;
  std::unique_ptr<Thread> m_thread;
  IOmnirankScreens* m_screens;
  LONG m_waited = 0;
};
