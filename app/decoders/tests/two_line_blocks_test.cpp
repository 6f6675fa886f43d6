// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C and SPI decoder blocks: their items, their chunks, the swap of their two inputs and the
// units of their level settings.

#include "decoders/decoder_registration.h"
#include "decoders/i2c/i2c_analyzer_block.h"
#include "decoders/i2c/i2c_decoder_worker.h"
#include "decoders/spi/spi_block.h"
#include "decoders/spi/spi_worker.h"
#include "decoders/synchronous/edges_to_boolean_worker.h"

#include "decoders/tests/decoder_test_data.h"
#include "i2c_capture_generator.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "spi_capture_generator.h"

#include "arrays/records.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/sets.h"
#include "signals/signal_registry.h"
#include "workers/bridges/source2.h"

#include "arrays/element_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

#pragma pack(push, 1)
// Byte image of the I2CD chunk: four doubles and two 16-bit flags, 4 * 8 + 2 * 2 = 36 bytes.
// Without the packing the compiler would pad the end to a multiple of 8, to 40 bytes.
struct TI2CDBytes {
  double LevelSCL, LevelSDA, HysteresisSCL, HysteresisSDA;
  uint16_t AutoDetectLevels, IgnoreTenBitAddressing;
};
// Byte image of the SPIS chunk. The fields up to WordSize take 4 + 16 + 4 + 4 = 28 bytes and are
// the whole of the older form; the levels, hystereses and flag after them bring it to 62. New
// fields therefore belong at the end, or chunks of 28 bytes would be read wrongly.
struct TSPISBytes {
  uint32_t Mode;
  // The clock's two thresholds, level plus and minus half the hysteresis: level 1.5 with
  // hysteresis 1 is stored as 2.0 and 1.0.
  double ClockHigh, ClockLow;
  uint32_t BitOrder;
  int32_t WordSize;
  double LevelClock, LevelData, HysteresisClock, HysteresisData;
  uint16_t AutoDetectLevels;
};
#pragma pack(pop)
// The tests compare and write these structs with the literal sizes 36 and 62, so a changed field
// or lost packing has to stop the build here.
static_assert(sizeof(TI2CDBytes) == 36 && sizeof(TSPISBytes) == 62);

ComPtr<IKxInterfaceItem> TwoLineItem(TCustomSignal* block, const char* name) {
  return FindInterfaceItem(block->InterfaceItems(), QLatin1String(name));
}

// Keeps the block's own order and passes over items that are not wanted. Comparing the result with
// the wanted list thus checks presence and order at once, while a missing or doubled name makes
// the lists differ.
QStringList TwoLineItemNames(TCustomSignal* block, const QStringList& wanted) {
  QStringList names;
  for (int32_t i = 0; i < block->InterfaceItems()->Count(); ++i) {
    const QString name = block->InterfaceItems()->GetInterfaceItemObject(i)->ItemName();
    if (wanted.contains(name)) names << name;
  }
  return names;
}

// The result of the query is ignored on purpose: if no value is set, the QVariant stays invalid
// and its text is empty, so an item without a unit compares equal to QString().
QString TwoLineUnit(TCustomSignal* block, const char* item) {
  QVariant value;
  TryGetItemAttributeValue(TwoLineItem(block, item).get(), QStringLiteral("Unit"), value);
  return value.toString();
}

// Both lines of a two-line capture as data sets in volts, one sample a microsecond.
std::pair<TKXDataPtr, TKXDataPtr> TwoLineSignals(const std::vector<uint8_t>& samples) {
  // Bit 0 of each sample is the first line (SCL or clock) and bit 1 the second (SDA or data): a
  // sample of 2 gives 0 on the first and 1 on the second.
  std::vector<double> first, second;
  for (uint8_t s : samples) first.push_back(s & 1), second.push_back((s >> 1) & 1);
  const auto line = [](const std::vector<double>& values) {
    const ComPtr<IKXDataFactory> f = CreateDataFactory(SignalOf(vtFloat64, values, 1e-6));
    // The unit is what the tests later look for on the level and hysteresis items once a line is
    // connected.
    f->SetUnit(QStringLiteral("V"));
    return f->Build();
  };
  return {line(first), line(second)};
}

