#pragma once

#include <QString>

namespace glasslate {

// The face to ask the toolkit for in place of `face`: the face itself where
// this machine has it, else its stand-in with the same metrics. Asking for a
// missing face by name would send the toolkit through fontconfig's whole
// fallback sort on first use (milliseconds, at start-up) to end at the same
// font. GUI thread only.
QString InstalledFace(const QString& face);
// That stand-in's name.
QString StandInFace();

}  // namespace glasslate
