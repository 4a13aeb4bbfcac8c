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

// An anomaly type: what exploring an anomaly of the type does. The galaxy's
// registry makes one per internal name and numbers it by its table index;
// the type reads the rest from its data item.
class classAnomalyType {
 public:
  static constexpr size_t NAME_LENGTH = 50;
  static constexpr size_t TITLE_LENGTH = 50;
  static constexpr size_t DESCRIPTION_LENGTH = 256;
  static constexpr size_t IMAGE_LENGTH = 260;
  static constexpr size_t MODEL_LENGTH = 32;

  // Every value back to its default (the internal name and number stay).
  void Reset();
  // Reads "Title", "Description", "Image", "Model", "Quantity", "Commoness"
  // (so spelled in the data), "Class", "Type" and "Power"; texts cut to
  // their lengths. True.
  bool LoadFromXml(const CPropertyBucket& bucket);
  // Unescaped, at most DESCRIPTION_LENGTH characters.
  void SetDescription(const char* text);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_Image;
  std::string m_Title;
  std::string m_Description;
  std::string m_Model;
  LONG m_lClass = 0;
  LONG m_lQuantity = 100;
  LONG m_lType = 0;  // the outcome of exploring it
  LONG m_lCommonness = 1;
  float m_fPower = 100.0f;
  std::string m_InternalName;
  LONG m_lNumber = -1;  // its index in the galaxy's table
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

// A space resource type. The galaxy's registry makes one per internal name;
// its number is the item's "ID".
class classResourceType {
 public:
  // Reads "Type", "Description", "Model", "Title", "Image" and "Value". True.
  bool LoadFromXml(const CPropertyBucket& bucket);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lType = 0;  // the resource category 1..5 starbases serve
  std::string m_Description;
  std::string m_Model;
  std::string m_InternalName;
  std::string m_Title;
  std::string m_Image;
  LONG m_lValue = 0;
  LONG m_lNumber = -1;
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
