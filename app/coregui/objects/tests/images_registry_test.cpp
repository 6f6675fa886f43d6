/*
 * Checks how the registry numbers icons and reports additions, how connector icons are named and
 * painted, and which icon index an instrument model row gives. The registry tests use a local
 * registry, so indexes and notices start afresh in both.
 */
#include "coregui/objects/connector_icons.h"
#include "coregui/objects/images_registry.h"
#include "coregui/uibase/instrument_images.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TCustomImageGenerator> Bnc(TColor color) {
  return std::make_unique<TImageGeneratorConnector>(TConnectorIcon::BNC, color);
}

TEST(GlobalImagesRegistry, EqualIconsShareOneIndexAfterTheFixedImages) {
  TGlobalImagesRegistry registry;
  registry.SetStaticOffset(500);
  int changes = 0;
  registry.OnImagesAdded = [&](TGlobalImagesRegistry*) { ++changes; };
  EXPECT_EQ(registry.IndexOf(Bnc(0x0000FF)), 500);
  EXPECT_EQ(registry.IndexOf(Bnc(0x00FF00)), 501);
  // The ID is already known, so the first index comes back and no notice is sent: four requests
  // end with three icons and three notices.
  EXPECT_EQ(registry.IndexOf(Bnc(0x0000FF)), 500);
  // Same colour as the first icon but another connector, hence another ID and a new index.
  EXPECT_EQ(registry.IndexOf(std::make_unique<TImageGeneratorConnector>(TConnectorIcon::DualBanana, 0x0000FF)), 502);
  EXPECT_EQ(registry.Count(), 3);
  EXPECT_EQ(changes, 3);
  // Index 499 lies one below the offset and gives null; 502 is 500 + 2, the last of three icons.
  EXPECT_EQ(registry.Generator(499), nullptr);
  EXPECT_NE(registry.Generator(502), nullptr);
}

TEST(GlobalImagesRegistry, BatchReportsOnceAtItsEnd) {
  TGlobalImagesRegistry registry;
  int changes = 0;
  registry.OnImagesAdded = [&](TGlobalImagesRegistry*) { ++changes; };
  registry.BeginUpdate();
  registry.IndexOf(Bnc(1));
  registry.IndexOf(Bnc(2));
  EXPECT_EQ(changes, 0);
  registry.EndUpdate();
  EXPECT_EQ(changes, 1);
  // The first batch's report cleared the added flag, so a batch that meets a known icon ends
  // silently.
  registry.BeginUpdate();
  registry.IndexOf(Bnc(1));
  registry.EndUpdate();
  EXPECT_EQ(changes, 1);  // nothing new
}

TEST(ConnectorIcons, AreVectorResourcesDrawnInTheChannelColourOnTheButtonFace) {
  const TImageGeneratorConnector generator(TConnectorIcon::BNC, 0x0000FF);
  // The colour ends the ID as eight hexadecimal digits, which keeps icons of different colours
  // apart in the registry.
  EXPECT_EQ(generator.ID(), QStringLiteral("EMF_CONNECTORS_BNC_000000FF"));
  const QImage bnc = TImageGeneratorConnector(TConnectorIcon::BNC, 0x0000FF).GetImage(32, 32);
  ASSERT_EQ(bnc.size(), QSize(32, 32));
  EXPECT_EQ(bnc.pixelColor(16, 6), QColor(255, 0, 0));   // on the ring, red (blue high, red low)
  EXPECT_EQ(bnc.pixelColor(16, 16), QColor(Qt::black));  // the hole
  EXPECT_EQ(bnc.pixelColor(0, 0), QApplication::palette().color(QPalette::Button));
  const QImage banana = TImageGeneratorConnector(TConnectorIcon::DualBanana, 0x00FF00).GetImage(64, 64);
  EXPECT_LT(banana.pixelColor(16, 32).lightness(), 16);  // the holes
  EXPECT_LT(banana.pixelColor(48, 32).lightness(), 16);
  EXPECT_EQ(banana.pixelColor(16, 23), QColor(0, 255, 0));
}

TEST(InstrumentImages, ModelRowsGiveTheirIcons) {
  EXPECT_EQ(InstrumentImageIndex(0, 1), 340);
  EXPECT_EQ(InstrumentImageIndex(7, 1), 357);
  // Icon numbers do not rise with the row: row 23 gives 342, below the 357 of row 7. Row 24, or a
  // second argument of 0, gives -1.
  EXPECT_EQ(InstrumentImageIndex(23, 1), 342);
  EXPECT_EQ(InstrumentImageIndex(24, 1), -1);
  EXPECT_EQ(InstrumentImageIndex(0, 0), -1);
}

}  // namespace
