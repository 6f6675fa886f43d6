/*
 * Drives a whole serial analyzer block: its published items, its presets, its stored SERD chunk,
 * and the path from a connected source through the decoder worker to the words on output 0.
 * Settings can be written in two ways, and the tests rely on the difference: a write through a
 * published item sets the preset back to none, while a setter called on SerialWorker() leaves the
 * preset alone. The storage tests use a round trip whose callback reaches the chunk after it is
 * saved and before it is loaded. The decoding tests synthesize a line, feed it in and compare
 * words, settings or status text.
 */
#include "decoders/decoder_registration.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "decoders/tests/uart_line_writer.h"
#include "decoders/tests/uart_test_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/values/text_format.h"
#include "signals/signal_registry.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

ComPtr<TIOSerialAnalyzer> SerialBlock() { return MakeForThisTest<TIOSerialAnalyzer>(nullptr); }

// The result of the lookup is not checked. The value starts out invalid, so an attribute that was
// not filled in reads as 0 or as an empty string in the caller's comparison.
QVariant SerialItemAttribute(TIOSerialAnalyzer* block, const char* item, const char* attribute) {
  QVariant value;
  TryGetItemAttributeValue(FindInterfaceItem(block->InterfaceItems(), QLatin1String(item)).get(),
                           QLatin1String(attribute), value);
  return value;
}

// Goes through the property's setter, as an outside owner of the block would, and not through the
// worker. ASSERT_TRUE returns from this helper only, so the calling test goes on after a failure.
// An exception for a refused value passes through to the caller.
void WriteSerialItem(TIOSerialAnalyzer* block, const char* name, const QVariant& value) {
  const TPublishedProperty* p = FindPublishedProperty(block, QLatin1String(name));
  ASSERT_TRUE(p && p->Set) << name;
  p->Set(*block, value);
}

// The name has to be one that the block publishes, because the property found is used directly.
QVariant ReadSerialItem(TIOSerialAnalyzer* block, const char* name) {
  return FindPublishedProperty(block, QLatin1String(name))->Get(*block);
}

// The SERD chunk as it lies in storage: 24 bytes of doubles, 8 of bit widths, 4 single-byte
// fields, 8 of flags and 4 for the preset make 48. In this order each field falls on its natural
// alignment, so there is no padding and the struct can be read and written in one piece.
// Reordering or widening a field breaks the match with the stored format.
struct TSerdBytes {
  double Level, Hysteresis, Baudrate;
  uint32_t BreakWidthMin, MarkAfterBreakWidthMin;
  uint8_t DataBitCount, ParityKind, StopBitKind, BitOrder;
  // A flag that is set is stored as 0xFFFF, not as 1; a cleared one is 0.
  uint16_t AutoDetectLevels, Invert, AutoDetectBaudrate, Multidrop;
  uint32_t Preset;
};
// Padding would shift the later fields against the chunk, and the tests would then compare the
// wrong bytes.
static_assert(sizeof(TSerdBytes) == 48);

}  // namespace

