/*
 * Checks LIN decoding at three levels: checksum and parity helpers, the assembly of UART words
 * into frames, and the decoder that starts from line samples. The frame tests feed word lists
 * built by the helpers below to a worker and reduce its messages to plain values that compare. The
 * decoder tests generate line signals with known bytes and expect the same kind of frames. The
 * block tests save and reload settings, and look at or alter the stored chunk in between. A worker
 * keeps the state of an unfinished frame between calls, so the parts of a stream go to one worker
 * in order, while unrelated inputs get a new one.
 */
#include "decoders/decoder_registration.h"
#include "decoders/lin/lin_decoder_block.h"
#include "decoders/lin/lin_decoder_worker.h"
#include "decoders/lin/uart_to_lin_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/tests/uart_test_data.h"
#include "decoders/tests/uart_word_test_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "arrays/bus_flags.h"
#include "signals/signal_registry.h"

#include "uart_bus_capture_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The values of one message that the tests compare; Data holds just the used bytes, so its size
// stands for the data length.
struct TLINFrame {
  uint8_t PID;
  std::vector<uint8_t> Data;
  uint8_t Checksum;
  uint32_t Flags;
  bool operator==(const TLINFrame&) const = default;
};

// Lets the test framework print a frame that differs. The casts to int make the bytes come out as
// numbers instead of characters, and std::dec puts the stream back to decimal.
void PrintTo(const TLINFrame& f, std::ostream* os) {
  *os << std::hex << "{pid 0x" << int(f.PID) << " data";
  for (uint8_t b : f.Data) *os << " " << int(b);
  *os << " cs 0x" << int(f.Checksum) << " flags 0x" << f.Flags << std::dec << "}";
}

// Turns a result into comparable frames; a missing result gives an empty list, just like a result
// without messages. Sections are appended, not replaced, so a caller can collect them over several
// parts in one vector.
std::vector<TLINFrame> LINFramesOf(const TKXDataPtr& data, std::vector<TSection64>* sections = nullptr) {
  std::vector<TLINFrame> frames;
  if (!data) return frames;
  const ComPtr<IArrayNew> a = data->GetArray();
  // The bounds are inclusive and start at GetLow, since the numbering of a later part goes on from
  // the part before it.
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) {
    TLINMessage m{};
    a->GetItemRaw(i, &m);
    // The length is capped at 8, so a message that reports more cannot make the copy run past the
    // data bytes.
    frames.push_back({m.byPID, {m.byarData, m.byarData + std::min<int>(m.wDataLength, 8)}, m.byChecksum, m.dwFlags});
    for (int k = m.wDataLength; k < 8; ++k) EXPECT_EQ(m.byarData[k], 0) << "unused data bytes are zero";
  }
  if (sections) {
    const std::vector<TSection64> s = Sections(data->GetBase());
    sections->insert(sections->end(), s.begin(), s.end());
  }
  return frames;
}

// The words of a correct frame start: break, mark, sync byte 0x55 and identifier byte. The pid is
// sent as given, so a test can pass one with wrong parity.
std::vector<TUARTMessage> LINHeader(uint8_t pid) {
  return {FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x55), DataWord(pid)};
}

// Appends the bytes as data words and then the tail to the head. The tail can itself be the result
// of another call, which is how tests chain two frames.
std::vector<TUARTMessage> LINWords(std::vector<TUARTMessage> head, const std::vector<uint8_t>& bytes,
                                   const std::vector<TUARTMessage>& tail = {}) {
  for (uint8_t b : bytes) head.push_back(DataWord(b));
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

const std::vector<uint8_t> kLINEightBytes = {1, 2, 3, 4, 5, 6, 7, 8};

// The sum is 0xC1 + 36 = 0xE5 without a carry, so the inverted checksum is 0x1A.
uint8_t EnhancedOfEight() { return LINEnhancedChecksum(0xC1, kLINEightBytes.data(), 8); }

}  // namespace

