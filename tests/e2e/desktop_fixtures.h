// The program's fixture on one named desktop (tests/harness/desktops.cpp),
// as a type: how a typed suite such as the window cases (window_cases.h)
// runs over the desktops, one instantiation a desktop, e.g.
//   INSTANTIATE_TYPED_TEST_SUITE_P(OnMutter, WindowCasesTest, ::testing::Types<OnMutter>);
#pragma once

#include "app_fixture.h"

namespace e2e {

template <const char* kDesktop>
class OnDesktop : public AppFixture {
 protected:
  OnDesktop() { desktop_ = kDesktop; }
};

inline constexpr char kMutterName[] = "mutter";
inline constexpr char kGnomeShellName[] = "gnome-shell";
inline constexpr char kKwinName[] = "kwin";
inline constexpr char kKwinNoCompositorName[] = "kwin-no-compositor";
inline constexpr char kXfwm4Name[] = "xfwm4";
inline constexpr char kXfwm4CompositorName[] = "xfwm4+compositor";
inline constexpr char kOpenboxPicomName[] = "openbox+picom";
inline constexpr char kOpenboxPicomGlxName[] = "openbox+picom-glx";

using OnMutter = OnDesktop<kMutterName>;
using OnGnomeShell = OnDesktop<kGnomeShellName>;
using OnKwin = OnDesktop<kKwinName>;
using OnKwinNoCompositor = OnDesktop<kKwinNoCompositorName>;
using OnXfwm4 = OnDesktop<kXfwm4Name>;
using OnXfwm4Compositor = OnDesktop<kXfwm4CompositorName>;
using OnOpenboxPicom = OnDesktop<kOpenboxPicomName>;
using OnOpenboxPicomGlx = OnDesktop<kOpenboxPicomGlxName>;

}  // namespace e2e
