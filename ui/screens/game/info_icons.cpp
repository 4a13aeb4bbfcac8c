#include "ui/screens/game/info_icons.h"

#include "platform/safeguards.h"

CInfoIconBar* g_pInfoIconBar = nullptr;

CInfoIcon::CInfoIcon(const char* text) : classEditFieldWin(nullptr), m_text(text != nullptr ? text : "") {
  SetName("InfoIcon");
}
CInfoIcon::~CInfoIcon() = default;
void CInfoIcon::Create() { classEditFieldWin::Create(); }
LONG CInfoIcon::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
CInfoIcon::Colour CInfoIcon::GetColour() const { return Colour{}; }
const char* CInfoIcon::GetImage() const { return "./screens/question.png"; }
bool CInfoIcon::OnClick() { return true; }
bool CInfoIcon::OnRightClick() { return true; }
LONG CInfoIcon::FadeStep() { return m_fadeStep; }
void CInfoIcon::SetCurrentColour(const Colour& colour) { m_colour = colour; }

CPlanetIcon::CPlanetIcon(const char* text, LONG planetIndex) : CInfoIcon(text), m_planet(planetIndex) {}
CInfoIcon::Colour CPlanetIcon::GetColour() const { return CInfoIcon::GetColour(); }
const char* CPlanetIcon::GetImage() const { return CInfoIcon::GetImage(); }
bool CPlanetIcon::OnClick() { return true; }
bool CPlanetIcon::OnRightClick() { return true; }

CShipBuiltIcon::CShipBuiltIcon(const char* text, LONG planetIndex, LONG shipId)
    : CInfoIcon(text), m_planet(planetIndex), m_shipId(shipId) {}
CInfoIcon::Colour CShipBuiltIcon::GetColour() const { return CInfoIcon::GetColour(); }
const char* CShipBuiltIcon::GetImage() const { return CInfoIcon::GetImage(); }
bool CShipBuiltIcon::OnClick() { return true; }
bool CShipBuiltIcon::OnRightClick() { return true; }
bool CShipBuiltIcon::HasAlternateAction() const { return false; }
bool CShipBuiltIcon::DoAlternateAction() { return false; }

CRelationIcon::CRelationIcon(const char* text, LONG slot) : CInfoIcon(text), m_slot(slot) {}
const char* CRelationIcon::GetImage() const { return CInfoIcon::GetImage(); }
bool CRelationIcon::OnClick() { return true; }
bool CRelationIcon::OnRightClick() { return true; }
CInfoIcon::Colour CDeclareWarIcon::GetColour() const { return CInfoIcon::GetColour(); }
CInfoIcon::Colour CMakePeaceIcon::GetColour() const { return CInfoIcon::GetColour(); }
CInfoIcon::Colour CSurrenderIcon::GetColour() const { return CInfoIcon::GetColour(); }

CAgentAvailableIcon::CAgentAvailableIcon(const char* text) : CInfoIcon(text) {}
CInfoIcon::Colour CAgentAvailableIcon::GetColour() const { return CInfoIcon::GetColour(); }
const char* CAgentAvailableIcon::GetImage() const { return CInfoIcon::GetImage(); }
bool CAgentAvailableIcon::OnClick() { return true; }
bool CAgentAvailableIcon::OnRightClick() { return true; }

CAgentDetectedIcon::CAgentDetectedIcon(const char* text, LONG planetIndex) : CInfoIcon(text), m_planet(planetIndex) {}
CInfoIcon::Colour CAgentDetectedIcon::GetColour() const { return CInfoIcon::GetColour(); }
const char* CAgentDetectedIcon::GetImage() const { return CInfoIcon::GetImage(); }
bool CAgentDetectedIcon::OnClick() { return true; }
bool CAgentDetectedIcon::OnRightClick() { return true; }
CInfoIcon::Colour CAgentRemovedIcon::GetColour() const { return CAgentDetectedIcon::GetColour(); }

CInfoIconBar::~CInfoIconBar() {}
void CInfoIconBar::AddIcon(CInfoIcon* icon) { delete icon; }
void CInfoIconBar::RemoveIcon(CInfoIcon*, bool) {}
void CInfoIconBar::RemoveAllIcons() {}
void CInfoIconBar::LaunchAlternates() {}
void CInfoIconBar::FadeIcons() {}
bool CInfoIconBar::HasAlternateActions() const { return false; }
void CInfoIconBar::DeleteWaiting() {}
void CInfoIconBar::KillProcess(Entry&) {}
void CInfoIconBar::SlideFrom(size_t) {}
