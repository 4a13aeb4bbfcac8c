#include "shell/shell_ports.h"

#include <memory>
#include <utility>

#include "battle/battle_port_impl.h"
#include "graphics/graphics_port_impl.h"
#include "shell/port_call_queue.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/war_prompts.h"
#include "ui/screens/shell/loading_wnd.h"
#include "ui/screens/shell/tutorial_wnd.h"
#include "platform/safeguards.h"

namespace {

struct ShellPorts {
  std::unique_ptr<CGraphicsPortImpl> graphics;
  std::unique_ptr<CBattlePortImpl> battle;
  std::unique_ptr<CScreensDisplay> display;
  std::unique_ptr<CScreensPrompts> prompts;
  std::unique_ptr<ScreensUiPort> ui;
};

// The screens' port of the program: the shell screens keep the hints.
class ProgramUiPort : public ScreensUiPort {
 public:
  using ScreensUiPort::ScreensUiPort;
  int ReadHints(const pugi::xml_node& document) override { return ReadHintsXml(document); }
  int ReadTutorials(const pugi::xml_node& document) override { return ReadTutorialsXml(document); }
};

ShellPorts& Ports() {
  static ShellPorts ports;
  return ports;
}

}  // namespace

void InstallShellGraphicsPort() {
  if (Ports().graphics) return;
  Ports().graphics = std::make_unique<CGraphicsPortImpl>();
  // Workers' calls run in the frame's port step, in the order made, with
  // the other ports' calls.
  Ports().graphics->SetPoster([](CGraphicsPortImpl::Work work) { GetPortCallQueue().Post(std::move(work)); });
  InstallGraphicsPort(Ports().graphics.get());
}

void InstallShellBattlePort() {
  if (Ports().battle) return;
  Ports().battle = std::make_unique<CBattlePortImpl>();
  InstallBattlePort(Ports().battle.get());
}

void RemoveShellGraphicsAndBattlePorts() {
  if (Ports().battle) {
    if (&GetBattlePort() == Ports().battle.get()) InstallBattlePort(nullptr);
    Ports().battle.reset();
  }
  if (Ports().graphics) {
    if (&GetGraphicsPort() == Ports().graphics.get()) InstallGraphicsPort(nullptr);
    // A queued call would reach the port that is going.
    GetPortCallQueue().Clear();
    Ports().graphics.reset();
  }
}

void InstallShellUiPort() {
  if (Ports().ui) return;
  Ports().display = std::make_unique<CScreensDisplay>();
  Ports().ui = std::make_unique<ProgramUiPort>(
      *Ports().display, [](ScreensUiPort::Work work) { GetPortCallQueue().Post(std::move(work)); });
  // The model's questions and messages reach the message box.
  Ports().prompts = std::make_unique<CScreensPrompts>();
  Ports().ui->SetPromptDisplay(Ports().prompts.get());
  InstallUiPort(Ports().ui.get());
}

void RemoveShellUiPort() {
  if (!Ports().ui) return;
  // The shell's port goes; one a test installed over it stays.
  if (UiPort* previous = InstallUiPort(nullptr); previous != Ports().ui.get()) InstallUiPort(previous);
  // A queued call would reach the port and the windows that are going.
  GetPortCallQueue().Clear();
  Ports().ui.reset();
  Ports().prompts.reset();
  Ports().display.reset();
}
