// The picture file a screenshot portal answers with: where it is, its
// pixels, and whether it is ours to remove once read.
#pragma once

#include <QDateTime>
#include <QVariant>

#include "shell_qt/desktop_picture.h"

namespace glasslate {

// Reads the picture at `uri` (the portal's results["uri"], of any type as
// it came over the bus). `requestStart` is when the request was sent: a
// file written since then, in a place where the portal leaves its files,
// was written for this request and is removed once read.
DesktopPicture ReadPortalPicture(const QVariant& uri, const QDateTime& requestStart);

}  // namespace glasslate
