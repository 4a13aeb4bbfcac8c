// CContextWnd: the side panel of the objects that have no panel of their
// own: stars, anomalies, resources, asteroid fields and planets without a
// colony. It shows the object's name, a turning model of it (the galaxy
// map's graphic of the object) and a text from the "ContextWnd" strings and
// the object's data; a star can be renamed from it.
//
// Showing an object reads the game model and changes nothing in it.
//
// Threads: main thread only, with the game-state lock held by the caller
// of SetObject and UpdateFields (the game screen's side panel steps).
// Ownership: the panel borrows the object; the model view holds the
// graphic.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/game_screen.h"

class CAsteroidField;
class CGameScreen;
class CModelViewWindow;
class QVObject;
class classAnomaly;
class classPlanet;
class classResource;
class classStar;

// It is the game screen's object side panel (IContextPanel).
class CContextWnd : public classEditFieldWin, public IContextPanel {
 public:
  MWin* PanelWindow() override { return this; }
  // Shown and refreshed under the game-state lock.
  void ShowInPanel(QVObject* object) override;
  QVObject* ObjectInPanel() override { return GetObject(); }
  void RefreshPanel() override;
  explicit CContextWnd(MWin* parent);
  ~CContextWnd() override;

  // Loads "screens\ContextWnd.dxpack" (once).
  void Create() override;
  // The object's title and text (nothing without an object).
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Shows the object (null: none); UpdateFields' answer, 0 for null.
  LONG SetObject(QVObject* object);
  QVObject* GetObject() const;

  // What the panel shows, for tests and the screens that read it.
  const std::string& TitleText() const { return m_title; }
  const std::string& BodyText() const { return m_text; }
  CModelViewWindow* GetModelView() const { return m_modelView; }
  bool IsRenameShown() const;

 private:
  void ComposeStar(const classStar& star);
  void ComposePlanet(classPlanet& planet);

  QVObject* m_object = nullptr;
  classStar* m_star = nullptr;
  classAnomaly* m_anomaly = nullptr;
  classResource* m_resource = nullptr;
  CAsteroidField* m_field = nullptr;
  classPlanet* m_planet = nullptr;
  bool m_created = false;
  MWin* m_renameButton = nullptr;
  CModelViewWindow* m_modelView = nullptr;
  WORD m_titleId = 0;
  WORD m_textId = 0;
  WORD m_iconId = 0;
  std::string m_title;
  std::string m_text;
};

// Makes the panel in the game screen's side-panel area ("MainDisplay") and
// registers it as the screen's object panel; null when the screen has no
// such area.
CContextWnd* RegisterObjectContextPanel(CGameScreen& screen);

// Replaces every two-character sequence backslash n with a line break.
std::string ExpandLineBreaks(const std::string& text);
