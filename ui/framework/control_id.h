// ControlId: a control's OBJID as a named constant. Each screen package's
// manifest (tools/screens/manifest/<Package>.toml) becomes a generated
// header, "control_ids/<Package>.h", with one ControlId per OBJID in the
// namespace ids::<Package>; a screen names its controls through them
// (Field(ids::QuickProjectWnd::QuickProject_Buy_Button)), so an id the
// manifest does not list, or no longer lists, fails to compile instead of
// leaving a control that silently does nothing. The manifest itself is held
// against the package by apps/dxpackcheck.
//
// A ControlId stands wherever the window system takes an OBJID name (a
// const char*): it only carries the name, and the lookup by name stays the
// window's own.
#pragma once

struct ControlId {
  const char* objId;
  // NOLINTNEXTLINE(google-explicit-constructor): an OBJID name wherever the window system takes one.
  constexpr operator const char*() const { return objId; }
};