TEST(SerialAnalyzerBlock, ANewBlockDetectsLevelsAndRateAndPublishesItsItemsInOrder) {
  const auto block = SerialBlock();
  const TWorkerSerialDecoder* w = block->SerialWorker();
  EXPECT_EQ(block->Preset(), IOSerialAnalyzerPreset_None);
  EXPECT_EQ(w->Level(), 0);
  EXPECT_DOUBLE_EQ(w->Hysteresis(), 0.1);
  EXPECT_TRUE(w->AutoDetectLevels() && w->AutoDetectBaudrate() && w->AutoDetectBaudrateSnap());
  EXPECT_EQ(w->Baudrate(), 9600);
  EXPECT_EQ(w->DataBitCount(), 8);
  EXPECT_EQ(w->ParityKind(), spNone);
  EXPECT_EQ(w->StopBitKind(), sbOne);
  EXPECT_EQ(w->BitOrder(), boLSBFirst);
  EXPECT_EQ(w->IdleWidthMin(), 0u);
  EXPECT_EQ(w->AutoBaudrateSnapValues(), StandardBaudrates());
  EXPECT_EQ(StandardBaudrates().size(), 29u);
  // The query starts from a plain ISignal pointer, the way a caller that does not know the
  // concrete class would ask for the interface.
  EXPECT_TRUE(QueryAs<IIOSerialAnalyzer>(static_cast<ISignal*>(block.get())));
  const QStringList order{"Preset",
                          "Level",
                          "Hysteresis",
                          "AutoDetectLevels",
                          "Invert",
                          "Baudrate",
                          "AutoDetectBaudrate",
                          "AutoDetectBaudrateSnap",
                          "DataBitCount",
                          "ParityKind",
                          "StopBitKind",
                          "BreakWidthMin",
                          "MarkAfterBreakWidthMin",
                          "BitOrder",
                          "Multidrop"};
  QStringList registered;
  // Items outside the list are passed over, so the block may register others, such as Status, in
  // between. A listed item that is missing, registered twice or out of order still makes the
  // comparison fail.
  for (int32_t i = 0; i < block->InterfaceItems()->Count(); ++i) {
    const QString name = block->InterfaceItems()->GetInterfaceItemObject(i)->ItemName();
    if (order.contains(name)) registered << name;
  }
  EXPECT_EQ(registered, order);
  EXPECT_EQ(SerialItemAttribute(block.get(), "Baudrate", "Min").toDouble(), 1e-6);
  EXPECT_EQ(SerialItemAttribute(block.get(), "Baudrate", "Unit").toString(), UIString(KXID_UNIT_BAUD));
  EXPECT_EQ(SerialItemAttribute(block.get(), "DataBitCount", "Max").toInt(), 9);
  EXPECT_EQ(SerialItemAttribute(block.get(), "MarkAfterBreakWidthMin", "Min").toInt(), 1);
  EXPECT_EQ(SerialItemAttribute(block.get(), "BreakWidthMin", "Unit").toString(), UIString(KXID_UNIT_BIT));
}

TEST(SerialAnalyzerBlock, PresetsWriteTheirSettings) {
  // The settings a preset is expected to leave behind. The hysteresis is the full distance between
  // the two thresholds: RS232 with level 0 and hysteresis 6 switches at -3 V and +3 V, and
  // UART_3_3V with 1.4 and 1.2 at 0.8 V and 2.0 V. The widths count bits: at the 250000 Bd of DMX,
  // 22 bits are a break of 88 µs and 2 bits a mark of 8 µs.
  struct Case {
    TIOSerialAnalyzerPreset preset;
    double level, hysteresis;
    bool invert, autoBaud;
    double baud;
    TSerialStopBitKind stop;
    uint32_t breakMin, markMin;
  };
  const Case cases[] = {
      {IOSerialAnalyzerPreset_RS232, 0, 6, false, true, 9600, sbOne, 0, 1},
      {IOSerialAnalyzerPreset_RS485, 0, 0.1, false, true, 9600, sbOne, 0, 1},
      {IOSerialAnalyzerPreset_DMX, 0, 0.1, true, false, 250000, sbTwo, 22, 2},
      {IOSerialAnalyzerPreset_LIN, 6, 1, true, true, 9600, sbOne, 11, 1},
      {IOSerialAnalyzerPreset_UART_3_3V, 1.4, 1.2, true, false, 115200, sbOne, 0, 1},
      {IOSerialAnalyzerPreset_UART_1_8V, (0.36 + 1.17) / 2, 1.17 - 0.36, true, false, 115200, sbOne, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.preset));
    const auto block = SerialBlock();
    // Seven bits and even parity are not the defaults, so finding 8 and none afterwards proves
    // that the preset wrote both and did not merely leave them untouched.
    block->SerialWorker()->SetDataBitCount(7);
    block->SerialWorker()->SetParityKind(spEven);
    block->SetPreset(c.preset);
    const TWorkerSerialDecoder* w = block->SerialWorker();
    EXPECT_EQ(block->Preset(), c.preset);
    // The presets in the table all fix the levels; detection left on would replace them with
    // measured ones at the next decode.
    EXPECT_FALSE(w->AutoDetectLevels());
    // The 1.8 V levels are computed from their thresholds, (0.36 + 1.17) / 2 = 0.765 and 1.17 -
    // 0.36 = 0.81, hence a comparison with a tolerance for rounding.
    EXPECT_NEAR(w->Level(), c.level, 1e-12);
    EXPECT_NEAR(w->Hysteresis(), c.hysteresis, 1e-12);
    EXPECT_EQ(w->Invert(), c.invert);
    EXPECT_EQ(w->AutoDetectBaudrate(), c.autoBaud);
    EXPECT_EQ(w->Baudrate(), c.baud);
    EXPECT_EQ(w->DataBitCount(), 8);
    EXPECT_EQ(w->ParityKind(), spNone);
    EXPECT_EQ(w->StopBitKind(), c.stop);
    EXPECT_EQ(w->BreakWidthMin(), c.breakMin);
    EXPECT_EQ(w->MarkAfterBreakWidthMin(), c.markMin);
  }
}

