// The see-through drawing on X11: the drawing area is a window of its own
// (override-redirect: the window manager never sees it), kept over the
// client area by an X11FrameFollower and cut to the pixels of the drawing
// that are not the key colour by the X shape extension. The top-level
// window shows just its toolbar, a shape that changes with the toolbar
// alone. The drawing area's pixels are put from the back buffer through an
// X11Presenter; a drawing is sent only once the server has handled the
// last one: those made meanwhile replace each other, and the latest goes
// out.
#pragma once

#include <QRect>
#include <QRegion>
#include <QTimer>
#include <qwindowdefs.h>
#include <cstdint>
#include <memory>
#include <optional>

#include "shell_qt/see_through/back_buffer_surface.h"

namespace glasslate {

class Session;

class X11ExposeWatch;
class X11FrameFollower;
class X11FramePacer;
class X11Presenter;
class X11Shape;

class X11DrawingWindowSurface : public BackBufferSurface {
 public:
  // Makes the drawing area as a window of its own over `window`, on an X
  // server with the shape extension.
  X11DrawingWindowSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks,
                          Restore restore = Restore::kPartial);
  ~X11DrawingWindowSurface() override;

  void SetSeeThrough(bool on) override;
  void TakeOffShape() override;

 protected:
  void Paint(const QRegion& area) override;
  void SendDrawing() override;
  void RebuildShape() override;
  void ShowOnly(const QRegion& region, int oldRectCount) override;
  void PlaceDrawingArea(QSize size, bool overDesktop) override;
  void BackBufferReplaced() override { shapeInSharedCopy_ = false; }
  void ShapeAlwaysShown() override { ShapeToolbar(); }

 private:
  // Sends the drawing now, the server having handled the last.
  void SendNow();
  // The top-level shows only the toolbar, and the grip while there is one.
  void ShapeToolbar();
  // Puts what of `area` the server lost, through the presenter.
  void PutExposed(X11Presenter& presenter, const QRegion& area);
  // Puts `tiles` (whole tiles of the back buffer, as the canvas reports
  // changes) on screen as they stand.
  void PutTiles(X11Presenter& presenter, const QRegion& tiles);
  // The presenter, or null where the toolkit paints.
  X11Presenter* Presenter();
  // The presenter while the drawing area is shown; null while hidden, or
  // where the toolkit paints.
  X11Presenter* ShownPresenter();

  // Its X server's side: the connections, shared memory, the compositing
  // manager.
  const Session& session_;
  std::unique_ptr<X11Presenter> presenter_;
  // Sets the drawing area's shape.
  std::unique_ptr<X11Shape> drawingShape_;
  // The top-level's shape, the toolbar (and grip) as last set, and on which
  // native window.
  std::unique_ptr<X11Shape> toolbarShape_;
  std::optional<QRegion> toolbarShaped_;
  WId toolbarShapedOn_ = 0;
  std::unique_ptr<X11FrameFollower> follower_;
  // Drawings made while the server is behind wait for it here.
  std::unique_ptr<X11FramePacer> pacer_;
  QTimer catchUp_;
  // The presenter's shared copy holds the pixels of the shape as it was
  // built: puts of a see-through window are made from there.
  bool shapeInSharedCopy_ = false;
  // The drawing area was taken off the screen to be reshaped: all of it is
  // put again.
  bool remapped_ = false;
  // Without a shape (capture): the request from which the whole back
  // buffer has been on screen, and what the server lost after it (the
  // exposes heard since). A paint then puts back only what was lost: the
  // expose of a window grown to the desktop's size, or a repaint the
  // toolkit asks for, come after the picture has been put whole.
  std::optional<uint32_t> wholeShownFrom_;
  QRegion lostSinceWholeShown_;
  std::unique_ptr<X11ExposeWatch> exposeWatch_;
};

}  // namespace glasslate
