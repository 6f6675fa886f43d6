// The About box's version lines and links.

#include "services/about_box.h"

#include "coregui/uibase/link_opening.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ListsTheApplicationAndEveryLibraryWithItsVersion) {
  const QStringList lines = TAboutBox::VersionLines();
  ASSERT_EQ(lines.size(), 7);
  const char* libraries[] = {"core", "hw", "m", "nw", "tp", "usb"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(lines[i + 1].startsWith(QStringLiteral("libkorvex-%1 ").arg(libraries[i]))) << lines[i + 1].toStdString();
    EXPECT_TRUE(lines[i + 1].contains(QRegularExpression("\\d+\\.\\d+\\.\\d+\\.\\d+"))) << lines[i + 1].toStdString();
  }
  TAboutBox box;
  EXPECT_EQ(box.Versions->toPlainText(), lines.join('\n'));
}

TEST(AboutBox, TheMailLinkOpensAsAMailAddress) {
  QStringList opened;
  const TURLOpener saved = SetURLOpener([&](const QUrl& url) { opened << url.toString(); });
  TAboutBox box;
  const QString link = box.Email->text();
  ASSERT_TRUE(link.contains("mailto:"));
  emit box.Email->linkActivated(QStringLiteral("mailto:someone@example.org"));
  SetURLOpener(saved);
  EXPECT_EQ(opened, QStringList({"mailto:someone@example.org"}));
}

}  // namespace
