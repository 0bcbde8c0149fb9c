// A settings folder that refuses the store, through the real program: while
// the user types a factor, one message box says which file and why, the
// factor takes effect all the same, and only a store that fails after one
// has succeeded brings a second box.
#include <X11/keysym.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "screen_checks.h"
#include "settings_text.h"
#include "wait.h"

namespace e2e {
namespace {

const std::string kScall11 = "\"Scall\"=hex:9a,99,99,99,99,99,f1,3f\n";
// Client row 70 left of x = 40 at the factors 1.1 and 2 (see the settings
// tests).
const std::vector<int> kTicksAt11 = {0, 4, 8, 12, 16, 20, 24, 29, 33, 37};
const std::vector<int> kTicksAt2 = {0, 7, 15, 22, 30, 37};

// A folder in which no new file can be made, as a read-only folder is for
// its user. The program runs as the test does, and root passes over folder
// modes: as root the folder is made immutable instead. Undone when it goes.
class RefusingFolder {
 public:
  explicit RefusingFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  RefusingFolder(const RefusingFolder&) = delete;
  RefusingFolder& operator=(const RefusingFolder&) = delete;
  ~RefusingFolder() {
    if (refusing_) Refuse(false, std::nothrow);
  }

  void Refuse(bool on) {
    if (!Refuse(on, std::nothrow))
      throw std::runtime_error("cannot make " + folder_.string() + (on ? " refuse" : " accept") + " new files: " +
                               std::strerror(errno));
  }
  // The system's reason for the refusal the program meets.
  static std::string Reason() { return std::strerror(::geteuid() == 0 ? EPERM : EACCES); }

 private:
  bool Refuse(bool on, std::nothrow_t) {
    refusing_ = on;
    if (::geteuid() != 0) return ::chmod(folder_.c_str(), on ? 0500 : 0700) == 0;
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  std::filesystem::path folder_;
  bool refusing_ = false;
};

class StoreFailureTest : public AppFixture {
 protected:
  void TearDown() override {
    clipboard_.reset();  // before the display closes
    AppFixture::TearDown();
  }
  Rect TickRow() { return InClient(0, 70, 40, 1); }
  ScreenCheck TicksAre(const std::vector<int>& expected) {
    return [row = TickRow(), expected](const ScreenImage& img) {
      const std::vector<int> got = ColumnsOf(img, row, kBlack);
      return got == expected ? std::string() : "ticks at " + ListText(got) + ", expected " + ListText(expected);
    };
  }
  bool NoMessageBox() {
    return FindViewableWindowsByTitle(Dpy(), App().Title(), WindowKind::Dialog).empty();
  }
  // The message box's text, copied as a user would (a click in the text,
  // select all, copy), then the box closed.
  std::string MessageBoxTextDismissed() {
    const std::optional<Window> box = WaitForWindow(Dpy(), App().Title(), kScreenTimeout, WindowKind::Dialog);
    if (!box) throw std::runtime_error("no message box");
    RequestActivate(Dpy(), *box);
    WaitUntil(kScreenTimeout, [&] {
      const std::vector<long> active = LongProperty(Dpy(), Session().Root(), "_NET_ACTIVE_WINDOW");
      return active.size() == 1 && static_cast<Window>(active[0]) == *box;
    });
    const std::optional<Rect> inside = ClientRect(Dpy(), *box);
    if (!inside) throw std::runtime_error("cannot read the message box's place");
    Input().Click(inside->x + inside->width / 2, inside->y + 20);
    Input().Key(XK_a, {XK_Control_L});
    if (!clipboard_) clipboard_ = std::make_unique<SelectionReader>(Dpy());
    clipboard_->Claim("CLIPBOARD");
    Input().Key(XK_c, {XK_Control_L});
    const std::optional<std::string> text = clipboard_->WaitForNewText("CLIPBOARD", kScreenTimeout);
    DismissMessageBox();
    return text.value_or("(the box's text could not be copied)");
  }

 private:
  std::unique_ptr<SelectionReader> clipboard_;
};

TEST_F(StoreFailureTest, ARefusingFolderShowsOneBoxWhileTypingAndAnotherAfterAStoreSucceeded) {
  StartApp(SettingsWith(kScall11));
  const std::string path = App().SettingsPath().string();
  RefusingFolder folder(App().SettingsPath().parent_path());
  folder.Refuse(true);

  // The first keystroke's store fails: one box, naming the file and why.
  SelectAllIn(toolbar::kEdit1);
  Input().Type("2");
  const std::string message = MessageBoxTextDismissed();
  EXPECT_NE(message.find("'Scall' の設定に失敗しました"), std::string::npos) << message;
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find(RefusingFolder::Reason()), std::string::npos) << message;
  EXPECT_NE(message.find("could not be stored"), std::string::npos) << message;

  // Ten more keystrokes, each storing and failing: no box. The copy of the
  // field's text comes after them all, and a box would have held it up.
  TypeInto(toolbar::kEdit1, "2.000");
  TypeInto(toolbar::kEdit1, "2.0000");
  EXPECT_EQ(EditText(toolbar::kEdit1), "2.0000");
  EXPECT_TRUE(NoMessageBox());
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(kTicksAt2)));
  EXPECT_NE(App().ReadSettings().value_or("").find(kScall11), std::string::npos);

  // A store that succeeds, then one that fails: a second box.
  folder.Refuse(false);
  TypeInto(toolbar::kEdit1, "1.1");
  EXPECT_EQ(EditText(toolbar::kEdit1), "1.1");
  EXPECT_TRUE(NoMessageBox());
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(kTicksAt11)));
  folder.Refuse(true);
  SelectAllIn(toolbar::kEdit1);
  Input().Type("2");
  ASSERT_TRUE(ShowsMessageBox()) << "a failure after a store that succeeded";
  DismissMessageBox();
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(kTicksAt2)));
}

}  // namespace
}  // namespace e2e
