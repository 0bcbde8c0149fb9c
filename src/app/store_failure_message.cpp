#include "app/store_failure_message.h"

namespace glasslate {

namespace {

constexpr const char* kJapaneseWhat =
    "係数を保存できませんでした。画面には反映されています。保存できるようになるまで、このメッセージは再び表示されません。";
constexpr const char* kEnglishWhat =
    "The calibration factor could not be stored; it is in use on the screen. This is not reported again until a "
    "store succeeds.";

struct Labels {
  const char* file;
  const char* key;
  const char* reason;
  const char* none;
};
constexpr Labels kEnglish{"Settings file", "Registry key", "Reason", "none"};
constexpr Labels kBoth{"設定ファイル / Settings file", "レジストリ キー / Registry key", "理由 / Reason",
                       "なし / none"};

}  // namespace

std::string StoreFailureMessage(const std::string& platformMessage, const StoreFailure& failure,
                                bool japaneseCaptions) {
  std::string text;
  if (japaneseCaptions) text = platformMessage + "\n" + kJapaneseWhat + "\n";
  text += kEnglishWhat;
  if (failure.kind == StoreFailure::Kind::None) return text;
  const Labels& labels = japaneseCaptions ? kBoth : kEnglish;
  const char* placeLabel = failure.kind == StoreFailure::Kind::File ? labels.file : labels.key;
  text += "\n\n" + std::string(placeLabel) + ": " + (failure.place.empty() ? labels.none : failure.place);
  if (!failure.reason.empty()) text += "\n" + std::string(labels.reason) + ": " + failure.reason;
  return text;
}

}  // namespace glasslate