// The elements of the block's output with their first sample positions.
template <class R>
std::vector<std::pair<R, int64_t>> TwoLineElements(TCustomWorkerMISO* block) {
  std::vector<std::pair<R, int64_t>> elements;
  const TKXDataPtr out = QueryAs<ISource2>(block->GetOutput(0))->GetData();
  const ComPtr<IArrayNew> array = out ? out->GetArray() : nullptr;
  // A block without output gives an empty list, so a test fails in its comparison instead of on a
  // null pointer.
  if (!array) return elements;
  const ComPtr<IArrayNew> sections = out->GetBase()->GetArray();
  // The bounds are inclusive, and the array and its base share their index: section i holds the
  // sample range of element i.
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    // The record is zeroed anew for each element, since the array writes into it as raw memory.
    R r{};
    array->GetItemRaw(i, &r);
    elements.emplace_back(r, ReadSectionItem(sections.get(), i).nBegin);
    TKxElementRefs<R>::Release(&r, 1);  // the copy's references; the messages keep theirs
  }
  return elements;
}

// Reduces each message to its address and first sample, plain numbers that compare with == against
// what the capture generator noted.
std::vector<std::pair<uint16_t, int64_t>> I2CBlockAddresses(TIOI2CAnalyzer* block) {
  std::vector<std::pair<uint16_t, int64_t>> addresses;
  for (const auto& [m, begin] : TwoLineElements<TI2CMessage>(block)) addresses.emplace_back(m.wAddress, begin);
  return addresses;
}

std::vector<std::pair<uint32_t, int64_t>> SpiBlockWords(TIOSPI* block) {
  std::vector<std::pair<uint32_t, int64_t>> words;
  for (const auto& [m, begin] : TwoLineElements<TSPIMessage>(block)) words.emplace_back(m.dwValue, begin);
  return words;
}

// Counts the calls of the event it is added to. The event is given its address, so it has to be
// removed before it goes out of scope.
struct TSwapSourcesCounter {
  int32_t Count = 0;
  void Changed(ISink*) { ++Count; }
};

}  // namespace

