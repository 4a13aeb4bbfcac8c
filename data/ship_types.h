// classShipTypes: a ship design, a named list of component definitions and the
// statistics that follow from them. Every ship on the map takes its figures
// from its design, and the AI designs ships through this class, so the
// arithmetic here is exact to the last truncation.
//
// Ownership: the galaxy owns its two design lists (ship types, ship
// templates) and deletes the designs. A design owns its texts and vectors; it
// points into the component registry without owning those definitions, and into the
// source definition it was built from.
//
// Threads: built on the main thread; the AI worker builds and reads its own
// designs during the AI phases, when the main thread leaves them alone.
#pragma once

#include <string>
#include <vector>

#include "core/linked_list.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class CComponentDef;
class CPropertyBucket;
class classCivilization;
class MemBuffer;

// One statistics record. Saved as 76 bytes: the twelve integers, six floats,
// the two bytes and two zero bytes of padding, in this order.
struct ShipStats {
  LONG lRange = 0;
  LONG lDetonateRadius = 0;
  LONG lReserved = 0;  // never set by the rules; saved and compared like the rest
  LONG lHitPoints = 0;
  LONG lSpeed = 0;
  LONG lSensorRange = 0;
  LONG lCapacity = 0;
  LONG lUsedSize = 0;
  LONG lMaintenance = 0;
  LONG lCost = 0;
  LONG lTransportCapacity = 0;
  DWORD dwAbilities = 0;
  float fAttack[3] = {0.0f, 0.0f, 0.0f};
  float fDefense[3] = {0.0f, 0.0f, 0.0f};
  BYTE bGoodOnly = 0;
  BYTE bEvilOnly = 0;

  static constexpr DWORD kSavedSize = 76;
  // Field by field, floats compared exactly.
  bool SameAs(const ShipStats& other) const;
  // The saved byte image (little-endian, padding zero).
  void ToBytes(BYTE out[kSavedSize]) const;
  void FromBytes(const BYTE in[kSavedSize]);
};

// Sets, for every "Ability" value of the bucket, its bit (and the good-only or
// evil-only byte the table gives) in the record.
void ApplyShipAbilities(const CPropertyBucket& bucket, ShipStats& stats);

class classShipTypes : public KXLinkedList {
 public:
  static constexpr LONG kDesignRecordVersion = 26;
  // Longest stored text and component name the record format holds.
  static constexpr DWORD kMaxSavedText = 998;
  static constexpr DWORD kMaxSavedComponentName = 259;

  classShipTypes();
  ~classShipTypes() override;

  void Reset();
  // Every field of source, but not its place in a list: the copy belongs to
  // no list, so taking it out of one (or deleting it) never touches the
  // list that holds the source.
  void CopyFrom(const classShipTypes& source);

  const char* GetName() const { return m_Name.c_str(); }
  void SetName(const char* name) { m_Name = name ? name : ""; }
  const char* GetDisplayName() const { return m_DisplayName.c_str(); }
  void SetDisplayName(const char* name) { m_DisplayName = name ? name : ""; }
  const char* GetDescription() const { return m_Description.c_str(); }
  // Stores the text unescaped (line breaks and tabs of the data files).
  void SetDescription(const char* text);
  const char* GetModel() const { return m_Model.c_str(); }
  void SetModel(const char* model) { m_Model = model ? model : ""; }
  const std::vector<CComponentDef*>& GetComponents() const { return m_Components; }
  const std::vector<LONG>& GetRequiredTechs() const { return m_RequiredTechs; }
  const ShipStats& GetBaseStats() const { return m_BaseStats; }
  const ShipStats& GetStats() const { return m_Stats; }

