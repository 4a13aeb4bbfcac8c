// The ports' real implementations as the program installs them in
// GameInitialize, in this order: the audio port after the sound system
// (shell/audio_port_impl.h), the graphics port after the resource manager,
// the battle port after the main windows. GameUninitialize puts each
// default back before what the port works on goes (the resource manager,
// the screens), once the workers that call the ports have stopped.
//
// Main thread.
#pragma once

// CGraphicsPortImpl over the resource manager and the ship model caches; its
// calls from other threads queue to the frame's port-call queue.
void InstallShellGraphicsPort();
// CBattlePortImpl, while the game screens exist.
void InstallShellBattlePort();
// The graphics and battle defaults back (and their queued calls dropped).
void RemoveShellGraphicsAndBattlePorts();
// The screens' UiPort (ScreensUiPort over the screens' display), after the
// main windows; its calls from other threads queue to the frame's port-call
// queue. Removed (the headless default back, queued calls dropped) before
// the window tree goes.
void InstallShellUiPort();
void RemoveShellUiPort();
