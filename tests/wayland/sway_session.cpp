/*
 * Runs a headless sway in a temporary directory and drives it with swaymsg, grim, foot and wayvnc.
 * The constructor writes the config, starts sway and waits; that wait fills clientEnv_, which the
 * later tools and clients run with. Changes to outputs are asked for through swaymsg and then
 * polled until sway reports them, and windows are waited for by looking at screenshots. Failures
 * and timeouts come out as exceptions, with log text where a program ended early.
 * StartVirtualInput has to succeed before MovePointer or Click.
 */
#include "sway_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "shell_qt/wayland/dispatch.h"

namespace wayland_e2e {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The user sway runs as under root.
constexpr uid_t kSwayUser = 65534;
constexpr gid_t kSwayGroup = 65534;
// The longer limit: for sway, wayvnc or foot to come up, and for a screen to settle.
constexpr auto kStartTimeout = std::chrono::seconds(20);
// The limit for one tool run, for the Wayland round trip, and for an output change to show.
constexpr auto kToolTimeout = std::chrono::milliseconds(10000);
constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr QRgb kTerminalBackground = 0xff101010;

void RequireTool(const std::string& tool) {
  if (e2e::FindOnPath(tool).empty())
    throw std::runtime_error(tool + " is not installed (scripts/packages.sh lists the test packages)");
}

// Does nothing unless the tests run as root, since otherwise sway runs as the same user and
// already owns what was made.
void OwnBySway(const std::string& path) {
  if (geteuid() == 0 && chown(path.c_str(), kSwayUser, kSwayGroup) != 0)
    throw std::runtime_error("cannot hand " + path + " to the sway user");
}

// A file that cannot be opened reads as an empty string, so building an error message from a log
// that does not exist yet does not fail.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Drops the alpha byte and gives six digits without a "#": 0xff101010 becomes "101010". With the
// closing null that is seven of the eight bytes.
std::string Hex(QRgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", colour & 0xffffffu);
  return text;
}

// Whether the picture holds every one of the colours somewhere.
bool HoldsAll(const QImage& picture, const std::vector<QRgb>& colours) {
  std::vector<bool> seen(colours.size(), false);
  for (int y = 0; y < picture.height(); ++y) {
    // Reading a row as QRgb needs a picture of 32 bits a pixel; GrimShot converts to RGB32, whose
    // alpha reads as 0xff like that of the colours looked for.
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      for (size_t i = 0; i < colours.size(); ++i) seen[i] = seen[i] || row[x] == colours[i];
  }
  return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
}

}  // namespace