  // range components x the galaxy's range unit + current range.
  LONG GetRange() const;
  // Class 0..2, or -1 for the sum of the three.
  float GetAttack(LONG weaponClass) const;
  float GetDefense(LONG defenseClass) const;
  LONG GetMaintenance() const;
  bool IsArmed() const { return (m_Stats.dwAbilities & SHIP_ABILITY_ARMED) != 0; }
  // Slot of the civilization whose race name hash is the owner; -1 for none.
  LONG GetOwnerPlayer() const;
  LONG GetOwner() const { return m_lOwner; }
  void SetOwner(LONG owner) { m_lOwner = owner; }
  void SetAIDesigned(LONG flag) { m_lAIDesigned = flag; }
  LONG IsAIDesigned() const { return m_lAIDesigned; }
  LONG GetCreationTurn() const { return m_lCreationTurn; }
  void SetCreationTurn(LONG turn) { m_lCreationTurn = turn; }
  LONG GetIdentifier() const { return m_lIdentifier; }
  void SetIdentifier(LONG id) { m_lIdentifier = id; }
  LONG GetVersion() const { return m_lVersion; }
  void SetVersion(LONG version) { m_lVersion = version; }
  LONG IsUserDefined() const { return m_lUserDefined; }
  void SetUserDefined(LONG flag) { m_lUserDefined = flag; }
  LONG IsObsolete() const { return m_lObsolete; }
  void SetObsolete(LONG flag) { m_lObsolete = flag; }
  // Set when the player deletes the design; the turn-start purge removes it
  // once no ship, refit or colony project uses it. Not saved.
  LONG IsDeleted() const { return m_lDeleted; }
  void SetDeleted(LONG flag) { m_lDeleted = flag; }
  LONG IsHidden() const { return m_lHidden; }
  void SetHidden(LONG flag) { m_lHidden = flag; }
  LONG IsMod() const { return m_lMod; }
  LONG IsTemplate() const { return m_lTemplate; }
  void SetTemplate(LONG flag) { m_lTemplate = flag; }
  LONG GetLogistics() const { return m_lLogistics; }
  LONG GetRangeComponents() const { return m_lRangeComponents; }
  LONG GetParent() const { return m_lParent; }
  void SetParent(LONG parent) { m_lParent = parent; }
  // The AI role slot the design was made for; -1 for none. Not saved: role
  // designs are made anew after a load.
  LONG GetRoleSlot() const { return m_lRoleSlot; }
  void SetRoleSlot(LONG slot) { m_lRoleSlot = slot; }
  const CComponentDef* GetSourceDefinition() const { return m_pSourceDef; }
  void SetSourceDefinition(const CComponentDef* def) { m_pSourceDef = def; }

  bool RequiresTech(LONG techId) const;
  // The name or the display name equals the text exactly; false for null.
  bool IsNamed(const char* text) const;
  bool HasComponentNamed(const char* name) const;
  void GetComponentsOfClass(std::vector<CComponentDef*>& out, LONG componentClass) const;
  // Largest non-zero "Damage" / "Absorption", compared unsigned; first on ties.
  CComponentDef* GetStrongestWeapon() const;
  CComponentDef* GetStrongestDefense() const;
  // 0 Tiny, 1 Small, 2 Medium, 3 Large, 4 Huge, 5 Gigantic, 6 Cargo, 7 none.
  LONG GetHullClass() const;
  void GetThumbnailPath(const char* prefix, LONG rotation, std::string& out) const;

  // Hull capacity for the player's civilization (miniaturization; top AI
  // empires get 1.3 times); 0 when the slot is empty.
  LONG GetCapacityFor(ULONG playerSlot) const;
  LONG GetUsedSizeWith(const CComponentDef* component) const;
  bool CanFitComponent(const CComponentDef* component, ULONG playerSlot) const;

  // 1, or 0 for null.
  int AddComponent(CComponentDef* component);
  // 1 when the component was in the list and is gone, else 0.
  int RemoveComponent(CComponentDef* component);
  void Recalculate();
  void StripToHull();
  void RecalcCost();
  // 0, or 1 when the bucket has no "Name".
  int LoadFromDefinition(const CPropertyBucket& bucket);
  bool HasSameStats(const classShipTypes& other) const;
  LONG GetUpgradeCost(const classShipTypes& newDesign) const;
  bool IsUsableBy(const classCivilization* civ) const;

  // The saved record (length-prefixed).
  void Save(MemBuffer& buffer) const;
  // Reads a record body of the given size written by Save (or an older
  // layout, by saveVersion). Returns 0 for a current record, 1 for an older
  // record version, -1 when the record is damaged (a count or a length that
  // does not fit; a log line says which): the design is then unusable.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD saveVersion);
  // Writes the design file "<folder>\<name>.xml" into the user's ships (or
  // ship templates) folder. Non-zero on failure, also when the name is not a
  // valid single file name.
  int SaveDesignXml(int asTemplate) const;

 private:
  void AddRequiredTechs(const CPropertyBucket& bucket);
  void RebuildFromComponents();
  const classCivilization* OwnerCivilization() const;

  ShipStats m_BaseStats;
  ShipStats m_Stats;
  LONG m_lVersion = 0;
  LONG m_lIdentifier = -1;
  std::string m_Name;
  std::string m_DisplayName;
  std::string m_Description;
  std::string m_Model;
  std::vector<LONG> m_RequiredTechs;
  LONG m_lUserDefined = 0;
  LONG m_lObsolete = 0;
  LONG m_lDeleted = 0;
  LONG m_lHidden = 0;
  LONG m_lOwner = -1;
  LONG m_lLogistics = 0;
  LONG m_lRangeComponents = 1;
  std::vector<CComponentDef*> m_Components;
  LONG m_lAIDesigned = 0;
  LONG m_lMod = 0;
  LONG m_lTemplate = 0;
  LONG m_lCreationTurn = 0;
  LONG m_lParent = -1;
  LONG m_lRoleSlot = -1;
  const CComponentDef* m_pSourceDef = nullptr;
};

// Record version of saved designs.
LONG GetShipDesignVersion();
