/*
 * Decodes FlexRay records built from frame descriptions and compares the frames that come out with
 * ones worked out from the same descriptions. A description becomes line levels, then bus
 * voltages, which the decoder turns into messages and sections. The expected CRCs come from the
 * capture generator too, so one test ties the generator to fixed numbers. Stream tests give the
 * parts of a record in order to a single worker, which carries an unfinished frame over each cut.
 * The remaining tests cover baud rate, signal level and the stored settings of the block.
 */
#include "decoders/decoder_registration.h"
#include "decoders/flexray/flexray_decoder_block.h"
#include "decoders/flexray/flexray_decoder_worker.h"
#include "decoders/flexray/section_to_flexray_worker.h"

#include "decoders/tests/decoder_test_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "arrays/bus_flags.h"
#include "arrays/element_block.h"

#include "flexray_capture_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace {

constexpr double kFlexRaySamplesPerBit = 8;  // 10 Mbit/s at 80 MS/s

// A decoded message as plain values with its payload copied out, so it can be compared and kept
// after the message's own references are released.
struct TFlexRayFrame {
  uint16_t Id;
  uint8_t Cycle;
  uint16_t Flags;
  std::vector<uint8_t> Payload;
  uint16_t HeaderCrc;
  uint32_t FrameCrc;
  bool operator==(const TFlexRayFrame&) const = default;
};

void PrintTo(const TFlexRayFrame& f, std::ostream* os) {
  *os << std::hex << "{id 0x" << f.Id << " cycle " << std::dec << int(f.Cycle) << std::hex << " flags 0x" << f.Flags
      << std::dec << " " << f.Payload.size() << " bytes" << std::hex << " hcrc 0x" << f.HeaderCrc << " fcrc 0x"
      << f.FrameCrc << std::dec << "}";
}

// Reads the messages of one result and copies their payloads. Sections are appended to those
// already in the list, so calls for successive parts build up the sections of the record; the
// frames of this call are returned alone.
std::vector<TFlexRayFrame> FlexRayFramesOf(const TKXDataPtr& data, std::vector<TSection64>* sections = nullptr) {
  std::vector<TFlexRayFrame> frames;
  if (!data) return frames;
  const ComPtr<IArrayNew> a = data->GetArray();
  // Runs from the array's own low, which is above 0 in later parts of a stream.
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) {
    // Zeroed first, so the message holds no stray reference before it is filled.
    TFlexRayMessage m{};
    a->GetItemRaw(i, &m);
    // The payload is left empty here and filled below, since the message holds it as an array
    // object and not as bytes.
    TFlexRayFrame f{m.wFrameID, m.byCycleCount, m.wFlags, {}, m.wHeaderCRC, m.dwDataCRC};
    const ComPtr<IArrayNew> payload = QueryAs<IArrayNew>(m.Data);
    // A missing payload fails the test but lets the remaining messages be read. Frames with a
    // damaged header have an array too, an empty one.
    EXPECT_TRUE(payload) << "every frame has its payload array";
    if (payload) {
      EXPECT_EQ(payload->GetLow(), 0);
      // An empty array with low 0 has high -1, so the loop does not run for it.
      for (int64_t k = 0; k <= payload->GetHigh(); ++k) {
        uint8_t b = 0;
        payload->GetItemRaw(k, &b);
        f.Payload.push_back(b);
      }
    }
    // The raw item came with its own reference to the payload array, which must be given back here
    // once per message or the array would leak.
    TKxElementRefs<TFlexRayMessage>::Release(&m, 1);
    frames.push_back(f);
  }
  if (sections) {
    const std::vector<TSection64> s = Sections(data->GetBase());
    sections->insert(sections->end(), s.begin(), s.end());
  }
  return frames;
}

// The RX pin as the bus voltage: 0 V idle and 1, -1 V for 0.
TKXDataPtr FlexRayBusSignal(const std::vector<uint8_t>& samples, double samplesPerBit = kFlexRaySamplesPerBit) {
  std::vector<double> volts;
  volts.reserve(samples.size());
  for (uint8_t s : samples) volts.push_back(s ? 0.0 : -1.0);
  // A bit at 10 Mbit/s lasts 1e-7 s, so 8 samples per bit make the samples 12.5 ns apart.
  return SignalOf(vtFloat64, volts, 1e-7 / samplesPerBit);
}

