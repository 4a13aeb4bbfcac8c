// CFleetCombat: the fleet battle scene. The game model has already fought
// the battle (CFleet::Fight) and left a battle log on one of the fleets; the
// scene stages that log: both fleets in formations facing each other, a
// star background, the battle's planet and asteroids, every ship flying a
// planned path, the battle camera, and the log played back round by round
// as chains of processes on the scene window's own process manager. It can
// replay the battle from the start and skip to its end.
//
// Random numbers: the scene owns four streams of its own, so that neither
// the rules' generator nor the frame rate changes what is drawn:
// - stage: formations, mirroring, asteroids, aim offsets (seeded in Setup);
// - plan: the random manoeuvres (seeded once, at construction);
// - rounds: the round builder and all it builds (reseeded by ApplySeed);
// - camera: the camera's schedule and ship choices (seeded by StartCamera).
// What changes every frame (break-up wobble, particles) draws from the
// display stream.
//
// Ownership: created and owned by the battle window; the fleets, planet and
// scene window are borrowed. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "graphics/display_random.h"
#include "render9/d3dx9math.h"

class CEngineTrailGraphic;
class CFleet;
class CFleetCameraProcess;
class CFleetFormation;
class CProcessManager;
class ICamera;
class IBSplineMotionPath;
class IBattleSceneWindow;
class IScene;
class ISceneNode;
class classPlanet;
class classStarShip;
struct D3DXFRAME_EX;

// One engine trail of the battle scene.
struct EngineTrailRecord {
  ISceneNode* node = nullptr;            // the ship's node, one reference
  CEngineTrailGraphic* trail = nullptr;  // one reference
  D3DXFRAME_EX* frame = nullptr;         // the engine mount followed
  unsigned index = 0;                    // the mount's place in the engine list
  float width = 2.0f;
  int capacity = 0;
  classStarShip* ship = nullptr;
};

// The engine mounts of a ship node: the hard points whose name's last
// "|"-separated part begins with "E". world receives the node's world
// matrix (identity without a ship graphic).
void GetEngineHardpoints(classStarShip* ship, std::vector<D3DXFRAME_EX*>& out, ISceneNode* node,
                         D3DXMATRIX* world, const char* stylePrefix);

// One record of the battle log, its ships found.
struct FleetBattleRecord {
  long kind = 0;
  classStarShip* attacker = nullptr;
  classStarShip* defender = nullptr;
  long damage = 0;
  bool destroyed = false;
  long hits[3] = {};  // by weapon category: 0 mass driver, 1 beam, 2 missile
};

// What the round builder and the builders it calls drew, for comparing two
// playbacks: each round's volley offsets, each shot's mount, target, delay,
// damage and defence, each death's explosions and shockwaves.
struct BattleBuildRecord {
  struct Shot {
    int slot = 0;
    int mount = 0;
    int target = 0;
    unsigned long delay = 0;
    long damage = 0;
    int defence = 3;
    bool operator==(const Shot&) const = default;
  };
  struct Death {
    long shipId = 0;
    int explosions = 0;
    int shockwaves = 0;
    bool operator==(const Death&) const = default;
  };
  struct Round {
    std::vector<unsigned long> offsets;  // one per volley
    std::vector<Shot> shots;
    std::vector<Death> deaths;
    bool operator==(const Round&) const = default;
  };
  std::vector<Round> rounds;
  bool operator==(const BattleBuildRecord&) const = default;
};
// The record the builders write to while a round is built (null: none).
BattleBuildRecord* CurrentBattleRecord();
void SetCurrentBattleRecord(BattleBuildRecord* record);

