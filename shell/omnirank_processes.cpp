/*
 * Runs two ranking exchanges on worker threads and polls them from OnUpdate on the main thread.
 * OnInitialize shows the loading dialog and starts the worker with a reference to the shared
 * Block; the worker takes its input from there and leaves its result as the thread's exit code.
 * The download also posts an event when its result is ready, and completion, time-out and Kill all
 * meet in Finish, which reports to the owner once. The post has no event: OnUpdate watches the
 * exit code and picks the next screen from it. On a time-out both set the block's cancel flag
 * before they let go of the thread.
 */
#include "shell/omnirank_processes.h"

#include "core/debug_log.h"
#include "flow/process_types.h"
#include "platform/thread.h"

#include "platform/safeguards.h"

namespace {

constexpr char kTitlePicture[] = ".\\gfx\\UM_TitleBack.png";
constexpr int kErrorTimedOut = 6;
// Shares its numbers with the error types of OmnirankErrorEntry: 6 has a time-out text there,
// while 16 has no case and gets the generic one.
constexpr int kErrorNoWorker = 16;
// The same number as the error type for bad credentials, so a post that the client ends with 2
// leads to the login window as well.
constexpr DWORD kNotLoggedIn = 2;

}  // namespace

// Shared by a process and its worker; the last of the two frees it.
struct COmnirankDownloadPlayerDataProcess::Block {
  // Not owned, so the client has to outlive an abandoned worker too, not just the process.
  COmnirankClient* client = nullptr;
  OmnirankCredentials account;
  // Made in OnInitialize ahead of the thread, because DownloadWorker posts it without a null
  // check.
  std::unique_ptr<EventSem> connectEvent;
  std::atomic<bool> cancel{false};
};

struct COmnirankPostGameOutcomeProcess::Block {
  COmnirankClient* client = nullptr;
  std::string gameRecord;
  std::atomic<bool> cancel{false};
};

namespace {

// The worker gets its own reference to the block, freed when it ends.
template <class BlockType>
void* HandOver(const std::shared_ptr<BlockType>& block) {
  // A thread takes a bare pointer, so the shared_ptr itself goes on the heap; the worker wraps it
  // in a unique_ptr first thing, which deletes it on whichever path the worker returns.
  return new std::shared_ptr<BlockType>(block);
}

unsigned DownloadWorker(void* argument) {
  std::unique_ptr<std::shared_ptr<COmnirankDownloadPlayerDataProcess::Block>> hold(
      static_cast<std::shared_ptr<COmnirankDownloadPlayerDataProcess::Block>*>(argument));
  auto& block = **hold;
  // Stays 1 without a client, the error type of the missing connection message.
  unsigned result = 1;
  if (block.client != nullptr)
    result = static_cast<unsigned>(block.client->RefreshOmnirankCharacters(block.account, &block.cancel));
  // Posted without a client too: OnUpdate learns of the worker's end from this event alone and
  // would otherwise wait for the time-out.
  block.connectEvent->Post();
  return result;
}

unsigned PostWorker(void* argument) {
  std::unique_ptr<std::shared_ptr<COmnirankPostGameOutcomeProcess::Block>> hold(
      static_cast<std::shared_ptr<COmnirankPostGameOutcomeProcess::Block>*>(argument));
  auto& block = **hold;
  if (block.client == nullptr) return kErrorNoWorker;
  OmnirankCredentials credentials;
  // An empty password counts as not logged in, and no request is made.
  if (!block.client->GetCredentials(credentials) || credentials.password.empty()) return kNotLoggedIn;
  return static_cast<unsigned>(block.client->PostGameToServer(credentials, block.gameRecord, &block.cancel));
}

}  // namespace

COmnirankDownloadPlayerDataProcess::COmnirankDownloadPlayerDataProcess(EventSem* doneEvent, LONG* result,
                                                                       COmnirankClient* client,
                                                                       const OmnirankCredentials& account,
                                                                       IOmnirankScreens* screens)
    : CProcess(PROCESS_OMNIRANK_DOWNLOAD_PLAYER_DATA),
      m_block(std::make_shared<Block>()),
      m_doneEvent(doneEvent),
      m_result(result),
      m_screens(screens) {
  m_block->client = client;
  m_block->account = account;
}

COmnirankDownloadPlayerDataProcess::~COmnirankDownloadPlayerDataProcess() {
  // Dropped before it finished: a worker still running is let go and keeps
  // its result to itself.
  if (!m_finished) m_block->cancel = true;
}

