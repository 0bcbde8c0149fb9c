// The stored settings: load on show, store of the factor, erase.
#include "app/form1.h"
#include "platform/number_text.h"

namespace glasslate {

void TForm1::FormShow(TObject&) {
  // The stored factor and caption language are not read yet.
  Edit1.SetText(FloatToStr(Scale));
  Loading = false;
}

void TForm1::StoreScale() {
  // Not stored yet.
}

void TForm1::Button2Click(TObject&) { host_.Close(); }

}  // namespace glasslate
