// Small processes that animate the interface and sequence effects over time:
// the program-wide fade between the map's 3D and icon looks, a window's
// slide and colour animation (the info-icon bar's icons), a scene node's
// colour fade, a sound played at its turn in a chain, a fan-out that starts
// several processes at once behind another one, and the restore of a
// planet's map graphic after a battle.
//
// Durations and periods of 0 count as 1 (ms), so no step divides by zero.
// A window transform keeps the window's serial, never its address: a window
// destroyed under it ends the process instead of leaving it a dangling
// pointer.
//
// Threads: main thread only, like the windows and the scene they touch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flow/process.h"
#include "flow/process_manager.h"
#include "flow/smart_ptr.h"
#include "render9/d3dx9math.h"

class ISceneNode;
class IColoredNode;
class MWin;
class classPlanet;

// The map's fade between the 3D and the icon look of its objects: 1 shows
// the icons fully. The overlay wrapper reads it here and keeps no copy.
extern float g_fOverlayFade;

class COverlayFadeProcess : public CProcess {
 public:
  // toward1: nonzero ramps the value up to 1, zero down to 0. A duration of
  // 0 ms counts as 1 ms.
  COverlayFadeProcess(DWORD durationMs, int toward1);
  void OnInitialize() override { m_fElapsed = 0.0f; }
  void OnUpdate(LONG elapsedMs) override;

 private:
  float m_fElapsed = 0.0f;
  float m_fDuration;
  int m_iDirection;
};

class CWindowXFormProcess : public CProcess {
 public:
  struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
  };
  struct Pulse {
    Colour from, to;
    float period = 1.0f;
    float direction = 1.0f;
    float phase = 0.0f;
  };

  explicit CWindowXFormProcess(MWin* window);

  void SetMove(int x0, int y0, int x1, int y1, DWORD durationMs);
  void SetColorFade(float r0, float g0, float b0, float a0, float r1, float g1, float b1, float a1,
                    DWORD durationMs);
  // The creator's pulse; a period of 0 counts as 1 ms.
  void SetPulse(const Pulse& pulse);
  // The process ends once its window is hidden (on by default).
  void SetEndWhenHidden(bool on) { m_bEndWhenHidden = on; }

  // The window animated; null once it is gone.
  MWin* GetWindow() const;

  void OnInitialize() override { m_fElapsed = 0.0f; }
  void OnUpdate(LONG elapsedMs) override;
  // A moving window is put at the end of its move.
  void Kill() override;

 private:
  struct Part {
    bool active = false;
    bool done = false;
  };
  void ApplyColour(MWin* window, const Colour& from, const Colour& to, float c);

  std::uint64_t m_windowSerial;
  float m_fElapsed = 0.0f;
  bool m_bEndWhenHidden = true;
  Part m_move;
  float m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0, m_fMoveDuration = 1.0f;
  Part m_fade;
  Colour m_fadeFrom, m_fadeTo;
  float m_fFadeDuration = 1.0f;
  Part m_pulse;
  Pulse m_pulseState;
};

// Window colour from four components 0..1: each clamped and rounded to a
// byte, packed alpha << 24 | red << 16 | green << 8 | blue.
DWORD PackWindowColour(float r, float g, float b, float a);

class CFadeNodeProcess : public CProcess {
 public:
  // Holds a reference to the node until the process goes. A duration of 0
  // or less ends the fade at its first update with the recorded colours.
  CFadeNodeProcess(ISceneNode* node, float durationSeconds, bool fadeIn);
  ~CFadeNodeProcess() override;

  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  // A fade out hides the node; the recorded colours go back on it.
  void Kill() override;

 private:
  ISceneNode* m_pNode;
  IColoredNode* m_pColoured = nullptr;
  float m_fDuration;
  bool m_bFadeIn;
  float m_fElapsed = 0.0f;
  std::vector<D3DXCOLOR> m_Colours;
};

class CPlaySoundProcess : public CProcess {
 public:
  CPlaySoundProcess(const char* soundName, LONG playFlag);
  void OnInitialize() override;
  // The caller's play flag, kept for a sound system that takes one (ours
  // plays every sound the same way).
  LONG PlayFlag() const { return m_lPlayFlag; }

 private:
  std::string m_sound;
  LONG m_lPlayFlag;
};

class CMultispawnProcess : public CProcess {
 public:
  // Made to follow `follow` in manager: it takes follow's type, an earlier
  // follow-up of follow becomes its first spawn, and it becomes follow's
  // follow-up. Built through this factory, because the follow-up link needs
  // the process's own shared handle.
  static SmartPtr<CProcess> Create(CProcessManager* manager, const SmartPtr<CProcess>& follow);
  // Appends a process to start.
  virtual void AddSpawn(SmartPtr<CProcess> process);
  void OnInitialize() override;

  std::size_t SpawnCount() const { return m_Spawns.size(); }

 private:
  CMultispawnProcess(CProcessManager* manager, LONG type);
  CProcessManager* m_pManager;
  std::vector<SmartPtr<CProcess>> m_Spawns;
};

// Map messages that restore a planet's map graphic after a battle.
constexpr DWORD kMapMsgPlanetOpaque = 1047;
constexpr DWORD kMapMsgPlanetRefresh = 1051;

class CMakePlanetOpaqueProcess : public CProcess {
 public:
  explicit CMakePlanetOpaqueProcess(classPlanet* planet);
  void OnInitialize() override;
  bool RefersTo(const QVObject* object) const override;

 private:
  classPlanet* m_pPlanet;
};
