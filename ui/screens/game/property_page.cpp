/*
 * Keeps a set of child windows as pages with one shown at a time. AddPage adopts a window and
 * hides it, SetPage swaps the visible one, and UpdateFields is passed on to that one.
 * MakePropertyPage builds the container for the control type that RegisterPropertyPageType
 * registers.
 */
#include "ui/screens/game/property_page.h"

#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

MWin* MakePropertyPage(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* pages = new CPropertyPageWnd(parent);
  pages->id = windowId;
  return pages;
}

}  // namespace

int RegisterPropertyPageType(MWinEditFields& group) {
  return group.RegisterCustomType(CPropertyPageWnd::kControlType, MakePropertyPage, nullptr, nullptr,
                                  CPropertyPageWnd::kControlTag);
}

CPropertyPageWnd::CPropertyPageWnd(MWin* parent) : classEditFieldWin(parent) {}

int CPropertyPageWnd::AddPage(MWin* page) {
  if (page == nullptr) return -1;
  if (page->parent != this) {
    if (page->parent != nullptr) page->parent->RemoveChild(page);
    AddChild(page);
    page->parent = this;
    page->SetOwner(this);
  }
  m_pages.push_back(page);
  page->Hide(1);
  page->SetPosition(0, 0);
  return static_cast<int>(m_pages.size()) - 1;
}

void CPropertyPageWnd::SetPage(MWin* page) {
  if (m_current != nullptr) m_current->Hide(1);
  m_current = page;
  if (page != nullptr) page->Show();
}

void CPropertyPageWnd::UpdateFields() {
  // The qualified call bypasses virtual dispatch, so a page's own UpdateFields override does not
  // run here.
  if (auto* screen = dynamic_cast<classEditFieldWin*>(m_current)) screen->classEditFieldWin::UpdateFields();
}
