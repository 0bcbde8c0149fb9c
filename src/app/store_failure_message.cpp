/*
 * Builds the message by appending to one string from top to bottom, with the wording and labels
 * picked by the caption language and the details by what the failure record holds.
 */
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
  // The platform's message appears in the Japanese form only; with English captions it is dropped
  // and the text opens with the English sentence.
  if (japaneseCaptions) text.append(platformMessage).append("\n").append(kJapaneseWhat).append("\n");
  text.append(kEnglishWhat);
  // Without a recorded kind of failure there is no place to label, so the message ends here and a
  // reason, if set, is left out too.
  if (failure.kind == StoreFailure::Kind::None) return text;
  const Labels& labels = japaneseCaptions ? kBoth : kEnglish;
  text.append("\n\n").append(failure.kind == StoreFailure::Kind::File ? labels.file : labels.key).append(": ");
  if (failure.place.empty()) text.append(labels.none);
  else text.append(failure.place);
  if (!failure.reason.empty()) text.append("\n").append(labels.reason).append(": ").append(failure.reason);
  return text;
}

}  // namespace glasslate