TEST(TwoLineDecoderBlocks, PublishTheirItemsInOrderWithTheirTexts) {
  const auto i2c = MakeForThisTest<TIOI2CAnalyzer>(nullptr);
  EXPECT_TRUE(QueryAs<IIOI2CAnalyzer>(static_cast<ISignal*>(i2c.get())));
  EXPECT_EQ(i2c->GetMaxSourceCount(), 2);
  const QStringList i2cItems{"LevelSCL",      "LevelSDA",         "HysteresisSCL",
                             "HysteresisSDA", "AutoDetectLevels", "IgnoreTenBitAddressing",
                             "SwapInputs"};
  EXPECT_EQ(TwoLineItemNames(i2c.get(), i2cItems), i2cItems);
  // The name shown is the shared resource text followed by the line in brackets, so the first part
  // follows the resources and the second is fixed.
  EXPECT_EQ(TwoLineItem(i2c.get(), "LevelSDA")->GetItemDisplayName(), UIString(KXID_LEVEL_1003D5) + " (SDA)");
  EXPECT_EQ(TwoLineItem(i2c.get(), "HysteresisSCL")->GetItemDisplayName(), UIString(KXID_HYSTERESIS_10025C) + " (SCL)");

  const auto spi = MakeForThisTest<TIOSPI>(nullptr);
  EXPECT_TRUE(QueryAs<IIOSPI>(static_cast<ISignal*>(spi.get())));
  const QStringList spiItems{"LevelClock", "LevelData", "HysteresisClock", "HysteresisData", "AutoDetectLevels",
                             "Mode",       "BitOrder",  "WordSize",        "SwapInputs"};
  EXPECT_EQ(TwoLineItemNames(spi.get(), spiItems), spiItems);
  EXPECT_EQ(TwoLineItem(spi.get(), "LevelClock")->GetItemDisplayName(), UIString(KXID_LEVEL_1003D5) + " (Clock)");
  EXPECT_EQ(TwoLineItem(spi.get(), "HysteresisData")->GetItemDisplayName(),
            UIString(KXID_HYSTERESIS_10025C) + " (Data)");

  const ComPtr<IKxProperty> mode = QueryAs<IKxProperty>(TwoLineItem(spi.get(), "Mode"));
  ASSERT_TRUE(mode);
  EXPECT_FALSE(PropertyUserDefinedAllowed(mode.get()));
  // Unsigned values: the list holds 0u to 3u, the same type that is passed to SetValue below.
  EXPECT_EQ(PropertyAllowedValues(mode.get()), (QVariantList{0u, 1u, 2u, 3u}));
  QVariant keys, aliases;
  ASSERT_TRUE(TryGetPropertyAliases(mode.get(), keys, aliases));
  QStringList aliasTexts;
  for (int32_t k = 0; k < 4; ++k) aliasTexts << VarArrayRef(aliases).Get({k}).toString();
  // The mode number is 2 * CPOL + CPHA, so mode 2 is CPOL=1 with CPHA=0.
  EXPECT_EQ(aliasTexts,
            (QStringList{"0: CPOL=0, CPHA=0", "1: CPOL=0, CPHA=1", "2: CPOL=1, CPHA=0", "3: CPOL=1, CPHA=1"}));
  // A mode past 3 is refused and the worker stays at 0. The valid 2 after it shows that the item
  // does reach the worker, without which the first check would prove little.
  mode->SetValue(4u);
  EXPECT_EQ(spi->SPIWorker()->Mode(), 0);
  mode->SetValue(2u);
  EXPECT_EQ(spi->SPIWorker()->Mode(), 2);
  // Bit order and word size are the word builder's.
  QueryAs<IKxProperty>(TwoLineItem(spi.get(), "WordSize"))->SetValue(12);
  QueryAs<IKxProperty>(TwoLineItem(spi.get(), "WordSize"))->SetValue(33);
  // 33 is refused and the 12 set before it stays: a bad word size is neither cut to a limit nor
  // turned back into the default.
  EXPECT_EQ(spi->SPIWorker()->WordSize(), 12);
  QueryAs<IKxProperty>(TwoLineItem(spi.get(), "BitOrder"))->SetValue(int(boLSBFirst));
  EXPECT_EQ(spi->SPIWorker()->BitOrder(), boLSBFirst);
  EXPECT_EQ(TwoLineUnit(spi.get(), "WordSize"), UIString(KXID_UNIT_BIT));
}

TEST(TwoLineDecoderBlocks, TheRegistryCreatesThemAndTheClockEdgesHaveTheirTexts) {
  // The classes have to be registered before the lookup by name below can find them.
  RegisterDecoderClasses();
  for (const auto& [name, guid] :
       {std::pair{"TIOI2CAnalyzer", class_guids::IOI2CAnalyzer}, std::pair{"TIOSPI", class_guids::IOSPI}}) {
    const TSignalClass* cls = FindCataloguedSignalClass(QLatin1String(name));
    ASSERT_TRUE(cls) << name;
    EXPECT_EQ(cls->ClassGUID, guid) << name;
    EXPECT_TRUE(ObjectsOfThisTest()(cls->Create())) << name;
  }
  // Compared with a literal: the check against the named constants above would still pass if a
  // constant itself were changed, and stored files identify a class by a lasting id.
  EXPECT_EQ(TIOSPI::kClassGUID, KxGuid("{2C4EFE5F-80E4-4454-AC4B-7C17F6F0BFF2}"));
  for (const auto& [edge, text] :
       {std::pair{ceRising, KXID_CLOCK_EDGE_RISING}, std::pair{ceFalling, KXID_CLOCK_EDGE_FALLING},
        std::pair{ceBoth, KXID_CLOCK_EDGE_BOTH}}) {
    EXPECT_EQ(EnumValueToUIString(TypeInfoEdgesToBooleanClockEdge(), edge), UIString(text));
    // The equality above would also hold between two empty texts, so the text itself is checked
    // too.
    EXPECT_FALSE(UIString(text).isEmpty());
  }
}