// The two top bits carry the parity of the six identifier bits: 0x01 sets both and becomes 0xC1,
// 0x3C sets neither, and 0x3D sets just bit 6 and becomes 0x7D.
TEST(LINFrames, ParityOfEveryIdentifierAndBothChecksums) {
  EXPECT_EQ(LinProtectedIdOf(0x01), 0xC1);
  EXPECT_EQ(LinProtectedIdOf(0x3C), 0x3C);
  EXPECT_EQ(LinProtectedIdOf(0x3D), 0x7D);
  for (int id = 0; id < 64; ++id) {
    const uint8_t pid = LinProtectedIdOf(uint8_t(id));
    EXPECT_EQ(pid & 0x3F, id);
    EXPECT_TRUE(LINParityValid(pid)) << id;
    // The flips change one parity bit, the other, or both, and leave the identifier alone, so each
    // result must be refused.
    for (uint8_t flip : {0x40, 0x80, 0xC0}) EXPECT_FALSE(LINParityValid(uint8_t(pid ^ flip))) << id;
  }
  const uint8_t data[] = {0x01, 0x02};
  // The classic sum covers the data alone: 1 + 2 = 3, inverted 0xFC. The enhanced one also adds
  // the protected identifier: 0xC1 + 3 = 0xC4, inverted 0x3B.
  EXPECT_EQ(LINClassicChecksum(data, 2), 0xFC);
  EXPECT_EQ(LINEnhancedChecksum(0xC1, data, 2), 0x3B);
  const uint8_t carries[] = {0xFF, 0xFF, 0x02};  // every addition carries and is folded back
  // 0xFF + 0xFF = 0x1FE folds to 0xFF, adding 2 gives 0x101, which folds to 0x02, and the inverse
  // is 0xFD.
  EXPECT_EQ(LINClassicChecksum(carries, 3), 0xFD);
}

TEST(LINFrames, AssemblyOfTheWordSequences) {
  const uint8_t e8 = EnhancedOfEight();
  struct Case {
    const char* name;
    std::vector<TUARTMessage> words;
    std::vector<TLINFrame> frames;
  };
  // A flag marks the checksum kind that does not match, so a frame with a correct enhanced
  // checksum still carries v1, and one with a correct classic checksum carries v2.
  const uint32_t v1 = LIN_FLAG_CHECKSUM_V1_INVALID, v2 = LIN_FLAG_CHECKSUM_V2_INVALID;
  // The last byte before a normal frame end is the checksum: 1, 2, 0x3B gives two data bytes and
  // 0x3B. With eight data bytes the ninth is the checksum, and a tenth is dropped and flagged.
  // After a stop-bit error the byte already received stays data and the checksum stays 0. A break
  // that is too short starts no frame, while a mark that is too short is accepted. A header
  // without data is reported with no checksum flag.
  const Case cases[] = {
      {"eight bytes, checksum, break",
       LINWords(LINHeader(0xC1), kLINEightBytes, {DataWord(e8), FlagWord(kWordBreak)}),
       {{0xC1, kLINEightBytes, e8, v1}}},
      {"two bytes, checksum, idle",
       LINWords(LINHeader(0xC1), {1, 2, 0x3B}, {FlagWord(kWordIdle)}),
       {{0xC1, {1, 2}, 0x3B, v1}}},
      {"classic checksum", LINWords(LINHeader(0xC1), {1, 2, 0xFC}, {FlagWord(kWordIdle)}), {{0xC1, {1, 2}, 0xFC, v2}}},
      {"tenth byte",
       LINWords(LINHeader(0xC1), kLINEightBytes, {DataWord(e8), DataWord(9), FlagWord(kWordIdle)}),
       {{0xC1, kLINEightBytes, e8, v1 | LIN_ERR_TOOMANY}}},
      {"break, mark, break",
       LINWords({FlagWord(kWordBreak), FlagWord(kWordMark)}, {},
                LINWords(LINHeader(0xC1), {1, 2, 0x3B}, {FlagWord(kWordIdle)})),
       {{0, {}, 0, LIN_ERR_TOOFEW}, {0xC1, {1, 2}, 0x3B, v1}}},
      {"sync 0x54",
       {FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x54), DataWord(0xC1), DataWord(1), DataWord(2),
        DataWord(0xFC), FlagWord(kWordIdle)},
       {{0xC1, {1, 2}, 0xFC, LIN_ERR_SYNC_INVALID | v2}}},
      {"wrong parity",
       LINWords(LINHeader(0x01), {}, {FlagWord(kWordIdle)}),
       {{0x01, {}, 0, LIN_ERR_PID_PARITY_INVALID}}},
      {"header only", LINWords(LINHeader(0xC1), {}, {FlagWord(kWordIdle)}), {{0xC1, {}, 0, 0}}},
      {"stop-bit error on data",
       LINWords(LINHeader(0xC1), {1}, {FlagWord(0x0002), DataWord(2), FlagWord(kWordIdle)}),
       {{0xC1, {1}, 0, LIN_ERR_UART_STOPBIT}}},
      {"too short break",
       LINWords({FlagWord(0x8004), FlagWord(kWordMark), DataWord(0x55), DataWord(0xC1)}, {1}, {FlagWord(kWordIdle)}),
       {}},
      {"too short mark",
       LINWords({FlagWord(kWordBreak), FlagWord(0x4004), DataWord(0x55), DataWord(0xC1)}, {1, 2, 0x3B},
                {FlagWord(kWordIdle)}),
       {{0xC1, {1, 2}, 0x3B, v1}}},
      {"idle before the identifier",
       {FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x55), FlagWord(kWordIdle)},
       {{0, {}, 0, LIN_ERR_TOOFEW}}},
      {"too short word in the header",
       {FlagWord(kWordBreak), FlagWord(kWordMark), FlagWord(0x0004)},
       {{0, {}, 0, LIN_ERR_UART_TOOSHORT}}},
      {"unknown flags", {FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x55), FlagWord(0x2001)}, {{0, {}, 0, 0}}},
      {"words before the first break",
       LINWords({DataWord(7), FlagWord(kWordMark), FlagWord(kWordIdle)}, {},
                LINWords(LINHeader(0xC1), {1, 2, 0x3B}, {FlagWord(kWordIdle)})),
       {{0xC1, {1, 2}, 0x3B, v1}}},
      // The stream ends inside a frame: it ends as if the line went idle.
      {"last frame without a break or idle", LINWords(LINHeader(0xC1), {1, 2, 0x3B}), {{0xC1, {1, 2}, 0x3B, v1}}},
      {"last frame of nine bytes",
       LINWords(LINHeader(0xC1), kLINEightBytes, {DataWord(e8)}),
       {{0xC1, kLINEightBytes, e8, v1}}},
      {"last frame without identifier",
       {FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x55)},
       {{0, {}, 0, LIN_ERR_TOOFEW}}},
      {"last frame without sync", {FlagWord(kWordBreak), FlagWord(kWordMark)}, {{0, {}, 0, LIN_ERR_TOOFEW}}},
      {"last break without mark",
       {FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x55), DataWord(0xC1), FlagWord(kWordBreak)},
       {{0xC1, {}, 0, 0}}},
      {"last break alone", {FlagWord(kWordBreak)}, {}},
  };
  for (const Case& c : cases) {
    const auto worker = NewData<TWorkerUARTToLIN>();
    // The whole word list goes in as one part, and a new worker for each case keeps an unfinished
    // frame from leaking into the next.
    EXPECT_EQ(LINFramesOf(worker->Process(UARTWordPartOf(c.words))), c.frames) << c.name;
  }
}