// A decoder with its rate given. Channel and signal levels stay at their defaults, channel A and
// the negative level that suits 0 V and -1 V.
ComPtr<TWorkerFlexRayDecoder> FlexRayDecoderAt10M() {
  const auto w = NewData<TWorkerFlexRayDecoder>();
  w->SetBaudrate(10000000);
  return w;
}

// The frame the decoder should report for a description. `flags` must be the exact value expected,
// because a header fault is recognised by equality and not by a bit.
TFlexRayFrame ExpectedFrame(const TFlexRayFrameSpec& spec, uint16_t flags) {
  // The CRC fault flips one bit of the CRC sent. The frame reports the CRC received, so the
  // expected value has the same bit flipped.
  const uint32_t crc = FlexRayFrameCrcOf(spec) ^ (spec.Fault == TFlexRayFault::FrameCrc ? 0x100 : 0);
  const bool headerFault = flags == FLEXRAY_ERR_HEADERCRC;
  // A damaged header is sent with the lowest CRC bit flipped. Its length cannot be relied on, so
  // the frame comes out with no payload and a frame CRC of 0.
  uint16_t hcrc = FlexRayHeaderCrcOf(spec) ^ (headerFault ? 1 : 0);
  return {spec.FrameId, spec.Cycle,           flags, headerFault ? std::vector<uint8_t>{} : spec.Payload,
          hcrc,         headerFault ? 0 : crc};
}

TFlexRayFrameSpec SampleFlexRayFrame() {
  TFlexRayFrameSpec f;
  f.FrameId = 0x12;
  f.Cycle = 5;
  f.NullFrame = true;
  f.Payload = {0x11, 0x22, 0x33, 0x44};
  return f;
}

// Each field at its upper limit: 11 bits of frame id, 6 bits of cycle count and 127 payload words
// of two bytes.
TFlexRayFrameSpec LongestFlexRayFrame() {
  TFlexRayFrameSpec f;
  f.FrameId = 0x7FF;
  f.Cycle = 63;
  f.SyncFrame = f.StartupFrame = true;
  // The byte wraps, as at i = 20, where 261 becomes 5. Because 13 is odd, no value repeats within
  // the 254 bytes, so a lost or swapped byte shows.
  for (int i = 0; i < 254; ++i) f.Payload.push_back(uint8_t(i * 13 + 1));
  return f;
}

}  // namespace

TEST(FlexRayFrames, TheCapturesCarryTheProtocolsCrcs) {
  TFlexRayFrameSpec f = SampleFlexRayFrame();
  // Fixed values, independent of the helpers that the other tests take their expectations from. A
  // mistake shared by the generator and the expected frames would be caught here.
  EXPECT_EQ(FlexRayHeaderCrcOf(f), 0x055);
  EXPECT_EQ(FlexRayFrameCrcOf(f), 0xAA8CFAu);
  f.ChannelB = true;
  // The channel changes the start value of the frame CRC, so the same content gets another CRC on
  // channel B.
  EXPECT_EQ(FlexRayFrameCrcOf(f), 0xCCD6FFu);
}

