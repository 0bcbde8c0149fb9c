// Which file a screenshot portal answered with is its own leftover, written
// for this request and left behind, and so ours to remove once read.
#pragma once

#include <sys/stat.h>

#include <QDateTime>
#include <QString>

namespace glasslate {

// The places the known portals leave a screenshot in.
enum class PortalFolder { kNone, kPictures, kTemporary };

// Which of those places the folder `folder` (as stat gives it) is: the
// user's Pictures folder, unless that is the home folder itself (how a
// disabled Pictures folder is written), or the temporary folder.
PortalFolder PortalFolderOf(const struct stat& folder);

// Whether `name` is a name a known portal gives its screenshot in `folder`.
bool IsPortalFileName(PortalFolder folder, const QString& name);

// Whether the regular file `file`, found as `name` directly in `folder`,
// is plainly the portal's leftover: the user's, written no earlier than the
// request was sent, in a place and under a name the portal uses.
bool IsPortalLeftover(const struct stat& folder, const QString& name, const struct stat& file,
                      const QDateTime& requestStart);

}  // namespace glasslate
