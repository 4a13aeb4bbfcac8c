// classAnomaly and classResource with their type records: anomalies that
// survey ships explore for an outcome, and space resources a constructor
// turns into a resource starbase.
//
// An anomaly's type decides what exploring it does (AnomalyOutcome); the
// anomaly is gone once a survey ship has explored it. A resource keeps its
// type and the identifier of the starbase built on it.
//
// Outcome draws: an anomaly whose outcome the explorer may not get takes
// another type, drawn uniformly, at most as many times as there are types;
// when no allowed type turned up the anomaly gives nothing (logged). An
// anomaly record without a known type loads without one (logged), and such
// an anomaly gives nothing either.
//
// Saved records (anomaly_save.cpp): the two type records and the two map
// objects' records (opening with the nested QVObject record); an anomaly
// names its type by internal name, a resource by number.
//
// Ownership: the galaxy's tables own anomalies and resources; its
// registries own the type records (objects keep their type's number, so
// clearing the registries leaves nothing dangling). Threads: the main
// thread (exploring and arriving happen in the player's or the AI's moves
// under the game-state lock).
#pragma once

#include <string>

#include "objects/qv_object.h"

class CPropertyBucket;
class classStarShip;

// What exploring an anomaly of a type does.
enum AnomalyOutcome : LONG {
  ANOMALY_TREASURY = 0,    // the treasury changes by the quantity
  ANOMALY_POPULATION = 2,  // a colony loses (quantity 0) or gains (1) power percent
  ANOMALY_RESEARCH = 3,    // quantity percent of the current research cost
  ANOMALY_FREE_PLANET = 4,
  ANOMALY_NEVER = 5,  // always excluded: re-rolled
  ANOMALY_SHIP_BONUS = 6,
  ANOMALY_TELEPORT = 8,
  ANOMALY_PLANET_QUALITY = 9,
  ANOMALY_ABILITY = 11,
  ANOMALY_MONSTER = 12,
  ANOMALY_LAST_OUTCOME = 12,  // outcomes run 0..12; others do nothing
};

// What an outcome-6 anomaly improves on the ship ("Class").
enum AnomalyShipBonus : LONG {
  ANOMALY_BONUS_MOVES = 0,
  ANOMALY_BONUS_HIT_POINTS = 1,
  ANOMALY_BONUS_EXPERIENCE = 2,
  ANOMALY_BONUS_ATTACK = 3,
  ANOMALY_BONUS_DEFENSE = 4,
};

// An anomaly type. The galaxy's registry makes one per internal name and
// numbers it by its table index; the type reads the rest from its item.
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
  // The number the model text starts with (0 when none): the group the
  // anomaly's name comes from.
  LONG GetNameGroup() const;
  // The record: texts kept to their lengths on load. Load: 0 on success, 1
  // (logged) when damaged.
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_Image;
  std::string m_Title;
  std::string m_Description;
  std::string m_Model;
  LONG m_lClass = 0;
  LONG m_lQuantity = 100;
  LONG m_lType = 0;  // the outcome of exploring it (AnomalyOutcome)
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

  // Takes the type of that number and a name from the type's name group:
  // "<name> <index>" (the name from the string tables' "Anomalies"
  // section). A number naming no type leaves the anomaly without one.
  void SetType(LONG typeNumber);
  classAnomalyType* GetType() const;
  // Whether the anomaly's outcome is barred for an explorer of the slot:
  // outcome 5 always; 8 for the local player while nothing is explored;
  // 12 while the game has no monsters.
  bool IsOutcomeExcluded(LONG slot) const;
  // A ship (or fleet) reaches the anomaly: a survey ship explores it (the
  // outcome applies and the anomaly is gone), any other ship only learns,
  // for the local player, that it cannot.
  void OnExplored(classStarShip* ship);
  // The anomaly leaves the map, the sector mapper and the galaxy's table.
  void Remove();
  DWORD Save(MemBuffer* buffer) const;
  // 0 on success, 1 (logged) when the record is damaged.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lType = -1;  // the type's number, -1 none
  // The survey ship sent to it, -1 none; not saved.
  LONG m_lExplorerShipId = -1;
};

// A space resource type. The galaxy's registry makes one per internal name;
// its number is the item's "ID".
class classResourceType {
 public:
  // Reads "Type", "Description", "Model", "Title", "Image" and "Value". True.
  bool LoadFromXml(const CPropertyBucket& bucket);
  // The record; records of save version 11 and older hold the five texts
  // in fixed-width fields. Load: 0 on success, 1 (logged) when damaged.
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

  // The category of its type (1..5), 0 without one.
  LONG GetResourceType() const;
  // The type record; null without one.
  classResourceType* GetTypeRecord() const;
  void SetResourceType(const classResourceType* type);
  // The starbase built on it, null for none.
  classStarShip* GetStarbase() const;
  // A constructor arrives: the local player's builds a resource starbase
  // (asked first when the preference says so) when the empire can afford
  // it; another empire's builds or upgrades the starbase there.
  void OnShipArrived(classStarShip* ship);
  DWORD Save(MemBuffer* buffer) const;
  // 0 on success, 1 (logged) when the record is damaged.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lResourceType = -1;  // the type's number, -1 none
  LONG m_lStarbaseId = -1;    // the resource starbase built on it
};

// Applies the anomaly's outcome for the exploring ship (re-rolling an
// excluded type first, see the file's header).
void GetRandomAnomaly(classAnomaly* anomaly, classStarShip* ship);

// The preferences read by exploring and resources: "ShowAnomalyPopup" and
// "PromptToHarvestResource" (both on by default), read through the
// settings file when one is open.
bool ShowAnomalyPopups();
bool PromptToHarvestResources();