TEST(LINFrames, AFrameSplitOverPartsComesOutOnceWithItsWholeSection) {
  // The second frame ends with the stream. Its checksum is the enhanced one: 0x3C + 0x07 = 0x43,
  // inverted 0xBC.
  const std::vector<TUARTMessage> words =
      LINWords(LINHeader(0xC1), {1, 2, 0x3B},
               LINWords({FlagWord(kWordBreak), FlagWord(kWordMark), DataWord(0x55), DataWord(0x3C)}, {7, 0xBC}, {}));
  std::vector<TSection64> wholeSections;
  const auto whole = NewData<TWorkerUARTToLIN>();
  const std::vector<TLINFrame> wholeFrames = LINFramesOf(whole->Process(UARTWordPartOf(words)), &wholeSections);
  ASSERT_EQ(wholeFrames.size(), 2u);
  EXPECT_EQ(wholeSections[0], (TSection64{0, 69}));
  // The cut visits every inner word boundary, so the split falls in the header, in the data,
  // before the checksum and between the two frames.
  for (size_t cut = 1; cut < words.size(); ++cut) {
    const auto worker = NewData<TWorkerUARTToLIN>();
    std::vector<TLINFrame> frames;
    std::vector<TSection64> sections;
    // Frame numbers must run on without gaps. A part that completes no frame has a high one below
    // its low, so the expected next low stays the same.
    int64_t nextLow = 0;
    for (const TKXDataPtr& part : UARTWordStream(words, {cut})) {
      const TKXDataPtr result = worker->Process(part);
      // A part in which no frame ends must still give a result, although it may hold no messages.
      ASSERT_TRUE(result);
      EXPECT_EQ(result->GetArray()->GetLow(), nextLow) << "cut " << cut;
      nextLow = result->GetArray()->GetHigh() + 1;
      const std::vector<TLINFrame> got = LINFramesOf(result, &sections);
      frames.insert(frames.end(), got.begin(), got.end());
    }
    EXPECT_EQ(frames, wholeFrames) << "cut " << cut;
    EXPECT_EQ(sections, wholeSections) << "cut " << cut;
  }
}

