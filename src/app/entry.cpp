/*
 * Hands the text of an error thrown by run to showException; anything showException itself throws
 * still reaches the caller.
 */
#include "app/entry.h"

#include "platform/exception.h"

namespace glasslate {

int GuardedEntry(const std::function<void()>& run,
                 const std::function<void(const std::string&)>& showException) {
  try {
    run();
  } catch (const Exception& e) {
    showException(e.what());
  } catch (...) {
    showException("");
  }
  return 0;
}

}  // namespace glasslate