TEST(FlexRayFrames, FramesAndTheirFaults) {
  // Takes the frame by value, so the same sample can be used with and without a fault in one case.
  const auto withFault = [](TFlexRayFrameSpec f, TFlexRayFault fault) {
    f.Fault = fault;
    return f;
  };
  struct Case {
    const char* name;
    std::vector<TFlexRayFrameSpec> frames;
    std::vector<uint16_t> flags;  // of the frames that come out, in order
  };
  // A header that claims 254 bytes and fails its CRC.
  const TFlexRayFrameSpec damagedLongest = withFault(LongestFlexRayFrame(), TFlexRayFault::HeaderCrc);
  // A good frame behind a faulty one shows that the decoder finds its way back. A fault replaces
  // the null-frame flag: the sample frame with a bad CRC reports the CRC error alone. The wrong
  // byte start gives no frame at all, so that case has two frames and one flag.
  const Case cases[] = {
      {"sample frame", {SampleFlexRayFrame()}, {FLEXRAY_FLAG_NF}},
      {"longest frame", {LongestFlexRayFrame()}, {FLEXRAY_FLAG_SYF | FLEXRAY_FLAG_SUF}},
      {"header CRC",
       {withFault(SampleFlexRayFrame(), TFlexRayFault::HeaderCrc), SampleFlexRayFrame()},
       {FLEXRAY_ERR_HEADERCRC, FLEXRAY_FLAG_NF}},
      {"254 bytes claimed by a damaged header",
       {damagedLongest, SampleFlexRayFrame()},
       {FLEXRAY_ERR_HEADERCRC, FLEXRAY_FLAG_NF}},
      {"frame CRC", {withFault(SampleFlexRayFrame(), TFlexRayFault::FrameCrc)}, {FLEXRAY_ERR_DATACRC}},
      {"frame end 0 0",
       {withFault(SampleFlexRayFrame(), TFlexRayFault::FrameEnd), SampleFlexRayFrame()},
       {FLEXRAY_ERR_FES, FLEXRAY_FLAG_NF}},
      {"wrong byte start sequence",
       {withFault(LongestFlexRayFrame(), TFlexRayFault::ByteStart), SampleFlexRayFrame()},
       {FLEXRAY_FLAG_NF}},
      {"channel B frame checked as A",
       {[] {
         // The receiver stays on channel A, so the frame is read in full and fails at its CRC,
         // just as a damaged one does.
         TFlexRayFrameSpec f = SampleFlexRayFrame();
         f.ChannelB = true;
         return f;
       }()},
       {FLEXRAY_ERR_DATACRC}},
  };
  for (const Case& c : cases) {
    const TFlexRayCapture capture = GenerateFlexRayCapture(c.frames, kFlexRaySamplesPerBit);
    std::vector<TSection64> sections;
    const std::vector<TFlexRayFrame> frames =
        FlexRayFramesOf(FlexRayDecoderAt10M()->Process(FlexRayBusSignal(capture.Samples)), &sections);
    std::vector<TFlexRayFrame> expected;
    // `i` counts the frames sent and `k` those that come out; `k` must not move on for a frame
    // that is skipped.
    for (size_t i = 0, k = 0; i < c.frames.size(); ++i) {
      if (c.frames[i].Fault == TFlexRayFault::ByteStart) continue;
      expected.push_back(ExpectedFrame(c.frames[i], c.flags[k++]));
    }
    EXPECT_EQ(frames, expected) << c.name;
    // A frame spans its frame start sequence up to the rising edge of its frame end sequence.
    if (c.frames.size() == 1 && !(c.flags[0] & 0xE0) && sections.size() == 1) {
      // The end is one past the last sample of the frame, which is the first sample of the high
      // level after it.
      EXPECT_EQ(sections[0], (TSection64{capture.Frames[0].FirstSample, capture.Frames[0].LastSample + 1})) << c.name;
    }
  }
}

TEST(FlexRayFrames, FrameStartsTheDecoderIgnores) {
  const TFlexRayFrameSpec f = SampleFlexRayFrame();
  // Idle of one bit and a start sequence of five: eleven bit times are not complete.
  TFlexRayCapture shortIdle = GenerateFlexRayCapture({f}, kFlexRaySamplesPerBit, 1, 5);
  const TFlexRayCapture next = GenerateFlexRayCapture({f}, kFlexRaySamplesPerBit);
  // A good capture follows in the same record, so the test can tell a start that was passed over
  // from a decoder that has stopped.
  shortIdle.Samples.insert(shortIdle.Samples.end(), next.Samples.begin(), next.Samples.end());
  // Two frames were sent; the one frame found is the second.
  EXPECT_EQ(FlexRayFramesOf(FlexRayDecoderAt10M()->Process(FlexRayBusSignal(shortIdle.Samples))).size(), 1u);
  // Four 1 bits after the start sequence.
  std::vector<uint8_t> bits = FlexRayWireBits(f);
  // The low start sequence is the first 9 bits on the wire, so the two added bits lengthen the
  // high level directly behind it.
  bits.insert(bits.begin() + 9, {1, 1});
  // Twelve idle bits of 8 samples are more than the eleven the decoder needs, so a short idle time
  // cannot be why no frame is found.
  std::vector<uint8_t> samples(12 * 8, 1);
  for (uint8_t b : bits) samples.insert(samples.end(), 8, b);
  samples.insert(samples.end(), 12 * 8, 1);
  EXPECT_TRUE(FlexRayFramesOf(FlexRayDecoderAt10M()->Process(FlexRayBusSignal(samples))).empty());
}

