/*
 * Runs FcInit on a thread from construction on and joins it once, in Wait() or the destructor.
 */
#include "shell_qt/startup/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace glasslate {

FontConfigWarmUp::FontConfigWarmUp() : loader_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace glasslate
