// CivEthics: alignment and ethics.
//
// Reached as classCivilization::Ethics(); its state lives in the classCivilization object.
#pragma once

#include <string>

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivEthics : public CivPart {
 public:
  // Values above 100 become 100.
  void SetAlignment(DWORD alignment);

  // One of the ETHICS_ codes.
  LONG GetEthicalType() const { return m_EthicalType; }
  // With resolve, an undecided empire answers the type its alignment leans
  // to (61 and up good, 40..60 neutral, below 40 evil).
  LONG GetEthicalType(bool resolve) const;
  void SetEthicalType(LONG type) { m_EthicalType = type; }

  LONG m_EthicalType = ETHICS_UNDECIDED;

  LONG m_Alignment = ALIGNMENT_START;

  // The alignment band's text into out.
  const char* GetAlignmentName(std::string& out) const;
  // The alignment moved and held to 0..100.
  void AdjustAlignment(LONG amount);
  // The price of committing to a type by the alignment; 0 for other types.
  LONG GetEthicsCost(LONG type) const;
  // Commits to a type with its bonuses (each call grants them again). With
  // pay the price is charged; what the treasury cannot pay becomes a lease
  // of 10 a turn. Returns 1.
  LONG SetEthics(LONG type, bool pay);
  void GetEthicsPicture(std::string& out, bool large) const;
  void GetEthicsText(std::string& out) const;

 private:
  friend class CivilizationState;
  explicit CivEthics(classCivilization& civ);
  ~CivEthics();
};
