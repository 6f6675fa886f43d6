// SPDX-License-Identifier: GPL-3.0-or-later
// The page set-up: its creation values, its storage as one text and what it exchanges with the
// printer that the page-setup dialog edits.

#include "services/page_setup.h"

#include "core/routines/stream_types.h"
#include "coregui/routines/widget_routines.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace {

void SetMargins(TPageSetup& setup, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  setup.FMarginLeft = left;
  setup.FMarginTop = top;
  setup.FMarginRight = right;
  setup.FMarginBottom = bottom;
}

}  // namespace

TEST(PageSetup, StartsPortraitWith25MillimetreMarginsAndSurvivesItsText) {
  TPageSetup setup;
  EXPECT_EQ(setup.FOrientation, TPageSetup::poPortrait);
  for (uint32_t margin : {setup.FMarginLeft, setup.FMarginTop, setup.FMarginRight, setup.FMarginBottom})
    EXPECT_EQ(margin, 2500u);

  SetMargins(setup, 1, 4000000000u, 0, 1234);
  setup.FOrientation = TPageSetup::poLandscape;
  setup.setObjectName("stored");
  TPageSetup read;
  HexToComponent(ComponentToHex(&setup), &read);
  EXPECT_EQ(read.FMarginLeft, 1u);
  EXPECT_EQ(read.FMarginTop, 4000000000u);
  EXPECT_EQ(read.FMarginRight, 0u);
  EXPECT_EQ(read.FMarginBottom, 1234u);
  EXPECT_EQ(read.FOrientation, TPageSetup::poLandscape);
  EXPECT_EQ(read.objectName(), "stored");

  TPageSetup untouched;
  EXPECT_THROW(HexToComponent(QStringLiteral("not hex"), &untouched), EReadError);
}

TEST(PageSetup, CopiesMarginsButNeverTheOrientation) {
  TPageSetup source, target;
  SetMargins(source, 100, 200, 300, 400);
  source.FOrientation = TPageSetup::poLandscape;
  target.Assign(source);
  EXPECT_EQ(target.FMarginLeft, 100u);
  EXPECT_EQ(target.FMarginBottom, 400u);
  EXPECT_EQ(target.FOrientation, TPageSetup::poPortrait);
  TPageSetup other;
  source.AssignTo(other);
  EXPECT_EQ(other.FMarginTop, 200u);
  EXPECT_EQ(other.FOrientation, TPageSetup::poPortrait);
}

TEST(PageSetup, ExchangesMarginsWithThePrinterInMillimetres) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Portrait);
  TPageSetup setup;
  SetMargins(setup, 1000, 1550, 2000, 5);
  setup.FOrientation = TPageSetup::poLandscape;
  setup.AssignTo(printer);
  EXPECT_EQ(printer.pageLayout().units(), QPageLayout::Millimeter);
  EXPECT_EQ(printer.pageLayout().margins(), QMarginsF(10, 15.5, 20, 0.05));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

  printer.setPageMargins(QMarginsF(1.234, 2, 3, 4), QPageLayout::Millimeter);
  TPageSetup read;
  read.Assign(printer);
  EXPECT_EQ(read.FMarginLeft, 123u);
  EXPECT_EQ(read.FMarginTop, 200u);
  EXPECT_EQ(read.FMarginRight, 300u);
  EXPECT_EQ(read.FMarginBottom, 400u);
  EXPECT_EQ(read.FOrientation, TPageSetup::poPortrait);
}
