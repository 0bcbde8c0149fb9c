// What the command line asks for before any window opens: the usage, the
// version, or a refusal of what it does not know. The toolkit's own
// options pass through to it.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace glasslate {

// `arguments` as the program got them, the program's name first. Prints
// the usage (--help) or the version (--version) to `out` and gives 0, or
// an error naming what is wrong to `err` and gives 2; nothing when the
// program is to start.
std::optional<int> HandleCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace glasslate
