// The picture file a screenshot portal answers with: where it is, its
// pixels, and whether it is ours to remove once read.
#pragma once

#include <QDateTime>
#include <QVariant>

#include "shell_qt/desktop_capture/desktop_picture.h"

namespace glasslate {

// Reads the picture at `uri` (the portal's results["uri"], of any type as
// it came over the bus), never waiting on it. `requestStart` is when the
// request was sent: a picture written since then, directly in the folder
// and under the name a known portal gives its screenshots, was written for
// this request and is removed once read; any other file is left alone.
DesktopPicture ReadPortalPicture(const QVariant& uri, const QDateTime& requestStart);

}  // namespace glasslate
