/*
 * Checks how DMX512 packets are built, first from hand-made UART words and then from sampled
 * voltages, and how the decoder block stores its settings. The word tests feed TWorkerUARTToDMX512
 * directly, while the signal tests run TWorkerDMX512Decoder, which holds a serial decoder of its
 * own, so a failure in the second group alone points at the line settings or the sampling. Both
 * groups read their results through DMX512PacketsOf, which turns an output array into plain
 * structs that compare by value. The workers carry an open packet from one Process call to the
 * next, so each record needs a fresh worker and its parts in order.
 */
#include "decoders/dmx512/dmx512_decoder_block.h"
#include "decoders/dmx512/dmx512_decoder_worker.h"
#include "decoders/dmx512/uart_to_dmx512_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/uart_test_data.h"
#include "decoders/tests/uart_word_test_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "arrays/bus_flags.h"
#include "arrays/element_block.h"

#include "uart_bus_capture_generator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A packet copied out of the worker's array, with the slots held by value so that it outlives the
// array. The defaulted comparison covers the flags too, so an expected packet with flags 0 also
// asserts that no error was reported.
struct TDMX512Packet {
  uint8_t StartCode;
  std::vector<uint8_t> Slots;
  uint32_t Flags;
  bool operator==(const TDMX512Packet&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TDMX512Packet. The start code is cast to int because a uint8_t would be streamed as a
// character.
void PrintTo(const TDMX512Packet& p, std::ostream* os) {
  *os << std::hex << "{start 0x" << int(p.StartCode) << " " << std::dec << p.Slots.size() << " slots flags 0x"
      << std::hex << p.Flags << std::dec << "}";
}

// Takes a null result as no packets, since a part of a stream need not complete one. Sections are
// appended rather than replaced, so a caller can collect those of several parts in one vector.
std::vector<TDMX512Packet> DMX512PacketsOf(const TKXDataPtr& data, std::vector<TSection64>* sections = nullptr) {
  std::vector<TDMX512Packet> packets;
  if (!data) return packets;
  const ComPtr<IArrayNew> a = data->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) {
    TDMX512Message m{};
    a->GetItemRaw(i, &m);
    TDMX512Packet p{m.byStartCode, {}, m.dwFlags};
    const ComPtr<IArrayNew> slotArray = QueryAs<IArrayNew>(m.Slots);
    EXPECT_TRUE(slotArray) << "every packet has its slot array";
    if (slotArray) {
      EXPECT_EQ(slotArray->GetLow(), 1);
      EXPECT_EQ(slotArray->GetElementType(), vtUInt8);
      // Slot arrays count from 1, as DMX512 slots do with the start code before them; a packet
      // without slots skips the loop.
      for (int64_t k = 1; k <= slotArray->GetHigh(); ++k) {
        uint8_t b = 0;
        slotArray->GetItemRaw(k, &b);
        p.Slots.push_back(b);
      }
    }
    // The raw read leaves the message holding a reference to its slot array, which has to be given
    // back by hand. This comes after the slots are copied, as the message must not be used for
    // them afterwards.
    TKxElementRefs<TDMX512Message>::Release(&m, 1);
    packets.push_back(p);
  }
  if (sections) {
    const std::vector<TSection64> s = Sections(data->GetBase());
    sections->insert(sections->end(), s.begin(), s.end());
  }
  return packets;
}

// Builds break, mark, start code and slots, then the tail. Without a tail the words simply stop,
// which tests the end of the stream; a tail that is itself a DMX512Words sequence starts with a
// break and so ends the first packet.
std::vector<TUARTMessage> DMX512Words(uint8_t start, const std::vector<uint8_t>& slotValues,
                                      const std::vector<TUARTMessage>& tail = {}) {
  std::vector<TUARTMessage> words{FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(start)};
  for (uint8_t b : slotValues) words.push_back(DataWord(b));
  words.insert(words.end(), tail.begin(), tail.end());
  return words;
}

// The values step by 7 modulo 256, so slot 38 (i = 37) holds 259 - 256 = 3. Neighbours always
// differ, and a slot lost or taken twice shifts what follows and breaks the comparison.
std::vector<uint8_t> CountingSlots(size_t n) {
  std::vector<uint8_t> values(n);
  for (size_t i = 0; i < n; ++i) values[i] = uint8_t(i * 7);
  return values;
}

}  // namespace