TEST(SerialAnalyzerBlock, ASingleWriteSetsThePresetBackToNone) {
  const auto block = SerialBlock();
  block->SetPreset(IOSerialAnalyzerPreset_DMX);
  // One changed setting is enough for the name of the preset to be no longer true, so it is
  // dropped. The other values the preset wrote stay in force.
  WriteSerialItem(block.get(), "Baudrate", 200000.0);
  EXPECT_EQ(block->Preset(), IOSerialAnalyzerPreset_None);
  EXPECT_FALSE(block->SerialWorker()->AutoDetectBaudrate());
  EXPECT_EQ(ReadSerialItem(block.get(), "Baudrate").toDouble(), 200000);
  block->SetPreset(IOSerialAnalyzerPreset_RS232);
  // A refused write has set the preset back already and leaves the setting.
  EXPECT_THROW(WriteSerialItem(block.get(), "DataBitCount", 12u), Exception);
  EXPECT_EQ(block->Preset(), IOSerialAnalyzerPreset_None);
  // Twelve is above the published maximum of 9, so the 8 written by the RS232 preset is still
  // there.
  EXPECT_EQ(block->SerialWorker()->DataBitCount(), 8);
}

TEST(SerialAnalyzerBlock, StoresItsSettingsInTheSerdChunk) {
  const auto block = SerialBlock();
  block->SetPreset(IOSerialAnalyzerPreset_UART_3_3V);
  TWorkerSerialDecoder* w = block->SerialWorker();
  // These writes go to the worker, so the preset stays UART_3_3V although the settings have moved
  // away from it. Each value differs from what the preset wrote, so a field that was not stored or
  // not loaded shows up below.
  w->SetParityKind(spOdd);
  w->SetStopBitKind(sbTwo);
  w->SetBitOrder(boMSBFirst);
  w->SetMultidrop(true);
  w->SetBreakWidthMin(13);
  TSerdBytes stored{};
  uint32_t size = 0;
  // The callback sees the chunk as the block has just written it, and the loaded block is made
  // from the same data afterwards.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    size = h.GetSize("SERD");
    h.Read("SERD", &stored, sizeof stored);
  });
  // Checked first, because the field comparisons mean nothing if the chunk has another size.
  ASSERT_EQ(size, 48u);
  EXPECT_EQ(stored.Level, 1.4);
  EXPECT_DOUBLE_EQ(stored.Hysteresis, 1.2);
  EXPECT_EQ(stored.Baudrate, 115200);
  EXPECT_EQ(stored.BreakWidthMin, 13u);
  EXPECT_EQ(stored.MarkAfterBreakWidthMin, 1u);
  EXPECT_EQ(stored.DataBitCount, 8);
  EXPECT_EQ(stored.ParityKind, spOdd);
  EXPECT_EQ(stored.StopBitKind, sbTwo);
  EXPECT_EQ(stored.BitOrder, boMSBFirst);
  EXPECT_EQ(stored.AutoDetectLevels, 0);
  EXPECT_EQ(stored.Invert, 0xFFFF);
  EXPECT_EQ(stored.AutoDetectBaudrate, 0);
  EXPECT_EQ(stored.Multidrop, 0xFFFF);
  // The preset is stored as its ordinal, so the order of the preset enumeration is part of the
  // stored format.
  EXPECT_EQ(stored.Preset, 5u);
  const TWorkerSerialDecoder* l = loaded->SerialWorker();
  // The second half reads the settings back from the new block. The parity, stop bits and break
  // width are those set after the preset, which shows that loading takes the stored fields and not
  // the preset's own values.
  EXPECT_EQ(loaded->Preset(), IOSerialAnalyzerPreset_UART_3_3V);
  EXPECT_DOUBLE_EQ(l->Level(), 1.4);
  EXPECT_DOUBLE_EQ(l->Hysteresis(), 1.2);
  EXPECT_TRUE(l->Invert());
  EXPECT_EQ(l->Baudrate(), 115200);
  EXPECT_FALSE(l->AutoDetectBaudrate());
  EXPECT_EQ(l->ParityKind(), spOdd);
  EXPECT_EQ(l->StopBitKind(), sbTwo);
  EXPECT_EQ(l->BitOrder(), boMSBFirst);
  EXPECT_TRUE(l->Multidrop());
  EXPECT_EQ(l->BreakWidthMin(), 13u);
}

