// The order of the saved-game lists: rows sorted by the time their file was
// written, to the second. The save and campaign lists hand this to their
// list box's sort; the rows carry the file's time as the file layer read it.
#pragma once

#include "shell/save_file_manager.h"

// Negative when first was saved earlier, 0 when both name the same second,
// positive when first was saved later: the difference of the first field
// (year, month, day, hour, minute, second) that differs, so 10:01 against
// 10:00 gives 1. The day of the week and the milliseconds take no part. A
// null time is greater than any real one (null rows sort last in an
// ascending list); two nulls are equal.
int CompareSaveTimes(const SaveFileTime* first, const SaveFileTime* second);
