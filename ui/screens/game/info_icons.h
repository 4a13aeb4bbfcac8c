// The info icon bar: at the start of each player turn the local empire's
// turn messages that ask for the player's attention (a planet with nothing
// to build, a ship built, war, peace, a surrender, agents) become small
// icons that drop in at the right edge of the game screen and stack upward.
// Hovering an icon shows its text; a left click runs its main action, a
// right click its second one, and either takes the icon off the bar (the
// icons above slide down). Icons the player ignores fade over three ends of
// turn and leave. The game screen's drop-down clears the bar or runs every
// icon's alternate action.
//
// Ownership: the icons are child windows of the game screen while they are
// on the bar; an icon taken off is detached and waits on the bar's list
// until the next bar operation deletes it (a click removes the icon from
// inside its own message handler). Every entry keeps the window-transform
// process that moves its icon; the bar kills it before the icon goes, so no
// process outlives the window it animates.
//
// g_pInfoIconBar is made and deleted by the shell (with the process
// manager); without a game screen an added icon is deleted at once.
//
// Threads: main thread only. The icons' actions take the game-state lock
// where they change the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "ui/framework/edit_field_win.h"

class CInfoIcon : public classEditFieldWin {
 public:
  struct Colour {
    float r = 1, g = 0, b = 0, a = 1;
  };
  // Fade steps: 0 new, 1 and 2 fading, 3 gone.
  static constexpr LONG kGoneStep = 3;

  explicit CInfoIcon(const char* text);
  ~CInfoIcon() override;

  // Loads "screens\InfoIcon.dxpack" once: the picture "Info_Icon" takes
  // GetImage and the icon's colours, the hidden "Info_Text" the text; the
  // window takes the picture's size.
  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  virtual Colour GetColour() const;
  virtual const char* GetImage() const;
  // Whether the icon goes away.
  virtual bool OnClick();
  virtual bool OnRightClick();
  virtual bool AllowsRightClick() const { return true; }
  virtual bool HasAlternateAction() const { return false; }
  // Whether it was done.
  virtual bool DoAlternateAction() { return false; }
  // One end of turn more: the alpha drops a quarter; the new step.
  virtual LONG FadeStep();

  const std::string& Text() const { return m_text; }
  LONG Step() const { return m_fadeStep; }
  // The colour the picture shows now (alpha included).
  Colour CurrentColour() const { return m_colour; }
  void SetCurrentColour(const Colour& colour);

 protected:
  std::string m_text;
  LONG m_fadeStep = 0;
  Colour m_colour;
  bool m_created = false;
  WORD m_iconField = 0;
  WORD m_textField = 0;
};

// A colony with nothing to build: opens the planet screen; right click
// centres the map on it. Holds the planet's index in the galaxy's table.
class CPlanetIcon : public CInfoIcon {
 public:
  CPlanetIcon(const char* text, LONG planetIndex);
  Colour GetColour() const override;
  const char* GetImage() const override;
  bool OnClick() override;
  bool OnRightClick() override;
  LONG PlanetIndex() const { return m_planet; }

 private:
  LONG m_planet;
};

// A ship was built at a planet: selects the planet; right click (and the
// alternate action) takes the ship out of the planet's orbit and selects
// it while it has no orders. Holds the ship's identifier, looked up when
// clicked, never a pointer.
class CShipBuiltIcon : public CInfoIcon {
 public:
  CShipBuiltIcon(const char* text, LONG planetIndex, LONG shipId);
  Colour GetColour() const override;
  const char* GetImage() const override;
  bool OnClick() override;
  bool OnRightClick() override;
  bool HasAlternateAction() const override;
  bool DoAlternateAction() override;
  LONG PlanetIndex() const { return m_planet; }
  LONG ShipId() const { return m_shipId; }

 private:
  LONG m_planet;
  LONG m_shipId;
};

