/*
 * Timed processes add the elapsed time to their own clock, turn it into a fraction of the duration
 * and write the blended value to a global, a window or a scene node. They call InitializeOnce at
 * the top of OnUpdate, so the set-up comes before the first step. The other processes do their
 * work once in OnInitialize and call Kill straight after. A window move and a node fade also
 * finish their effect in Kill, so stopping one early jumps to its end state.
 */
#include "ui/flow/interface_processes.h"

#include <algorithm>
#include <cmath>

#include "core/sound_system.h"
#include "flow/process_types.h"
#include "objects/planet.h"
#include "ports/ui_port.h"
#include "render9/d3dx9math.h"
#include "scene3d/scene_node.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

float g_fOverlayFade = 1.0f;

namespace {

// A window under this y is off the top of the screen: hidden while it moves.
constexpr int kShownFromY = 24;

float AtLeastOneMs(float duration) { return duration <= 0.0f ? 1.0f : duration; }

}  // namespace

// ---- COverlayFadeProcess

COverlayFadeProcess::COverlayFadeProcess(DWORD durationMs, int toward1)
    : CProcess(PROCESS_OVERLAY_FADE),
      m_fDuration(AtLeastOneMs(static_cast<float>(durationMs))),
      m_iDirection(toward1) {}

// The ramp ignores the present g_fOverlayFade and starts from the end opposite its direction. With
// 125 of 500 ms gone, x is 0.25: the value is 0.25 on the way to 1 and 0.75 on the way to 0. The
// cap makes the last step land exactly on 1 or 0.
void COverlayFadeProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fElapsed += static_cast<float>(elapsedMs);
  const float x = std::min(1.0f, m_fElapsed / m_fDuration);
  g_fOverlayFade = m_iDirection != 0 ? x : 1.0f - x;
  if (x >= 1.0f) Kill();
}

// ---- CWindowXFormProcess

