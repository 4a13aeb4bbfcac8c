// CivShips: the empire's ship style and the designs it may use.
//
// Reached as classCivilization::Ships(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CShipStyle;
class classShipTypes;

class CivShips : public CivPart {
 public:
  // The race name hash by which designs record their owner: the
  // case-insensitive name hash of the display name, taken on the first call
  // and kept until ClearNameHash (a new game), so renaming the empire keeps
  // its designs. An empty name gives 0.
  LONG GetNameHash() const;
  void ClearNameHash() { m_bNameHashValid = false; }

  // The empire's ship style (owned by the galaxy). The getters log a warning
  // and answer null (-1) when it has none.
  CShipStyle* GetShipStyle() const { return m_pShipStyle; }
  void SetShipStyle(CShipStyle* style) { m_pShipStyle = style; }
  const char* GetShipStylePrefix() const;
  const char* GetShipStyleInternalName() const;
  LONG GetShipStyleID() const;

  // Whether the empire may use the design: it belongs to the empire's race
  // and ship style, and a good-only (evil-only) design needs good (evil)
  // ethics. False without a design.
  bool CanUseShipDesign(const classShipTypes* design) const;
  // The courage bonus of one side of a battle, from the enemy's attack,
  // defence and hit points and its own: 0 without the courage ability or an
  // enemy attack, at most a quarter of the enemy's attack.
  LONG CalcCourageBonus(LONG enemyAttack, LONG enemyDefense, LONG enemyHitPoints, LONG ownAttack,
                        LONG ownDefense, LONG ownHitPoints);

  // Percent added to the speed of the empire's ships.
  LONG m_SpeedPercent = 0;

 private:
  friend class CivIdentity;
  friend class CivMessages;
  friend class CivSaveRecord;
  friend class CivilizationState;
  explicit CivShips(classCivilization& civ);
  ~CivShips();

  mutable LONG m_lNameHash = 0;
  mutable bool m_bNameHashValid = false;
  CShipStyle* m_pShipStyle = nullptr;
};