TEST(FlexRayFrames, ChannelBWithAndWithoutDetection) {
  TFlexRayFrameSpec b = SampleFlexRayFrame(), a = SampleFlexRayFrame();
  b.ChannelB = true;
  // Two frames of channel B come before one of A, so a channel settled by the first frame has to
  // hold for the last.
  const TFlexRayCapture capture = GenerateFlexRayCapture({b, b, a}, kFlexRaySamplesPerBit);
  const auto fixed = FlexRayDecoderAt10M();
  fixed->SetChannel(frcB);
  // The header CRC does not depend on the channel, so the frame of channel A passes its header and
  // fails at the frame CRC.
  EXPECT_EQ(FlexRayFramesOf(fixed->Process(FlexRayBusSignal(capture.Samples))),
            (std::vector<TFlexRayFrame>{ExpectedFrame(b, FLEXRAY_FLAG_NF), ExpectedFrame(b, FLEXRAY_FLAG_NF),
                                        ExpectedFrame(a, FLEXRAY_ERR_DATACRC)}));
  const auto detecting = FlexRayDecoderAt10M();
  detecting->SetAutoDetectChannel(true);
  // Detection settles on B with the first frame and is then done for this record. The last frame
  // is reported as an error and does not turn the channel back to A.
  EXPECT_EQ(FlexRayFramesOf(detecting->Process(FlexRayBusSignal(capture.Samples))),
            (std::vector<TFlexRayFrame>{ExpectedFrame(b, FLEXRAY_FLAG_NF), ExpectedFrame(b, FLEXRAY_FLAG_NF),
                                        ExpectedFrame(a, FLEXRAY_ERR_DATACRC)}));
  EXPECT_EQ(detecting->Channel(), frcB);
  // Finding a channel leaves detection switched on, which is what the next record needs.
  EXPECT_TRUE(detecting->AutoDetectChannel());
  // A new record detects again; the channel found last stays meanwhile.
  const TFlexRayCapture onlyA = GenerateFlexRayCapture({a}, kFlexRaySamplesPerBit);
  EXPECT_EQ(FlexRayFramesOf(detecting->Process(FlexRayBusSignal(onlyA.Samples))),
            (std::vector<TFlexRayFrame>{ExpectedFrame(a, FLEXRAY_FLAG_NF)}));
  // The worker had B from the record before; the first frame of this one checks only as A, so the
  // channel follows it.
  EXPECT_EQ(detecting->Channel(), frcA);
}

