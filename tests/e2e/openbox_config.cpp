/*
 * Reads the installed openbox configuration into memory and returns a copy with some mouse
 * bindings cut out.
 */
#include "openbox_config.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace e2e {

std::string OpenboxConfigLeavingAltWheel() {
  // Where Debian's openbox package puts its configuration.
  const std::string path = "/etc/xdg/openbox/rc.xml";
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || text.str().empty()) throw std::runtime_error("cannot read openbox's configuration " + path);
  // [\s\S] also crosses line ends, and the lazy *? stops at the first closing tag. A button such
  // as "C-A-Up" does not match and stays.
  const std::regex altWheel(R"re(<mousebind button="A-(Up|Down)" action="[A-Za-z]+">[\s\S]*?</mousebind>)re");
  return std::regex_replace(text.str(), altWheel, "");
}

}  // namespace e2e
