/*
 * Holds the two fixed tables of desktops and answers questions about their entries. Lookup by name
 * and the list of names both walk the classic table first and then the major one, so a desktop
 * added to either is found and listed without further changes.
 */
#include "desktops.h"

namespace e2e {

bool Composites(const Desktop& desktop) {
  switch (desktop.windowManager) {
    case WindowManagerKind::kMutter:
    case WindowManagerKind::kGnomeShell:
      return true;
    case WindowManagerKind::kKwin:
    case WindowManagerKind::kXfwm4:
      // Without its own compositor the answer falls through to the separate one:
      // "kwin-no-compositor" has neither and gives false.
      if (desktop.windowManagerCompositing) return true;
      break;
    case WindowManagerKind::kOpenbox:
    case WindowManagerKind::kFluxbox:
      break;
  }
  return desktop.compositor != CompositorKind::kNone;
}

bool RunsMajorWindowManager(const Desktop& desktop) {
  // Goes by the window manager alone, so "openbox+picom" gives false although MajorDesktops lists
  // it.
  return desktop.windowManager != WindowManagerKind::kOpenbox && desktop.windowManager != WindowManagerKind::kFluxbox;
}

const std::vector<Desktop>& ClassicDesktops() {
  using W = WindowManagerKind;
  using C = CompositorKind;
  // Built on the first call and kept until the program ends, so references to the table stay
  // valid.
  static const std::vector<Desktop> desktops = {
      {"openbox", W::kOpenbox, false, C::kNone, true},
      {"fluxbox", W::kFluxbox, false, C::kNone, true},
      {"openbox+xcompmgr", W::kOpenbox, false, C::kXcompmgr, true},
      {"fluxbox+xcompmgr", W::kFluxbox, false, C::kXcompmgr, true},
  };
  return desktops;
}

const std::vector<Desktop>& MajorDesktops() {
  using W = WindowManagerKind;
  using C = CompositorKind;
  // Values follow the order of Desktop's fields, and those left off keep their defaults: "kwin"
  // has a shadow reach of 80 and an outline, "xfwm4" has 0 and none.
  static const std::vector<Desktop> desktops = {
      {"mutter", W::kMutter, true, C::kNone, true, 40},
      {"gnome-shell", W::kGnomeShell, true, C::kNone, true, 40},
      {"kwin", W::kKwin, true, C::kNone, false, 80, true},
      // As with compositing suspended (Alt+Shift+F12).
      {"kwin-no-compositor", W::kKwin, false, C::kNone, false},
      {"xfwm4", W::kXfwm4, false, C::kNone, false},
      {"xfwm4+compositor", W::kXfwm4, true, C::kNone, false, 40},
      {"openbox+picom", W::kOpenbox, false, C::kPicomXrender, true},
      {"openbox+picom-glx", W::kOpenbox, false, C::kPicomGlx, true},
  };
  return desktops;
}

std::optional<Desktop> DesktopNamed(const std::string& name) {
  for (const auto* list : {&ClassicDesktops(), &MajorDesktops()})
    for (const Desktop& d : *list)
      if (d.name == name) return d;
  return std::nullopt;
}

std::string DesktopNames() {
  std::string names;
  for (const auto* list : {&ClassicDesktops(), &MajorDesktops()})
    for (const Desktop& d : *list) names += (names.empty() ? "" : ", ") + d.name;
  return names;
}

}  // namespace e2e
