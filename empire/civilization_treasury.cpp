// The treasury: the one door for money.
//
// Every sum is made in 64 bits and held to the 32-bit range where it is
// stored: a long game must not wrap a treasury from rich to bankrupt.
#include "empire/civilization.h"
#include "platform/safeguards.h"

LONG classCivilization::AddTreasury(LONGLONG amount) {
  m_Treasury = ClampToLong(static_cast<LONGLONG>(m_Treasury) + amount);
  return m_Treasury;
}
