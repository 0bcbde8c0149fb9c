// Loads the system's font configuration on a thread of its own while the
// toolkit starts up. Reading fontconfig's configuration and caches comes
// before the first caption can be laid out; run beside the display
// connection and plug-in loading, it keeps off the start's path on a
// machine with a second core. fontconfig is thread-safe, and a later
// FcInit from the toolkit finds the configuration already loaded.
#pragma once

#include <thread>

namespace glasslate {

class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  // Waits for the configuration to be loaded; call before the first font
  // lookup so the toolkit does not load it a second time alongside.
  void Wait();

 private:
  std::thread loader_;
};

}  // namespace glasslate