DWORD PackWindowColour(float r, float g, float b, float a) {
  // A half rounds up: 0.5 gives 127.5, then 128. Red 1, green 0.5, blue 0 and alpha 1 pack to
  // 0xFFFF8000.
  auto byte = [](float c) -> DWORD {
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    return static_cast<DWORD>(std::lround(c * 255.0f));
  };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

CWindowXFormProcess::CWindowXFormProcess(MWin* window)
    : CProcess(PROCESS_WINDOW_XFORM), m_windowSerial(window != nullptr ? window->Serial() : 0) {}

// Looked up afresh on each call, so callers must not keep the pointer from one update to the next.
MWin* CWindowXFormProcess::GetWindow() const {
  return m_windowSerial != 0 ? MWin::FindBySerial(m_windowSerial) : nullptr;
}

// Leaves the process clock alone: a move set while the process is already running counts from the
// process's start, not from this call. SetColorFade works the same way.
void CWindowXFormProcess::SetMove(int x0, int y0, int x1, int y1, DWORD durationMs) {
  m_x0 = static_cast<float>(x0);
  m_y0 = static_cast<float>(y0);
  m_x1 = static_cast<float>(x1);
  m_y1 = static_cast<float>(y1);
  m_fMoveDuration = AtLeastOneMs(static_cast<float>(durationMs));
  m_move = {true, false};
}

void CWindowXFormProcess::SetColorFade(float r0, float g0, float b0, float a0, float r1, float g1, float b1,
                                       float a1, DWORD durationMs) {
  m_fadeFrom = {r0, g0, b0, a0};
  m_fadeTo = {r1, g1, b1, a1};
  m_fFadeDuration = AtLeastOneMs(static_cast<float>(durationMs));
  m_fade = {true, false};
}

void CWindowXFormProcess::SetPulse(const Pulse& pulse) {
  m_pulseState = pulse;
  m_pulseState.period = AtLeastOneMs(pulse.period);
  m_pulse = {true, false};
}

void CWindowXFormProcess::ApplyColour(MWin* window, const Colour& from, const Colour& to, float c) {
  window->SetColourARGB(PackWindowColour(from.r + c * (to.r - from.r), from.g + c * (to.g - from.g),
                                         from.b + c * (to.b - from.b), from.a + c * (to.a - from.a)));
}

// Move and fade share one clock; the pulse sums its own phase. The order matters for colour: with
// pulse and fade both active, the fade writes last and its colour stays. A pulse is never done, so
// it keeps allDone false.
void CWindowXFormProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fElapsed += static_cast<float>(elapsedMs);
  MWin* window = GetWindow();
  if (window == nullptr) {
    Kill();
    return;
  }
  bool allDone = true;
  if (m_move.active && !m_move.done) {
    float c = m_fElapsed / m_fMoveDuration;
    if (c >= 1.0f) {
      m_move.done = true;
      c = 1.0f;
    } else {
      allDone = false;
    }
    const int x = static_cast<int>(m_x0 + c * (m_x1 - m_x0));
    const int y = static_cast<int>(m_y0 + c * (m_y1 - m_y0));
    window->SetPosition(x, y);
    window->UpdateLayout();
    if (y >= kShownFromY)
      window->Show();
    else
      window->Hide(1);
  }
  if (m_pulse.active && !m_pulse.done) {
    // The phase turns only after passing an end. With a period of 1000, a phase of 990 and a 20 ms
    // step, c is 1.01 and the next such step returns to 990. The blend overshoots slightly, and
    // the clamp in PackWindowColour keeps each byte in range.
    m_pulseState.phase += static_cast<float>(elapsedMs) * m_pulseState.direction;
    const float c = m_pulseState.phase / m_pulseState.period;
    if (c > 1.0f) m_pulseState.direction = -1.0f;
    if (c < 0.0f) m_pulseState.direction = 1.0f;
    ApplyColour(window, m_pulseState.from, m_pulseState.to, c);
    allDone = false;
  }
  if (m_fade.active && !m_fade.done) {
    float c = m_fElapsed / m_fFadeDuration;
    if (c >= 1.0f) {
      m_fade.done = true;
      c = 1.0f;
    } else {
      allDone = false;
    }
    ApplyColour(window, m_fadeFrom, m_fadeTo, c);
  }
  if (allDone || (m_bEndWhenHidden && window->IsHidden())) Kill();
}

// Only a move is completed here; a colour fade stopped early keeps the colour it had reached.
void CWindowXFormProcess::Kill() {
  if (MWin* window = GetWindow(); window != nullptr && m_move.active) {
    window->SetPosition(static_cast<int>(m_x1), static_cast<int>(m_y1));
    window->UpdateLayout();
  }
  CProcess::Kill();
}

// ---- CFadeNodeProcess

CFadeNodeProcess::CFadeNodeProcess(ISceneNode* node, float durationSeconds, bool fadeIn)
    : CProcess(PROCESS_FADE_NODE), m_pNode(node), m_fDuration(durationSeconds), m_bFadeIn(fadeIn) {
  if (m_pNode != nullptr) m_pNode->AddRef();
}

CFadeNodeProcess::~CFadeNodeProcess() {
  if (m_pColoured != nullptr) m_pColoured->Release();
  if (m_pNode != nullptr) m_pNode->Release();
}

void CFadeNodeProcess::OnInitialize() {
  if (m_pNode == nullptr) return;
  void* coloured = nullptr;
  if (m_pColoured == nullptr && m_pNode->QueryInterface(IID_IColoredNode, &coloured))
    m_pColoured = static_cast<IColoredNode*>(coloured);
  if (m_pColoured != nullptr) {
    m_Colours.clear();
    const int count = m_pColoured->GetColorCount();
    for (int i = 0; i < count; ++i) {
      D3DXCOLOR colour(0.0f, 0.0f, 0.0f, 0.0f);
      m_pColoured->GetColor(i, &colour);
      m_Colours.push_back(colour);
    }
  }
  m_pNode->SetHidden(false);
}

void CFadeNodeProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fElapsed += static_cast<float>(elapsedMs) * 0.001f;
  // A fade of no length ends at once with the recorded colours.
  const float t = m_fDuration > 0.0f ? m_fElapsed / m_fDuration : 1.0f;
  if (t >= 1.0f) {
    Kill();
    return;
  }
  if (m_pColoured == nullptr) return;
  const float f = m_bFadeIn ? t : 1.0f - t;
  for (std::size_t i = 0; i < m_Colours.size(); ++i) {
    // Scales the recorded colour, not the node's present one, so the steps do not compound. Fading
    // out over 2 s, 500 ms gives f = 0.75 and turns an alpha of 0.8 into 0.6.
    const D3DXCOLOR& from = m_Colours[i];
    const D3DXCOLOR scaled(from.r * f, from.g * f, from.b * f, from.a * f);
    m_pColoured->SetColor(static_cast<int>(i), &scaled);
  }
}

// The node is hidden before its full colours return, so a fade out does not flash at the end.
// Before OnInitialize has run there are no recorded colours to restore.
void CFadeNodeProcess::Kill() {
  if (m_pNode != nullptr && !m_bFadeIn) m_pNode->SetHidden(true);
  if (m_pColoured != nullptr)
    for (std::size_t i = 0; i < m_Colours.size(); ++i) m_pColoured->SetColor(static_cast<int>(i), &m_Colours[i]);
  CProcess::Kill();
}

// ---- CPlaySoundProcess

CPlaySoundProcess::CPlaySoundProcess(const char* soundName, LONG playFlag)
    : CProcess(PROCESS_PLAY_SOUND), m_sound(soundName != nullptr ? soundName : ""), m_lPlayFlag(playFlag) {}

void CPlaySoundProcess::OnInitialize() {
  // The sound system plays a named sound with the channel settings of its
  // own registration; the flag rides along for the callers that set it.
  if (g_pSoundSystem != nullptr && !m_sound.empty()) g_pSoundSystem->Play(m_sound.c_str());
  Kill();
}

// ---- CMultispawnProcess

CMultispawnProcess::CMultispawnProcess(CProcessManager* manager, LONG type)
    : CProcess(type), m_pManager(manager) {}

// The old follow-up must be read before SetNext replaces it. If A was followed by B, A is now
// followed by this process, which holds B as its first spawn. Without follow nothing is linked,
// and the type is 0.
SmartPtr<CProcess> CMultispawnProcess::Create(CProcessManager* manager, const SmartPtr<CProcess>& follow) {
  auto* raw = new CMultispawnProcess(manager, follow ? follow->GetType() : 0);
  SmartPtr<CProcess> handle(raw);
  if (follow) {
    if (SmartPtr<CProcess> earlier = follow->GetNext()) raw->m_Spawns.push_back(std::move(earlier));
    follow->SetNext(handle);
  }
  return handle;
}

void CMultispawnProcess::AddSpawn(SmartPtr<CProcess> process) {
  if (process) m_Spawns.push_back(std::move(process));
}

// Without a manager the spawns are dropped unstarted, and the process still ends.
void CMultispawnProcess::OnInitialize() {
  if (m_pManager != nullptr)
    for (const SmartPtr<CProcess>& process : m_Spawns) m_pManager->Attach(process);
  m_Spawns.clear();
  Kill();
}

// ---- CMakePlanetOpaqueProcess

CMakePlanetOpaqueProcess::CMakePlanetOpaqueProcess(classPlanet* planet)
    : CProcess(PROCESS_MAKE_PLANET_OPAQUE), m_pPlanet(planet) {}

// A null object never matches, even when the process has no planet.
bool CMakePlanetOpaqueProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && object == static_cast<const QVObject*>(m_pPlanet);
}

void CMakePlanetOpaqueProcess::OnInitialize() {
  // The real port sends them only while the map exists and its
  // notifications are not suppressed.
  if (m_pPlanet != nullptr) {
    GetUiPort().SendMapMessage(kMapMsgPlanetOpaque, 0, m_pPlanet);
    GetUiPort().SendMapMessage(kMapMsgPlanetRefresh, 0, m_pPlanet);
  }
  Kill();
}
