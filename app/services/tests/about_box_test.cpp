// The About box's version lines and links.

#include "services/about_box.h"
#include "services/library_versions.h"

#include "coregui/uibase/link_opening.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <libkorvex-core.h>
#include <libkorvex-nw.h>
#include <libkorvex-tp.h>
#include <libkorvex-usb.h>

#include <cstdio>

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

template <typename Version>
std::string PrintedVersion(const Version* v) {
  char text[128];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u%s", unsigned(v->major), unsigned(v->minor), unsigned(v->patch),
                unsigned(v->build), v->extra ? v->extra : "");
  return text;
}

TEST(LibraryVersions, NumbersJoinedByDotsAndTheExtraTextDirectlyAfter) {
  EXPECT_EQ(GetLibKorvexCoreVersionStr().toStdString(), PrintedVersion(korvex_core_get_version()));
  EXPECT_EQ(GetLibKorvexUSBVersionStr().toStdString(), PrintedVersion(korvex_usb_get_version()));
  EXPECT_EQ(GetLibKorvexNWVersionStr().toStdString(), PrintedVersion(korvex_nw_get_version()));
  EXPECT_EQ(GetLibKorvexTPVersionStr().toStdString(), PrintedVersion(korvex_tp_get_version()));
  EXPECT_EQ(TAboutBox::VersionLines()[1], QStringLiteral("libkorvex-core ") + GetLibKorvexCoreVersionStr());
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