TEST(TwoLineDecoderBlocks, TheI2CBlockStoresItsSixSettingsInI2CD) {
  const auto block = MakeForThisTest<TIOI2CAnalyzer>(nullptr);
  TWorkerI2CDecoder* w = block->I2CWorker();
  // The four numbers all differ, so two fields exchanged in the chunk or in the loading would
  // show.
  w->SetLevelSCL(1.25);
  w->SetLevelSDA(2.5);
  w->SetHysteresisSCL(0.5);
  w->SetHysteresisSDA(0.75);
  w->SetAutoDetectLevels(true);
  w->SetIgnoreTenBitAddressing(true);
  TI2CDBytes stored{};
  uint32_t size = 0;
  // The callback runs between storing and loading. Here it only reads, so the loaded block gets
  // exactly the bytes the first one wrote.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    size = h.GetSize("I2CD");
    h.Read("I2CD", &stored, sizeof stored);
  });
  ASSERT_EQ(size, 36u);
  // A true flag is stored as 0xFFFF, all 16 bits set, not as 1. The cast to a const reference
  // allows the address of the temporary to be taken; it lives until the end of the full
  // expression, past the memcmp.
  EXPECT_EQ(std::memcmp(&stored, &(const TI2CDBytes&)TI2CDBytes{1.25, 2.5, 0.5, 0.75, 0xFFFF, 0xFFFF}, 36), 0);
  const TWorkerI2CDecoder* l = loaded->I2CWorker();
  EXPECT_EQ(l->LevelSCL(), 1.25);
  EXPECT_EQ(l->LevelSDA(), 2.5);
  EXPECT_EQ(l->HysteresisSCL(), 0.5);
  EXPECT_EQ(l->HysteresisSDA(), 0.75);
  EXPECT_TRUE(l->AutoDetectLevels());
  EXPECT_TRUE(l->IgnoreTenBitAddressing());
}

TEST(TwoLineDecoderBlocks, ShortOrRefusedI2CDFieldsLeaveTheSettings) {
  const auto block = MakeForThisTest<TIOI2CAnalyzer>(nullptr);
  // An untouched block supplies the expected defaults, so the cases hold whatever those defaults
  // are.
  const auto fresh = MakeForThisTest<TIOI2CAnalyzer>(nullptr);
  const TWorkerI2CDecoder* d = fresh->I2CWorker();
  struct TCase {
    const char* Name;
    TI2CDBytes Bytes;
    uint32_t Size;
    double LevelSCL, LevelSDA, HysteresisSCL, HysteresisSDA;
    bool Auto;
  };
  // One byte short, at 35, nothing is taken: detection stays on although the flag bytes say 0. At
  // full length each field is judged alone: a NaN level or a negative hysteresis keeps its default
  // while the other level, 2, and the cleared flag are still taken.
  const TCase cases[] = {
      {"short", {3, 3, 1, 1, 0, 0}, 35, d->LevelSCL(), d->LevelSDA(), d->HysteresisSCL(), d->HysteresisSDA(), true},
      {"whole", {3, 2, 1, 0.5, 0, 0}, 36, 3, 2, 1, 0.5, false},
      {"NaN level, negative hysteresis",
       {std::nan(""), 2, -1, 0.5, 0, 0},
       36,
       d->LevelSCL(),
       2,
       d->HysteresisSCL(),
       0.5,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The callback replaces the stored chunk with the case's bytes, cut to its size, before the
    // new block loads it.
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) { h.Write("I2CD", &c.Bytes, c.Size); });
    const TWorkerI2CDecoder* l = loaded->I2CWorker();
    EXPECT_EQ(l->LevelSCL(), c.LevelSCL);
    EXPECT_EQ(l->LevelSDA(), c.LevelSDA);
    EXPECT_EQ(l->HysteresisSCL(), c.HysteresisSCL);
    EXPECT_EQ(l->HysteresisSDA(), c.HysteresisSDA);
    EXPECT_EQ(l->AutoDetectLevels(), c.Auto);
  }
}