TEST(SerialAnalyzerBlock, ShortAndRefusedSerdFieldsLeaveTheSettings) {
  const auto block = SerialBlock();
  // An edit changes the good record before it is written; size is the number of its bytes that go
  // into the chunk, so 47 cuts off the last byte.
  struct Case {
    const char* name;
    std::function<void(TSerdBytes&)> edit;
    uint32_t size;
    std::function<void(const TIOSerialAnalyzer&)> check;
  };
  // Rate, bit count, parity and stop bits differ from the defaults of a new block, so each check
  // can tell a loaded field from one that was left alone.
  const auto good = [] {
    TSerdBytes r{2.5, 0.5, 19200, 3, 2, 7, spEven, sbTwo, boLSBFirst, 0, 0, 0, 0, 0};
    return r;
  };
  const std::vector<Case> cases{
      {"short", {}, 47, [](const TIOSerialAnalyzer& b) { EXPECT_EQ(b.SerialWorker()->Baudrate(), 9600); }},
      {"whole",
       {},
       48,
       [](const TIOSerialAnalyzer& b) {
         // All 48 bytes are there, so the record is taken; with 47 the same rate of 19200 is
         // ignored and the default of 9600 stays.
         EXPECT_EQ(b.SerialWorker()->Baudrate(), 19200);
         EXPECT_EQ(b.SerialWorker()->DataBitCount(), 7);
       }},
      {"refused rate and bit count",
       [](TSerdBytes& r) {
         // A refused field costs only itself: the rate and the bit count keep their defaults,
         // while the even parity from the same record is still loaded.
         r.Baudrate = std::nan("");
         r.DataBitCount = 12;
       },
       48,
       [](const TIOSerialAnalyzer& b) {
         EXPECT_EQ(b.SerialWorker()->Baudrate(), 9600);
         EXPECT_EQ(b.SerialWorker()->DataBitCount(), 8);
         EXPECT_EQ(b.SerialWorker()->ParityKind(), spEven);
       }},
      {"ordinals outside their enumerations",
       [](TSerdBytes& r) {
         // An ordinal that names no enumeration value must not reach the worker as a cast value;
         // the defaults remain, and the valid rate in the same record is still read.
         r.ParityKind = 9;
         r.StopBitKind = 12;
         r.Preset = 200;
       },
       48,
       [](const TIOSerialAnalyzer& b) {
         EXPECT_EQ(b.SerialWorker()->ParityKind(), spNone);
         EXPECT_EQ(b.SerialWorker()->StopBitKind(), sbOne);
         EXPECT_EQ(b.Preset(), IOSerialAnalyzerPreset_None);
         EXPECT_EQ(b.SerialWorker()->Baudrate(), 19200);
       }},
      {"levels beyond a Double",
       [](TSerdBytes& r) {
         // Each number fits a double, but the lower threshold does not: -1.7e308 - 1e308 / 2 is
         // -2.2e308, beyond the limit of about 1.8e308. The pair is refused, and loading goes on
         // with the rate.
         r.Level = -1.7e308;
         r.Hysteresis = 1e308;
       },
       48,
       [](const TIOSerialAnalyzer& b) {
         EXPECT_EQ(b.SerialWorker()->Level(), 0);
         EXPECT_EQ(b.SerialWorker()->Baudrate(), 19200);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSerdBytes r = good();
    // An empty std::function throws when called, and the first two cases have no edit.
    if (c.edit) c.edit(r);
    // Replaces the SERD chunk that the block has just saved. The block itself is not changed by
    // this, so one block serves all the cases.
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) { h.Write("SERD", &r, c.size); });
    c.check(*loaded);
  }
}

