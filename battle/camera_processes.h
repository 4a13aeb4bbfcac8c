// The camera processes: CMultiModeCameraProcess steers a 3D camera every
// frame by a mode (fixed overviews, views tied to one or two target nodes,
// an orbit, random viewpoints, a chase, or an automatic mode that switches
// among the others on a random schedule); CFleetCameraProcess specialises it
// for the fleet battle scene, whose overviews frame the whole battle and are
// smoothed from frame to frame.
//
// Random draws (the schedule at construction, the random viewpoints) come
// from the stream the creator names (the display stream by default), so a
// battle's camera never moves the rules' generator. Both processes run until
// their owner kills them.
//
// Ownership: the targets are held (one reference each); the camera is
// borrowed. Main thread only.
#pragma once

#include "flow/process.h"
#include "render9/d3dx9math.h"

class CFleetCombat;
class ICamera;
class ISceneNode;
struct CrtStream;

class CMultiModeCameraProcess : public CProcess {
 public:
  static constexpr int kScheduleLength = 50;
  // The base game's automatic mode: its per-frame modes are 0 to 7.
  static constexpr int kBaseAutomaticMode = 8;
  // The mode that follows the schedule: 11, or 8 in the base game.
  static int AutomaticMode();
  // stream null: the display stream.
  explicit CMultiModeCameraProcess(ICamera* camera, CrtStream* stream = nullptr);
  ~CMultiModeCameraProcess() override;

  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;

  virtual void SetTargets(ISceneNode* node, ISceneNode* second);
  virtual void Mode10(LONG elapsedMs);
  virtual void Mode0();
  virtual void Mode1();
  void Mode8();
  void Mode7();
  void Mode9(LONG elapsedMs);
  void Mode6(LONG elapsedMs);
  void Mode2();
  void Mode3();
  void Mode4();
  void Mode5();
  void SetDurationRange(float minimum, float maximum);

  void SetMode(int mode, bool apply);
  void SetSubMode(int mode);
  void RestartSchedule();

  int GetMode() const { return m_iMode; }
  int GetSubMode() const { return m_iSubMode; }
  int GetScheduleMode(int index) const { return m_Modes[index]; }
  float GetScheduleDuration(int index) const { return m_Durations[index]; }
  float GetDistance() const { return m_fDistance; }
  float GetScale() const { return m_fScale; }
  void SetScale(float scale) { m_fScale = scale; }
  ISceneNode* GetTarget() const { return m_pTarget; }
  ISceneNode* GetSecondTarget() const { return m_pSecondTarget; }

 protected:
  void SetClipPlanes(int mode);
  // The camera and the eye and direction (normalised).
  void SetEye(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction);
  void OverviewSetUp();
  bool TargetPosition(ISceneNode* node, D3DXVECTOR3* position, D3DXMATRIX* world) const;
  // The first target's position; without one the camera looks from the
  // origin along +z and the answer is false.
  bool TargetOrPlainView(D3DXVECTOR3* t);
  // The eye at (0, 100 scale + distance, z scale) in the target's frame,
  // mirrored across x when asked, looking at the target.
  void EyeInTargetFrame(float z, bool mirrored);
  CrtStream& Stream() const { return *m_pStream; }

  int m_iMode = 2;
  int m_iSubMode = 2;
  float m_fTimer = 0.0f;
  float m_fOrbitAngle = 0.0f;
  float m_fChaseAngle = 0.0f;
  ISceneNode* m_pTarget = nullptr;
  ISceneNode* m_pSecondTarget = nullptr;
  ICamera* m_pCamera;
  float m_Durations[kScheduleLength] = {};
  int m_Modes[kScheduleLength] = {};
  int m_iScheduleIndex = 0;
  float m_fScale = 1.0f;
  float m_fDistance = 200.0f;
  D3DXVECTOR3 m_RandomEye{0.0f, 0.0f, 0.0f};
  float m_fRandomTimer = 0.0f;
  float m_fMinDuration = 4.0f;
  float m_fMaxDuration = 8.0f;

 private:
  CrtStream* m_pStream;
};

class CFleetCameraProcess : public CMultiModeCameraProcess {
 public:
  CFleetCameraProcess(ICamera* camera, CFleetCombat* combat, CrtStream* stream = nullptr);

  void SetTargets(ISceneNode* node, ISceneNode* second) override;
  void Mode10(LONG elapsedMs) override;
  void Mode0() override;
  void Mode1() override;

  bool IsFresh() const { return m_bFresh; }
  bool FirstTargetIsStarbase() const { return m_lFirstIsStarbase != 0; }

  // The remembered overview eyes are one for the whole program, as the
  // smoothing carries from one battle to the next; tests forget them.
  static void ForgetPreviousEyes();

 private:
  // The box around the battle, the padding and the viewing distance shared
  // by both overviews.
  void OverviewFrame(D3DXVECTOR3* centre, float* height, float* pad, float* distance) const;

  CFleetCombat* m_pCombat;
  LONG m_lFirstIsStarbase = 0;
  bool m_bFresh = true;
};