TEST(DMX512Packets, AssemblyOfTheWordSequences) {
  const std::vector<uint8_t> full = CountingSlots(512), over = CountingSlots(513);
  struct Case {
    const char* name;
    std::vector<TUARTMessage> words;
    std::vector<TDMX512Packet> packets;
  };
  // The word list is what the worker sees, the packet list all it may return. A word with an error
  // flag closes the packet and marks it, and the data after it is dropped until the next break: in
  // the stop-bit case slot 4 appears nowhere. A break that is too short opens no packet at all,
  // whereas a mark that is too short is accepted without a flag.
  const Case cases[] = {
      {"three slots, break", DMX512Words(0, {0x10, 0x20, 0x30}, {FlagWord(kWordBreak)}), {{0, {0x10, 0x20, 0x30}, 0}}},
      {"break, mark, break",
       {FlagWord(kWordBreak), FlagWord(kWordMark), FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0), DataWord(5),
        FlagWord(kWordIdle)},
       {{0, {}, DMX512_ERR_NOSTARTCODE}, {0, {5}, 0}}},
      {"512 slots", DMX512Words(0, full, {FlagWord(kWordIdle)}), {{0, full, 0}}},
      {"513 slots", DMX512Words(0, over, {FlagWord(kWordIdle)}), {{0, full, DMX512_ERR_TOOMANY}}},
      {"stop-bit error in the slots",
       DMX512Words(0, {1, 2}, DMX512Words(0, {3}, {FlagWord(0x0002), DataWord(4), FlagWord(kWordIdle)})),
       {{0, {1, 2}, 0}, {0, {3}, DMX512_ERR_UART_STOPBIT}}},
      {"alternate start code", DMX512Words(0xCC, {9, 8}, {FlagWord(kWordIdle)}), {{0xCC, {9, 8}, 0}}},
      {"too short break", {FlagWord(0x8004), FlagWord(kWordMark), DataWord(0), DataWord(1), FlagWord(kWordIdle)}, {}},
      {"too short mark",
       {FlagWord(kWordBreak), FlagWord(0x4004), DataWord(0), DataWord(1), FlagWord(kWordIdle)},
       {{0, {1}, 0}}},
      {"no slots", DMX512Words(0, {}, {FlagWord(kWordBreak)}), {{0, {}, 0}}},
      // A packet ends only with a break or a second of idle line, or with the stream.
      {"last packet of the record", DMX512Words(0, {0x10, 0x20, 0x30}), {{0, {0x10, 0x20, 0x30}, 0}}},
      {"last packet without start code",
       {FlagWord(kWordBreak), FlagWord(kWordMark)},
       {{0, {}, DMX512_ERR_NOSTARTCODE}}},
      {"last break without mark", DMX512Words(0, {1}, {FlagWord(kWordBreak)}), {{0, {1}, 0}}},
      // The record's end cut the last word after its data bits: it is kept, and the packet says so.
      {"last slot cut before its stop bits",
       DMX512Words(0, {1, 2}, {TUARTMessage{DataWord(3).Data, UART_FLAG_STOPNOTSEEN}}),
       {{0, {1, 2, 3}, DMX512_FLAG_STOPNOTSEEN}}},
      {"start code cut before its stop bits",
       {FlagWord(kWordBreak), FlagWord(kWordMark), TUARTMessage{DataWord(0xCC).Data, UART_FLAG_STOPNOTSEEN}},
       {{0xCC, {}, DMX512_FLAG_STOPNOTSEEN}}},
  };
  for (const Case& c : cases) {
    const auto worker = NewData<TWorkerUARTToDMX512>();
    EXPECT_EQ(DMX512PacketsOf(worker->Process(UARTWordPartOf(c.words))), c.packets) << c.name;
  }
}