TEST(SerialAnalyzerBlock, ALoadedPresetIsShownWithoutBeingApplied) {
  const auto block = SerialBlock();
  block->SetPreset(IOSerialAnalyzerPreset_DMX);
  // DMX writes a minimum break of 22 bits. If loading applied the preset again, the copy would
  // show 22 and not 5.
  block->SerialWorker()->SetBreakWidthMin(5);
  const auto loaded = MakeForThisTest<TIOSerialAnalyzer>(nullptr);
  loaded->SerialWorker()->SetAutoDetectBaudrateSnap(false);
  const auto copy = RoundTrip(block.get());
  EXPECT_EQ(copy->Preset(), IOSerialAnalyzerPreset_DMX);
  EXPECT_EQ(copy->SerialWorker()->BreakWidthMin(), 5u);
  // The snap switch has no field in TSerdBytes; the copy has it on, as a new block does.
  EXPECT_TRUE(copy->SerialWorker()->AutoDetectBaudrateSnap());
}

TEST(SerialAnalyzerBlock, DecodesItsSourceWithTheUnitOfTheSource) {
  const auto block = SerialBlock();
  // Without a source there is nothing to take a unit from, so it is empty.
  EXPECT_EQ(block->LevelUnit(), QString());
  block->SetPreset(IOSerialAnalyzerPreset_UART_3_3V);
  std::vector<TUartEvent> events;
  for (uint16_t v : {0x48, 0x69, 0x21}) events.push_back(TUartEvent{v, false, 0, 3, false});
  // The capture is built in samples per bit: 1e7 / 115200 is about 86.8 at 10 MS/s. It has to
  // agree with the 1e-7 s sample interval of the signal and the 115200 Bd of the preset.
  const TUartCapture capture = GenerateUartCapture(events, {}, 1e7 / 115200);
  const auto factory = CreateDataFactory(UartLineSignal(capture, 1e-7));
  factory->SetUnit(QStringLiteral("V"));
  const auto feeder = Feeder(factory->Build());
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  // The thresholds are compared with the samples of the source, so both items show its unit once
  // it is connected.
  EXPECT_EQ(SerialItemAttribute(block.get(), "Level", "Unit").toString(), QStringLiteral("V"));
  EXPECT_EQ(SerialItemAttribute(block.get(), "Hysteresis", "Unit").toString(), QStringLiteral("V"));
  const std::vector<TUartElement> words = UartElements(QueryAs<ISource2>(block->GetOutput(0))->GetData());
  ASSERT_EQ(words.size(), 3u);
  // The second word is the byte 0x69 with bit 15 set as well.
  EXPECT_EQ(words[1].Data, 0x8069);
  // The word begins at the sample where the generator placed it, so a shift of even one sample
  // fails here.
  EXPECT_EQ(words[1].Begin, capture.Words[1].FirstSample);
}