TEST(FlexRayFrames, ARecordCutAnywhereGivesTheFramesOfTheWholeRecord) {
  const TFlexRayCapture capture = GenerateFlexRayCapture(
      {SampleFlexRayFrame(), LongestFlexRayFrame(), SampleFlexRayFrame()}, kFlexRaySamplesPerBit);
  const TKXDataPtr whole = FlexRayBusSignal(capture.Samples);
  std::vector<TSection64> wholeSections;
  const std::vector<TFlexRayFrame> wholeFrames = FlexRayFramesOf(FlexRayDecoderAt10M()->Process(whole), &wholeSections);
  // The whole record is what the cuts are measured against, so it must hold its three frames
  // before any comparison means something.
  ASSERT_EQ(wholeFrames.size(), 3u);
  const int64_t n = int64_t(capture.Samples.size());
  const int64_t inFirst = capture.Frames[0].FirstSample + 100, inLongest = capture.Frames[1].FirstSample + 999;
  // One-sample parts at either end; cuts around sample 96, the end of the twelfth bit (12 * 8);
  // cuts inside frames, two of them a sample apart; and cuts just behind the longest frame. The
  // last list puts several cuts into the first frames.
  const std::vector<std::vector<int64_t>> cuts = {{1},
                                                  {95},
                                                  {96},
                                                  {97},
                                                  {inFirst},
                                                  {inFirst + 1},
                                                  {inLongest},
                                                  {n - 1},
                                                  {inFirst, inLongest},
                                                  {capture.Frames[1].LastSample + 1},
                                                  {capture.Frames[1].LastSample + 8},
                                                  {100, 200, 300, 400, 500, 600}};
  for (const std::vector<int64_t>& cut : cuts) {
    // Each list of cuts starts with a new worker, so nothing is carried over from the previous
    // list.
    const auto worker = FlexRayDecoderAt10M();
    std::vector<TFlexRayFrame> frames;
    std::vector<TSection64> sections;
    // The index the next part with frames must begin at. If the first such part holds one frame, 0
    // to 0, the next begins at 1, so the messages are numbered through the whole stream.
    int64_t nextLow = 0;
    for (const TKXDataPtr& part : CutRecord(whole, cut)) {
      const TKXDataPtr result = worker->Process(part);
      // A part can end before a frame is complete; it then gives no result and leaves `nextLow` as
      // it is.
      if (!result) continue;
      EXPECT_EQ(result->GetArray()->GetLow(), nextLow) << cut[0];
      nextLow = result->GetArray()->GetHigh() + 1;
      const std::vector<TFlexRayFrame> got = FlexRayFramesOf(result, &sections);
      frames.insert(frames.end(), got.begin(), got.end());
    }
    EXPECT_EQ(frames, wholeFrames) << "cut at " << cut[0];
    EXPECT_EQ(sections, wholeSections) << "cut at " << cut[0];
  }
}