// The tools are checked before anything is created, so a missing package leaves no directory
// behind. When this returns, sway has answered on both its IPC and its Wayland socket.
SwaySession::SwaySession(int width, int height, const std::string& extraConfig) {
  const bool root = geteuid() == 0;
  for (const char* tool : {"sway", "swaymsg", "grim", "foot"}) RequireTool(tool);
  if (root) RequireTool("setpriv");

  char pattern[] = "/tmp/glasslate-sway-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  // The sway user must reach its runtime directory and home inside.
  chmod(dir_.c_str(), 0755);
  runtimeDir_ = dir_ + "/runtime";
  const std::string home = dir_ + "/home";
  // Both are closed to other users, so under root they must change hands, or sway could not put
  // its sockets there.
  for (const std::string& d : {runtimeDir_, home}) {
    if (mkdir(d.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + d);
    OwnBySway(d);
  }
  // swaybg paints a solid background where it is installed; sway's own
  // default otherwise.
  std::ofstream config(dir_ + "/sway.conf");
  config << "output HEADLESS-1 resolution " << width << "x" << height << " position 0 0\n";
  if (!e2e::FindOnPath("swaybg").empty()) config << "output * bg #3a4a5a solid_color\n";
  // The extra lines go last, so sway reads them after the settings above.
  config << "xwayland enable\n" << extraConfig << "\n";
  // Closed now so that the text is on disk before sway starts; the stream would otherwise keep it
  // buffered until the constructor ends.
  config.close();
  chmod((dir_ + "/sway.conf").c_str(), 0644);
  // An empty file given to foot with -c, so that the settings of whoever runs the tests do not
  // change how the pattern looks.
  std::ofstream(dir_ + "/foot.ini").close();

  e2e::ProcessOptions options;
  // setpriv changes the user and then replaces itself with sway, so the process watched here is
  // sway itself.
  if (root)
    options.argv = {"setpriv", "--reuid=" + std::to_string(kSwayUser), "--regid=" + std::to_string(kSwayGroup),
                    "--clear-groups"};
  options.argv.insert(options.argv.end(), {"sway", "-c", dir_ + "/sway.conf"});
  // Nothing of the test's own session may leak in: sway would nest in it.
  options.env = {{"HOME", home},
                 {"XDG_RUNTIME_DIR", runtimeDir_},
                 {"XDG_CONFIG_HOME", home + "/.config"},
                 {"WLR_BACKENDS", "headless"},
                 {"WLR_LIBINPUT_NO_DEVICES", "1"},
                 {"WLR_RENDERER", "pixman"},
                 {"WAYLAND_DISPLAY", ""},
                 {"DISPLAY", ""},
                 // sway takes a set SWAYSOCK as its socket's path (an empty one
                 // would make it abstract), so it is set, to a path we know.
                 {"SWAYSOCK", runtimeDir_ + "/sway-ipc.sock"}};
  log_ = dir_ + "/sway.log";
  options.logPath = log_;
  sway_ = std::make_unique<e2e::Process>(options);
  // A constructor that throws gets no destructor call, so the process and the directory are
  // cleaned up here. The log's tail is already in the exception's text by then.
  try {
    WaitUntilReady();
  } catch (...) {
    sway_.reset();
    fs::remove_all(dir_);
    throw;
  }
}

// wayvnc is a client of sway and goes first, then sway, and the directory last, once neither needs
// its files. The error code keeps a failed removal from throwing out of the destructor.
SwaySession::~SwaySession() {
  virtualInput_.reset();
  sway_.reset();
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// Each round starts again from the directory listing and goes as far as it can: socket names, then
// an IPC answer, then a Wayland answer. The failure text keeps the last obstacle for the timeout
// message.
void SwaySession::WaitUntilReady() {
  const auto deadline = Clock::now() + kStartTimeout;
  std::string failure = "no Wayland socket";
  for (;; std::this_thread::sleep_for(kPollStep)) {
    if (sway_->Poll()) throw std::runtime_error("sway ended at start:\n" + LogTail());
    if (Clock::now() > deadline) throw std::runtime_error("sway did not come up (" + failure + "):\n" + LogTail());
    std::string wayland, ipc;
    for (const auto& entry : fs::directory_iterator(runtimeDir_)) {
      const std::string name = entry.path().filename();
      // sway picks the number of its Wayland socket, so the name is searched for. The lock file
      // beside it, such as wayland-1.lock, has the same prefix and must not be taken for the
      // socket.
      if (name.rfind("wayland-", 0) == 0 && !name.ends_with(".lock")) wayland = name;
      if (name.rfind("sway-ipc.", 0) == 0) ipc = entry.path();
    }
    if (wayland.empty() || ipc.empty()) continue;
    // Has to be set before the first RunTool, which hands this environment to swaymsg.
    clientEnv_ = {{"WAYLAND_DISPLAY", wayland}, {"XDG_RUNTIME_DIR", runtimeDir_}, {"SWAYSOCK", ipc}};
    // The IPC socket answers once the outputs are configured.
    const Run outputs = RunTool({"swaymsg", "-t", "get_outputs", "-r"});
    if (!outputs.ok || outputs.output.find("HEADLESS-1") == std::string::npos) {
      failure = "swaymsg: " + outputs.output;
      continue;
    }
    // And the Wayland socket takes a client that is not sway's user.
    wl_display* display = wl_display_connect((runtimeDir_ + "/" + wayland).c_str());
    if (display == nullptr) {
      failure = "cannot connect to " + runtimeDir_ + "/" + wayland;
      continue;
    }
    // A socket can accept a connection before anyone serves it, so a full round trip is asked for.
    // The display is closed before the result is looked at, so the throw does not leak it.
    const auto answered = glasslate::RoundtripUntil(display, Clock::now() + kToolTimeout);
    wl_display_disconnect(display);
    if (answered != glasslate::WaylandWait::kDone) throw std::runtime_error("sway's Wayland socket does not answer");
    return;
  }
}

std::string SwaySession::LogTail() const {
  const std::string log = ReadFile(log_);
  // Keeps the end, where the cause of a failure usually stands: of 5000 characters, those from
  // 1000 on.
  return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

// Changes the test process's own environment, for code under test that connects from within it.
// Nothing restores the old values, so with several sessions the last export counts.
void SwaySession::ExportClientEnv() const {
  for (const auto& [key, value] : clientEnv_) setenv(key.c_str(), value.c_str(), 1);
}

// A tool that fails or overruns is reported through ok and not thrown, because the start-up loops
// must be able to try again. Swaymsg and GrimShot turn it into an exception.
SwaySession::Run SwaySession::RunTool(const std::vector<std::string>& argv) const {
  e2e::ProcessOptions options;
  options.argv = argv;
  options.env = clientEnv_;
  // The counter gives each run its own file, so one tool's output is not mixed with another's.
  options.logPath = dir_ + "/run-" + std::to_string(++runs_) + ".out";
  e2e::Process process(options);
  const auto status = process.WaitFor(kToolTimeout);
  Run run;
  // An empty status means the time ran out; a tool ended by a signal does not count as ok either.
  run.ok = status && status->exited && status->code == 0;
  run.output = ReadFile(options.logPath);
  if (!status) run.output += "\n(" + argv[0] + " did not finish in time)";
  fs::remove(options.logPath);
  return run;
}

std::string SwaySession::Swaymsg(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"swaymsg"};
  argv.insert(argv.end(), args.begin(), args.end());
  const Run run = RunTool(argv);
  if (!run.ok) throw std::runtime_error("swaymsg failed: " + run.output);
  return run.output;
}

namespace {

// Searches depth first, tiled children before floating ones, and the first match wins. Gives
// nothing when no window below the node has the app id.
std::optional<SwayView> FindView(const QJsonObject& node, const QString& appId) {
  if (node.value("app_id").toString() == appId) {
    const QJsonObject rect = node.value("rect").toObject(), inner = node.value("window_rect").toObject();
    SwayView view;
    // window_rect is relative to the container's rect, so the two are added: a container at x 100
    // with its contents at x 2 puts the client area at x 102. The size is that of the contents,
    // without borders.
    view.client = QRect(rect.value("x").toInt() + inner.value("x").toInt(),
                        rect.value("y").toInt() + inner.value("y").toInt(), inner.value("width").toInt(),
                        inner.value("height").toInt());
    view.fullscreen = node.value("fullscreen_mode").toInt() != 0;
    return view;
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(children).toArray())
      if (auto found = FindView(child.toObject(), appId)) return found;
  return std::nullopt;
}

}  // namespace

std::optional<SwayView> SwaySession::View(const std::string& appId) const {
  const std::string tree = Swaymsg({"-t", "get_tree", "-r"});
  return FindView(QJsonDocument::fromJson(QByteArray::fromStdString(tree)).object(), QString::fromStdString(appId));
}

// Outputs that are switched off are left out. The rect is in layout coordinates, so a scale of 2
// halves its size against the output's pixels.
std::vector<SwayOutput> SwaySession::Outputs() const {
  const std::string json = Swaymsg({"-t", "get_outputs", "-r"});
  std::vector<SwayOutput> outputs;
  for (const QJsonValue& value : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
    const QJsonObject output = value.toObject();
    if (!output["active"].toBool()) continue;
    const QJsonObject rect = output["rect"].toObject();
    outputs.push_back({output["name"].toString().toStdString(),
                       QRect(rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(), rect["height"].toInt()),
                       output["scale"].toDouble(1), output["transform"].toString().toStdString()});
  }
  return outputs;
}

std::string SwaySession::AddOutput(int width, int height, int x, int y) {
  // sway names the new output itself, so it is recognised as the one missing from this list.
  const auto before = Outputs();
  Swaymsg({"create_output"});
  // One deadline covers both waits, the output's appearance and its placing.
  const auto deadline = Clock::now() + kToolTimeout;
  for (;; std::this_thread::sleep_for(kPollStep)) {
    if (Clock::now() > deadline) throw std::runtime_error("sway made no new output");
    for (const SwayOutput& output : Outputs()) {
      const bool known =
          std::any_of(before.begin(), before.end(), [&](const auto& b) { return b.name == output.name; });
      if (known) continue;
      Swaymsg({"output", output.name, "resolution", std::to_string(width) + "x" + std::to_string(height), "position",
               std::to_string(x), std::to_string(y)});
      // swaymsg returns when the command is accepted, which can be before the layout has changed,
      // so the rect is polled. It equals the asked size because the output is at scale 1.
      const QRect wanted(x, y, width, height);
      for (;; std::this_thread::sleep_for(kPollStep)) {
        const auto now = Outputs();
        if (std::any_of(now.begin(), now.end(),
                        [&](const auto& o) { return o.name == output.name && o.rect == wanted; }))
          return output.name;
        if (Clock::now() > deadline) throw std::runtime_error("sway did not place output " + output.name);
      }
    }
  }
}

// Returns once sway reports both values together. That is the layout's state and not yet a
// repainted screen; SettledGrimShot waits for the latter.
void SwaySession::SetTransformAndScale(const std::string& output, const std::string& transform, int scale) {
  Swaymsg({"output", output, "transform", transform});
  Swaymsg({"output", output, "scale", std::to_string(scale)});
  const auto deadline = Clock::now() + kToolTimeout;
  for (;; std::this_thread::sleep_for(kPollStep)) {
    const auto now = Outputs();
    if (std::any_of(now.begin(), now.end(),
                    [&](const auto& o) { return o.name == output && o.transform == transform && o.scale == scale; }))
      return;
    if (Clock::now() > deadline) throw std::runtime_error("sway did not set output " + output + " to " + transform);
  }
}

// Takes two equal shots in a row as settled, provided they hold the whole pattern, so a blank
// screen or a half-drawn window does not pass. The output must already show a pattern client, or
// this runs into the timeout.
QImage SwaySession::SettledGrimShot(const std::string& output) const {
  const auto deadline = Clock::now() + kStartTimeout;
  QImage last = GrimShot(output);
  for (;; std::this_thread::sleep_for(kPollStep)) {
    QImage shot = GrimShot(output);
    if (shot == last && HoldsAll(shot, PatternColours())) return shot;
    if (Clock::now() > deadline) throw std::runtime_error("the screen did not settle");
    last = std::move(shot);
  }
}

QImage SwaySession::GrimShot(const std::string& output) const {
  // Shares the counter with RunTool: a shot numbered 7 is followed by the tool's output file
  // numbered 8.
  const std::string path = dir_ + "/shot-" + std::to_string(++runs_) + ".png";
  std::vector<std::string> argv = {"grim"};
  // Without -o grim takes the whole layout; with it, the one output.
  if (!output.empty()) argv.insert(argv.end(), {"-o", output});
  argv.push_back(path);
  const Run run = RunTool(argv);
  if (!run.ok) throw std::runtime_error("grim failed: " + run.output);
  QImage shot(QString::fromStdString(path));
  fs::remove(path);
  if (shot.isNull()) throw std::runtime_error("grim's picture cannot be read");
  // One fixed format lets callers compare shots directly and lets HoldsAll read rows as QRgb.
  return shot.convertToFormat(QImage::Format_RGB32);
}

// The order matters: the colour at index i becomes the terminal's palette entry i + 1 in
// StartPatternClient.
const std::vector<QRgb>& SwaySession::PatternColours() {
  static const std::vector<QRgb> colours = {0xffc0392b, 0xff27ae60, 0xfff1c40f, 0xff2980b9, 0xff8e44ad, 0xff16a085};
  return colours;
}

namespace {

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreeLoopbackPort() {
  // The address leaves the port at 0, which makes the kernel choose a free one; getsockname then
  // tells which. A port still 0 afterwards means that a step failed.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  if (port == 0) throw std::runtime_error("no free port on 127.0.0.1 for wayvnc");
  return port;
}

}  // namespace

void SwaySession::StartVirtualInput() {
  // A second call keeps the running server.
  if (virtualInput_) return;
  RequireTool("wayvnc");
  // Nothing connects to it: the server only brings its virtual pointer and
  // keyboard. A port another program takes meanwhile makes it end at once;
  // then another port.
  for (int attempt = 0;; ++attempt) {
    e2e::ProcessOptions options;
    options.argv = {"wayvnc", "127.0.0.1", std::to_string(FreeLoopbackPort())};
    options.env = clientEnv_;
    options.logPath = dir_ + "/wayvnc.log";
    virtualInput_ = std::make_unique<e2e::Process>(options);
    // The seat says what devices it has.
    const auto deadline = Clock::now() + kStartTimeout;
    for (;; std::this_thread::sleep_for(kPollStep)) {
      // Leaves the inner loop to try again with another port; a server that runs but brings no
      // devices ends in the timeout instead.
      if (virtualInput_->Poll()) break;
      const Run seats = RunTool({"swaymsg", "-t", "get_seats", "-r"});
      if (seats.ok && seats.output.find("\"pointer\"") != std::string::npos &&
          seats.output.find("\"keyboard\"") != std::string::npos)
        return;
      if (Clock::now() > deadline) throw std::runtime_error("the seat got no virtual pointer:\n" + seats.output);
    }
    // Clearing it before giving up also means that MovePointer still refuses after five failed
    // attempts, numbered 0 to 4.
    virtualInput_.reset();
    if (attempt == 4) throw std::runtime_error("wayvnc ended at start:\n" + ReadFile(options.logPath));
  }
}

void SwaySession::MovePointer(int x, int y) const {
  // Without a pointer device on the seat there is nothing to move, so a wrong call order is
  // reported as the caller's mistake.
  if (!virtualInput_) throw std::logic_error("StartVirtualInput first");
  Swaymsg({"seat", "seat0", "cursor", "set", std::to_string(x), std::to_string(y)});
}

// Moves first, which also checks that StartVirtualInput was called, then presses and releases as
// separate commands, each finished before the next.
void SwaySession::Click(int x, int y, const std::string& button) const {
  MovePointer(x, y);
  Swaymsg({"seat", "seat0", "cursor", "press", button});
  Swaymsg({"seat", "seat0", "cursor", "release", button});
}

std::unique_ptr<e2e::Process> SwaySession::StartPatternClient(const std::string& output) {
  // New windows open on the focused output.
  Swaymsg({"focus", "output", output});
  // Each colour is one of the terminal's palette (4N background) in a row
  // of its own width; the text cursor is hidden first.
  std::string script = "printf '\\033[?25l';";
  const auto& colours = PatternColours();
  // Index 0 prints 3 spaces on background 41, index 1 prints 8 on 42, and so on to 28 on 46. The
  // unequal widths make a turned or mirrored picture differ from the upright one.
  for (size_t i = 0; i < colours.size(); ++i)
    script += " printf '\\033[4" + std::to_string(i + 1) + "m%s\\033[0m\\n' '" + std::string(3 + 5 * i, ' ') + "';";
  // Keeps the shell's place taken by a program that waits; if the script ended, foot would close
  // its window and the pattern with it.
  script += " exec cat >/dev/null";
  e2e::ProcessOptions options;
  options.argv = {
      "foot", "-c", dir_ + "/foot.ini", "-o", "colors.background=" + Hex(kTerminalBackground), "-o", "cursor.blink=no"};
  // Sets regular1 to regular6, the entries the script selects with 41 to 46, so the colours on
  // screen are exactly those of PatternColours.
  for (size_t i = 0; i < colours.size(); ++i)
    options.argv.insert(options.argv.end(), {"-o", "colors.regular" + std::to_string(i + 1) + "=" + Hex(colours[i])});
  options.argv.insert(options.argv.end(), {"sh", "-c", script});
  options.env = clientEnv_;
  options.logPath = dir_ + "/foot.log";
  auto foot = std::make_unique<e2e::Process>(options);
  const auto deadline = Clock::now() + kStartTimeout;
  for (;; std::this_thread::sleep_for(kPollStep)) {
    if (foot->Poll()) throw std::runtime_error("foot ended at start:\n" + ReadFile(options.logPath));
    // A started process is not yet a painted window, so the pattern is looked for on the screen
    // itself. The caller then owns the process.
    if (HoldsAll(GrimShot(output), colours)) return foot;
    if (Clock::now() > deadline)
      throw std::runtime_error("foot's pattern did not appear:\n" + ReadFile(options.logPath));
  }
}

}  // namespace wayland_e2e
