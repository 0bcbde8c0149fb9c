// The names the known portals give their screenshots, and the near misses
// that must stay the user's.
#include "shell_qt/portal/leftover.h"

#include <ostream>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace glasslate::portal_test {
namespace {

// One name in one folder, and whether it must count as a portal's there. The folder matters as
// much as the name: Screenshot.png is expected to pass in kPictures but not in kTemporary or
// kNone.
struct NameCase {
  PortalFolder folder;
  const char* name;
  bool portals;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. The newline is escaped so that a failure of "out.png\n" cannot be mistaken for one of
// "out.png".
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << (c.folder == PortalFolder::kPictures ? "Pictures/" : c.folder == PortalFolder::kTemporary ? "tmp/" : "?/")
       << QByteArray(c.name).replace('\n', "\\n").constData();
}

class PortalFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortalFileNameTest, OnlyTheNamesAPortalGivesInThatFolder) {
  const NameCase& c = GetParam();
  // Decoded as UTF-8 because one case has full-width digits; read as Latin-1 they would become
  // other characters and the case would no longer test digits.
  EXPECT_EQ(IsPortalFileName(c.folder, QString::fromUtf8(c.name)), c.portals);
}

constexpr PortalFolder kPictures = PortalFolder::kPictures;
constexpr PortalFolder kTemporary = PortalFolder::kTemporary;

// A numbered name counts from 1 without padding, so -0, -01 and a bare dash fail. A dated name
// takes eight ASCII digits, an underscore and six more: 2027010 has only seven. The full-width
// digits catch a check that accepts any Unicode digit, and the trailing newline one whose pattern
// end also matches before a final newline. GoogleTest numbers these cases by position, so a case
// put in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Names, PortalFileNameTest,
                         ::testing::Values(NameCase{kPictures, "Screenshot.png", true},
                                           NameCase{kPictures, "Screenshot-1.png", true},
                                           NameCase{kPictures, "Screenshot-3047.png", true},
                                           NameCase{kPictures, "Screenshot_20270104_172653.png", true},
                                           NameCase{kTemporary, "out.png", true},
                                           NameCase{kPictures, "Screenshot-0.png", false},
                                           NameCase{kPictures, "Screenshot-01.png", false},
                                           NameCase{kPictures, "Screenshot-.png", false},
                                           NameCase{kPictures, "Screenshot-1a.png", false},
                                           NameCase{kPictures, "screenshot.png", false},
                                           NameCase{kPictures, "Screenshot.PNG", false},
                                           NameCase{kPictures, "Screenshot.png.txt", false},
                                           NameCase{kPictures, "My Screenshot.png", false},
                                           NameCase{kPictures, "Screenshot_2027010_172653.png", false},
                                           NameCase{kPictures, "Screenshot_20270104-172653.png", false},
                                           NameCase{kPictures, "Screenshot_２０２７０１０４_172653.png", false},
                                           NameCase{kPictures, "out.png", false},
                                           NameCase{kTemporary, "Screenshot.png", false},
                                           NameCase{kTemporary, "out.png~", false},
                                           NameCase{kTemporary, "out.png\n", false},
                                           NameCase{PortalFolder::kNone, "Screenshot.png", false},
                                           NameCase{PortalFolder::kNone, "out.png", false}));

}  // namespace
}  // namespace glasslate::portal_test
