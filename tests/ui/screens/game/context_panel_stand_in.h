// A side panel of the game screen as a screen test gives it (IContextPanel):
// a plain window that keeps the object shown, lists every object shown, and
// answers the stacked-ships panel's count by `collect` (0 when empty).
#pragma once

#include <functional>
#include <vector>

#include "ui/framework/mwin.h"
#include "ui/screens/game/game_screen.h"

namespace qvtest {

class ContextPanelStandIn : public MWin, public IContextPanel {
 public:
  explicit ContextPanelStandIn(MWin* parent) : MWin(parent) {}

  MWin* PanelWindow() override { return this; }
  void ShowInPanel(QVObject* object) override {
    held = object;
    shown.push_back(object);
  }
  QVObject* ObjectInPanel() override { return held; }
  int CollectShipsAt(const WorldPoint& at) override { return collect ? collect(at) : 0; }

  QVObject* held = nullptr;
  std::vector<QVObject*> shown;
  std::function<int(const WorldPoint&)> collect;
};

}  // namespace qvtest
