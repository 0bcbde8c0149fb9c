/*
 * Checks against the machine's real font database that a missing face resolves to IPAPGothic, and
 * that installed faces come back unchanged.
 */
#include "shell_qt/canvas/font_face.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace glasslate {
namespace {

TEST(InstalledFaceTest, AMissingFaceBecomesItsStandInAndAnInstalledFaceStays) {
  const QString windowFace = QString::fromUtf8("ＭＳ Ｐゴシック");
  ASSERT_FALSE(QFontDatabase::hasFamily(windowFace)) << "this check needs a machine without the window face";
  EXPECT_EQ(InstalledFace(windowFace), "IPAPGothic");
  EXPECT_EQ(InstalledFace(windowFace), "IPAPGothic");  // the answer kept
  EXPECT_EQ(InstalledFace("IPAPGothic"), "IPAPGothic");
  // One other installed family is enough, hence the break; where IPAPGothic is the only family,
  // the loop checks nothing.
  for (const QString& other : QFontDatabase::families())
    if (other != "IPAPGothic") {
      EXPECT_EQ(InstalledFace(other), other);
      break;
    }
  // The toolkit really draws with the stand-in.
  EXPECT_EQ(QFontInfo(QFont(InstalledFace(windowFace))).family(), "IPAPGothic");
}

}  // namespace
}  // namespace glasslate
