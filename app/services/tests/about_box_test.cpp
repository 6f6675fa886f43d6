// SPDX-License-Identifier: GPL-3.0-or-later
// The About box's version lines, links, layout, picture cycle and key sequence.

#include "services/about_box.h"
#include "services/library_versions.h"
#include "services/tests/scoped_ui_texts.h"

#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/link_opening.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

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
    EXPECT_TRUE(lines[i + 1].startsWith(QStringLiteral("libkorvex-%1 ").arg(libraries[i])))
        << lines[i + 1].toStdString();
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

TEST(AboutBox, AProductNameOfMoreThan26CharactersWidensTheBoxAndTheOKButtonSitsCentredAtTheBottom) {
  EXPECT_EQ(TAboutBox::ClientWidthFor(QStringLiteral("Lumetra")), 208 + 524);
  EXPECT_EQ(TAboutBox::ClientWidthFor(QString(26, u'x')), 208 + 524);
  EXPECT_EQ(TAboutBox::ClientWidthFor(QString(30, u'x')), 240 + 524);
  TAboutBox box;
  EXPECT_EQ(box.width(), ScaleForDpi(TAboutBox::ClientWidthFor(box.ProductName->text())));
  EXPECT_EQ(box.height(), ScaleForDpi(395));
  const QRect ok = box.OKButton->geometry();
  EXPECT_EQ(ok.size(), QSize(ScaleForDpi(118), ScaleForDpi(27)));
  EXPECT_EQ(ok.left(), (box.width() - ok.width()) / 2);
  EXPECT_EQ(ok.bottom() + 1, box.height() - ScaleForDpi(8));
  EXPECT_EQ(box.ProgramIcon->size(), QSize(ScaleForDpi(500), ScaleForDpi(312)));
  EXPECT_EQ(box.ProductName->x(), box.ProgramIcon->geometry().right() + 1 + ScaleForDpi(8));
  EXPECT_EQ(box.Versions->y(), box.ProductName->geometry().bottom() + 1 + ScaleForDpi(1));
}

void FireTimer(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }

TEST(AboutBox, ThePicturesCycleOneToSixAndBackDissolvingInTenPassesUntilTheBoxCloses) {
  TAboutBox box;
  box.show();
  EXPECT_EQ(box.ActiveImage(), 1);
  ASSERT_TRUE(box.NextImageTimer->isActive());
  const QImage first = box.ProgramIcon->pixmap().toImage();
  std::vector<int32_t> numbers;
  for (int32_t step = 0; step < 6; ++step) {
    FireTimer(box.NextImageTimer);
    numbers.push_back(box.ActiveImage());
    EXPECT_FALSE(box.NextImageTimer->isActive());
    for (int32_t pass = 0; pass < 10; ++pass) {
      ASSERT_TRUE(box.DissolveTimer->isActive()) << step << ' ' << pass;
      FireTimer(box.DissolveTimer);
      if (step == 0 && pass == 0) {
        // The first pass brings in every tenth column of the new picture only.
        const QImage shown = box.ProgramIcon->pixmap().toImage();
        EXPECT_NE(shown.pixel(0, 5), first.pixel(0, 5));
        EXPECT_EQ(shown.pixel(1, 5), first.pixel(1, 5));
      }
    }
    EXPECT_FALSE(box.DissolveTimer->isActive());
    EXPECT_TRUE(box.NextImageTimer->isActive());
  }
  EXPECT_EQ(numbers, std::vector<int32_t>({2, 3, 4, 5, 6, 1}));
  const QImage shown = box.ProgramIcon->pixmap().toImage();
  EXPECT_EQ(shown.pixel(3, 5), first.pixel(3, 5));
  FireTimer(box.NextImageTimer);
  box.close();
  EXPECT_FALSE(box.NextImageTimer->isActive());
  EXPECT_FALSE(box.DissolveTimer->isActive());
  FireTimer(box.DissolveTimer);
  EXPECT_EQ(box.ActiveImage(), 2);
  EXPECT_FALSE(box.NextImageTimer->isActive());
}

