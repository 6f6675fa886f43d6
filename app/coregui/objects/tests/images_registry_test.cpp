#include "coregui/objects/connector_icons.h"
#include "coregui/objects/images_registry.h"
#include "coregui/uibase/instrument_images.h"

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
  EXPECT_EQ(registry.IndexOf(Bnc(0x0000FF)), 500);
  EXPECT_EQ(registry.IndexOf(std::make_unique<TImageGeneratorConnector>(TConnectorIcon::DualBanana, 0x0000FF)),
            502);
  EXPECT_EQ(registry.Count(), 3);
  EXPECT_EQ(changes, 3);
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
  registry.BeginUpdate();
  registry.IndexOf(Bnc(1));
  registry.EndUpdate();
  EXPECT_EQ(changes, 1);  // nothing new
}

TEST(ConnectorIcons, AreDrawnInTheChannelColourAtTheAskedSize) {
  const QImage bnc = TImageGeneratorConnector(TConnectorIcon::BNC, 0x0000FF).GetImage(32, 32);
  ASSERT_EQ(bnc.size(), QSize(32, 32));
  EXPECT_EQ(bnc.pixelColor(16, 5).red(), 255);  // on the ring, red (blue high, red low)
  EXPECT_EQ(bnc.pixelColor(16, 5).blue(), 0);
  EXPECT_EQ(bnc.pixelColor(16, 16), QColor(Qt::black));  // the hole
  EXPECT_EQ(bnc.pixelColor(0, 0).alpha(), 0);
  const QImage banana = TImageGeneratorConnector(TConnectorIcon::DualBanana, 0x00FF00).GetImage(32, 16);
  EXPECT_EQ(banana.pixelColor(8, 8), QColor(Qt::black));
  EXPECT_EQ(banana.pixelColor(24, 8), QColor(Qt::black));
  EXPECT_EQ(banana.pixelColor(16, 8).alpha(), 0);  // between the sockets
}

TEST(InstrumentImages, ModelRowsGiveTheirIcons) {
  EXPECT_EQ(InstrumentImageIndex(0, 1), 340);
  EXPECT_EQ(InstrumentImageIndex(7, 1), 357);
  EXPECT_EQ(InstrumentImageIndex(23, 1), 342);
  EXPECT_EQ(InstrumentImageIndex(24, 1), -1);
  EXPECT_EQ(InstrumentImageIndex(0, 0), -1);
}

}  // namespace
