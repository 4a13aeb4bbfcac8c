// The treaties page of the foreign-relations screen: the diplomatic web of
// the galaxy as the local player knows it. The logos of the local empire and
// of every met living major empire stand evenly on a circle (the first on
// top); lines between them show wars, alliances, teams, trade routes and
// share-economy and share-research treaties (arrows toward the receiver),
// each kind in a colour of the preferences ("ForeignTreatiesWnd" in
// Prefs.ini) that the legend names. One empire is selected: a ring around
// its logo, and a panel with its name, leader, portrait, logo and the
// relation of every listed empire toward it.
//
// The lines are worked out by TreatyLines (a list of strokes, what tests
// read) and drawn with render9's antialiased line. The base edition has the
// first four kinds only: no share treaties exist there.
//
// Threads: main thread only; the game model is read under the game-state
// lock. Ownership: the page owns its line drawer.
#pragma once

#include <vector>

#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/diplomacy/foreign_common.h"

struct ID3DXLine;

// One stroke of the web: a line between two points, or the two short
// strokes of an arrow head at `to`.
struct TreatyStroke {
  D3DXVECTOR2 from{0, 0};
  D3DXVECTOR2 to{0, 0};
  D3DCOLOR colour = 0;
};

class CForeignTreatiesWnd : public classEditFieldWin {
 public:
  // The line kinds in legend order.
  enum LineKind : int {
    LINE_ALLIANCE = 0,
    LINE_WAR = 1,
    LINE_TRADE = 2,
    LINE_TEAM = 3,
    LINE_SHARE_ECONOMY = 4,
    LINE_SHARE_RESEARCH = 5,
    LINE_KIND_COUNT = 6,
  };
  static constexpr const char* kSection = "ForeignTreatiesWnd";
  static constexpr D3DCOLOR kRingColour = 0xFF00CCFFu;
  static constexpr float kLineWidth = 2.0f;
  static constexpr float kDrawerWidth = 3.0f;
  static constexpr float kLaneOffset = 5.0f;
  static constexpr int kRingPoints = 34;

  explicit CForeignTreatiesWnd(MWin* parent);
  ~CForeignTreatiesWnd() override;
  CForeignTreatiesWnd(const CForeignTreatiesWnd&) = delete;
  CForeignTreatiesWnd& operator=(const CForeignTreatiesWnd&) = delete;

  void Create() override;
  void Refresh() override;
  void UpdateFields() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  bool SelectCivilization(LONG slot);
  void SelectNext();
  void SelectPrevious();
  void ShowCivilization();
  void ArrangeLogos();
  // The slot whose logo the control shows, -1 for none.
  LONG FindCivilizationOfLogo(WORD field) const;

  // The shared colours, in legend order.
  static D3DCOLOR LineColour(int kind);
  static void LoadLineColours();
  // The kinds the edition knows.
  static int LineKindCount();

  // The lines of the web and the selection ring, in drawing order.
  std::vector<TreatyStroke> TreatyLines();
  // A line from a to b shortened by half a logo at both ends (empty when
  // the logos lie within a pixel of each other); an arrow adds its head.
  void DrawLink(std::vector<TreatyStroke>& out, D3DXVECTOR2 a, D3DXVECTOR2 b, D3DCOLOR colour) const;
  void DrawArrow(std::vector<TreatyStroke>& out, D3DXVECTOR2 a, D3DXVECTOR2 b, D3DCOLOR colour) const;

  LONG Shown() const { return m_shown; }
  const std::vector<LONG>& Listed() const { return m_listed; }
  const std::vector<D3DXVECTOR2>& LogoCentres() const { return m_centres; }
  const std::vector<D3DXVECTOR2>& RingCache() const { return m_ringCache; }
  float LogoWidth() const { return m_logoWidth; }
  ID3DXLine* LineDrawer() const { return m_line; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void CreateControls();
  void ClearDetails();

  bool m_created = false;
  ID3DXLine* m_line = nullptr;
  std::vector<D3DXVECTOR2> m_centres;
  std::vector<LONG> m_listed;
  std::vector<WORD> m_logoFields;
  std::vector<D3DXVECTOR2> m_ringPoints;
  std::vector<D3DXVECTOR2> m_ringCache;
  float m_halfWidth = 0, m_halfHeight = 0;
  float m_logoWidth = 0, m_logoHeight = 0;
  float m_radius = 0;
  LONG m_shown = -1;
  int m_shownPosition = 0;
};

extern CForeignTreatiesWnd* g_pForeignTreatiesWnd;
