// classRallyPoint: a point a player places on the map with a mode that the
// owner's arriving ships follow (gather into a fleet, or attack). The galaxy
// keeps rally points in a list; colonies can send new ships to one.
//
// Ownership: the galaxy's rally-point list owns them; a rally point leaves
// the sector mapper's index when destroyed. Threads: the main thread (the AI
// places rally points under the game-state lock).
#pragma once

#include "objects/qv_object.h"

class classStarShip;

class classRallyPoint : public QVObject {
 public:
  enum Mode : LONG { MODE_NONE = 0, MODE_GATHER = 1, MODE_ATTACK = 2 };

  classRallyPoint();
  ~classRallyPoint() override;

  // A rally point always stands at the centre of its tile and registers
  // again after every move.
  void SetPosition(const WorldPoint& position) override;
  void SetPositionXYZ(float x, float y, float z) override;
  void RegisterWithSectorMapper() override;

  // Applies the mode to an arriving ship of the owner (not a freighter on a
  // trade route, not a starbase).
  void OnShipArrived(classStarShip* ship);

  // The QVObject record, then the mode.
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // Read and written directly by the windows that manage rally points.
  LONG m_lMode = MODE_NONE;
};
