// Full-screen images (the desktop picture, the window's back buffer) in
// memory of their own: mapped straight from the system, in huge pages where
// it grants them, and handed back to it as soon as the image is released.
// A full-screen image is touched for the first time when capture begins;
// taking that memory one small page fault at a time costs entering capture
// more than copying the pixels does.
#pragma once

#include <QImage>
#include <QSize>

namespace glasslate {

// An RGB32 image of `size` (pixels undefined); a null image when the size is
// empty, absurd or the memory cannot be had. Small images come from the
// ordinary heap. The memory goes back to the system when the last copy of
// the image is gone. Mapped in at once, unless `touched` is false: for an
// image that may never be written, whose memory then costs nothing until
// it is.
QImage NewLargeImage(QSize size, bool touched = true);

}  // namespace glasslate
