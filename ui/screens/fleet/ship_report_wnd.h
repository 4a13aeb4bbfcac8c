// CShipReportWnd: the full-screen report on one ship, fleet or starbase of
// any empire: its model turning on a grid tinted in the owner's colour,
// with the camera panel, the owner's logo, the object's name, twelve
// labelled values, a description and up to four callout boxes, each with
// a link line from the box to the part of the model it describes. While it
// shows, the game screen is hidden; Done brings the game screen back when
// it is hidden.
//
// Pages: a single ship (its design's model, size, mass, crew and figures),
// a starbase (its station model, modules and support values) and a fleet
// (its members laid out in formations, row after row, with the fleet's
// sums; ship_report_fleet.cpp). The callouts describe the ship's most
// telling parts, the starbase's last built modules or three of the fleet's
// members (ship_report_callouts.cpp).
//
// One window for the run, g_pShipReportWnd, opened by UIShowShipReport
// (at once, or through popup kind 47). The expansion's only: the base
// edition has no ship report. Showing it changes nothing in the game: every
// figure comes from the ship's stored values and const queries under the
// game-state lock, and the models are the map's models of the type or of
// the starbase, never a ship made for the report.
//
// Threads: main thread only. Ownership: the object is held by identifier
// between messages (a ship gone meanwhile shows nothing); the window holds
// one reference on each link-line node until the callouts are made again
// or the window goes.
#pragma once

#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"

class CComponentDef;
class CFleet;
class CFleetFormation;
class CModelViewWindow;
class ISceneNode;
class classStarShip;
class classStarbaseModule;

// It owns the report the commands show at once (IShipReportCommands).
class CShipReportWnd : public classEditFieldWin, public IShipReportCommands {
 public:
  static constexpr int kPopupKind = 47;
  static constexpr int kCameraControlType = 12349;
  static constexpr int kValueCount = 12;
  static constexpr int kCalloutBoxes = 4;
  static constexpr int kShownMembers = 3;

  // Registers the control types "ModelViewWindow" (12348) and
  // "CameraControl" (12349); names the window "ShipReportWnd".
  explicit CShipReportWnd(MWin* parent);
  ~CShipReportWnd() override;
  CShipReportWnd(const CShipReportWnd&) = delete;
  CShipReportWnd& operator=(const CShipReportWnd&) = delete;

  // Loads "screens\ShipReportWnd.dxpack" once and prepares the model view.
  void Create() override;
  // Hides the game screen when it shows, then shows the report.
  void Show() override;
  // The page of the object, then its callouts; without an object, an empty
  // report.
  void UpdateFields() override;
  // The first look: the local player's interface colour.
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The ship, fleet or starbase to report on (null: none); the page is
  // built again when the report shows.
  void SetObject(classStarShip* ship);
  void ReportOn(classStarShip* ship) override { SetObject(ship); }
  classStarShip* GetObject() const { return m_object.FindShip(); }

  // ---- The pages (called by UpdateFields under the game-state lock)
  void ShowShipPage(classStarShip& ship);
  void ShowStarbasePage(classStarShip& starbase);
  void ShowFleetPage(CFleet& fleet);

  // ---- Callouts
  // Hides the boxes, releases the link lines and makes the callouts of the
  // object shown.
  void CreateDataBubbles();
  void AddComponentBubble(const CComponentDef* component);
  void AddModuleBubble(const classStarbaseModule* module);
  void AddFleetMemberBubble(classStarShip* ship, const D3DXVECTOR3& anchor);
  void ClearBubbles();

  // ---- Tables by hull size class (0 Tiny .. 6 Cargo, 7 none; any other
  // class counts as none)
  static LONG GetCrewBase(LONG hullSize);
  static LONG GetCrewLimit(LONG hullSize);
  static float GetMassFactor(LONG hullSize);
  // The ship's crew: its hull's base crew, two for every point of attack
  // and of defence, three for a space truck, four for a constructor, three
  // for a freighter; at most its hull's limit.
  static LONG CrewOf(classStarShip& ship);

  // ---- What the window shows, for tests
  std::string FieldText(const char* objId) const;
  bool IsFieldShown(const char* objId) const;
  CModelViewWindow* GetModelView() const { return m_modelView; }
  int CalloutCount() const { return m_calloutCount; }
  // The fleet page's shown members that stand in the model (0 .. 3).
  int AnchoredMembers() const { return m_anchoredMembers; }
  size_t LinkNodeCount() const { return m_linkNodes.size(); }
  // The model's length, width and mass as the last page measured them.
  float MeasuredLength() const { return m_length; }
  float MeasuredWidth() const { return m_width; }
  float MeasuredMass() const { return m_mass; }

 private:
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  void SetLabels(const char* prefix);
  void SetValue(int number, const std::string& text);
  void ShowNothing();
  // Grid background and window in the owner's colour.
  void TintForOwner(const classStarShip& ship);
  // Logo, centring and the model view for a node that is a ship graphic;
  // true when it was shown.
  bool ShowShipNode(ISceneNode* node, const classStarShip& ship);
  // The camera's default view, no turning, zoom 10 .. maximum.
  void ResetView(float maximumZoom);
  // The screen point of a callout box's link line.
  D3DXVECTOR2 CalloutAnchor(int box) const;
  // The box of the callout count, shown, with its title and text.
  void FillCalloutBox(const char* title, const std::string& text);
  void KeepLinkNode(ISceneNode* node);
  CFleetFormation* CreateFormation(bool first);

  PromptObject m_object;
  CModelViewWindow* m_modelView = nullptr;
  MWin* m_cameraPanel = nullptr;
  std::vector<ISceneNode*> m_linkNodes;
  int m_calloutCount = 0;
  D3DXVECTOR3 m_memberAnchors[kShownMembers] = {};
  bool m_memberAnchored[kShownMembers] = {};
  int m_anchoredMembers = 0;
  float m_length = 10.0f;
  float m_width = 10.0f;
  float m_mass = 10.0f;
  bool m_created = false;

 public:
  WindowRegistration<CShipReportWnd> registration;
};

extern CShipReportWnd* g_pShipReportWnd;

// "%.1f %s" (above a million) or "%.3f %s" (above a thousand) of the mass
// in millions with the "Million" text; else "%.1f" of the mass.
void FormatMass(std::string& text, float mass);

// Makes the window under the parent, hidden, keeps it in g_pShipReportWnd,
// gives it to UIShowShipReport and registers it as the opener of popup
// kind 47.
CShipReportWnd* CreateShipReportWindow(MWin* parent);