TEST(DMX512Packets, SectionsEndAtTheLastSlotTakenAndSplitPacketsComeOutOnce) {
  // The words number 522: indexes 0 to 515 are the first packet with its surplus slot, 516 to 521
  // the second, which ends only with the stream.
  const std::vector<TUARTMessage> words = DMX512Words(0, CountingSlots(513), DMX512Words(0, {1, 2, 3}));
  std::vector<TSection64> wholeSections;
  const std::vector<TDMX512Packet> whole =
      DMX512PacketsOf(NewData<TWorkerUARTToDMX512>()->Process(UARTWordPartOf(words)), &wholeSections);
  ASSERT_EQ(whole.size(), 2u);
  // Each word spans 10 samples. The 512th slot is word 2 + 512 = 514 and covers samples 5140 to
  // 5149, so the section stops there and leaves out the 513th slot.
  EXPECT_EQ(wholeSections[0], (TSection64{0, 10 * (2 + 512) + 9}));
  // The cuts fall where the state carried over differs: after the break, the mark and the start
  // code, among the slots, about the surplus slot and the second break, before the second start
  // code, and before the last slot.
  for (size_t cut :
       {size_t(1), size_t(2), size_t(3), size_t(100), size_t(515), size_t(516), size_t(518), words.size() - 1}) {
    const auto worker = NewData<TWorkerUARTToDMX512>();
    std::vector<TDMX512Packet> packets;
    std::vector<TSection64> sections;
    for (const TKXDataPtr& part : UARTWordStream(words, {cut})) {
      const std::vector<TDMX512Packet> got = DMX512PacketsOf(worker->Process(part), &sections);
      packets.insert(packets.end(), got.begin(), got.end());
    }
    EXPECT_EQ(packets, whole) << "cut " << cut;
    EXPECT_EQ(sections, wholeSections) << "cut " << cut;
  }
}

TEST(DMX512Decoder, DecodesADMX512LineWithTheFixedLineFormat) {
  const auto worker = NewData<TWorkerDMX512Decoder>();
  // The wrapper's own Invert is off while the inner decoder's is on: the two are opposite, so that
  // a positive differential voltage reads as mark. At 250000 Bd a bit lasts 4 µs, which makes the
  // minimum widths 88 µs for a break, 8 µs for the mark after it and one second for idle.
  const TWorkerSerialDecoder* s = worker->SerialDecoder();
  EXPECT_EQ(worker->Level(), 0);
  EXPECT_DOUBLE_EQ(worker->Hysteresis(), 0.1);
  EXPECT_FALSE(worker->AutoDetectLevels());
  EXPECT_FALSE(worker->Invert());
  EXPECT_TRUE(s->Invert());
  EXPECT_EQ(s->Baudrate(), 250000);
  EXPECT_FALSE(s->AutoDetectBaudrate());
  EXPECT_EQ(s->StopBitKind(), sbTwo);
  EXPECT_EQ(s->BreakWidthMin(), 22u);
  EXPECT_EQ(s->IdleWidthMin(), 250000u);
  EXPECT_EQ(s->MarkAfterBreakWidthMin(), 2u);

  // A differential RS-485 line at 4 MS/s, ±2 V; the record ends after the last slot.
  TUartFormat format;
  format.StopBits = 2;
  const TUartCapture capture =
      GenerateUartCapture({{0, true, 30, 4}, {0x00, false, 0, 3}, {0x10}, {0x20}, {0x30}}, format, 16, 0, 4);
  // Mark becomes +2 V and space -2 V, well outside the default threshold of 0 V with its
  // hysteresis of 0.1.
  std::vector<double> volts;
  for (uint8_t v : capture.Samples) volts.push_back(v ? 2.0 : -2.0);
  EXPECT_EQ(DMX512PacketsOf(worker->Process(SignalOf(vtFloat64, volts, 0.25e-6))),
            (std::vector<TDMX512Packet>{{0, {0x10, 0x20, 0x30}, 0}}));
}

