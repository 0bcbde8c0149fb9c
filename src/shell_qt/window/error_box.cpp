/*
 * Shows UTF-8 text in a critical box, running a nested event loop until the user dismisses it.
 */
#include "shell_qt/window/error_box.h"

#include <QMessageBox>

#include "app/layout.h"

namespace glasslate {

void ShowErrorBox(QWidget* owner, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kWindowLayout.caption), QString::fromStdString(message),
                  QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace glasslate