TEST(LINFrames, InputOfAnotherTypeGivesNoResult) {
  const auto worker = NewData<TWorkerUARTToLIN>();
  EXPECT_FALSE(worker->Process(SectionData({{0, 5}}, LinearBase())));
  EXPECT_FALSE(worker->Process(SignalOf(vtFloat64, std::vector<double>{1, 2, 3})));
  // The empty result is a real object with an array of length 0 and the final flag alone, unlike
  // the null that unsuitable input gives.
  const TKXDataPtr empty = worker->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetLength(), 0);
  EXPECT_EQ(empty->GetFlags(), kDataFinal);
}

TEST(LINDecoder, DecodesALINLineWithTheSerialDecoderSetUpForLIN) {
  const auto worker = NewData<TWorkerLINDecoder>();
  const TWorkerSerialDecoder* s = worker->SerialDecoder();
  // The serial decoder always gets the opposite of the LIN setting. The calls to SetInvert and
  // SetLevels below check that both ways of changing it keep the two opposed.
  EXPECT_FALSE(worker->Invert());
  EXPECT_TRUE(s->Invert());
  EXPECT_TRUE(worker->AutoDetectLevels());
  EXPECT_TRUE(worker->AutoDetectBaudrate());
  EXPECT_EQ(s->DataBitCount(), 8);
  EXPECT_EQ(s->ParityKind(), spNone);
  EXPECT_EQ(s->StopBitKind(), sbOne);
  EXPECT_EQ(s->BreakWidthMin(), 11u);
  EXPECT_EQ(s->IdleWidthMin(), 20u);
  EXPECT_EQ(s->MarkAfterBreakWidthMin(), 1u);
  EXPECT_EQ(s->BitOrder(), boLSBFirst);
  EXPECT_DOUBLE_EQ(worker->Level(), 6.0);
  EXPECT_DOUBLE_EQ(worker->Hysteresis(), 1.0);
  worker->SetInvert(true);
  EXPECT_FALSE(s->Invert());
  worker->SetLevels(1, 0.5, false);
  EXPECT_TRUE(s->Invert());

  // 19200 Bd at 1 MS/s on a 12 V line; the record ends right after the checksum.
  const TUartFormat format;
  // At 1e6 / 19200 a bit lasts about 52.08 samples. The words are a break, the sync byte,
  // identifier 0xC1, two data bytes and their enhanced checksum 0x3B.
  const TUartCapture capture = GenerateUartCapture(
      {{0, true, 13, 4}, {0x55, false, 0, 1}, {0xC1}, {0x01}, {0x02}, {0x3B}}, format, 1e6 / 19200, 0, 2);
  // The worker above has changed levels and inversion, so the signal goes to a new one with the
  // default settings.
  const auto decoder = NewData<TWorkerLINDecoder>();
  decoder->SetBaudrate(19200);
  EXPECT_EQ(LINFramesOf(decoder->Process(UartLineSignal(capture, 1e-6, 12.0))),
            (std::vector<TLINFrame>{{0xC1, {1, 2}, 0x3B, LIN_FLAG_CHECKSUM_V1_INVALID}}));
}

TEST(LINDecoder, TwoAndAHalfSamplesABit) {
  // 19200 Bd at 48 kS/s: bits of two and three samples in turn.
  std::vector<TLinFrameSpec> frames{{0x01, {0x00, 0x55, 0xFF, 0x80}}, {0x2A, {0xAA, 0x0F, 0xF0, 0x01, 0x7E}}};
  // 48000 / 19200 = 2.5 samples a bit. The capture has to be generated before the loop below,
  // which changes the frame specifications.
  const TLinCapture capture = GenerateLinCapture(frames, 2.5);
  const auto decoder = NewData<TWorkerLINDecoder>();
  decoder->SetBaudrate(19200);
  std::vector<TLINFrame> expected;
  // Each checksum is computed twice, first as sent and then as classic, so the first call must
  // come before Enhanced is cleared. For the first frame the data sum folds to 0xD5, giving 0x2A
  // as classic; adding 0xC1 folds to 0x97, giving 0x68 as enhanced. They differ, so the v1 flag is
  // expected; equal values would satisfy both kinds and leave no flag.
  for (TLinFrameSpec& f : frames) {
    const uint8_t enhanced = LinChecksumOf(f);
    f.Enhanced = false;
    const uint32_t flags = LinChecksumOf(f) == enhanced ? 0u : LIN_FLAG_CHECKSUM_V1_INVALID;
    expected.push_back({LinProtectedIdOf(f.Id), f.Data, enhanced, flags});
  }
  const TKXDataPtr line = UartLineSignal(TUartCapture{capture.Samples, {}}, 1 / 48e3, 12.0);
  EXPECT_EQ(LINFramesOf(decoder->Process(line)), expected);
}

