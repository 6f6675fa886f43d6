// SPDX-License-Identifier: GPL-3.0-or-later
// The channel connector images of an instrument: one per channel in its colour and connector,
// redrawn alone when its channel's colour changes, none without an instrument.
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/routines/colour_routines.h"
#include "instruments/custom_channel.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"
#include "toolbars/channel_images.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a demo instrument with four channels and an empty image list of its own.
class ChannelImagesTest : public AppEnvironmentTest {
 protected:
  static void SetUpTestSuite() { InitializeKXStrings(); }
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=4")));
    // A bare pointer that holds no reference; demo keeps the object alive.
    instrument = static_cast<IInstrument*>(demo.get());
    images = std::make_unique<TEMFImageListChannels>();
    // At this size RingPixel samples the point (12, 6).
    images->SetSize(24, 24);
  }
  void TearDown() override {
    // The list goes first, while its instrument still exists, then the bare pointer, then the
    // instrument itself. The check for demo is needed because one test has already released it.
    images.reset();
    instrument = nullptr;
    if (demo) demo->HideNotify();
    demo = nullptr;
    AppEnvironmentTest::TearDown();
  }
  ComPtr<ISource> Channel(int32_t index) const { return QueryAs<ISource>(instrument->GetChannel(index).get()); }
  // A point on the connector's ring, which takes the channel's colour.
  static QRgb RingPixel(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 4); }

  ComPtr<TDemoHW> demo;
  IInstrument* instrument = nullptr;
  std::unique_ptr<TEMFImageListChannels> images;
};

TEST_F(ChannelImagesTest, EachChannelGetsItsConnectorInItsColour) {
  images->SetInstrument(instrument);
  ASSERT_EQ(images->Count(), 4);
  // Colours are compared by name, as "#rrggbb", so alpha plays no part.
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(QColor(RingPixel(images->Image(i))).name(), ToQColor(Channel(i)->GetColor()).name()) << i;
  images->SetInstrument(nullptr);
  EXPECT_EQ(images->Count(), 0);
}

TEST_F(ChannelImagesTest, AColourChangeRedrawsOnlyThatChannel) {
  images->SetInstrument(instrument);
  // Copies of the images are kept, so that they still hold the old pixels after the list redraws.
  const QImage first = images->Image(0), second = images->Image(1);
  // Red and blue are both FF, so the value means the same magenta whichever of the two comes first
  // in TColor.
  Channel(1)->SetColor(TColor(0x00FF00FF));
  EXPECT_EQ(images->Image(0), first);
  EXPECT_NE(images->Image(1), second);
  EXPECT_EQ(QColor(RingPixel(images->Image(1))).name(), QColor(0xFF, 0x00, 0xFF).name());
}

TEST_F(ChannelImagesTest, ADualBananaChannelGetsTwoSockets) {
  auto* channel = dynamic_cast<TCustomChannel*>(instrument->GetChannel(2).get());
  ASSERT_NE(channel, nullptr);
  // Set before the instrument is given to the list, so the connector is already in force when the
  // images are first made. Channel 1 is left alone for comparison.
  channel->SetConnectorKind(ckDualBanana);
  images->SetInstrument(instrument);
  EXPECT_EQ(images->ResourceNames().value(2), "EMF_CONNECTORS_DUALBANANA");
  EXPECT_EQ(images->ResourceNames().value(1), "EMF_CONNECTORS_BNC");
  // The banana sockets leave the middle between them free; the BNC ring covers it.
  const QImage banana = images->Image(2), bnc = images->Image(1);
  EXPECT_NE(banana.pixel(banana.width() / 2, banana.height() / 4), bnc.pixel(bnc.width() / 2, bnc.height() / 4));
}

TEST_F(ChannelImagesTest, TheListGoesWithItsInstrument) {
  // Ownership leaves the fixture here, so TearDown deletes nothing and the list has to go by
  // itself. QPointer becomes null when the object is destroyed, which makes that visible.
  QPointer<TEMFImageListChannels> list = images.release();
  list->SetInstrument(instrument);
  demo->HideNotify();
  // Also keeps TearDown from calling HideNotify a second time.
  demo = nullptr;
  // No event loop runs in the test, so a deletion requested with deleteLater would stay pending;
  // this carries it out at once.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(list.isNull());
}

}  // namespace
