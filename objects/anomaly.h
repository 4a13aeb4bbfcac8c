// classAnomaly and classResource with their definitions: anomalies that
// ships explore for an outcome, and space resources a starbase can be built
// on. Also the hidden-object tests of both kinds.
//
// Ownership: the galaxy's tables own anomalies and resources; its registries
// own the type definitions. Threads: as the other map objects.
#pragma once

#include <string>

#include "objects/qv_object.h"

class CPropertyBucket;
class classStarShip;

class classAnomalyType {
 public:
  void Reset();
  bool LoadFromXml(const CPropertyBucket& bucket);
  void SetDescription(const char* text);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_InternalName;
  std::string m_Description;
  LONG m_lId = -1;
  LONG m_lRarity = 1;
  LONG m_lOutcome = 0;
};

class classAnomaly : public QVObject {
 public:
  classAnomaly();
  ~classAnomaly() override;

  void RegisterWithSectorMapper() override;
  bool IsHiddenAt(const WorldPoint& point, LONG player) override;
  bool UpdateHidden(LONG player) override;

  // Also names the anomaly.
  void SetType(LONG typeIndex);
  bool IsOutcomeExcluded(LONG outcome) const;
  void OnExplored(classStarShip* ship);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lType = -1;
  LONG m_lExplorerShipId = -1;
};

class classResourceType {
 public:
  bool LoadFromXml(const CPropertyBucket& bucket);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_InternalName;
  LONG m_lType = 0;
};

class classResource : public QVObject {
 public:
  classResource();
  ~classResource() override;

  void RegisterWithSectorMapper() override;
  bool IsHiddenAt(const WorldPoint& point, LONG player) override;
  bool UpdateHidden(LONG player) override;

  classResourceType* GetResourceType() const;
  classStarShip* GetStarbase() const;
  void OnShipArrived(classStarShip* ship);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lResourceType = -1;
  LONG m_lStarbaseId = -1;  // the resource starbase built on it
};

// Picks an anomaly type by rarity, excluding outcomes the game rules bar;
// -1 when none can be picked.
LONG GetRandomAnomaly();
