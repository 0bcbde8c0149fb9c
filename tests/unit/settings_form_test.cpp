// The window's load, store and erase of its settings, and the caption
// language, driven as the message loop drives them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/run_handler.h"
#include "fake_host.h"
#include "settings/linux/reg_file_registry.h"
#include "settings/registry_text.h"
#include "reg_file_temp_folder.h"

namespace glasslate {
namespace {

using testing::FakeHost;

// The start creates this key even when it has nothing to store, and Clear erases it. The values
// "Scall" and "locale" live one level below, in kSection, which comes into being only with the
// first store.
constexpr const char* kProductKey = "Software\\Nimbo\\Glasslate";
constexpr const char* kSection = "Software\\Nimbo\\Glasslate\\setting";
const std::vector<uint8_t> k1025 = {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF0, 0x3F};
const std::vector<uint8_t> k11 = {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F};

// Both lists follow the order of Captions(): the five mode buttons, then Button1. They are
// compared as whole vectors, so a caption on the wrong button fails as well.
const std::vector<std::string> kBuiltCaptions = {"Line", "Circle", "Angle", "Mesure", "Arc", "exit"};
const std::vector<std::string> kJapaneseCaptions = {
    "さし", "円", "分度器",
    // U+FF92 U+FF7C U+FF9E U+FF6C then '-', byte for byte.
    "\xEF\xBE\x92\xEF\xBD\xBC\xEF\xBE\x9E\xEF\xBD\xAC-", "弧", "終了"};

// Gives text the form of a registry string: UTF-16, low byte first, closed by a two-byte zero.
// "en" becomes 65 00 6E 00 00 00. The conversion result is dereferenced unchecked, so the text
// must be valid UTF-8.
std::vector<uint8_t> Utf16(const std::string& text) {
  auto data = *Utf8ToUtf16Le(text);
  data.insert(data.end(), {0, 0});
  return data;
}

// A hive that counts writes and can refuse them.
class WatchedRegistry : public MemoryRegistry {
 public:
  bool OpenKey(const std::string& keyPath, bool create) override {
    // Only the creation of a missing key is refused; a key already in the tree still opens. A test
    // can therefore move the failure on to WriteValue by creating the section itself.
    if (create && refuseCreate && !Tree().KeyExists(keyPath)) return false;
    return MemoryRegistry::OpenKey(keyPath, create);
  }
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override {
    // Counted before the refusal is looked at, so a refused write counts too. The && then keeps a
    // refused value out of the tree.
    ++writes;
    return !refuseWrite && MemoryRegistry::WriteValue(keyPath, name, value);
  }
  int writes = 0;
  bool refuseCreate = false, refuseWrite = false;
};

// What a mode change leaves: frame, state, bounds, see-through, "exit", the
// picture, the focus and the redraws so far.
struct Window {
  TBorderStyle border;
  TWindowState state;
  std::array<int32_t, 4> bounds;
  bool seeThrough, exitShown, picture;
  // Compared by address: the same control must hold the focus, not one that looks alike.
  TControl* focus;
  int redraws;
  // Compares every member, so one EXPECT_EQ on a Window checks the whole outcome of a mode change,
  // the redraw count included.
  bool operator==(const Window&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// Window would be printed as raw bytes.
void PrintTo(const Window& w, std::ostream* os) {
  *os << (w.border == TBorderStyle::bsNone ? "frameless" : "framed") << ", "
      << (w.state == TWindowState::wsMaximized ? "maximised" : "normal") << " at " << w.bounds[0] << ","
      << w.bounds[1] << " " << w.bounds[2] << "x" << w.bounds[3] << (w.seeThrough ? ", see-through" : ", opaque")
      << (w.exitShown ? ", exit shown" : ", exit hidden") << (w.picture ? ", picture held" : ", no picture")
      << ", focus on " << (w.focus ? w.focus->Name() : std::string("nothing")) << ", "
      << w.redraws << " redraws";
}

// The form is declared last and so destroyed first, while the host it was built over and the
// registry that host points to still exist.
class SettingsFormTest : public ::testing::Test {
 protected:
  SettingsFormTest() { host.userRegistry = &registry; }

  // A new start of the program over the same hive: the window is built and
  // shown, with the show handler run as the message loop runs it.
  TForm1& Start() {
    // The new window is built before the assignment destroys the previous one. A TForm1& from an
    // earlier Start() dangles from here on, so tests take a fresh reference each time.
    form = std::make_unique<TForm1>(host);
    // Cleared between construction and show, so that what a test reads afterwards comes from the
    // show handler and its load alone. The registry's write counter is not reset here.
    host.errors.clear();
    host.overlaysDrawn = 0;
    Input([&] { form->FormShow(*form); });
    return *form;
  }
  template <typename F>
  void Input(F&& f) {
    // An exception leaving the handler ends up in host.errors instead of failing the test, which
    // is how the tests read error messages.
    RunHandler(host, std::forward<F>(f));
  }
  void Store(const std::string& name, RegValue value) {
    // Goes straight to the tree, past OpenKey and WriteValue, so preparing a value is neither
    // counted nor refused.
    registry.Tree().CreateKey(kSection);
    registry.Tree().SetValue(kSection, name, std::move(value));
  }
  std::vector<std::string> Captions() const {
    return {form->RadioButton1.Caption(), form->RadioButton2.Caption(), form->RadioButton3.Caption(),
            form->RadioButton4.Caption(), form->RadioButton5.Caption(), form->Button1.Caption()};
  }
  // Null as long as no factor is stored. Tests that expect a value to be missing compare with
  // nullptr; the others dereference the result.
  const RegValue* StoredScale() const { return registry.Tree().FindValue(kSection, "Scall"); }

  FakeHost host;
  WatchedRegistry registry;
  std::unique_ptr<TForm1> form;
};

TEST_F(SettingsFormTest, FirstStartCreatesTheEmptyProductKeyAndUsesTheDefaults) {
  TForm1& f = Start();
  const RegistryTree::Key& root = registry.Tree().Root();
  ASSERT_TRUE(registry.Tree().KeyExists(kProductKey));
  // The tree's maps are indexed by lower-case names, although the path was given in mixed case.
  const auto& product = *root.subkeys.at("software")->subkeys.at("nimbo")->subkeys.at("glasslate");
  EXPECT_TRUE(product.subkeys.empty());
  EXPECT_TRUE(product.values.empty());
  EXPECT_EQ(f.Edit1.Text(), "1.025");
  EXPECT_EQ(f.Scale, 1.025);
  EXPECT_FALSE(f.Loading);
  EXPECT_EQ(f.Locale, "ja_JP");
  EXPECT_EQ(Captions(), kJapaneseCaptions);
  // These keep their text in every language.
  EXPECT_EQ(f.Label1.Caption(), "Scall");
  EXPECT_EQ(f.Label2.Caption(), "Offset");
  EXPECT_EQ(f.Button2.Caption(), "Clear");
  // The defaults, "ja_JP" among them, are used without being written back.
  EXPECT_EQ(registry.writes, 0);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(SettingsFormTest, OnlyTheExactJapaneseLocaleGivesJapaneseCaptions) {
  const struct {
    // Utf16("") is a lone terminator of two bytes, while {} has no bytes at all; both read as the
    // empty text, which is not the Japanese locale.
    RegValue locale;
    bool japanese;
  } cases[] = {
      {{REG_SZ, Utf16("en")}, false},       {{REG_SZ, Utf16("JA_JP")}, false},
      {{REG_SZ, Utf16("")}, false},         {{REG_SZ, {}}, false},
      {{REG_SZ, Utf16("ja_JP ")}, false},   {{REG_SZ, Utf16("ja_JP.UTF-8")}, false},
      {{REG_SZ, Utf16("ja_JP")}, true},     {{REG_EXPAND_SZ, Utf16("ja_JP")}, true},
      {{REG_BINARY, {}}, false},  // zero length of any type reads as the empty text
  };
  for (const auto& c : cases) {
    Store("locale", c.locale);
    Start();
    EXPECT_EQ(Captions(), c.japanese ? kJapaneseCaptions : kBuiltCaptions) << form->Locale;
    // A locale without captions of its own is not an error; the built-in captions simply stay.
    EXPECT_TRUE(host.errors.empty());
  }
}

TEST_F(SettingsFormTest, EveryAcceptedFactorIsStoredAndTheNextStartShowsIt) {
  TForm1& f = Start();
  Input([&] { f.Edit1.SetText("1."); });
  // "1." already parses as 1.0, whose double is 0x3FF0000000000000, so a half-typed number is
  // stored too.
  EXPECT_EQ(StoredScale()->data, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  Input([&] { f.Edit1.SetText("1.1"); });
  EXPECT_EQ(*StoredScale(), (RegValue{REG_BINARY, k11}));
  // A text that is not a number stores nothing.
  Input([&] { f.Edit1.SetText(""); });
  EXPECT_EQ(host.errors, std::vector<std::string>{"'' は浮動小数点数ではありません"});
  // The rejected empty text must leave the last good factor in the hive, since that is what the
  // next start shows.
  EXPECT_EQ(StoredScale()->data, k11);

  TForm1& next = Start();
  EXPECT_EQ(next.Edit1.Text(), "1.1");
  EXPECT_EQ(next.Scale, 1.1);
}

TEST_F(SettingsFormTest, TheLoadNeitherRedrawsNorStoresWhatItPutsIntoTheField) {
  for (const auto& [bytes, text] : {std::pair{k1025, "1.025"}, std::pair{k11, "1.1"}}) {
    Store("Scall", {REG_BINARY, bytes});
    // Start() resets the redraw count but not this one, and it has to be zero before the load
    // runs.
    registry.writes = 0;
    TForm1& f = Start();
    EXPECT_EQ(f.Edit1.Text(), text);
    EXPECT_EQ(host.overlaysDrawn, 0);
    EXPECT_EQ(registry.writes, 0);
  }
}

TEST_F(SettingsFormTest, ALaterShowStoresAFieldItRepairs) {
  // Shown anew (a border-style change), the load puts the factor back over
  // a text that did not parse; Loading is over, so that text is stored.
  TForm1& f = Start();
  // Rejected, so there is neither a store nor a redraw. That makes the single redraw counted at
  // the end the one caused by the repaired field.
  Input([&] { f.Edit1.SetText("x"); });
  EXPECT_EQ(StoredScale(), nullptr);
  // FormShow is called on the same window rather than through Start(), which would build a new one
  // with Loading true again.
  Input([&] { f.FormShow(f); });
  EXPECT_EQ(f.Edit1.Text(), "1.025");
  ASSERT_NE(StoredScale(), nullptr);
  EXPECT_EQ(StoredScale()->data, k1025);
  EXPECT_EQ(host.overlaysDrawn, 1);
}

TEST_F(SettingsFormTest, ABadStoredValueStopsTheLoadAndClearRemovesIt) {
  const struct {
    const char* name;
    // Nine bytes are more than a double holds and count as a failed read; four bytes, or a text,
    // count as a wrong data type.
    RegValue value;
    const char* error;
  } cases[] = {
      {"Scall", {REG_BINARY, std::vector<uint8_t>(9, 0)}, "'Scall' の取得に失敗しました"},
      {"Scall", {REG_BINARY, {0, 0, 0x80, 0x3F}}, "'Scall' のデータ型が不正です"},
      {"Scall", {REG_SZ, Utf16("1.1")}, "'Scall' のデータ型が不正です"},
      {"locale", {REG_BINARY, {'j', 0}}, "'locale' のデータ型が不正です"},
  };
  for (const auto& c : cases) {
    // Gives each case an empty product key. A "Scall" case then overwrites the good 1.1, while the
    // "locale" case leaves it in place, so that the factor loads before the failure.
    registry.Tree().DeleteKey(kProductKey);
    Store("Scall", {REG_BINARY, k11});
    Store(c.name, c.value);
    TForm1& f = Start();
    EXPECT_EQ(host.errors, std::vector<std::string>{c.error});
    // A factor read before the failure stays; the rest of the load is skipped.
    EXPECT_EQ(f.Scale, std::string(c.name) == "locale" ? 1.1 : 1.025);
    // The field is filled only after all values are read: in the "locale" case Scale is already
    // 1.1 while the field still shows the default.
    EXPECT_EQ(f.Edit1.Text(), "1.025");
    EXPECT_TRUE(f.Loading);
    EXPECT_EQ(Captions(), kBuiltCaptions);
    // While Loading stays true the factor field has no effect.
    const double scale = f.Scale;
    registry.writes = 0;
    Input([&] { f.Edit1.SetText("2"); });
    EXPECT_EQ(f.Scale, scale);
    EXPECT_EQ(registry.writes, 0);

    // Clear has to work although the load never finished, because it is the way out of a bad
    // value. The next start then finds no section and falls back to the defaults.
    Input([&] { f.Button2.Click(); });
    TForm1& next = Start();
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(next.Scale, 1.025);
    EXPECT_EQ(Captions(), kJapaneseCaptions);
  }
}

TEST_F(SettingsFormTest, ABadStoredFactorLetsTheModeChangeCompleteAndIsReportedOnceAfterIt) {
  // Reads through the form member, so after each Start() it describes the new window.
  auto now = [&] {
    return Window{host.borderStyle, host.windowState, {host.left, host.top, host.width, host.height},
                  host.transparent, form->Button1.Visible(), form->Snapshot != nullptr, host.activeControl,
                  host.overlaysDrawn};
  };
  std::vector<Window> seenAtError;
  // Takes the window's state at the moment an error is displayed. An error shown halfway through a
  // mode change would record a half-changed window and fail the comparison.
  host.onError = [&] { seenAtError.push_back(now()); };
  const std::array<int32_t, 4> laidOut{host.left, host.top, host.width, host.height};
  const std::array<int32_t, 4> desktop{0, 0, host.desktopWidth, host.desktopHeight};

  const struct {
    RegValue scall;
    const char* error;
    bool arc;  // entered through "Arc", else "Mesure"
  } cases[] = {
      {{REG_BINARY, std::vector<uint8_t>(9, 0)}, "'Scall' の取得に失敗しました", false},
      {{REG_BINARY, {0, 0, 0x80, 0x3F}}, "'Scall' のデータ型が不正です", true},
      {{REG_SZ, Utf16("1.1")}, "'Scall' のデータ型が不正です", false},
  };
  for (const auto& c : cases) {
    Store("Scall", c.scall);
    TForm1& f = Start();
    ASSERT_EQ(host.errors, std::vector<std::string>{c.error});

    // The load at the start has already reported the same error; it is dropped so that the one
    // seen next belongs to the mode change.
    host.errors.clear();
    seenAtError.clear();
    host.activeControl = nullptr;
    const int redraws = host.overlaysDrawn;
    Input([&] { (c.arc ? f.RadioButton5 : f.RadioButton4).SetChecked(true); });
    // The bounds are still the laid-out ones although the state is maximised: the fake host
    // records the state and does not resize itself.
    const Window capture{TBorderStyle::bsNone, TWindowState::wsMaximized, laidOut, false, true, true, &f.Edit1,
                         redraws + 1};
    EXPECT_EQ(now(), capture) << c.error;
    EXPECT_EQ(host.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(seenAtError, std::vector<Window>{capture}) << "reported once the change is complete";
    EXPECT_EQ(f.Mode, c.arc ? modeArc : modeMeasure);

    // Stands in for the resize a real maximised window gets, so the way back to a gauge has to
    // restore the laid-out bounds and cannot pass by leaving them alone.
    host.left = 0, host.top = 0, host.width = desktop[2], host.height = desktop[3];  // as maximised
    host.errors.clear();
    seenAtError.clear();
    host.activeControl = nullptr;
    Input([&] { f.RadioButton1.SetChecked(true); });
    // Two redraws since the start, one for each mode change, even though the load failed both
    // times.
    const Window gauge{TBorderStyle::bsSizeable, TWindowState::wsNormal, laidOut, true, false, false, &f.Edit1,
                       redraws + 2};
    EXPECT_EQ(now(), gauge) << c.error;
    EXPECT_EQ(host.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(seenAtError, std::vector<Window>{gauge}) << "reported once the change is complete";
    EXPECT_EQ(f.Mode, modeLine);
  }
}

// Without a line break find() returns npos, and substr then gives the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(SettingsFormTest, AFailedStoreIsReportedAfterTheFactorTookEffect) {
  TForm1& f = Start();
  // A first start creates only the product key, so the store has to create the section and fails
  // there.
  registry.refuseCreate = true;
  Input([&] { f.Edit1.SetText("1.5"); });
  EXPECT_EQ(f.Scale, 1.5);
  EXPECT_EQ(host.overlaysDrawn, 1);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(FirstLine(host.errors[0]), "キー setting の作成に失敗しました");

  // Failing on, in another way: already told.
  registry.refuseCreate = false;
  // With the section present the key opens, and the failure now comes from WriteValue instead.
  registry.Tree().CreateKey(kSection);
  registry.refuseWrite = true;
  Input([&] { f.Edit1.SetText("1.6"); });
  EXPECT_EQ(f.Scale, 1.6);
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(StoredScale(), nullptr);

  // A store succeeds; the next that fails is told again.
  registry.refuseWrite = false;
  // The successful store ends the silence; without it the failure at "1.8" would go unreported
  // like the one at "1.6".
  Input([&] { f.Edit1.SetText("1.7"); });
  EXPECT_EQ(host.errors.size(), 1u);
  registry.refuseWrite = true;
  Input([&] { f.Edit1.SetText("1.8"); });
  EXPECT_EQ(f.Scale, 1.8);
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(FirstLine(host.errors[1]), "'Scall' の設定に失敗しました");
  // One redraw for each of 1.5, 1.6, 1.7 and 1.8, whether or not the store worked.
  EXPECT_EQ(host.overlaysDrawn, 4);
}

TEST_F(SettingsFormTest, ClearErasesTheProductKeyKeepsTheMakerKeyAndCloses) {
  Store("Scall", {REG_BINARY, k11});
  Store("locale", {REG_SZ, Utf16("en")});
  // A sibling under the same maker key, which shows that the erase stops at the product key.
  registry.Tree().CreateKey("Software\\Nimbo\\OtherProduct");
  TForm1& f = Start();
  Input([&] { f.Button2.Click(); });
  EXPECT_EQ(host.closes, 1);
  EXPECT_FALSE(registry.Tree().KeyExists(kProductKey));
  EXPECT_TRUE(registry.Tree().KeyExists("Software\\Nimbo\\OtherProduct"));

  TForm1& next = Start();
  EXPECT_EQ(next.Edit1.Text(), "1.025");
  EXPECT_EQ(Captions(), kJapaneseCaptions);
  EXPECT_TRUE(registry.Tree().KeyExists(kProductKey));
  EXPECT_EQ(StoredScale(), nullptr);
}

TEST_F(SettingsFormTest, AnyStoredDoubleLoadsAndEveryGaugeStillDraws) {
  // The bytes are the factor, whatever they hold: no value may hang or
  // crash a redraw.
  for (const double scale : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 0.0, -1.0, 1e300, 5e-324}) {
    std::vector<uint8_t> bytes(8);
    const auto bits = std::bit_cast<uint64_t>(scale);
    // Shifting writes the lowest byte first whatever the byte order of the machine, matching the
    // stored form.
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    Store("Scall", {REG_BINARY, bytes});
    TForm1& f = Start();
    EXPECT_TRUE(host.errors.empty());
    // Compared as bits because NaN is unequal to itself and would fail a comparison of values.
    EXPECT_EQ(std::bit_cast<uint64_t>(f.Scale), bits);
    for (const int32_t mode : {modeLine, modeCircle, modeAngle}) {
      // Set directly, without the buttons, so no mode change adds redraws: the load draws nothing,
      // and the three calls make exactly three.
      f.Mode = mode;
      Input([&] { f.RedrawOverlay(); });
    }
    EXPECT_EQ(host.overlaysDrawn, 3) << scale;
  }
}

TEST_F(SettingsFormTest, ASettingsFileOutOfFormatIsShownOnceAndTheWindowOpensWithDefaults) {
  testing::TempFolder folder;
  const std::string path = folder.File("Nimbo/Glasslate.reg");
  const std::string broken =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n"
      "\"Scall\"=hex:66,66,66,6\n";
  testing::WriteWhole(path, broken);
  RegFileRegistry file(path);
  host.userRegistry = &file;

  TForm1& f = Start();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find(path + ": line 4:"), std::string::npos) << host.errors[0];
  EXPECT_EQ(f.Edit1.Text(), "1.025");
  // Unlike a bad stored value, an unreadable file does not stop the load: it finishes with
  // defaults and the factor field works.
  EXPECT_FALSE(f.Loading);
  EXPECT_EQ(Captions(), kJapaneseCaptions);

  // Stores fail and say so, naming the file and the line at fault; the
  // file stays as the user left it.
  host.errors.clear();
  Input([&] { f.Edit1.SetText("1.1"); });
  EXPECT_EQ(f.Scale, 1.1);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(FirstLine(host.errors[0]), "キー setting の作成に失敗しました");
  EXPECT_NE(host.errors[0].find(path), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[0].find("line 4"), std::string::npos) << host.errors[0];
  Input([&] { f.FormShow(f); });  // shown again: the same problem is not repeated
  EXPECT_EQ(host.errors.size(), 1u);
  Input([&] { f.Button2.Click(); });
  // Neither the failed store nor Clear may rewrite a file that could not be parsed, so it is
  // compared byte for byte.
  EXPECT_EQ(testing::ReadWhole(path), broken);
}

}  // namespace
}  // namespace glasslate
