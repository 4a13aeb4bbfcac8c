// CEdgeScroll: an invisible strip or corner at the edge of the game screen.
// While the pointer rests on it, it reports a scroll velocity (its direction
// times the "Display" setting "EdgeScrollSpeed" times 10, in map units a
// second); the game screen sums every edge's velocity each tick and pans the
// galaxy map by it. The screen-definition control type 12350 "EdgeScroll".
//
// Directions: x +1 right, y +1 up (towards the top of the screen).
//
// Threads: main thread only.
#pragma once

#include "platform/win_types.h"
#include "ui/framework/mwin.h"

struct EFDefinition;
class MWinEditFields;

class CEdgeScroll : public MWin {
 public:
  static constexpr int kControlType = 12350;
  static constexpr const char* kControlTag = "EdgeScroll";

  explicit CEdgeScroll(MWin* parent);

  // The direction from the control's shape and place in its parent: a
  // vertical strip scrolls left or right (right when it lies right of x 0),
  // a horizontal one up or down (down when it lies below y 0), a square
  // both. Velocity 0.
  void Create() override;
  // Velocity 0, the direction set; creates the control when it is not yet.
  void SetDirection(float x, float y, float z);
  // Pointer move: velocity = direction x speed x 10; leave (0x8002) and
  // 0x8005: velocity 0, handled; anything else: velocity 0, not handled.
  LONG OnMessage(DWORD message, WPARAM wparam, LPARAM lparam);

  const float* Direction() const { return m_direction; }
  const float* Velocity() const { return m_velocity; }

 private:
  void Stop();

  float m_direction[3] = {0, 0, 0};
  float m_velocity[3] = {0, 0, 0};
};

// The speed the edges scroll at: the "Display" setting "EdgeScrollSpeed"
// (100 until the preferences are read).
int EdgeScrollSpeed();
// Registers control type 12350 "EdgeScroll" with a control group; 0 when
// registered.
int RegisterEdgeScrollType(MWinEditFields& group);