TEST(DMX512Decoder, TwoSamplesABitAtFiveHundredKilohertz) {
  const std::vector<uint8_t> values{0x00, 0x55, 0xFF, 0xAA, 0x80, 0x01, 0x7E};
  const TDmx512Capture capture = GenerateDmx512Capture({{0, values}, {0x17, {0x55, 0x00}}}, 500e3);
  std::vector<double> volts;
  for (uint8_t v : capture.Samples) volts.push_back(v ? 2.0 : -2.0);
  const auto worker = NewData<TWorkerDMX512Decoder>();
  const std::vector<TDMX512Packet> expected{{0, values, 0}, {0x17, {0x55, 0x00}, 0}};
  EXPECT_EQ(DMX512PacketsOf(worker->Process(SignalOf(vtFloat64, volts, 2e-6))), expected);
}

TEST(DMX512Decoder, ARecordEndingInTheLastSlotsStopBitsKeepsThatSlot) {
  // 251 slots at 1 MHz (4 samples a bit), the record cut 9 to 10 bits into the last slot: after
  // its data bits, inside its first stop bit. A cut before the end of its data loses the slot, as
  // on a UART line; a cut after its first stop bit leaves a whole slot.
  const std::vector<uint8_t> values = CountingSlots(251);
  std::vector<TUartEvent> events{{0, true, 25, 4}, {0x00, false, 0, 3}};
  for (uint8_t v : values) events.push_back({v});
  TUartFormat format;
  format.StopBits = 2;
  constexpr int64_t kSamplesPerBit = 4;
  const TUartCapture capture = GenerateUartCapture(events, format, kSamplesPerBit, 0, 4);
  // The cuts are counted from the start edge of the last slot, so the lengths below are positions
  // inside that word.
  const int64_t lastSlot = capture.Words.back().FirstSample;
  std::vector<uint8_t> allButTheLast(values.begin(), values.end() - 1);
  const std::vector<TDMX512Packet> kept{{0, values, DMX512_FLAG_STOPNOTSEEN}}, whole{{0, values, 0}},
      lost{{0, allButTheLast, 0}};
  // The start bit and eight data bits take 9 × 4 = 36 samples. A cut at 30 lands in the data and
  // loses the slot, 36 and 38 keep it with the flag, and 42 lies in the second stop bit, where one
  // stop bit seen is enough for a whole slot. The packets are held by reference, so the vectors
  // above must outlive this table.
  const struct {
    int64_t samples;
    const std::vector<TDMX512Packet>& packets;
  } cuts[] = {{7 * kSamplesPerBit + 2, lost},
              {9 * kSamplesPerBit, kept},
              {9 * kSamplesPerBit + 2, kept},
              {10 * kSamplesPerBit + 2, whole}};
  for (const auto& cut : cuts) {
    std::vector<double> volts;
    for (int64_t i = 0; i < lastSlot + cut.samples; ++i) volts.push_back(capture.Samples[size_t(i)] ? 2.0 : -2.0);
    const auto worker = NewData<TWorkerDMX512Decoder>();
    EXPECT_EQ(DMX512PacketsOf(worker->Process(SignalOf(vtFloat64, volts, 1e-6))), cut.packets) << cut.samples;
  }
}