// War, peace and surrender: diplomacy with the empire of the slot; right
// click centres the map on its capital.
class CRelationIcon : public CInfoIcon {
 public:
  CRelationIcon(const char* text, LONG slot);
  const char* GetImage() const override;
  bool OnClick() override;
  bool OnRightClick() override;
  LONG Slot() const { return m_slot; }

 private:
  LONG m_slot;
};

class CDeclareWarIcon : public CRelationIcon {
 public:
  using CRelationIcon::CRelationIcon;
  Colour GetColour() const override;
};

class CMakePeaceIcon : public CRelationIcon {
 public:
  using CRelationIcon::CRelationIcon;
  Colour GetColour() const override;
};

class CSurrenderIcon : public CRelationIcon {
 public:
  using CRelationIcon::CRelationIcon;
  Colour GetColour() const override;
};

// An agent is ready: the espionage page; right click starts placing it.
class CAgentAvailableIcon : public CInfoIcon {
 public:
  explicit CAgentAvailableIcon(const char* text);
  Colour GetColour() const override;
  const char* GetImage() const override;
  bool OnClick() override;
  bool OnRightClick() override;
};

// An enemy agent found or removed on a planet (by index): the agent
// placement window on it; right click centres the map on it.
class CAgentDetectedIcon : public CInfoIcon {
 public:
  CAgentDetectedIcon(const char* text, LONG planetIndex);
  Colour GetColour() const override;
  const char* GetImage() const override;
  bool OnClick() override;
  bool OnRightClick() override;
  LONG PlanetIndex() const { return m_planet; }

 private:
  LONG m_planet;
};

class CAgentRemovedIcon : public CAgentDetectedIcon {
 public:
  using CAgentDetectedIcon::CAgentDetectedIcon;
  Colour GetColour() const override;
};

class CInfoIconBar {
 public:
  // The icons' column: x = W - kRightInset, the first slot's y H - kBottom,
  // each further one kSpacing higher; an icon whose slot lies above kTopY
  // is hidden (no room).
  static constexpr int kRightInset = 64;
  static constexpr int kBottom = 306;
  static constexpr int kSpacing = 48;
  static constexpr int kTopY = 24;
  static constexpr DWORD kSlideMs = 480;

  struct Entry {
    CInfoIcon* icon = nullptr;
    // The icon's window serial: an icon the window tree deleted (the game
    // screen went first) is found gone rather than touched.
    std::uint64_t serial = 0;
    SmartPtr<CProcess> process;
    // Where the icon rests (or is going).
    float x = 0, y = 0;
  };

  CInfoIconBar() = default;
  ~CInfoIconBar();
  CInfoIconBar(const CInfoIconBar&) = delete;
  CInfoIconBar& operator=(const CInfoIconBar&) = delete;

  // The bar takes the icon (deleted at once without a game screen).
  void AddIcon(CInfoIcon* icon);
  void RemoveIcon(CInfoIcon* icon, bool deleteLater);
  void RemoveAllIcons();
  void LaunchAlternates();
  void FadeIcons();
  bool HasAlternateActions() const;
  int GetIconCount() const { return static_cast<int>(m_entries.size()); }

  const std::vector<Entry>& Entries() const { return m_entries; }
  size_t WaitingCount() const { return m_waiting.size(); }
  // The y of the slot of that index at the present screen height.
  static int SlotY(int index);

 private:
  void DeleteWaiting();
  void KillProcess(Entry& entry);
  // Kills the entry's process and takes the icon off the game screen to
  // wait for deletion.
  void Detach(Entry& entry);
  void SlideFrom(size_t first);

  std::vector<Entry> m_entries;
  std::vector<CInfoIcon*> m_waiting;
};

extern CInfoIconBar* g_pInfoIconBar;

struct TurnNewsEntry;
// The icon of a turn's news entry (its record's text), null for an entry
// without one.
CInfoIcon* MakeTurnIcon(const TurnNewsEntry& entry);
