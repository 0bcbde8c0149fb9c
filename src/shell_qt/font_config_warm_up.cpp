/*
 * Runs fontconfig's initialisation on its own thread, joined by the destructor at the latest.
 */
#include "shell_qt/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace glasslate {

FontConfigWarmUp::FontConfigWarmUp(bool skip) { if (!skip) loader_ = std::thread([] { FcInit(); }); }

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  // A skipped or already joined thread is not joinable, so Wait can be repeated.
  if (loader_.joinable()) loader_.join();
}

}  // namespace glasslate
