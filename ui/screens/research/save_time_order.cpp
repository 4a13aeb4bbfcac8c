/*
 * Walks the six fields from coarsest to finest and stops at the first that differs, so a later
 * field counts only while those before it are equal.
 */
#include "ui/screens/research/save_time_order.h"

#include "platform/safeguards.h"

int CompareSaveTimes(const SaveFileTime* first, const SaveFileTime* second) {
  if (first == nullptr) return second == nullptr ? 0 : 1;
  if (second == nullptr) return -1;
  const WORD SaveFileTime::*const fields[] = {&SaveFileTime::year,   &SaveFileTime::month,  &SaveFileTime::day,
                                              &SaveFileTime::hour,   &SaveFileTime::minute, &SaveFileTime::second};
  int difference = 0;
  for (const auto field : fields) {
    // Signed, so an earlier year gives a negative number.
    difference = static_cast<int>(first->*field) - static_cast<int>(second->*field);
    if (difference != 0) break;
  }
  return difference;
}
