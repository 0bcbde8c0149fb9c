// Colours the tests look for on the screen.
#pragma once

#include <cstdint>

namespace e2e {

// The backdrop's colour: none of the colours the programs draw with.
constexpr uint32_t kDesktop = 0x2E8B57;
// The ruler's and the drawing's default colour.
constexpr uint32_t kBlack = 0x000000;

}  // namespace e2e
