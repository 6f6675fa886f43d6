// SPDX-License-Identifier: GPL-3.0-or-later
// The sound sink against a fake audio output, and the system's output through ALSA's null device.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "signals/tests/hide_at_end.h"
#include "signals/tests/buffer_source.h"
#include "signals/signal_registry.h"
#include "sinks/output/output_registration.h"
#include "sinks/output/sound_sink.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>

namespace {

// One buffer the fake device accepted: the tag the sink gave it and a copy of its bytes.
struct TPlayed {
  int32_t tag;
  std::vector<char> bytes;
};

// An output whose devices play nothing until the test finishes their buffers.
class TFakeOutput : public TWaveOutput {
 public:
  class TDevice : public TWaveOutDevice {
   public:
    TDevice(TFakeOutput& owner, TWindowHandle notify) : owner(owner), notify(std::move(notify)) {}
    bool Write(int32_t tag, const void* data, size_t bytes) override {
      // A refused buffer leaves no trace in the queue or in the list of played ones, so the tests
      // count accepted buffers only.
      if (owner.refuseWrites) return false;
      queue.push_back(tag);
      const char* p = static_cast<const char*>(data);
      // The bytes are copied because the sink fills the same few buffers again and again; a stored
      // pointer would later show newer data.
      owner.played.push_back({tag, std::vector<char>(p, p + bytes)});
      return true;
    }
    bool IsQueued(int32_t tag) override { return std::find(queue.begin(), queue.end(), tag) != queue.end(); }
    void Reset() override {
      // Reports every queued buffer as done, as FinishOne does for one. The messages are posted,
      // so the sink sees them only when events are processed, while IsQueued is false for these
      // tags as soon as this call returns.
      for (int32_t tag : queue) PostMessage(notify, kWaveOutDone, uint64_t(tag));
      queue.clear();
    }
    // The oldest queued buffer has played.
    void FinishOne() {
      ASSERT_FALSE(queue.empty());
      // The notice carries the tag, which tells the sink which of its buffers is free again.
      PostMessage(notify, kWaveOutDone, uint64_t(queue.front()));
      queue.pop_front();
    }
    TFakeOutput& owner;
    TWindowHandle notify;
    std::deque<int32_t> queue;
  };

  // Makes 0 and 1 the valid device IDs.
  int32_t DeviceCount() override { return 2; }
  QString ProductName(int32_t id) override { return QStringLiteral("Speaker %1").arg(id); }
  int32_t MaxChannels(int32_t) override { return maxChannels; }
  bool Supports(int32_t, const TWaveFormat& f) override {
    // One rate and one sample size only, so a test knows which format the sink must end up with.
    // Clearing mono refuses one channel while two are still accepted.
    return f.channels <= maxChannels && (f.channels != 1 || mono) && f.rate == 44100 && f.bits == bits;
  }
  std::unique_ptr<TWaveOutDevice> Open(int32_t id, const TWaveFormat& f, const TWindowHandle& notify) override {
    // A null device is how an output reports that it could not open, even for a format that
    // Supports accepted.
    if (refuseOpen) return nullptr;
    openedID = id;
    opened = f;
    auto d = std::make_unique<TDevice>(*this, notify);
    // Ownership goes to the caller; this plain pointer lets the test finish buffers and may be
    // used only while the sink keeps the device open.
    device = d.get();
    return d;
  }

  int32_t maxChannels = 2;
  bool mono = true;
  int32_t bits = 16;
  bool refuseOpen = false;
  bool refuseWrites = false;
  // Neither a device ID nor -1, the default output, so it shows that nothing was opened yet.
  int32_t openedID = -2;
  TWaveFormat opened{};
  TDevice* device = nullptr;
  std::vector<TPlayed> played;
};

void Deliver() {
  // Several rounds, so that messages posted while others are handled arrive too.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::vector<int16_t> Samples16(const std::vector<char>& bytes) {
  // Two bytes per sample; copying them avoids reading the char buffer through a pointer of another
  // type.
  std::vector<int16_t> v(bytes.size() / 2);
  std::memcpy(v.data(), bytes.data(), v.size() * 2);
  return v;
}

class SoundSink : public ::testing::Test {
 protected:
  // Has to happen before a sink is created, as the sink works with the output installed at that
  // time.
  void SetUp() override { previous = InstallWaveOutput(fake); }
  void TearDown() override {
    // The sinks are hidden and their last notices delivered while the fake is still installed;
    // only then does the former output return.
    made.HideAll();
    Deliver();
    InstallWaveOutput(previous);
  }
  ComPtr<TSinkWavSnd> Sink() { return made(ComPtr<TSinkWavSnd>(NewObject<TSinkWavSnd>(nullptr))); }
  // A constant source of n samples at fs, from start time t0.
  ComPtr<TBufferSource> Constant(size_t n, double value, double fs = 1e6, double t0 = 0) {
    // The range of -1 to 1 makes the value a share of full scale. The length in seconds is n / fs:
    // 1000 samples at 1 MHz last one millisecond.
    auto s = made(BufferSource(std::vector<double>(n, value), dtFloat64, -1, 1, fs));
    s->SetStartVal(t0);
    return s;
  }
  // A new measurement of the source, as a running acquisition reports it.
  static void Measure(TBufferSource& s) {
    s.Changing();
    s.Changed(change::NewData);
  }

