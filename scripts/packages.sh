# The Debian packages the program and its tests need (sourced by run and test).
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libx11-dev libxext-dev libxcb-shm0-dev libxcb-shape0-dev libxtst-dev
                libfontconfig-dev
                fonts-ipafont-gothic libgl-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb openbox x11-utils)
# Only for the capture benchmark (bench/capture/measure.sh): the peer it is
# measured beside, and the damage extension its probe watches the screen
# with. Not needed to build or test.
BENCH_PACKAGES=(flameshot libxdamage-dev fluxbox xcompmgr xdotool)  # the last three: the step benchmark's desktops and keys (bench/step/measure.sh)
# The Windows program: the mingw-w64 cross compiler, and Wine to test it on
# Xvfb (scripts/test-win32.sh); the bench script polls the screen with
# x11-utils' xwininfo and ImageMagick's import.
WIN32_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 fonts-ipafont-gothic
                xvfb openbox x11-utils libgtest-dev libx11-dev libxtst-dev imagemagick)