// One ship of the manoeuvres.
struct BattleParticipant {
  int side = -1;
  float radius = 0.0f;
  float hullScale = 1.0f;
  float speed = 0.0f;
  float plannedYaw = 0.0f, plannedPitch = 0.0f;
  float yawRate = 0.0f, pitchRate = 0.0f;
  float shownYaw = 0.0f, shownPitch = 0.0f;
  float turnStart = 0.0f;
  bool starbase = false;
  bool avoiding = false;
  bool holding = false;
  bool destroyed = false;
  int pitchCounter = 0, yawCounter = 0;
  ISceneNode* node = nullptr;          // borrowed
  IBSplineMotionPath* path = nullptr;  // one reference
  classStarShip* ship = nullptr;
  D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 avoidanceTarget{0.0f, 0.0f, 0.0f};
};

// The fleet battle being played: the last one given its window (Init),
// until it goes; null when none. The shots ask it where their targets will
// be.
class CFleetCombat;
CFleetCombat* GetPlayingFleetCombat();

class CFleetCombat {
 public:
  // The look-ahead of a holding ship and of a position prediction stops
  // after this many path evaluations.
  static constexpr int kLookAheadLimit = 4096;

  explicit CFleetCombat(std::uint32_t seed);
  virtual ~CFleetCombat();
  CFleetCombat(const CFleetCombat&) = delete;
  CFleetCombat& operator=(const CFleetCombat&) = delete;

  void Init(CProcessManager* manager, CFleet* sideA, CFleet* sideB, classPlanet* planet,
            IBattleSceneWindow* window);
  void Setup();
  void Update(float seconds);
  void ApplySeed();
  void ResetView(bool paused);
  void SetCameraMode(int mode);
  void PanCamera(int previousX, int previousY, int x, int y);
  void SetSpeed(float speed) { m_fSpeed = speed; }
  float GetSpeed() const { return m_fSpeed; }
  float GetClock() const { return m_fClock; }
  void SetClock(float clock) { m_fClock = clock; }
  void ResetFrameTiming();
  void ReleaseCamera();
  void SetEnded() { m_bEnded = true; }
  bool IsEnded() const { return m_bEnded; }
  classStarShip* GetShipOfNode(ISceneNode* node) const;
  ISceneNode* GetNodeOfShip(classStarShip* ship) const;
  void StartCamera(bool immediate);
  void PickCameraShips();

  // Rounds (battle/battle_rounds.cpp).
  void ScheduleFirstRound();
  void BuildNextRound();
  SmartPtr<CProcess> BuildVolley(classStarShip* attacker, ISceneNode* attackerNode, classStarShip* defender,
                                 ISceneNode* defenderNode, long damage, long beam, long massDriver,
                                 long missile);
  void CountLogEntries();
  void SkipToEnd();
  void Replay();
  void FinishDamage();
  // Brings the ship's damage display on its battle node to the state at the
  // start of the battle: the indicator's effects are dropped, then the start
  // damage shows as hits would show it (with the ship's damage set to it
  // meanwhile).
  void ShowStartDamage(classStarShip* ship, ISceneNode* node);
  long GetLogEntriesLeft(classStarShip* ship) const;
  std::size_t GetLogCursor() const { return m_LogCursor; }
  // Rounds that are built only to wait for the dead to leave the stage end
  // after this many; the rest are hidden then and the report follows.
  static constexpr int kEmptyRoundLimit = 10;
  // The rounds staged so far; cleared by Replay.
  const BattleBuildRecord& Record() const { return m_Record; }

  // Engine emitters and trails (battle/engine_trails.cpp).
  void AddEngineEffects(classStarShip* ship, ISceneNode* node);
  void AddEngineTrail(classStarShip* ship, ISceneNode* node, D3DXFRAME_EX* mount, unsigned index,
                      int capacity, float width, const D3DXCOLOR& colour);
  void UpdateEngineTrails();
  void RemoveShipEmitters(ISceneNode* node);
  void ResetEngineTrails();
  void RebindTrailFrames();
  void SaveShipFrameMatrices(IScene* scene);
  const std::vector<EngineTrailRecord>& EngineTrails() const { return m_EngineTrails; }
  std::size_t EmitterCount(ISceneNode* node) const;