  std::shared_ptr<TFakeOutput> fake = std::make_shared<TFakeOutput>();
  std::shared_ptr<TWaveOutput> previous;
  THideAtEnd made;
};

TEST_F(SoundSink, AMillisecondAtOneMegasamplePlaysAsFortyFourAveragedFrames) {
  auto sink = Sink();
  auto s = Constant(1000, 0.5);
  ASSERT_EQ(sink->ConnectSource(s.get()), connect_result::Done);
  ASSERT_TRUE(sink->IsDeviceOpen());
  EXPECT_EQ(fake->opened.channels, 1);
  EXPECT_EQ(fake->opened.rate, 44100);
  EXPECT_TRUE(fake->played.empty());  // the present data waits for Play
  Measure(*s);
  ASSERT_EQ(fake->played.size(), 1u);
  const std::vector<int16_t> frames = Samples16(fake->played[0].bytes);
  // 0.001 s at 44100 frames per second is 44.1, cut to 44 whole frames. Each stands for about 23
  // samples, and averaging equal samples must give back the same value.
  ASSERT_EQ(frames.size(), 44u);
  for (int16_t f : frames) EXPECT_EQ(f, 16384);  // 0.5 in -1..1
}

TEST_F(SoundSink, EightBitDevicesGetUnsignedSamples) {
  fake->bits = 8;
  auto sink = Sink();
  auto s = Constant(1000, -1);
  ASSERT_EQ(sink->ConnectSource(s.get()), connect_result::Done);
  EXPECT_EQ(fake->opened.bits, 8);
  Measure(*s);
  ASSERT_EQ(fake->played.size(), 1u);
  // Unsigned 8-bit sound has its middle at 128, so the lowest value of the range becomes 0. One
  // byte per frame gives 44 bytes.
  EXPECT_EQ(fake->played[0].bytes, std::vector<char>(44, 0));
}

TEST_F(SoundSink, ADeviceWithoutMonoFormatStaysClosedForOneSource) {
  fake->mono = false;
  auto sink = Sink();
  auto s = Constant(1000, 0.5);
  // The source is accepted all the same; only the device stays closed, and measurements are then
  // dropped without a sound.
  ASSERT_EQ(sink->ConnectSource(s.get()), connect_result::Done);
  EXPECT_FALSE(sink->IsDeviceOpen());
  Measure(*s);
  EXPECT_TRUE(fake->played.empty());
}

TEST_F(SoundSink, AnOutputThatCannotOpenDisconnectsTheSources) {
  fake->refuseOpen = true;
  auto sink = Sink();
  auto s = Constant(1000, 0.5);
  sink->ConnectSource(s.get());
  // Here the format is supported but opening fails, and the sink lets go of the source by itself,
  // without any events being processed.
  EXPECT_EQ(sink->GetSourceCount(), 0);
}

TEST_F(SoundSink, TwoSourcesPlayTheirCommonTimeInterleaved) {
  auto sink = Sink();
  auto left = Constant(1000, 0.5, 1e6, 0);
  // The left source covers 0 to 1 ms and the right one 2 to 3 ms.
  auto right = Constant(1000, -0.5, 1e6, 0.002);  // no common time with the left one
  ASSERT_EQ(sink->ConnectSource(left.get()), connect_result::Done);
  ASSERT_EQ(sink->ConnectSource(right.get()), connect_result::Done);
  // The second source made the sink open the output anew; the fake keeps the format of the latest
  // opening.
  EXPECT_EQ(fake->opened.channels, 2);
  fake->played.clear();
  Measure(*left);
  Measure(*right);
  EXPECT_TRUE(fake->played.empty());

  right->SetStartVal(0.0005);  // half a millisecond in common
  // Only the right source reports new data; the left one takes part with what it measured before.
  // The right one now covers 0.5 to 1.5 ms.
  Measure(*right);
  ASSERT_FALSE(fake->played.empty());
  const std::vector<int16_t> frames = Samples16(fake->played.back().bytes);
  // The common 0.5 ms give 22.05, so 22 frames, each with a left and a right sample.
  ASSERT_EQ(frames.size(), 2u * 22);
  for (size_t f = 0; f < frames.size(); f += 2) {
    // Even places hold the left source, which was connected first, and odd places the right one.
    EXPECT_EQ(frames[f], 16384);
    EXPECT_EQ(frames[f + 1], -16384);
  }
}

TEST_F(SoundSink, RefusesAThirdSourceAndMoreThanAMonoDeviceTakes) {
  auto sink = Sink();
  auto a = Constant(10, 0), b = Constant(10, 0), c = Constant(10, 0);
  EXPECT_EQ(sink->ConnectSource(a.get()), connect_result::Done);
  EXPECT_EQ(sink->ConnectSource(b.get()), connect_result::Done);
  EXPECT_NE(sink->ConnectSource(c.get()), connect_result::Done);

  // The limit follows the device: a sink made after this change takes one source. Source a already
  // feeds the first sink and may feed this one as well.
  fake->maxChannels = 1;
  auto mono = Sink();
  EXPECT_EQ(mono->GetMaxSourceCount(), 1);
  EXPECT_EQ(mono->ConnectSource(a.get()), connect_result::Done);
  EXPECT_NE(mono->ConnectSource(b.get()), connect_result::Done);
}

TEST_F(SoundSink, RefusesFrequencyDomainSourcesAndZeroRates) {
  auto sink = Sink();
  auto spectrum = Constant(10, 0);
  spectrum->SetDomain(dmFrequency);
  EXPECT_NE(sink->ConnectSource(spectrum.get()), connect_result::Done);
  // With a rate of 0, dividing samples by rate gives no usable length. Connecting must still
  // succeed and must not play anything.
  auto still = Constant(1000, 0.5, 0);
  ASSERT_EQ(sink->ConnectSource(still.get()), connect_result::Done);
  EXPECT_TRUE(fake->played.empty());
}

TEST_F(SoundSink, PlayReplaysTheLastBufferAfterTheMeasurementsStopped) {
  auto sink = Sink();
  auto s = Constant(1000, 0.5);
  ASSERT_EQ(sink->ConnectSource(s.get()), connect_result::Done);
  // Nothing was measured since connecting, so this plays the data the source already had, which
  // was prepared but held back.
  sink->Play();
  ASSERT_EQ(fake->played.size(), 1u);
  fake->device->FinishOne();
  // Lets the sink learn that the buffer is done before it is asked to play again.
  Deliver();
  sink->Play();
  ASSERT_EQ(fake->played.size(), 2u);
  // The same tag shows that the buffer filled last is used again, instead of the next one in the
  // rotation.
  EXPECT_EQ(fake->played[1].tag, fake->played[0].tag);
  EXPECT_EQ(fake->played[1].bytes, fake->played[0].bytes);
}

TEST_F(SoundSink, MeasurementsPlayBackToBackAndResumeAfterADroppedOne) {
  auto sink = Sink();
  auto s = Constant(1000, 0.5);
  ASSERT_EQ(sink->ConnectSource(s.get()), connect_result::Done);
  Measure(*s);
  Measure(*s);
  Measure(*s);
  ASSERT_EQ(fake->played.size(), 3u);  // all three buffers queued
  Measure(*s);                         // none free: dropped
  EXPECT_EQ(fake->played.size(), 3u);
  // Frees the oldest buffer; the notice reaches the sink only with the events processed next.
  fake->device->FinishOne();
  Deliver();
  Measure(*s);  // the played buffer takes the next measurement, which follows at once
  ASSERT_EQ(fake->played.size(), 4u);
  // Two buffers still waiting and the new one behind them, so playback has no gap.
  EXPECT_EQ(fake->device->queue.size(), 3u);

  // After a refused buffer nothing plays; the next measurement starts again.
  while (!fake->device->queue.empty()) fake->device->FinishOne();
  Deliver();
  fake->refuseWrites = true;
  // The device refuses this buffer, so the count of played ones stays at 4; the next measurement
  // must not wait for a notice that will never come and brings it to 5.
  Measure(*s);
  fake->refuseWrites = false;
  Measure(*s);
  EXPECT_EQ(fake->played.size(), 5u);
}

TEST_F(SoundSink, StoresTheDeviceAndLoadsAMissingOneAsTheDefault) {
  auto sink = Sink();
  sink->SetWaveOutID(1);
  EXPECT_EQ(sink->GetWaveOutID(), 1);
  sink->SetWaveOutID(2);  // two devices: 0 and 1
  EXPECT_EQ(sink->GetWaveOutID(), -1);

  struct Case {
    const char* what;
    std::vector<char> chunk;  // empty: no "SSND"
    int32_t expected;
  };
  // Gives the four bytes of the number in the machine's own byte order, which is little-endian on
  // the platforms this is written for.
  const auto le = [](int32_t v) {
    std::vector<char> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  for (const Case& c :
       {Case{"kept", le(1), 1}, Case{"gone device", le(7), -1}, Case{"missing", {}, -1}, Case{"short", {1, 0}, -1}}) {
    SCOPED_TRACE(c.what);
    TMemoryStream memory;
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    sink->SaveToIFFStream(iff.get(), chunk, parent, 0);
    // Works on the chunk the sink has just saved, and then removes its device entry or writes the
    // bytes of the case instead.
    TIFFHelper helper(iff.get(), chunk);
    if (c.chunk.empty())
      helper.Remove("SSND");
    else
      helper.Write("SSND", c.chunk.data(), uint32_t(c.chunk.size()));
    auto loaded = Sink();
    // 0 is a valid device that no case expects. If loading left the ID untouched, every case would
    // fail, including the one without the chunk.
    loaded->SetWaveOutID(0);
    loaded->LoadFromIFFStream(iff.get(), chunk, 0);
    // Only 1 names an existing device. A gone device, a missing entry and one of two bytes instead
    // of four all end at the default output.
    EXPECT_EQ(loaded->GetWaveOutID(), c.expected);
  }
}

TEST_F(SoundSink, IsCataloguedByTheSinksStartUp) {
  RegisterOutputSinkClasses();
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TSinkWavSnd")), &SignalClassOf<TSinkWavSnd>());
}

// The sound library is opened when the output is first asked for: where it is missing there is
// no device to list or open, and the sound sink finds no output.
TEST(SystemSoundOutput, AMissingSoundLibraryLeavesNothingToOpen) {
  // The name is swapped just for the one call that opens the library and put back before the
  // checks, so a failing check cannot leave the wrong name to later tests.
  const std::string installed = ReplaceSoundLibraryFileName("libasound-absent.so.2");
  const std::shared_ptr<TWaveOutput> missing = SystemWaveOutput();
  ReplaceSoundLibraryFileName(installed);
  const TWaveFormat format{1, 44100, 16};
  // Opening needs a window to notify; this one ignores whatever arrives.
  TMessageWindow window([](const TMessage&) -> intptr_t { return 0; });
  EXPECT_EQ(missing->DeviceCount(), 0);
  EXPECT_EQ(missing->MaxChannels(-1), 0);
  EXPECT_FALSE(missing->Supports(-1, format));
  EXPECT_EQ(missing->Open(-1, format, window.Handle()), nullptr);
}

// ALSA's null device takes every buffer and reports it done.
TEST(SystemSoundOutput, PlaysOnTheNullDevice) {
  const std::shared_ptr<TWaveOutput> output = SystemWaveOutput();
  // Neither a device ID nor -1 for the default output, so a value below 0 after the loop means
  // that no such device was listed.
  int32_t null = -2;
  for (int32_t id = 0; id < output->DeviceCount(); ++id)
    if (output->ProductName(id).startsWith(QLatin1String("Discard all samples"))) null = id;
  // Which devices exist depends on the machine, so a missing one ends the test without a failure.
  if (null < 0) GTEST_SKIP() << "no null sound device";
  const TWaveFormat format{1, 44100, 16};
  ASSERT_TRUE(output->Supports(null, format));
  std::vector<int32_t> done;
  TMessageWindow window([&](const TMessage& m) -> intptr_t {
    if (m.Msg == kWaveOutDone) done.push_back(int32_t(m.WParam));
    return 0;
  });
  // Created after the window and the list of finished tags, so it is destroyed before both and
  // cannot outlive the window it notifies.
  std::unique_ptr<TWaveOutDevice> device = output->Open(null, format, window.Handle());
  ASSERT_TRUE(device);
  // 4410 frames at 44100 per second are a tenth of a second of sound.
  const std::vector<int16_t> samples(4410, 1000);
  ASSERT_TRUE(device->Write(2, samples.data(), samples.size() * 2));
  QElapsedTimer timer;
  // The notice arrives as an event, so the loop keeps processing events until it comes; the limit
  // of five seconds keeps a silent device from hanging the test.
  timer.start();
  while (done.empty() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Exactly one notice, carrying the tag given to Write.
  EXPECT_EQ(done, std::vector<int32_t>{2});
  EXPECT_FALSE(device->IsQueued(2));
  device->Reset();
}

}  // namespace