void COmnirankDownloadPlayerDataProcess::OnInitialize() {
  if (m_screens != nullptr) m_screens->ShowLoadingDialog("OmnirankConnectProgressDlg", "ConnectingTitle", kTitlePicture);
  // Made once for the process and kept should the start-up run again.
  if (!m_block->connectEvent) m_block->connectEvent = std::make_unique<EventSem>();
  if (!m_thread) m_thread = std::make_unique<Thread>(&DownloadWorker, HandOver(m_block), 0);
}

void COmnirankDownloadPlayerDataProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  if (m_finished) return;
  m_waited += elapsedMs;
  // Tested before the event, so an update that takes the sum past 120000 is a time-out even if the
  // worker has just posted; at exactly 120000 the event is still polled.
  if (m_waited > kTimeoutMs) {
    Finish(true);
    return;
  }
  if (m_block->connectEvent->WaitOn(50)) Finish(false);
}

void COmnirankDownloadPlayerDataProcess::Kill() { Finish(false); }

void COmnirankDownloadPlayerDataProcess::Finish(bool timedOut) {
  if (m_finished) return;
  m_finished = true;
  // The base version by name: the virtual Kill would come back to Finish, which returns at once as
  // m_finished is set, and the base's Kill would not run.
  CProcess::Kill();
  // Remains when the process is killed before OnInitialize made a thread.
  LONG result = kErrorNoWorker;
  if (m_thread) {
    if (timedOut) {
      DebugMessage("COmnirankDownloadPlayerDataProcess: Connection timed out.  Terminating connection thread.");
      // Abandoned, not killed: the flag keeps its late result out of the
      // client, and the cancel request ends its request early.
      m_block->cancel = true;
      m_thread->Kill();
      result = kErrorTimedOut;
    } else if (m_block->connectEvent->IsPosted()) {
      // The event is posted just before the worker returns, so the thread may still be running
      // here; the exit code is final after this wait.
      m_thread->Wait();
      DWORD code = m_thread->getExitCode();
      result = code == OMNIRANK_RESULT_THREAD_STOPPED ? kErrorTimedOut : static_cast<LONG>(code);
    } else {
      // Killed from outside while the worker runs: abandoned like a
      // time-out.
      m_block->cancel = true;
      m_thread->Kill();
      result = kErrorTimedOut;
    }
  }
  if (m_screens != nullptr) m_screens->HideLoadingDialog();
  // Written before the event is posted, so an owner woken by it reads the final result.
  if (m_result != nullptr) *m_result = result;
  if (m_doneEvent != nullptr) m_doneEvent->Post();
}

COmnirankPostGameOutcomeProcess::COmnirankPostGameOutcomeProcess(COmnirankClient* client, std::string gameRecord,
                                                                 IOmnirankScreens* screens)
    : CProcess(PROCESS_OMNIRANK_POST_GAME_OUTCOME), m_block(std::make_shared<Block>()), m_screens(screens) {
  m_block->client = client;
  m_block->gameRecord = std::move(gameRecord);
}

COmnirankPostGameOutcomeProcess::~COmnirankPostGameOutcomeProcess() {
  // A worker still running is let go; its block outlives this process.
  if (m_block) m_block->cancel = true;
}

void COmnirankPostGameOutcomeProcess::OnInitialize() {
  if (m_screens != nullptr) m_screens->ShowLoadingDialog("OmnirankPostProgressDlg", "PostingTitle", kTitlePicture);
  if (!m_thread) m_thread = std::make_unique<Thread>(&PostWorker, HandOver(m_block), 0);
}

void COmnirankPostGameOutcomeProcess::Kill() {
  // The IsDead check hides the dialog for the first Kill alone; a later one must not close a
  // dialog that somebody else has opened since.
  if (m_screens != nullptr && !IsDead()) m_screens->HideLoadingDialog();
  CProcess::Kill();
}

void COmnirankPostGameOutcomeProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  if (IsDead()) return;
  if (!m_thread) {
    Kill();
    if (m_screens != nullptr) m_screens->ShowOmnirankError(kErrorNoWorker);
    return;
  }
  m_waited += elapsedMs;
  if (m_waited > kTimeoutMs) {
    DebugMessage("COmnirankPostGameOutcomeProcess: Connection timed out.");
    m_block->cancel = true;
    m_thread->Kill();
    Kill();
    if (m_screens != nullptr) m_screens->ShowOmnirankError(kErrorTimedOut);
    return;
  }
  DWORD code = m_thread->getExitCode();
  if (code == plat::STILL_ACTIVE) return;
  // Comes before the screens below, so the loading dialog is gone when one of them opens.
  Kill();
  if (m_screens == nullptr) return;
  if (code == 0)
    m_screens->OpenRankingScreenForRefresh();
  else if (code == kNotLoggedIn)
    m_screens->OpenLoginWindow();
  else
    m_screens->ShowOmnirankError(static_cast<int>(code));
}
