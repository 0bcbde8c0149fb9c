/*
 * Parses the arguments with a parser that knows the program's two options and the toolkit's, and
 * turns the outcome into an exit status or nothing. Errors are settled first, then help, then
 * version, so an unknown option beside --help still gives 2. The toolkit's options are declared
 * here only so that they are not refused as unknown; their values are not looked at.
 */
#include "shell_qt/startup/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "settings/linux/reg_file_registry.h"

namespace glasslate {

namespace {

// The toolkit's options that take a value, and those that do not: it reads
// them itself once the application starts.
const char* const kToolkitValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display",       "style",    "stylesheet",
    "session",  "qwindowgeometry",    "qwindowtitle",  "qwindowicon", "name", "visual", "ncols",
    "im",       "title",              "geometry",      "qmljsdebugger"};
// An option must stand in the right array: a flag listed as taking a value would swallow the next
// argument, and a value option listed as a flag would leave its value behind as a positional
// argument, which is refused.
const char* const kToolkitFlagOptions[] = {"reverse", "nograb", "dograb", "sync", "cmap", "widgetcount", "testability"};

QString Usage() {
  const std::string settings = DefaultRegistryFilePath();
  QString text = QStringLiteral(
      "Usage: glasslate [options]\n\n"
      "Glasslate lays a window with a see-through background over the screen and draws rulers, circles and a\n"
      "protractor on it in millimetres; two further modes freeze the desktop to measure distances and arcs on it.\n\n"
      "Options:\n"
      "  -h, --help     Shows this text and exits.\n"
      "  -v, --version  Shows the version and exits.\n");
  text += QStringLiteral(
      "\nThe toolkit's own options are accepted and passed on to it: -platform NAME (xcb, wayland), -display NAME,\n"
      "-style NAME, -stylesheet FILE, -platformtheme NAME, -plugin NAME, -session ID, -name NAME, -reverse.\n\n"
      "The calibration factor is stored per user in ");
  // With no registry path to be had, the text shows the general location instead of an empty one.
  text += settings.empty() ? QStringLiteral("$XDG_CONFIG_HOME/Nimbo/Glasslate.reg (~/.config when unset)")
                           : QString::fromStdString(settings);
  text += QStringLiteral(".\n");
  return text;
}

}  // namespace

std::optional<int> HandleCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  // The toolkit's options come with one dash (-platform xcb).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  for (const char* name : kToolkitValueOptions) {
    // The value name is what makes the parser expect a value after the option.
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kToolkitFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  const QString program = QStringLiteral("glasslate");
  // parse(), unlike process(), neither prints nor exits, which leaves the streams and the status
  // to this function.
  if (!parser.parse(arguments)) {
    err << program << ": " << parser.errorText() << "\nTry '" << program << " --help'.\n";
    err.flush();
    return 2;
  }
  if (!parser.positionalArguments().isEmpty()) {
    err << program << ": unexpected argument '" << parser.positionalArguments().constFirst() << "'.\nTry '"
        << program << " --help'.\n";
    err.flush();
    return 2;
  }
  // With both options given, help wins: -h -v prints the usage only.
  if (parser.isSet(help)) {
    out << Usage();
    out.flush();
    return 0;
  }
  if (parser.isSet(version)) {
    out << "Glasslate " << GLASSLATE_VERSION << "\n";
    out.flush();
    return 0;
  }
  return std::nullopt;
}

}  // namespace glasslate
