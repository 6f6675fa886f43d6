/*
 * Feeds handmade SENT messages to the extractor and compares the values and positions that come
 * out. SENTFast and SENTSerial build the two kinds of message, the nibbles of a fast frame or the
 * ID and value of a serial one, which the extractor tells apart by the flags. Where a test sets
 * both, the filter comes before the extractor, since a change of filter replaces an extractor it
 * does not offer.
 */
#include "buselements/extractors/sent_value_extractor.h"

#include "buselements/extractors/tests/bus_frames.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/sets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The length keeps the full count while at most eight nibbles are copied, and the others stay
// zero.
TSENTMessage SENTFast(std::vector<uint8_t> nibbles) {
  TSENTMessage m{};
  m.byDataLength = uint8_t(nibbles.size());
  std::copy_n(nibbles.begin(), std::min<size_t>(nibbles.size(), 8), m.byarData);
  return m;
}

// The value is stored low byte first, 0x1234 as 0x34 and 0x12, and the data length stays 0.
TSENTMessage SENTSerial(uint8_t id, uint16_t value, uint32_t flags) {
  TSENTMessage m{};
  m.byID = id;
  m.dwFlags = flags;
  m.byarData[0] = uint8_t(value);
  m.byarData[1] = uint8_t(value >> 8);
  return m;
}

TEST(SENTValueExtractor, ANewExtractorGivesTheFirstChannelOfH1) {
  const auto worker = NewData<TWorkerSENTValueExtractor>();
  const TKXDataPtr out = worker->Process(Frames(
      {SENTFast({0xA, 0xB, 0xC, 1, 2, 3}), SENTSerial(1, 5, SENT_FLAG_IS_SHORT_SERIAL_MESSAGE), SENTFast({1, 2})}));
  // Only the first message counts: the second is a serial one and the third has two nibbles where
  // the channel needs three.
  EXPECT_EQ(Extracted(out), (TExtracted{{0xABC}, {10}}));
  EXPECT_EQ(out->GetArray()->GetElementType(), vtUInt16);
}

TEST(SENTValueExtractor, TheFilterKeepsOnlyItsExtractors) {
  const auto worker = NewData<TWorkerSENTValueExtractor>();
  worker->SetFilter(sfFastMux);
  EXPECT_EQ(worker->GetSENTExtractor(), seF1_1Channel);
  worker->SetFilter(sfSerial);
  EXPECT_EQ(worker->GetSENTExtractor(), seSerialValue);
  worker->SetSENTExtractor(seInteger);
  for (TSENTFilter f : {sfFast, sfFastMux, sfSerialEnhanced}) {
    worker->SetFilter(f);
    EXPECT_EQ(worker->GetSENTExtractor(), seInteger);
  }
  // The loop above ends on the enhanced serial filter, so this is the set offered for that one:
  // the fast channel is gone and the free types remain.
  const ComPtr<ISet> offered =
      QueryAs<ISet>(VarToInterface(GetPublishedPropertyValue(worker.get(), "Extractors")).get());
  ASSERT_TRUE(offered);
  EXPECT_TRUE(offered->InSet(seSerialValue));
  EXPECT_FALSE(offered->InSet(seH1Channel1));
  EXPECT_TRUE(offered->InSet(seFloat));
}

