// The application's standard error display: a modal box with the error's
// text under the window's caption.
#pragma once

#include <QWidget>
#include <string>

namespace glasslate {

// `owner` may be null (an error before or after the window lives).
void ShowErrorBox(QWidget* owner, const std::string& message);

}  // namespace glasslate