TEST(TwoLineDecoderBlocks, TheSpiBlockStoresItsEightSettingsInSPIS) {
  const auto block = MakeForThisTest<TIOSPI>(nullptr);
  TWorkerSPI* w = block->SPIWorker();
  w->SetLevelClock(1.5);
  w->SetHysteresisClock(1);
  w->SetLevelData(0.25);
  w->SetHysteresisData(0.125);
  w->SetMode(3);
  w->SetBitOrder(boLSBFirst);
  w->SetWordSize(12);
  TSPISBytes stored{};
  uint32_t size = 0;
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    size = h.GetSize("SPIS");
    h.Read("SPIS", &stored, sizeof stored);
  });
  ASSERT_EQ(size, 62u);
  // The clock thresholds are 1.5 + 1 / 2 = 2.0 and 1.5 - 1 / 2 = 1.0. The last field is 0 although
  // the test never switches detection off: it is on in a new block, and giving the worker other
  // levels turns it off.
  const TSPISBytes expected{3, 2.0, 1.0, 1, 12, 1.5, 0.25, 1, 0.125, 0};
  EXPECT_EQ(std::memcmp(&stored, &expected, 62), 0);
  const TWorkerSPI* l = loaded->SPIWorker();
  EXPECT_EQ(l->LevelClock(), 1.5);
  EXPECT_EQ(l->HysteresisClock(), 1);
  EXPECT_EQ(l->LevelData(), 0.25);
  EXPECT_EQ(l->HysteresisData(), 0.125);
  EXPECT_FALSE(l->AutoDetectLevels());
  EXPECT_EQ(l->Mode(), 3);
  EXPECT_EQ(l->BitOrder(), boLSBFirst);
  EXPECT_EQ(l->WordSize(), 12);
}

