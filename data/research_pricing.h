// CResearchPricing: the prices of many technologies for one empire at one
// moment, read once (galaxy/galaxy_techs.cpp, beside classTech's own
// GetResearchCost, which is a pricing of one).
#pragma once

#include "platform/win_types.h"

class classCivilization;
class classTech;

// What GetResearchCost reads besides the technology (who pays, that
// empire's count of finished research, the galaxy's size and research
// rate), read once to price many technologies alike: Price(tech) equals
// tech.GetResearchCost(asking) while none of those change.
class CResearchPricing {
 public:
  explicit CResearchPricing(const classCivilization* asking);
  LONG Price(const classTech& tech) const;

 private:
  bool m_bPriced = false;  // false: nobody to price for (-1)
  float m_fFactor = 1.0f;  // the finished-research factor
  long double m_SizeTimes100 = 0.0L;
  double m_dDivisor = 1.0;  // the research rate's divisor
};