TEST(SerialAnalyzerBlock, TheRegistryCreatesItFromItsClassGuid) {
  // The catalogue is filled by this call; the lookup by class name comes after it.
  RegisterDecoderClasses();
  const TSignalClass* cls = FindCataloguedSignalClass(QStringLiteral("TIOSerialAnalyzer"));
  ASSERT_TRUE(cls);
  // The GUID identifies the class apart from its name, so both have to lead to the same catalogue
  // entry.
  EXPECT_EQ(cls->ClassGUID, class_guids::IOSerialAnalyzer);
  const ComPtr<ISignal> created = ObjectsOfThisTest()(cls->Create());
  ASSERT_TRUE(QueryAs<IIOSerialAnalyzer>(created));
  EXPECT_EQ(EnumValueToUIString(TypeInfoSerialAnalyzerPreset(), IOSerialAnalyzerPreset_RS232),
            UIString(KXID_PRESET_RS232_10054F));
}

TEST(SerialAnalyzerBlock, ReadsTheSenseOfALineUnlessItsOwnerSetIt) {
  // Ground and a positive level are a logic-level line (mark high, inverted); a line swinging
  // to both sides of ground is an RS-232 or a differential line (mark low). A sense written
  // through the item, by a preset or from stored settings stays.
  enum class TSense { NotSet, Written, Stored };
  // Mark and space are the voltages of the idle line and of its opposite. For Stored the field
  // written is not used: the stored sense is that of an untouched block, which is not inverted.
  struct Case {
    const char* name;
    double mark, space;
    TSense sense;
    bool written;  // the sense written or stored
    bool invert;   // the sense in force after decoding
  };
  const Case kCases[] = {
      {"3.3 V logic", 3.3, 0, TSense::NotSet, false, true},
      {"1.8 V logic", 1.8, 0, TSense::NotSet, false, true},
      {"LIN-like 1 V / 13 V", 13, 1, TSense::NotSet, false, true},
      {"RS-232", -12, 12, TSense::NotSet, false, false},
      {"differential", -3.3, 3.3, TSense::NotSet, false, false},
      {"logic, written not inverted", 3.3, 0, TSense::Written, false, false},
      {"RS-232, written inverted", -12, 12, TSense::Written, true, true},
      {"logic, stored not inverted", 3.3, 0, TSense::Stored, false, false},
  };
  std::vector<TUartEvent> events;
  for (uint16_t v : {0x48, 0x69, 0x21}) events.push_back(TUartEvent{v, false, 0, 3, false});
  const TUartCapture capture = GenerateUartCapture(events, {}, 1e7 / 115200);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ComPtr<TIOSerialAnalyzer> block = SerialBlock();
    if (c.sense == TSense::Written) WriteSerialItem(block.get(), "Invert", c.written);
    // Nobody wrote the sense here. Having been loaded is enough to make it count as set, and
    // detection then leaves it alone.
    if (c.sense == TSense::Stored) block = RoundTrip(block.get());
    std::vector<double> volts;
    // The same logical capture is given other voltages for each case, so only the levels can lead
    // to a different sense.
    for (uint8_t s : capture.Samples) volts.push_back(s ? c.mark : c.space);
    const auto feeder = Feeder(SignalOf(vtFloat64, volts, 1e-7));
    ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
    EXPECT_EQ(block->SerialWorker()->Invert(), c.invert);
    // In the cases with a set sense the setting contradicts the line, which is then read upside
    // down. Only the sense is checked there, not the words.
    if (c.sense != TSense::NotSet) continue;
    const std::vector<TUartElement> words = UartElements(QueryAs<ISource2>(block->GetOutput(0))->GetData());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1].Data, 0x8069);
    EXPECT_EQ(words[1].Begin, capture.Words[1].FirstSample);
  }
}