TEST(LINDecoderBlock, DefaultsItemsAndTheSERDChunk) {
  RegisterDecoderClasses();
  const auto block = MakeForThisTest<TIOLINDecoder>(nullptr);
  TWorkerLINDecoder* w = block->LINWorker();
  EXPECT_EQ(block->SignalClass().ClassGUID, KxGuid("{4FDAB8D0-4539-4CF9-BC7A-B13034A4DE0A}"));
  EXPECT_FALSE(w->Invert());
  EXPECT_TRUE(w->AutoDetectLevels());
  EXPECT_TRUE(w->AutoDetectBaudrate());
  // The items are looked up by name, so renaming one in the block fails here.
  for (const char* item : {"Level", "Hysteresis", "AutoDetectLevels", "Invert", "Baudrate", "AutoDetectBaudrate"})
    EXPECT_TRUE(block->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(item))) << item;

  w->SetLevels(2.5, 0.5, true);
  w->SetAutoDetectLevels(false);
  // Nothing here switches baud rate detection off by itself, yet the loaded block must report it
  // off: a fixed rate replaces the detection.
  w->SetBaudrate(2400);
  std::vector<uint8_t> stored;
  // The callback runs between saving and loading, which lets the test copy the raw chunk bytes
  // while the block is still restored from them.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(h.GetSize("SERD"));
    h.Read("SERD", stored.data(), uint32_t(stored.size()));
  });
  // The chunk is three doubles, 24 bytes, followed by 24 bytes of flags. A wrong size stops the
  // test here, before the fixed offsets below are read.
  ASSERT_EQ(stored.size(), 48u);
  double values[3];
  std::memcpy(values, stored.data(), 24);
  EXPECT_EQ(values[0], 2.5);
  EXPECT_EQ(values[1], 0.5);
  EXPECT_EQ(values[2], 2400);
  const std::vector<uint8_t> flags(stored.begin() + 24, stored.end());
  std::vector<uint8_t> expected(24, 0);
  // Index 14 in this second half is chunk offset 24 + 14 = 38. A set flag takes two bytes of 0xFF;
  // the detection flags are off, so all other bytes must be zero.
  expected[14] = expected[15] = 0xFF;  // Invert at offset 38
  EXPECT_EQ(flags, expected);
  EXPECT_EQ(loaded->LINWorker()->Level(), 2.5);
  EXPECT_EQ(loaded->LINWorker()->Hysteresis(), 0.5);
  EXPECT_TRUE(loaded->LINWorker()->Invert());
  EXPECT_FALSE(loaded->LINWorker()->AutoDetectLevels());
  EXPECT_EQ(loaded->LINWorker()->Baudrate(), 2400);
  EXPECT_FALSE(loaded->LINWorker()->AutoDetectBaudrate());
}

TEST(LINDecoderBlock, ShortChunksAndDamagedValuesLeaveTheSettings) {
  // This block keeps its defaults and is saved anew for each case; only the stored record is
  // altered.
  const auto block = MakeForThisTest<TIOLINDecoder>(nullptr);
  struct Case {
    double level, baudrate;
    uint32_t size;
    double wantLevel, wantBaudrate;  // a new block's level and rate stay where a value is refused
  };
  // A chunk of 47 bytes is one short and is ignored as a whole, so level 6 and rate 9600 stay. In
  // a full chunk each value is judged alone: a rate of NaN or 0.5 is refused while level 3 is
  // taken, and with NaN and INFINITY both defaults stay.
  const Case cases[] = {{3, 19200, 47, 6, 9600},
                        {3, NAN, 48, 3, 9600},
                        {3, 0.5, 48, 3, 9600},
                        {NAN, INFINITY, 48, 6, 9600},
                        {3, 19200, 48, 3, 19200}};
  for (const Case& c : cases) {
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
      // Starting from the saved record leaves the other fields as the block wrote them. The old
      // chunk is removed before the altered one is written, and c.size may cut off its last byte.
      TBusSERDRecord r{};
      h.Read("SERD", &r, 48);
      r.Level = c.level;
      r.Baudrate = c.baudrate;
      h.Remove("SERD");
      h.Write("SERD", &r, c.size);
    });
    EXPECT_DOUBLE_EQ(loaded->LINWorker()->Level(), c.wantLevel) << c.size << " " << c.baudrate;
    EXPECT_EQ(loaded->LINWorker()->Baudrate(), c.wantBaudrate) << c.size << " " << c.baudrate;
  }
}