// Frames with every fault among good ones: nothing is found inside a frame after its fault, and
// the frames and their sections do not depend on the parts the record comes in.
TEST(FlexRayFrames, FaultsGiveTheFramesSentWhereverTheRecordIsCut) {
  // The fixed seed gives the same ids and payloads on each run.
  std::mt19937 random(17);
  const auto frame = [&](TFlexRayFault fault, int32_t payload) {
    TFlexRayFrameSpec f = SampleFlexRayFrame();
    // From 1 to 2047: the id 0 is not valid in FlexRay, and 2047 is the most that 11 bits hold.
    f.FrameId = uint16_t(1 + random() % 2047);
    // The sample frame brings four bytes of its own, which would lengthen the payload asked for.
    f.Payload.clear();
    for (int32_t i = 0; i < payload; ++i) f.Payload.push_back(uint8_t(random()));
    f.Fault = fault;
    return f;
  };
  // The damaged header of the longest frame claims 254 bytes: a receiver that does not wait for
  // the idle line after it finds frame starts in them.
  std::vector<TFlexRayFrameSpec> specs = {frame(TFlexRayFault::HeaderCrc, 254)};
  for (TFlexRayFault fault : {TFlexRayFault::None, TFlexRayFault::FrameCrc, TFlexRayFault::HeaderCrc,
                              TFlexRayFault::FrameEnd, TFlexRayFault::ByteStart, TFlexRayFault::FrameCrc})
    specs.push_back(frame(fault, 16));
  // The byte start fault has no entry because such a frame does not come out. The loop below tests
  // for it before `at()`, which would throw on the missing key.
  const std::map<TFlexRayFault, uint16_t> flags = {{TFlexRayFault::None, FLEXRAY_FLAG_NF},
                                                   {TFlexRayFault::HeaderCrc, FLEXRAY_ERR_HEADERCRC},
                                                   {TFlexRayFault::FrameCrc, FLEXRAY_ERR_DATACRC},
                                                   {TFlexRayFault::FrameEnd, FLEXRAY_ERR_FES}};
  std::vector<TFlexRayFrame> expected;
  for (const TFlexRayFrameSpec& f : specs)
    if (f.Fault != TFlexRayFault::ByteStart) expected.push_back(ExpectedFrame(f, flags.at(f.Fault)));
  const TFlexRayCapture capture = GenerateFlexRayCapture(specs, kFlexRaySamplesPerBit);
  const TKXDataPtr whole = FlexRayBusSignal(capture.Samples);
  std::vector<TSection64> wholeSections;
  // The whole record is first held against the frames sent; its sections then become the measure
  // for the parts.
  EXPECT_EQ(FlexRayFramesOf(FlexRayDecoderAt10M()->Process(whole), &wholeSections), expected);
  const int64_t n = int64_t(capture.Samples.size());
  // Single samples, parts that do not fall on bit bounds (777 is 97 bits of 8 samples and one
  // more), and halves. If `n` is odd, the last size leaves a third part of one sample.
  for (int64_t part : {int64_t(1), int64_t(777), n / 2}) {
    const auto worker = FlexRayDecoderAt10M();
    std::vector<TFlexRayFrame> frames;
    std::vector<TSection64> sections;
    // One part at a time, as a stream comes: parts kept all at once would slow the record down.
    for (int64_t from = 0; from < n; from += part) {
      // The end position is inclusive, hence the -1, and the minimum keeps the last part inside
      // the record.
      const TKXDataPtr p = CropDataFromTo(whole, from, std::min(n, from + part) - 1, 1, 0, 0);
      const std::vector<TFlexRayFrame> got = FlexRayFramesOf(worker->Process(p), &sections);
      frames.insert(frames.end(), got.begin(), got.end());
    }
    EXPECT_EQ(frames, expected) << "parts of " << part;
    EXPECT_EQ(sections, wholeSections) << "parts of " << part;
  }
}

TEST(FlexRayFrames, TwoPartsWithAGapRestartTheDecoder) {
  const TFlexRayCapture capture =
      GenerateFlexRayCapture({SampleFlexRayFrame(), SampleFlexRayFrame(), SampleFlexRayFrame()}, kFlexRaySamplesPerBit);
  const TKXDataPtr whole = FlexRayBusSignal(capture.Samples);
  // Inside the second frame's start sequence: that frame is lost, the third comes out first.
  const int64_t split = capture.Frames[1].FirstSample - 9 * 8 + 30;
  // Two cuts make three parts, and the middle one of 20 samples is never given to the worker.
  const std::vector<TKXDataPtr> parts = CutRecord(whole, {split, split + 20});
  const auto worker = FlexRayDecoderAt10M();
  const TKXDataPtr first = worker->Process(parts[0]);
  const TKXDataPtr second = worker->Process(parts[2]);  // the samples between are missing
  ASSERT_TRUE(first && second);
  EXPECT_EQ(FlexRayFramesOf(first).size(), 1u);
  EXPECT_EQ(FlexRayFramesOf(second).size(), 1u);
  // A restart begins the message numbers at 0 again. Had the second part been taken as a
  // continuation, its frame would follow the first one and have index 1.
  EXPECT_EQ(second->GetArray()->GetLow(), 0);
}

TEST(FlexRayFrames, TheBaudRateRefusesWhatIsNotAFiniteRateOfAtLeastOne) {
  const auto worker = NewData<TWorkerSectionToFlexRay>();
  for (double bad : {double(NAN), double(INFINITY), 0.5, 0.0, -5.0})
    EXPECT_THROW(worker->SetBaudrate(bad), Exception) << bad;
  // A refused rate leaves the former one in place, here the default of 10 Mbit/s.
  EXPECT_EQ(worker->Baudrate(), 10000000);
  // The static call reports a bad rate with a null result, where the setter throws.
  EXPECT_FALSE(TWorkerSectionToFlexRay::Perform(SectionData({{0, 5}}, LinearBase(0, 1e-8)), NAN));
  const auto decoder = NewData<TWorkerFlexRayDecoder>();
  EXPECT_THROW(decoder->SetBaudrate(NAN), Exception);
  // The refusal comes before anything is changed, so automatic detection is still on.
  EXPECT_TRUE(decoder->AutoDetectBaudrate());
}