  // Manoeuvres (battle/manoeuvres.cpp).
  void PlanManoeuvres(bool initialise, int steps);
  void PlaceShipNodes();
  void PredictNodePosition(ISceneNode* node, float time, D3DXVECTOR3* position, D3DXVECTOR3* direction);
  void GetShipExtents(D3DXVECTOR3* low, D3DXVECTOR3* high) const;
  void ReleaseMotionPaths();
  void DrawAimOffsets();
  // Maps every participant's node to its index again (after a caller
  // changed the participants).
  void RebuildParticipantIndex();
  // The asteroids the planner steers around (the stage places them; the
  // benchmarks give their own).
  void SetAsteroids(const std::vector<D3DXVECTOR3>& positions, const std::vector<float>& radii);
  // Path evaluations of the holding look-aheads of the last placement and
  // of the last prediction (for the benchmarks).
  int LastLookAheadEvaluations() const { return m_iLookAheadEvaluations; }
  int LastPredictionEvaluations() const { return m_iPredictionEvaluations; }

  // Read access for the camera, the processes and the tests.
  const std::vector<BattleParticipant>& Participants() const { return m_Participants; }
  std::vector<BattleParticipant>& MutableParticipants() { return m_Participants; }
  const std::vector<CFleetFormation*>& Formations(int side) const {
    return side == 1 ? m_FormationsA : m_FormationsB;
  }
  const std::vector<FleetBattleRecord>& Log() const { return m_Log; }
  float GetPlanChunks() const { return m_fPlanChunks; }
  float GetAverageFrameTime() const { return m_fAverageFrameTime; }
  float GetCeiling() const { return m_fCeiling; }
  float GetFloor() const { return m_fFloor; }
  const D3DXVECTOR3& GetCentroid(int side) const { return side == 1 ? m_CentroidA : m_CentroidB; }
  const D3DXVECTOR3& GetAimOffset(int side) const { return side == 1 ? m_OffsetA : m_OffsetB; }
  std::uint32_t GetSeed() const { return m_uSeed; }
  CFleetCameraProcess* GetCameraProcess() const { return m_pCameraProcess; }
  ISceneNode* GetCameraSubject() const { return m_pCameraSubject; }
  ISceneNode* GetCameraTarget() const { return m_pCameraTarget; }
  int GetCameraMode() const { return m_iCameraMode; }
  unsigned GetAsteroidCount() const { return static_cast<unsigned>(m_AsteroidRadii.size()); }
  const std::vector<float>& AsteroidRadii() const { return m_AsteroidRadii; }
  const std::vector<D3DXVECTOR3>& AsteroidPositions() const { return m_AsteroidPositions; }
  float GetLargestHullScale() const { return m_fLargestHullScale; }
  float GetBackDepth(int side) const { return side == 1 ? m_fBackDepthA : m_fBackDepthB; }
  CProcessManager* GetProcessManager() const { return m_pProcessManager; }
  IScene* GetScene() const { return m_pScene; }
  CFleet* GetSide(int side) const { return side == 1 ? m_pSideA : m_pSideB; }
  // The asteroids are staged only where the battle's tile holds an asteroid
  // field or a mining base; tests and the window may say so directly.
  void SetAsteroidSite(bool site) { m_iAsteroidSite = site ? 1 : 0; }

  // The streams (for the builders of rounds and the tests).
  CrtStream& StageStream() { return m_StageStream; }
  CrtStream& PlanStream() { return m_PlanStream; }
  CrtStream& RoundStream() { return m_RoundStream; }
  CrtStream& CameraStream() { return m_CameraStream; }

