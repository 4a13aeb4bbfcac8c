// Where the program's picture appears in a window shown at another size than
// the client area it was drawn for (a window manager that sized it, the
// desktop's full screen): whole, undistorted and centred, in the largest
// rectangle of its own shape, with black bars where the shapes differ. The
// screens are laid out for the client area's size, so stretching the picture
// over a window of another shape would distort every screen.
//
// The presentation draws into this rectangle and the window layer maps
// pointer positions back through it: both call FitPicture, so a pointer
// over a control always lands on that control. Pure functions; any thread.
#pragma once

#include <algorithm>

#include "platform/win_types.h"

namespace plat {

// The rectangle, in the window's pixels, that shows a picture of
// pictureWidth x pictureHeight in a window of shownWidth x shownHeight. Of
// the same shape, the whole window. Without a picture or a window (a size
// of 0), the whole window too: there is nothing to fit.
inline RECT FitPicture(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || shownWidth <= 0 || shownHeight <= 0)
    return RECT{0, 0, std::max(shownWidth, 0), std::max(shownHeight, 0)};
  const long long pw = pictureWidth, ph = pictureHeight, sw = shownWidth, sh = shownHeight;
  if (sw * ph >= sh * pw) {
    // Wider than the picture: bars left and right, the width rounded.
    const long long width = std::min(sw, (2 * sh * pw + ph) / (2 * ph));
    const long long left = (sw - width) / 2;
    return RECT{static_cast<LONG>(left), 0, static_cast<LONG>(left + width), static_cast<LONG>(sh)};
  }
  const long long height = std::min(sh, (2 * sw * ph + pw) / (2 * pw));
  const long long top = (sh - height) / 2;
  return RECT{0, static_cast<LONG>(top), static_cast<LONG>(sw), static_cast<LONG>(top + height)};
}

// A window point as the picture's point under it, clamped to the picture;
// false when the point lies on a bar (or outside the window).
inline bool ShownToPicture(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight, int x, int y,
                           POINT* picture) {
  const RECT fit = FitPicture(pictureWidth, pictureHeight, shownWidth, shownHeight);
  const long long fw = std::max<LONG>(fit.right - fit.left, 1), fh = std::max<LONG>(fit.bottom - fit.top, 1);
  const long long px = (static_cast<long long>(x) - fit.left) * pictureWidth / fw;
  const long long py = (static_cast<long long>(y) - fit.top) * pictureHeight / fh;
  // Division truncates toward 0: a point just left of the picture must not
  // count as its column 0.
  const bool inside = x >= fit.left && x < fit.right && y >= fit.top && y < fit.bottom;
  picture->x = static_cast<LONG>(std::clamp<long long>(px, 0, std::max(pictureWidth - 1, 0)));
  picture->y = static_cast<LONG>(std::clamp<long long>(py, 0, std::max(pictureHeight - 1, 0)));
  return inside;
}

// The window point where the picture's point x, y is shown. Shown larger,
// the first window pixel that ShownToPicture maps back to x, y; shown
// smaller, several picture pixels share a window pixel, and this one maps
// back to x, y or a pixel beside it.
inline POINT PictureToShown(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight, int x, int y) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return POINT{x, y};
  const RECT fit = FitPicture(pictureWidth, pictureHeight, shownWidth, shownHeight);
  // Rounded up, so that mapping the result back gives x again.
  const auto up = [](long long value, long long shown, long long picture) {
    const long long scaled = value * shown;
    return scaled >= 0 ? (scaled + picture - 1) / picture : scaled / picture;
  };
  return POINT{static_cast<LONG>(fit.left + up(x, fit.right - fit.left, pictureWidth)),
               static_cast<LONG>(fit.top + up(y, fit.bottom - fit.top, pictureHeight))};
}

}  // namespace plat