TEST(FlexRayDecoder, LevelSignAndBaudRateSnapping) {
  const auto w = NewData<TWorkerFlexRayDecoder>();
  EXPECT_DOUBLE_EQ(w->Level(), -0.2);
  EXPECT_DOUBLE_EQ(w->Hysteresis(), 0.05);
  EXPECT_FALSE(w->Invert());
  EXPECT_TRUE(w->AutoDetectBaudrate());
  EXPECT_TRUE(w->AutoDetectBaudrateSnap());
  EXPECT_EQ(w->Channel(), frcA);
  EXPECT_FALSE(w->AutoDetectChannel());
  // The level takes its sign from the inversion and not from the caller: 0.3 is kept as -0.3 while
  // the signal is not inverted, and turns to 0.3 once it is.
  w->SetLevel(0.3);
  EXPECT_DOUBLE_EQ(w->Level(), -0.3);
  w->SetInvert(true);
  EXPECT_DOUBLE_EQ(w->Level(), 0.3);

  struct Case {
    double measured, current;
    bool snap;
    double result;
  };
  // 4.95e6 is 1 % from 5e6 and snaps to it, while 7e6 is near no known rate and stays. Without
  // snapping 4.95e6 stays as measured. In the last case the current rate 5.2e6, 1 % away, wins
  // over 5e6, which is 3 % away.
  const Case cases[] = {{4.95e6, 10e6, true, 5e6},   {7e6, 10e6, true, 7e6},        {9.9e6, 10e6, true, 10e6},
                        {2.46e6, 10e6, true, 2.5e6}, {4.95e6, 10e6, false, 4.95e6}, {5.15e6, 5.2e6, true, 5.2e6}};
  for (const Case& c : cases) EXPECT_EQ(SnappedFlexRayBaudrate(c.measured, c.current, c.snap), c.result) << c.measured;

  // Measured on the record: 5 Mbit/s at 16 samples per bit, starting from 10 Mbit/s.
  const TFlexRayCapture capture = GenerateFlexRayCapture({LongestFlexRayFrame(), SampleFlexRayFrame()}, 16);
  // No rate is set, so detection is on and the decoder starts from its default.
  const auto detecting = NewData<TWorkerFlexRayDecoder>();
  std::vector<double> volts;
  for (uint8_t s : capture.Samples) volts.push_back(s ? 0.0 : -1.0);
  // 5 Mbit/s with 16 samples per bit is 80 MS/s, hence the sample distance of 1 / 80e6.
  const std::vector<TFlexRayFrame> frames = FlexRayFramesOf(detecting->Process(SignalOf(vtFloat64, volts, 1.0 / 80e6)));
  EXPECT_EQ(detecting->Baudrate(), 5e6);
  EXPECT_TRUE(detecting->AutoDetectBaudrate());
  ASSERT_FALSE(frames.empty());
  // Only the last frame is compared, which leaves open how many come out while the rate is still
  // being measured.
  EXPECT_EQ(frames.back(), ExpectedFrame(SampleFlexRayFrame(), FLEXRAY_FLAG_NF));
}

