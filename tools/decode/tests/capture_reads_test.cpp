#include "capture_data.h"
#include "capture_file.h"

#include "data/array_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A stream of one channel's frames that starts over for a part before the last one read, as a
// compressed member does; it counts what it streams.
class TCountingStream : public TCapture::TFrameSource {
 public:
  int64_t Streamed = 0, StartsOver = 0;
  void Read(int64_t from, int64_t count, uint8_t* out) override {
    if (from < FPosition) {
      ++StartsOver;
      Streamed += from;  // the frames before the part, streamed again
    }
    for (int64_t i = 0; i < count; ++i) out[i] = uint8_t((from + i) / 3 % 2);
    Streamed += count;
    FPosition = from + count;
  }

 private:
  int64_t FPosition = 0;
};

}  // namespace

TEST(CaptureReads, TwoLinesOnTheOnlyChannelReadEachPartOnce) {
  constexpr int64_t kSamples = 600, kPart = 100;
  TCapture capture;
  capture.SampleRate = 1e6;
  capture.ChannelCount = 1;
  capture.SampleCount = kSamples;
  const auto stream = std::make_shared<TCountingStream>();
  capture.Source = stream;
  const TKXDataPtr axis = CaptureTimeAxis(capture);
  for (int64_t from = 0; from < kSamples; from += kPart) {
    // As the tool reads a part for a decoder whose two lines share the channel (i2c:scl=0:sda=0).
    const TKXDataPtr first = CapturePart(capture, 0, false, axis, from, kPart, 0);
    const TKXDataPtr second = CapturePart(capture, 0, true, axis, from, kPart, 0);
    const data_arrays::TArrayData a(first->GetArray().get()), b(second->GetArray().get());
    for (int64_t i = 0; i < kPart; ++i) {
      ASSERT_EQ(a.As<uint8_t>()[i], uint8_t((from + i) / 3 % 2)) << from + i;
      ASSERT_EQ(b.As<uint8_t>()[i], uint8_t(1 - a.As<uint8_t>()[i])) << from + i;
    }
  }
  EXPECT_EQ(stream->StartsOver, 0);
  EXPECT_EQ(stream->Streamed, kSamples);
}