 private:
  struct SideBuild;
  void BuildFormations(int side, std::vector<classStarShip*> ships);
  CFleetFormation* NewFormation(int type);
  void ScaleFormation(CFleetFormation* formation, int sizeClass);
  void PlaceFormations();
  void PlaceSide(std::vector<CFleetFormation*>& formations, float zStart, float sign, float* backDepth,
                 D3DXVECTOR3* low, D3DXVECTOR3* high);
  void AddStarBackground();
  void AddPlanetBackdrop();
  void AddAsteroids(float spacing);
  void SeparateShips();
  void SeparateSide(CFleet* fleet, float sideSign);
  void ResolveLog();
  bool IsAsteroidSite() const;
  // Manoeuvres.
  void BuildParticipants();
  void PlanStep();
  void HoldTurn(BattleParticipant& p, float* yaw, float* pitch);
  // The look-ahead's step times of the current placement: the clock plus
  // one average frame time, plus two, ... kLookAheadLimit of them.
  const std::vector<float>& LookAheadTimes();
  void ReleaseEngineEffects();

  CProcessManager* m_pProcessManager = nullptr;
  CFleet* m_pSideA = nullptr;
  CFleet* m_pSideB = nullptr;
  IScene* m_pScene = nullptr;
  IBattleSceneWindow* m_pWindow = nullptr;
  ICamera* m_pCamera = nullptr;
  std::vector<CFleetFormation*> m_FormationsA, m_FormationsB;
  classPlanet* m_pPlanet = nullptr;
  ISceneNode* m_pCameraSubject = nullptr;
  ISceneNode* m_pCameraTarget = nullptr;
  std::map<ISceneNode*, CFleetFormation*> m_FormationOfNode;
  std::map<classStarShip*, ISceneNode*> m_NodeOfShip;
  std::map<ISceneNode*, classStarShip*> m_ShipOfNode;
  std::map<classStarShip*, long> m_LogEntriesLeft;
  std::vector<BattleParticipant> m_Participants;
  CFleetCameraProcess* m_pCameraProcess = nullptr;
  SmartPtr<CProcess> m_CameraHandle;
  float m_fPlanChunks = 0.0f;
  float m_fSpeed = 1.0f;
  float m_fCameraCutTimer = 0.0f;
  D3DXVECTOR3 m_CentroidA{0.0f, 0.0f, 0.0f}, m_CentroidB{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_OffsetA{0.0f, 0.0f, 0.0f}, m_OffsetB{0.0f, 0.0f, 0.0f};
  int m_iCameraMode = 0;
  CFleet* m_pLogSide = nullptr;
  std::uint32_t m_uSeed;
  std::map<ISceneNode*, std::vector<ISceneNode*>> m_EmittersOfShip;
  float m_fCountA = 0.0f, m_fCountB = 0.0f;
  float m_fCeiling = 0.0f, m_fFloor = 0.0f;
  std::map<ISceneNode*, int> m_ParticipantOfNode;
  float m_fClock = 0.0f;
  float m_fAverageFrameTime = 0.0f;
  float m_fFramesCounted = 0.0f, m_fFrameTimeSum = 0.0f;
  bool m_bEnded = false;
  std::vector<FleetBattleRecord> m_Log;  // newest first, as the model writes it
  std::size_t m_LogCursor = 0;           // records [0, cursor) are still to show
  std::vector<float> m_AsteroidRadii;
  std::vector<D3DXVECTOR3> m_AsteroidPositions;
  float m_fLargestHullScale = 0.0f;
  float m_fLargestShipDimension = 0.0f;
  float m_fBackDepthA = 0.0f, m_fBackDepthB = 0.0f;
  int m_iAsteroidSite = -1;  // -1: ask the sector mapper
  int m_iEmptyRounds = 0;
  BattleBuildRecord m_Record;
  int m_iLookAheadEvaluations = 0;
  int m_iPredictionEvaluations = 0;
  std::vector<float> m_LookAheadTimes;  // made at the placement's first hold turn
  std::vector<EngineTrailRecord> m_EngineTrails;
  CrtStream m_StageStream, m_PlanStream, m_RoundStream, m_CameraStream;
};