TEST(TwoLineDecoderBlocks, SPISInItsOlderFormOrWithRefusedFields) {
  const auto block = MakeForThisTest<TIOSPI>(nullptr);
  const auto fresh = MakeForThisTest<TIOSPI>(nullptr);
  const double level = fresh->SPIWorker()->LevelClock(), hysteresis = fresh->SPIWorker()->HysteresisClock();
  struct TCase {
    const char* Name;
    TSPISBytes Bytes;
    uint32_t Size;
    double LevelClock, LevelData, HysteresisClock, HysteresisData;
    bool Auto;
    uint8_t Mode;
    int32_t WordSize;
  };
  // In 28 bytes the clock's thresholds serve both lines: the level is their mean and the
  // hysteresis their difference, so 3 and 1 give 2 and 2. The nines lie beyond the size written
  // and must not show up. In 62 bytes the separate levels win: 2.0 and 0.8 would give 1.4, but 1
  // is expected. Mode 7 and word sizes 1 and 33 are refused one by one, leaving 0 and 8, while a
  // valid mode beside a bad word size is kept.
  const TCase cases[] = {
      // The older form with the thresholds of the new block: nothing changes, detection stays on.
      {"older form 2.0/0.8", {1, 2.0, 0.8, 0, 16, 9, 9, 9, 9, 0}, 28, 1.4, 1.4, 1.2, 1.2, true, 1, 16},
      {"older form 3/1", {2, 3, 1, 0, 16, 9, 9, 9, 9, 0}, 28, 2, 2, 2, 2, false, 2, 16},
      {"too short", {2, 3, 1, 0, 16, 9, 9, 9, 9, 0}, 27, level, level, hysteresis, hysteresis, true, 0, 8},
      {"mode 7, word sizes 1 and 33", {7, 2.0, 0.8, 0, 1, 1, 1, 1, 1, 0xFFFF}, 62, 1, 1, 1, 1, true, 0, 8},
      {"word size 33", {1, 2.0, 0.8, 0, 33, 1, 1, 1, 1, 0}, 62, 1, 1, 1, 1, false, 1, 8},
      {"NaN levels, negative and NaN hysteresis",
       {1, 2.0, 0.8, 0, 16, std::nan(""), 2, -1, std::nan(""), 0},
       62,
       level,
       2,
       hysteresis,
       hysteresis,
       false,
       1,
       16},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) { h.Write("SPIS", &c.Bytes, c.Size); });
    const TWorkerSPI* l = loaded->SPIWorker();
    // Levels of the older form are computed from 2.0 and 0.8, and 0.8 has no exact binary form, so
    // the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(l->LevelClock(), c.LevelClock);
    EXPECT_DOUBLE_EQ(l->LevelData(), c.LevelData);
    EXPECT_DOUBLE_EQ(l->HysteresisClock(), c.HysteresisClock);
    EXPECT_DOUBLE_EQ(l->HysteresisData(), c.HysteresisData);
    EXPECT_EQ(l->AutoDetectLevels(), c.Auto);
    EXPECT_EQ(l->Mode(), c.Mode);
    EXPECT_EQ(l->WordSize(), c.WordSize);
  }
}

TEST(TwoLineDecoderBlocks, SwappingTwiceRestoresTheSourcesAndTheMessages) {
  // The write keeps the generator's default address, which the decoded list below shows as 0x50;
  // the read goes to 0x3C, so the two messages can be told apart.
  TI2CTransferSpec write;
  write.Data = {0x12, 0x34};
  TI2CTransferSpec read = write;
  read.Address = 0x3C;
  read.Read = true;
  const TI2CCapture capture = GenerateI2CCapture({write, read}, 10);
  const auto [scl, sda] = TwoLineSignals(capture.Samples);
  const auto sclFeeder = Feeder(scl), sdaFeeder = Feeder(sda);
  const auto block = MakeForThisTest<TIOI2CAnalyzer>(nullptr);
  block->I2CWorker()->SetAutoDetectLevels(false);
  // The lines are 0 and 1 V, so 0.5 lies midway between their levels.
  block->I2CWorker()->SetLevelSCL(0.5), block->I2CWorker()->SetLevelSDA(0.5);
  const ComPtr<IKxInterfaceItem> swap = TwoLineItem(block.get(), "SwapInputs");
  // Swapping needs both inputs: the action stays disabled with no source and with one, and is
  // enabled by the second.
  EXPECT_FALSE(swap->GetEnabled());
  EXPECT_EQ(TwoLineUnit(block.get(), "LevelSCL"), QString());
  ASSERT_EQ(block->ConnectSource(sclFeeder->Source()), connect_result::Done);
  EXPECT_FALSE(swap->GetEnabled());
  // Each line's settings take the unit of their own input: with only the first source connected,
  // the SCL level has volts while the SDA hysteresis still has no unit.
  EXPECT_EQ(TwoLineUnit(block.get(), "LevelSCL"), QStringLiteral("V"));
  EXPECT_EQ(TwoLineUnit(block.get(), "HysteresisSDA"), QString());
  ASSERT_EQ(block->ConnectSource(sdaFeeder->Source()), connect_result::Done);
  EXPECT_TRUE(swap->GetEnabled());
  EXPECT_EQ(TwoLineUnit(block.get(), "HysteresisSDA"), QStringLiteral("V"));
  const auto decoded = I2CBlockAddresses(block.get());
  ASSERT_EQ(decoded, (std::vector<std::pair<uint16_t, int64_t>>{{0x50, capture.Messages[0].FirstSample},
                                                                {0x3C, capture.Messages[1].FirstSample}}));
  TSwapSourcesCounter counter;
  block->SourcesChangedEvent.Add(&counter, &TSwapSourcesCounter::Changed);
  block->SwapInputs();
  block->SourcesChangedEvent.Remove(&counter, &TSwapSourcesCounter::Changed);
  EXPECT_EQ(block->GetSource(0).get(), sdaFeeder->Source());
  // The whole swap is announced once, not once for each input, so listeners do not see a state in
  // between.
  EXPECT_EQ(counter.Count, 1);
  // With clock and data exchanged the same samples decode differently, which shows that the output
  // is worked out anew after the swap.
  EXPECT_NE(I2CBlockAddresses(block.get()), decoded);
  // The way back goes through the item's action instead of the method, so both ways to swap are
  // covered.
  QueryAs<IKxAction>(swap)->Execute();
  EXPECT_EQ(block->GetSource(0).get(), sclFeeder->Source());
  EXPECT_EQ(I2CBlockAddresses(block.get()), decoded);
  block->DisconnectSource(sdaFeeder->Source());
  EXPECT_FALSE(swap->GetEnabled());
  EXPECT_EQ(TwoLineUnit(block.get(), "LevelSDA"), QString());
  // Called directly with one source left, the swap changes nothing: the source stays at input 0
  // and does not move to the empty one.
  block->SwapInputs();
  EXPECT_EQ(block->GetSource(0).get(), sclFeeder->Source());
}