TEST(SerialAnalyzerBlock, ALineOfNoRateIsNotDecodedAndItsStatusSaysSo) {
  // One word fits bits of many lengths: with the rate detected no word is shown, and the status
  // asks for the rate; once it is given, the word is read and the status is empty again.
  const auto block = SerialBlock();
  const TUartCapture capture = GenerateUartCapture({TUartEvent{0x48, false, 0, 3, false}}, {}, 1e7 / 115200);
  const auto factory = CreateDataFactory(UartLineSignal(capture, 1e-7));
  factory->SetUnit(QStringLiteral("V"));
  const auto feeder = Feeder(factory->Build());
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  // Fetches the output anew at each call, so the check after the second feed does not look at the
  // words of the first.
  const auto words = [&] { return UartElements(QueryAs<ISource2>(block->GetOutput(0))->GetData()); };
  EXPECT_TRUE(words().empty());
  EXPECT_EQ(ReadSerialItem(block.get(), "Status").toString(), UIString(KXID_SERIAL_NO_BAUDRATE_FOUND));
  // Writing the rate also switches its detection off, so the next decode uses 115200 Bd as given.
  WriteSerialItem(block.get(), "Baudrate", 115200.0);
  // The same line is fed once more, now to be decoded with the written rate.
  feeder->Feed(factory->Build());
  ASSERT_EQ(words().size(), 1u);
  EXPECT_EQ(words()[0].Data, 0x8048);
  EXPECT_EQ(ReadSerialItem(block.get(), "Status").toString(), QString());
}

TEST(SerialAnalyzerBlock, ItsStatusSaysWhereTheRateChangedOrThatTwoRatesFrameAlike) {
  // A boot log at 9600 Bd and then 115200 Bd, and one byte over and over that frames at its rate
  // and at twice it, both sampled at 1 MS/s.
  const TLineFraming framing{8, 0, 1, false};
  // The generator has a fixed seed, and std::mt19937 gives the same sequence everywhere, so the
  // boot log is the same in every run.
  std::mt19937 random(7);
  TUartLineWriter changing(framing, 1e6 / 9600, 7);
  changing.Idle(20);
  for (int i = 0; i < 40; ++i) changing.Word(uint16_t(random() % 256)), changing.Idle(2);
  // The rate changes while the line idles, not within a word. At 1 MS/s a bit shrinks from about
  // 104 samples to about 8.7.
  changing.Idle(15);
  changing.ChangeRate(1e6 / 115200);
  for (int i = 0; i < 80; ++i) changing.Word(uint16_t(random() % 256)), changing.Idle(2);
  changing.Idle(20);
  TUartLineWriter oneByte(framing, 1e6 / 9600, 7);
  oneByte.Idle(12);
  // With 0xFF the line is low for the start bit only. Read at 19200 Bd, that low lasts two bits, a
  // start bit and a data 0, and the ones after it fill the rest of the word and its stop bit, so
  // both rates frame without an error.
  for (int i = 0; i < 32; ++i) oneByte.Word(0xFF);
  oneByte.Idle(12);
  // Hands the block back through ABlock, because the caller goes on to look at the worker's list
  // of changes and at the output.
  const auto statusOf = [](TUartLineWriter& ALine, ComPtr<TIOSerialAnalyzer>& ABlock) {
    ABlock = SerialBlock();
    const auto feeder = Feeder(UartLineSignal({ALine.Written().Samples, {}}, 1e-6));
    EXPECT_EQ(ABlock->ConnectSource(feeder->Source()), connect_result::Done);
    return ReadSerialItem(ABlock.get(), "Status").toString();
  };
  ComPtr<TIOSerialAnalyzer> block;
  const QString changed = statusOf(changing, block);
  // An assertion that stops the test, as the next line takes element 0 of this list.
  ASSERT_EQ(block->SerialWorker()->BaudrateChanges().size(), 1u);
  // The sample number comes from the worker's own list, so this checks that text and list agree
  // and not where exactly the change was found.
  EXPECT_EQ(changed, FormatText(UIString(KXID_SERIAL_BAUDRATE_CHANGED),
                                {QString::number(block->SerialWorker()->BaudrateChanges()[0].Sample), "115200"}));
  EXPECT_EQ(statusOf(oneByte, block), FormatText(UIString(KXID_SERIAL_BAUDRATE_AMBIGUOUS), {"9600", "19200"}));
  // With two rates equally good the block shows no words at all instead of choosing one.
  EXPECT_TRUE(UartElements(QueryAs<ISource2>(block->GetOutput(0))->GetData()).empty());
}