void TypeKeys(QWidget& target, const QString& keys) {
  for (const QChar c : keys) {
    const int key = c == u'^' ? int(Qt::Key_Shift) : int(c.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'^' ? QString() : QString(c));
    QCoreApplication::sendEvent(&target, &press);
  }
}

TEST(AboutBox, TheMakersPresentationNeedsKorvexTypedWithoutAWrongLetter) {
  TAboutBox box;
  box.show();
  const QString company = box.CompanyName->text();
  const QString contacts = box.Memo1->toPlainText();
  TypeKeys(box, QStringLiteral("KORVAEX"));
  TypeKeys(box, QStringLiteral("EX"));
  EXPECT_EQ(box.CompanyName->text(), company);
  EXPECT_EQ(box.Memo1->toPlainText(), contacts);
  // Either case, with Shift pressed between the letters.
  TypeKeys(box, QStringLiteral("k^Or^vEx"));
  EXPECT_NE(box.CompanyName->text(), company);
  EXPECT_TRUE(box.Memo1->toPlainText().contains(QStringLiteral("Telephone")));
  EXPECT_TRUE(box.Copyright->isVisible());
  EXPECT_EQ(box.ActiveImage(), 1);
}

TEST(AboutBox, ALinkNothingCanOpenShowsNoBrowser) {
  TScopedDialogPresenter presenter;
  TAboutBox box;
  // The desktop services refuse an address they cannot read.
  emit box.WebSite->linkActivated(QStringLiteral("http://[broken"));
  EXPECT_EQ(presenter->Messages, QStringList({"Error: No browser"}));
}

TEST(AboutBox, ShowsTheCompanyLineUnlessTheCopyrightNamesItAndTheCopyrightOnlyForKorvex) {
  struct Case {
    const char* company;
    const char* copyright;
    bool companyShown, copyrightShown;
  };
  const Case kCases[] = {
      {"Korvex", "Copyright (c) Korvex. All rights reserved.", false, true},
      {"Korvex Instruments", "Copyright (c) 2026", true, true},
      {"Acme", "Copyright (c) Acme", false, false},
      {"Acme", "(c) 2026", true, false},
      {"Korvex", "Copyright (c) Korvex\nAll rights reserved.", false, true},
  };
  for (const Case& c : kCases) {
    const QString copyright = QString::fromLatin1(c.copyright);
    const TScopedUITexts texts({{KXID_COMPANY_NAME, c.company}, {KXID_COPYRIGHT, copyright}});
    TAboutBox box;
    box.show();
    SCOPED_TRACE(copyright.toStdString());
    EXPECT_EQ(box.CompanyName->isVisible(), c.companyShown);
    EXPECT_EQ(box.Copyright->isVisible(), c.copyrightShown);
    // Each line g below the one before, one product-name line high per text line; a hidden
    // copyright keeps its place, a hidden company line leaves none.
    const int32_t g = ScaleForDpi(1);
    const QRect copyrightLine = box.Copyright->geometry();
    EXPECT_EQ(copyrightLine.top(), box.Versions->geometry().bottom() + 1 + g);
    EXPECT_EQ(copyrightLine.height(), int32_t(copyright.count(u'\n') + 1) * box.ProductName->height());
    EXPECT_EQ(copyrightLine.width(), box.ProductName->width());
    const QWidget* aboveWebSite = c.companyShown ? static_cast<QWidget*>(box.CompanyName) : box.Copyright;
    if (c.companyShown) {
      EXPECT_EQ(box.CompanyName->y(), copyrightLine.bottom() + 1 + g);
    }
    EXPECT_EQ(box.WebSite->y(), aboveWebSite->geometry().bottom() + 1 + g);
    EXPECT_EQ(box.CompanyName->text(), c.company);
    EXPECT_EQ(box.Copyright->text(), copyright);
  }
}

}  // namespace