TEST(TwoLineDecoderBlocks, TheSpiBlockDecodesItsClockAndDataLines) {
  TSpiFormat format;
  format.Mode = 1;
  const TSpiCapture capture = GenerateSpiCapture({0xA1, 0x3C, 0xFF}, format, 5);
  const auto [clock, data] = TwoLineSignals(capture.Samples);
  const auto clockFeeder = Feeder(clock), dataFeeder = Feeder(data);
  const auto block = MakeForThisTest<TIOSPI>(nullptr);
  // The worker's mode has to match the one the capture was generated with, or the data would be
  // sampled on the wrong clock edges.
  block->SPIWorker()->SetMode(1);
  TWorkerSPI* w = block->SPIWorker();
  // A hysteresis of 0.2 around 0.5 puts the thresholds at 0.6 and 0.4, both well inside the 0 to 1
  // V swing.
  w->SetLevelClock(0.5), w->SetLevelData(0.5), w->SetHysteresisClock(0.2), w->SetHysteresisData(0.2);
  ASSERT_EQ(block->ConnectSource(clockFeeder->Source()), connect_result::Done);
  ASSERT_EQ(block->ConnectSource(dataFeeder->Source()), connect_result::Done);
  EXPECT_EQ(TwoLineUnit(block.get(), "LevelDataUnit"), QString());
  EXPECT_EQ(TwoLineUnit(block.get(), "HysteresisData"), QStringLiteral("V"));
  std::vector<std::pair<uint32_t, int64_t>> expected;
  for (const TSpiTruth& w : capture.Words) expected.emplace_back(w.Value, w.FirstSample);
  // Both the values and the first samples have to agree, so a word that is right but placed
  // wrongly fails as well.
  EXPECT_EQ(SpiBlockWords(block.get()), expected);
  block->SwapInputs();
  EXPECT_NE(SpiBlockWords(block.get()), expected);
  // The second swap has to give the first result again, so nothing from decoding the exchanged
  // lines may remain in the worker.
  block->SwapInputs();
  EXPECT_EQ(SpiBlockWords(block.get()), expected);
}
