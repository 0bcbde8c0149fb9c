# The Debian packages the program and its tests need (sourced by run and test).
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libx11-dev libx11-xcb-dev libxext-dev libxcb-shm0-dev libxcb-shape0-dev libxcb-randr0-dev libxcb-composite0-dev libxtst-dev
                libxfixes-dev libfontconfig-dev libwayland-dev wayland-protocols
                fonts-ipafont-gothic libgl-dev qt6-wayland librsvg2-bin)
# The end-to-end tests run under openbox, and the window's own cases also
# under fluxbox and with xcompmgr compositing; the Wayland ones under weston
# with a terminal (foot) beneath the window, and under sway headless (run as
# nobody through util-linux's setpriv, read with grim). The portal tests run
# a dbus-daemon of their own. The comma-locale checks compile de_DE.UTF-8
# from the locales package's sources into a folder of their own. The
# desktops people run, each on a bus of its own (dbus) with Mesa's software
# GL: mutter, gnome-shell, kwin with its Breeze frames (without them it
# draws none), xfwm4 (its settings through xfconf), picom beside openbox;
# the harness asks the Composite extension whether one really composites.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb openbox fluxbox xcompmgr x11-utils weston foot
               sway swaybg grim xwayland util-linux wayvnc dbus groff-base desktop-file-utils appstream locales
               mutter gnome-shell kwin-x11 kwin-style-breeze xfwm4 xfconf picom
               libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libxcomposite-dev)
# The Debian package: CPack reads the binary's libraries with file and
# dpkg-dev's dpkg-shlibdeps; lintian checks the result (./package, ./test).
PACKAGE_PACKAGES=(file dpkg-dev lintian)
# Only for the benchmarks, not needed to build or test: the capture
# benchmark's peer and the damage extension its probe watches the screen
# with (bench/capture/measure.sh), and the keys the step benchmark types
# (bench/step/measure.sh) and the desktops it steps on: mutter, gnome-shell,
# kwin_x11, xfwm4 and picom.
BENCH_PACKAGES=(flameshot libxdamage-dev xdotool mutter gnome-shell kwin-x11 xfwm4 picom)
# The Windows program: the mingw-w64 cross compiler, and Wine to test it on
# Xvfb (scripts/test-win32.sh) with its own faces (fonts-wine), the screen
# split into two monitors by x11-xserver-utils' xrandr for one test; the bench
# script polls the screen with x11-utils' xwininfo and ImageMagick's import.
WIN32_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 fonts-wine fonts-ipafont-gothic librsvg2-bin
                icoutils xvfb openbox x11-utils x11-xserver-utils libgtest-dev libx11-dev libxtst-dev imagemagick)
# The fuzz targets (tests/fuzz/run.sh): clang with its libFuzzer and
# sanitizer runtimes.
FUZZ_PACKAGES=(cmake ninja-build clang libclang-rt-14-dev)
