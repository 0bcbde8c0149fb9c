/*
 * Derives test configurations from the installed openbox rc.xml by cutting out whole elements as
 * text, with no XML parsing. Each call reads the file afresh and returns the edited text; nothing
 * is written back.
 */
#include "openbox_config.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

std::string DebianConfig() {
  // Where Debian's openbox package puts its configuration.
  const std::string path = "/etc/xdg/openbox/rc.xml";
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || text.str().empty()) throw std::runtime_error("cannot read openbox's configuration " + path);
  return text.str();
}

}  // namespace

std::string OpenboxConfigLeavingAltWheel() {
  // [\s\S] also matches line breaks, and the lazy *? stops at the first closing tag, so bindings
  // between two matches survive.
  const std::regex altWheel(R"re(<mousebind button="A-(Up|Down)" action="[A-Za-z]+">[\s\S]*?</mousebind>)re");
  return std::regex_replace(DebianConfig(), altWheel, "");
}

std::string OpenboxConfigLeavingClicks() {
  const std::string config = DebianConfig();
  const std::regex client(R"re(<context name="Client">[\s\S]*?</context>)re");
  if (!std::regex_search(config, client)) throw std::runtime_error("openbox's configuration has no Client context");
  return std::regex_replace(config, client, "");
}

}  // namespace e2e