TEST(FlexRayDecoderBlock, TheFLRDChunkByteForByteAndDamagedFields) {
  RegisterDecoderClasses();
  const auto block = MakeForThisTest<TIOFlexRayDecoder>(nullptr);
  EXPECT_EQ(block->SignalClass().ClassGUID, KxGuid("{1453D6FF-FC97-427D-8087-F751444DDB9D}"));
  for (const char* item : {"Level", "Hysteresis", "Invert", "Baudrate", "AutoDetectBaudrate", "AutoDetectBaudrateSnap",
                           "Channel", "AutoDetectChannel"})
    EXPECT_TRUE(block->InterfaceItems()->InterfaceItemOf(QString::fromLatin1(item))) << item;
  TWorkerFlexRayDecoder* w = block->FlexRayWorker();
  // The level, inversion, rate, snapping and channel settings differ from the defaults, so a field
  // that is not restored shows up after loading.
  w->SetLevels(0.5, 0.25, true);
  w->SetBaudrate(2500000);
  // Set after the rate, so the flag stored is the one given here, whatever setting a rate does to
  // it.
  w->SetAutoDetectBaudrate(true);
  w->SetAutoDetectBaudrateSnap(false);
  w->SetChannel(frcB);
  w->SetAutoDetectChannel(true);
  std::vector<uint8_t> stored;
  // The function is run on the stored chunks before they are loaded again, which lets the test
  // copy the bytes and still get a loaded block.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(h.GetSize("FLRD"));
    h.Read("FLRD", stored.data(), uint32_t(stored.size()));
  });
  // The chunk is packed: level at 0, hysteresis at 8, inversion at 16, rate at 18, its detection
  // at 26, snapping at 28, channel at 30 and channel detection at 34. Fields not set below are
  // expected as zero, such as the snapping that was switched off.
  std::vector<uint8_t> expected(36, 0);
  const double level = 0.5, hysteresis = 0.25, rate = 2500000;
  std::memcpy(&expected[0], &level, 8);
  std::memcpy(&expected[8], &hysteresis, 8);
  // True fills both bytes of a 16-bit flag.
  expected[16] = expected[17] = 0xFF;
  // The rate begins at byte 18, which is not aligned for a double, so it is copied bytewise.
  std::memcpy(&expected[18], &rate, 8);
  expected[26] = expected[27] = 0xFF;
  // Channel B is stored as 1; the three bytes after it stay 0.
  expected[30] = 1;
  expected[34] = expected[35] = 0xFF;
  EXPECT_EQ(stored, expected);
  const TWorkerFlexRayDecoder* l = loaded->FlexRayWorker();
  EXPECT_DOUBLE_EQ(l->Level(), 0.5);
  EXPECT_DOUBLE_EQ(l->Hysteresis(), 0.25);
  EXPECT_TRUE(l->Invert());
  EXPECT_EQ(l->Baudrate(), 2500000);
  EXPECT_TRUE(l->AutoDetectBaudrate());
  EXPECT_FALSE(l->AutoDetectBaudrateSnap());
  EXPECT_EQ(l->Channel(), frcB);
  EXPECT_TRUE(l->AutoDetectChannel());

  struct Case {
    const char* name;
    uint32_t size;
    double rate;
    uint8_t channel;
    double wantRate;
    TFlexRayChannel wantChannel;
  };
  // A chunk one byte short is ignored as a whole: the good rate and channel in it give way to the
  // defaults. In a chunk of full size each bad field falls back alone, so a bad rate keeps channel
  // B and a bad channel keeps 5 Mbit/s.
  const Case damaged[] = {{"short", 35, 5e6, 1, 10e6, frcA},
                          {"NaN rate", 36, NAN, 1, 10e6, frcB},
                          {"rate below 1", 36, 0.5, 1, 10e6, frcB},
                          {"channel 2", 36, 5e6, 2, 5e6, frcA}};
  for (const Case& c : damaged) {
    const auto copy = RoundTrip(block.get(), [&](TIFFHelper& h) {
      // Each case starts from the good bytes and changes the rate and channel, so a damaged field
      // cannot carry over into the next case.
      std::vector<uint8_t> chunk = expected;
      std::memcpy(&chunk[18], &c.rate, 8);
      chunk[30] = c.channel;
      // The block has already written its own chunk, which must go first so that the damaged one
      // is what gets loaded.
      h.Remove("FLRD");
      // The size may be less than the buffer: the short case writes the first 35 of the 36 bytes.
      h.Write("FLRD", chunk.data(), c.size);
    });
    EXPECT_EQ(copy->FlexRayWorker()->Baudrate(), c.wantRate) << c.name;
    EXPECT_EQ(copy->FlexRayWorker()->Channel(), c.wantChannel) << c.name;
  }
}
