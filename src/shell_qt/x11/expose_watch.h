// Hears the X server's expose events for one widget's native window before
// the toolkit turns them into paints, with the request sequence number each
// was made at. A paint does not tell why it came: an expose the server made
// before it took a picture put afterwards asks for pixels already on
// screen, and a full-screen picture is costly to put again.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <cstdint>
#include <functional>

class QWidget;

namespace glasslate {

class X11ExposeWatch : public QAbstractNativeEventFilter {
 public:
  // Calls `exposed(rect, sequence)` for each expose of `widget`'s window;
  // `sequence`: the last request of the toolkit's connection the server had
  // handled when it made the event. Installed on the application for as
  // long as the watch lives; hears nothing off X11.
  X11ExposeWatch(QWidget& widget, std::function<void(const QRect&, uint32_t)> exposed);
  ~X11ExposeWatch() override;
  X11ExposeWatch(const X11ExposeWatch&) = delete;
  X11ExposeWatch& operator=(const X11ExposeWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& widget_;
  std::function<void(const QRect&, uint32_t)> exposed_;
};

// Whether request sequence `a` came before `b` (numbers wrap at 32 bits).
inline bool SequenceBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

}  // namespace glasslate