TEST(DMX512Decoder, SlotsOf0x00StretchedByTheSamplingAtTwoSamplesABitStayWords) {
  // 261 slots, every third one 0x00, at 500 kHz; the sampling stretches every 0x00's space from 18
  // samples to 19 at the cost of its first stop bit: no slot reads as a break.
  std::vector<uint8_t> values;
  for (int i = 0; i < 261; ++i) values.push_back(i % 3 == 0 ? 0x00 : uint8_t(i * 37 + 1));
  TDmx512Capture capture = GenerateDmx512Capture({{0, values}, {0, {0x42}}}, 500e3);
  int stretched = 0;
  // Counts consecutive space samples. A start bit and eight zero bits make 9 × 2 = 18, and mark
  // straight after them shows that the run is such a word and not a longer break. The overwritten
  // sample is met next as the 19th of the run, so no word is stretched twice.
  for (size_t i = 0, run = 0; i + 1 < capture.Samples.size(); ++i) {
    run = capture.Samples[i] ? 0 : run + 1;
    if (run == 18 && capture.Samples[i + 1]) {
      capture.Samples[i + 1] = 0;
      ++stretched;
    }
  }
  // Of 261 slots, 87 are 0x00 by the i % 3 rule; the start codes of 0 add more, hence a lower
  // bound.
  ASSERT_GE(stretched, 87);
  std::vector<double> volts;
  for (uint8_t v : capture.Samples) volts.push_back(v ? 2.0 : -2.0);
  const auto worker = NewData<TWorkerDMX512Decoder>();
  const std::vector<TDMX512Packet> packets = DMX512PacketsOf(worker->Process(SignalOf(vtFloat64, volts, 2e-6)));
  // A slot taken for a break would split the first packet, so the count guards against that as
  // much as the comparison does.
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0], (TDMX512Packet{0, values, 0}));
}

TEST(DMX512DecoderBlock, DefaultsAndTheSERDChunkWithoutBaudRate) {
  const auto block = MakeForThisTest<TIODMX512Decoder>(nullptr);
  EXPECT_EQ(block->SignalClass().ClassGUID, KxGuid("{A9E78435-A005-4B2C-998A-2D1F5F914E7F}"));
  for (const char* item : {"Level", "Hysteresis", "AutoDetectLevels", "Invert"})
    EXPECT_TRUE(block->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(item))) << item;
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemOf(QStringLiteral("Baudrate")));
  auto* w = static_cast<TWorkerDMX512Decoder*>(block->Worker());
  // These values differ from the worker's defaults of 0, 0.1 and no detection, so a block that
  // ignored the chunk on loading would fail below.
  w->SetLevels(1.5, 0.25, true);
  w->SetAutoDetectLevels(true);
  std::vector<uint8_t> stored;
  // Copies the chunk's bytes out of the written file while the round trip has it open; the buffer
  // is sized from the chunk before the read fills it.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(h.GetSize("SERD"));
    h.Read("SERD", stored.data(), uint32_t(stored.size()));
  });
  ASSERT_EQ(stored.size(), 48u);
  // The whole chunk is compared byte for byte, so moving a field or filling a zero byte changes
  // the stored format and fails here, even if saving and loading still agree with each other.
  std::vector<uint8_t> expected(48, 0);
  const double level = 1.5, hysteresis = 0.25;
  std::memcpy(expected.data(), &level, 8);
  std::memcpy(expected.data() + 8, &hysteresis, 8);
  expected[36] = expected[37] = expected[38] = expected[39] = 0xFF;
  EXPECT_EQ(stored, expected);
  auto* l = static_cast<TWorkerDMX512Decoder*>(loaded->Worker());
  EXPECT_EQ(l->Level(), 1.5);
  EXPECT_EQ(l->Hysteresis(), 0.25);
  EXPECT_TRUE(l->Invert());
  EXPECT_TRUE(l->AutoDetectLevels());
  // The rate is no setting of this block, so a loaded one must still have the fixed 250000 Bd.
  EXPECT_EQ(l->SerialDecoder()->Baudrate(), 250000);
}