TEST(SENTValueExtractor, EnhancedSerialIDsFollowTheConfigurationBit) {
  const auto worker = NewData<TWorkerSENTValueExtractor>();
  EXPECT_EQ(worker->GetSerialIDs(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(worker->GetSerialIDAliasStringOrIDArray().front(), "0x00");
  worker->SetFilter(sfSerialEnhanced);
  EXPECT_EQ(worker->GetSerialIDs(), (std::vector<int32_t>{16, 17, 22, 23, 28, 29, 35, 36}));
  EXPECT_TRUE(worker->GetSerialIDAliasStringOrIDArray()[2].startsWith("0x16 "));
  worker->SetSerialEnhancedConfig1(true);
  EXPECT_EQ(worker->GetSerialIDs(), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_TRUE(worker->GetSerialIDAliasStringOrIDArray()[1].startsWith("0x2 "));
  worker->SetSerialID(2);
  // The three messages share ID 2, but only the first has both the enhanced flag and the
  // configuration bit that the worker is set to.
  const TKXDataPtr out = worker->Process(
      Frames({SENTSerial(2, 0x1234, SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE | SENT_FLAG_SERIAL_ENHANCED_CONFIG1),
              SENTSerial(2, 0x1111, SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE),
              SENTSerial(2, 0x2222, SENT_FLAG_IS_SHORT_SERIAL_MESSAGE)}));
  EXPECT_EQ(Extracted(out), (TExtracted{{0x1234}, {10}}));
}

struct ConvertCase {
  const char* what;
  TSENTExtractor extractor;
  TSENTConverter converter;
  std::vector<uint8_t> nibbles;
  std::vector<double> values;
};

TEST(SENTValueExtractor, ConvertsWithTheSensorCharacteristics) {
  // The expected values follow from the raw number: 0x1BC is 444 and gives 0, and 0x19C is 32 less
  // and gives -1. For the falling line the nibbles give 0x07D0, or 2000, halfway from Y1 4000 to
  // Y2 0, so X is halfway from 0 to 100.
  const ConvertCase cases[] = {
      // 800 = 0x320
      {"12-bit temperature in kelvin", seH1Channel1, scTemperatureK, {3, 2, 0, 0, 0, 0}, {300}},
      {"and in degrees Celsius", seH1Channel1, scTemperatureC, {3, 2, 0, 0, 0, 0}, {300 - 273.15}},
      {"8-bit temperature", seH7Channel2, scTemperatureK, {0, 0, 0, 0, 2, 2}, {0x22 + 220}},
      {"other widths give 0 K", seF1_4Counter, scTemperatureK, {0, 7, 0, 0, 0, 0}, {0}},
      {"high temperature", seH1Channel1, scTemperatureHighK, {0, 3, 0, 0, 0, 0}, {16 + 200}},
      {"ratio of 444", seH1Channel1, scRatio, {1, 0xB, 0xC, 0, 0, 0}, {0}},
      {"ratio of 412", seH1Channel1, scRatio, {1, 9, 0xC, 0, 0, 0}, {-1}},
      {"falling line", seH7Channel1, scX1Y1X2Y2, {0x0, 0x7, 0xD, 0x0, 0, 0}, {50}},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = NewData<TWorkerSENTValueExtractor>();
    // The range test relies on the order of the enumerators. The filter must come first, or
    // changing it could replace the extractor under test.
    if (c.extractor >= seF1_1Channel && c.extractor <= seF3_5Channel2) worker->SetFilter(sfFastMux);
    worker->SetSENTExtractor(c.extractor);
    worker->SetSENTConverter(c.converter);
    worker->SetX1(0);
    worker->SetY1(4000);
    worker->SetX2(100);
    worker->SetY2(0);
    const TKXDataPtr out = worker->Process(Frames({SENTFast(c.nibbles)}));
    ASSERT_EQ(Values(out).size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(Values(out)[i], c.values[i], 1e-9);
    EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat64);
  }
}

TEST(SENTValueExtractor, ALineWithoutSlopeGivesNoValue) {
  const auto worker = NewData<TWorkerSENTValueExtractor>();
  worker->SetSENTConverter(scX1Y1X2Y2);
  worker->SetY1(7);
  worker->SetY2(7);
  // Equal Y values would mean a division by zero when solving for X, so no item is put out at all.
  EXPECT_EQ(Values(worker->Process(Frames({SENTFast({1, 2, 3, 4, 5, 6})}))), std::vector<double>{});
  worker->SetY2(8);
  worker->SetX2(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Values(worker->Process(Frames({SENTFast({1, 2, 3, 4, 5, 6})}))), std::vector<double>{})
      << "a characteristic that gives no finite value";
}

TEST(SENTValueExtractor, FreeExtractionReadsNibblesUpToTheEighth) {
  const auto worker = NewData<TWorkerSENTValueExtractor>();
  worker->SetSENTExtractor(seUnsignedInteger);
  worker->SetBitsToExtract(bte8Bits);
  worker->SetByteOffset(2);
  worker->SetEndianness(enMSB);
  TSENTMessage longer = SENTFast({1, 2, 3, 4, 5, 6, 7, 8});
  // The length claims far more than the array holds, so reading has to stop at eight nibbles.
  longer.byDataLength = 200;
  // With offset 2 the two nibbles read are the second and third, 0xA and 0xB or 2 and 3.
  EXPECT_EQ(Values(worker->Process(Frames({SENTFast({1, 0xA, 0xB, 4}), longer}))), (std::vector<double>{0xAB, 0x23}));
  worker->SetByteOffset(8);
  EXPECT_EQ(Values(worker->Process(Frames({longer}))), std::vector<double>{}) << "nibbles 8 and 9 of eight";
}

}  // namespace
