// The stored settings: the load when the window is shown, the store of the
// factor, the erase by "Clear", and the Japanese captions.
#include <string>

#include "app/form1.h"
#include "app/store_failure_message.h"
#include "platform/number_text.h"
#include "settings/registry_ini_file.h"

namespace glasslate {

namespace {

constexpr const char* kMakerKey = "Software\\Nimbo";
constexpr const char* kProductName = "Glasslate";
constexpr const char* kProductKey = "Software\\Nimbo\\Glasslate";
constexpr const char* kSection = "setting";
constexpr const char* kScaleName = "Scall";
constexpr const char* kLocaleName = "locale";
constexpr const char* kJapanese = "ja_JP";

}  // namespace

void TForm1::FormShow(TObject&) {
  Registry& registry = host_.UserRegistry();
  {
    TRegistryIniFile store(registry, kProductKey);
    // A store that cannot be read at all (a settings file out of format) is
    // reported once; the load then goes on and finds the defaults.
    if (const std::string problem = registry.TakeNewProblem(); !problem.empty()) host_.ShowError(problem);
    Scale = store.ReadFloat(kSection, kScaleName, Scale);
    Locale = store.ReadString(kSection, kLocaleName, kJapanese);
  }
  // Edit1Exit runs if the text changes, and does nothing while Loading.
  Edit1.SetText(FloatToStr(Scale));
  Loading = false;
  if (Locale == kJapanese) {
    RadioButton1.SetCaption("さし");
    RadioButton2.SetCaption("円");
    RadioButton3.SetCaption("分度器");
    // Half-width katakana me, shi, voiced mark, small ya, then a hyphen-minus.
    RadioButton4.SetCaption("\uFF92\uFF7C\uFF9E\uFF6C-");
    RadioButton5.SetCaption("弧");
    Button1.SetCaption("終了");
    japaneseCaptions_ = true;
  }
}

void TForm1::StoreScale() {
  Registry& registry = host_.UserRegistry();
  try {
    TRegistryIniFile store(registry, kProductKey);
    store.WriteFloat(kSection, kScaleName, Scale);
  } catch (const ERegistryException& e) {
    // The field stores at every keystroke: a store that cannot be made is
    // told once, and again only after one has succeeded since.
    if (storeFailureTold_) return;
    storeFailureTold_ = true;
    throw ERegistryException(StoreFailureMessage(e.what(), registry.LastFailure(), japaneseCaptions_));
  }
  storeFailureTold_ = false;
}

void TForm1::Button2Click(TObject&) {
  {
    TRegistryIniFile store(host_.UserRegistry(), kMakerKey);
    store.EraseSection(kProductName);
  }
  host_.Close();
}

}  // namespace glasslate
