/*
 * Feeds the spectrum block records held in memory and checks the transform length, the bins and
 * the messages it shows. A test usually builds a source with Signal and connects it, which makes
 * the block compute, then compares Data() with an FFTW reference or a value worked out by hand.
 * Settings changed on a connected block take effect without reconnecting. The base fixture
 * collects messages for all tests, and a derived one adds a block that refuses chosen lengths, to
 * drive the search for a shorter transform.
 */
#include "processing/selfcomputing/fft_block.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/interface_item.h"
#include "processing/fourier/fourier_errors.h"
#include "processing/fourier/windows.h"
#include "processing/processing_registration.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/fft_block_reference.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

// Records the messages a block shows instead of asking anybody.
class FftBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessagePresenter([this](TMessageKind, const QString& text) { messages.push_back(text); });
  }
  // The presenter captures this fixture, so it must be replaced before the fixture is destroyed,
  // or a later message would reach a dead object.
  void TearDown() override { SetMessagePresenter({}); }

  static ComPtr<TIOFFT> Block() { return MakeForThisTest<TIOFFT>(nullptr); }

  static ComPtr<TBufferSource> Signal(const std::vector<double>& samples, int64_t preSamples = 0) {
    auto s = Float64Source(samples, -10, 10);
    s->SetSampleFrequency(1000);
    s->SetPreSamples(preSamples);
    return s;
  }

  std::vector<QString> messages;
};

// With a whole number of periods in n samples the sine adds nothing to the mean. The offset
// therefore appears alone in bin 0 and the amplitude alone in the given bin.
std::vector<double> Sine(int32_t n, double amplitude, int32_t bin, double offset = 0) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = offset + amplitude * std::sin(2 * std::numbers::pi * bin * i / n);
  return x;
}

TEST_F(FftBlockTest, SineOnABinShowsItsAmplitudeAndMatchesFftw) {
  const auto samples = Sine(1024, 3, 17, 0.5);
  const auto source = Signal(samples);
  const auto block = Block();
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  EXPECT_EQ(block->TransformLength(), 1024);
  ExpectSpectrum(block->Data(), ReferenceSpectrum(samples));
  EXPECT_NEAR(block->Data()[17], 3, 1e-6);
  EXPECT_NEAR(block->Data()[0], 0.5, 1e-6);
  // The 512 bins cover 0 to 500 Hz, half the sample frequency, which makes 1.024 bins per Hz. Bin
  // 17 thus lies at about 16.6 Hz.
  EXPECT_DOUBLE_EQ(block->GetOutputObj(0)->GetBinsPerHz(), 2.0 * 512 / 1000);

  block->SetWindowType(wtHanning);
  ExpectSpectrum(block->Data(), ReferenceSpectrum(samples, wtHanning));
  // The symmetric window spans N - 1 intervals: its fixed factor 2 is off by 1 / (N - 1).
  EXPECT_NEAR(block->Data()[17], 3 * (1 - 1.0 / 1023), 1e-6);
  EXPECT_TRUE(messages.empty());
}

TEST_F(FftBlockTest, LengthFollowsTheDataRangeAndThePowersOfTwoSwitch) {
  struct Case {
    int64_t record, pre;
    TMeasurementDataRange range;
    bool powers;
    int32_t length;
  };
  // The record counts all samples, pre-samples included: 1124 with 100 before the trigger leaves
  // 1024 after it. The switch lowers 1000 to 512, the next power of two below, and an empty record
  // must give length 0 without a message.
  for (const Case& c : {Case{1000, 0, mdrPostSamplesOnly, true, 512}, Case{1000, 0, mdrPostSamplesOnly, false, 1000},
                        Case{1124, 100, mdrPostSamplesOnly, false, 1024}, Case{1124, 100, mdrAllSamples, false, 1124},
                        Case{1124, 100, mdrPreSamplesOnly, false, 100}, Case{0, 0, mdrAllSamples, false, 0}}) {
    const auto source = Signal(std::vector<double>(size_t(c.record), 1.0), c.pre);
    const auto block = Block();
    block->SetMeasurementDataRange(c.range);
    block->SetLimitTo2Powers(c.powers);
    block->ConnectSource(source.get());
    EXPECT_EQ(block->TransformLength(), c.length) << c.record << " " << c.range;
    // Only bins 0 to n / 2 - 1 are kept, so the bin at half the sample frequency is not part of
    // the data.
    EXPECT_EQ(block->Data().size(), size_t(c.length / 2));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(FftBlockTest, PostSamplesAreTransformedFromThePreSampleOffset) {
  // The pre-samples are a constant 7 while the sine has mean 0, so a window that starts too early
  // would show up at once in bin 0.
  std::vector<double> samples(100, 7.0);
  const auto post = Sine(1024, 2, 5);
  samples.insert(samples.end(), post.begin(), post.end());
  const auto block = Block();
  const auto source = Signal(samples, 100);
  block->ConnectSource(source.get());
  ExpectSpectrum(block->Data(), ReferenceSpectrum(post));
}

// Negative pre-samples put the trigger before the record: the positions before the first sample
// have no data and count as 0, as does nothing past the end.
TEST_F(FftBlockTest, NegativePreSamplesReadOnlyTheSourcesSamples) {
  // The range after the trigger counts 900 - (-124) = 1024 positions, of which the first 124
  // precede the record. The length is a power of two, so the limit switch cannot alter it.
  const auto samples = Sine(900, 1, 9, 0.25);
  const auto source = Signal(samples, -124);
  const auto block = Block();
  block->ConnectSource(source.get());
  ASSERT_EQ(block->TransformLength(), 1024);
  std::vector<double> padded(124, 0.0);
  padded.insert(padded.end(), samples.begin(), samples.end());
  ExpectSpectrum(block->Data(), ReferenceSpectrum(padded));
}

TEST_F(FftBlockTest, UnsignedCodesAreScaledOverTheSourceRange) {
  ComPtr<TBufferSource> s = MakeForThisTest<TBufferSource>(nullptr);
  s->SetDataTypeSI(dtUInt16);
  s->SetDataSize(64);
  s->SetMinMaxVal(-2, 1, true);
  s->SetSampleFrequency(64);
  // Each sample is the top code, which stands for the upper end of the range, 1. The sum of 64
  // times 2 / 64 is 2, and halving bin 0 gives the mean of 1. The output range runs from 0 to 3,
  // the width of the input range from -2 to 1.
  for (int i = 0; i < 64; ++i) s->Samples<uint16_t>()[i] = 65535;
  const auto block = Block();
  ASSERT_EQ(block->ConnectSource(s.get()), connect_result::Done);
  EXPECT_NEAR(block->Data()[0], 1, 1e-6);
  EXPECT_EQ(block->GetOutputObj(0)->GetMinVal(), 0);
  EXPECT_EQ(block->GetOutputObj(0)->GetMaxVal(), 3);
}

TEST_F(FftBlockTest, GaussianWindowSetsItsAlphaAndShowsItsItem) {
  const auto block = Block();
  TKxInterfaceItemListObjectForward* items = block->InterfaceItems();
  EXPECT_FALSE(items->InterfaceItemObjectOf("WindowGaussianParamAlpha")->GetVisible());
  block->SetWindowType(wtGaussian);
  // Choosing the Gaussian window sets alpha itself, so a caller that wants another alpha must set
  // it after the window type, as the round-trip test does with 3.5.
  EXPECT_EQ(block->WindowGaussianParamAlpha(), 7);
  EXPECT_TRUE(items->InterfaceItemObjectOf("WindowGaussianParamAlpha")->GetVisible());
  block->SetWindowType(wtHanning);
  EXPECT_FALSE(items->InterfaceItemObjectOf("WindowGaussianParamAlpha")->GetVisible());
  EXPECT_TRUE(QueryAs<IFFT>(static_cast<ISignal*>(block.get())));
}

TEST_F(FftBlockTest, StoredSettingsRoundTripAndMissingOrOddChunksLoadTheDefaults) {
  const auto block = Block();
  block->SetWindowType(wtGaussian);
  block->SetWindowGaussianParamAlpha(3.5);
  block->SetMeasurementDataRange(mdrAllSamples);
  const auto copy = RoundTrip(block.get());
  EXPECT_EQ(copy->GetWindowType(), wtGaussian);
  EXPECT_EQ(copy->WindowGaussianParamAlpha(), 3.5);
  EXPECT_FALSE(copy->LimitTo2Powers());
  EXPECT_EQ(copy->MeasurementDataRange(), mdrAllSamples);

  // A new block has the switch off; a file without it turns it on.
  const auto old = RoundTrip(Block().get(), [](TIFFHelper& h) {
    // The hook edits the stored chunks before they are loaded. Identifiers have four characters,
    // so the trailing space in "MDR " belongs to the name.
    h.Remove("LTTP");
    h.Remove("MDR ");
    h.WriteLongInt("FWND", 12);
  });
  EXPECT_TRUE(old->LimitTo2Powers());
  EXPECT_EQ(old->MeasurementDataRange(), mdrPostSamplesOnly);
  EXPECT_EQ(old->GetWindowType(), wtRectangle);

  // None of these sizes fits a 4-byte or 8-byte value: 3 is one byte short of the first and 9 one
  // byte past the second. Such chunks must load as defaults and not as partly read values.
  for (uint32_t size : {0u, 1u, 3u, 9u}) {
    const auto odd = RoundTrip(block.get(), [size](TIFFHelper& h) {
      const std::vector<char> bytes(size, '\x7f');
      for (const TFourChars& id : {TFourChars("FWND"), TFourChars("FWP1"), TFourChars("LTTP"), TFourChars("MDR ")})
        h.Write(id, bytes.data(), size);
    });
    EXPECT_EQ(odd->GetWindowType(), wtRectangle) << size;
    EXPECT_TRUE(odd->LimitTo2Powers()) << size;
  }
}

}  // namespace

namespace {

// Pre-samples beyond any record put the whole window outside the samples: it reads zeros.
TEST_F(FftBlockTest, PreSamplesFarOutsideTheRecordReadZeros) {
  // The window starts far before the first of the 64 samples or far behind the last. INT64_MIN + 1
  // is the lowest value whose negation still fits int64_t.
  for (const int64_t pre : {INT64_MIN + 1, int64_t(-5000), int64_t(5000)}) {
    const auto source = Signal(Sine(64, 1, 3), 0);
    const auto block = Block();
    block->ConnectSource(source.get());
    ASSERT_EQ(block->TransformLength(), 64);
    // The length of 64 was settled while connected. Detaching first keeps the block from following
    // the new pre-samples, and the direct call then applies that length at the shifted offset.
    block->DisconnectSource(source.get());
    source->SetPreSamples(pre);
    block->CalculateSpectrum(source.get());
    for (double v : block->Data()) EXPECT_EQ(v, 0) << pre;
  }
}

}  // namespace

namespace {

// A block whose transform refuses the lengths the test names; the lengths it was asked, in order.
class TRefusingFFT : public TIOFFT {
 public:
  using TIOFFT::TIOFFT;
  // Nothing is refused at first, so that connecting can set up the initial length of 1024.
  std::function<bool(int32_t length)> Refuses = [](int32_t) { return false; };
  std::vector<int32_t> Asked;

 protected:
  // Throwing EFourierSize is how a length is reported as unworkable. The length is recorded before
  // the test, so Asked holds refused lengths too, and the base class check is not called.
  void CheckTransformLength(int32_t length) override {
    Asked.push_back(length);
    if (Refuses(length)) throw EFourierSize();
  }
};

class FftLengthSearchTest : public FftBlockTest {
 protected:
  void SetUp() override {
    FftBlockTest::SetUp();
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    // The first number is the length finally used, the second the one requested.
    UIStrings->AddItem(KXID_THE_TRANSFORM_LENGTH_WAS_CHANGED, "%d instead of %d");
  }
  // A block transforming all 1024 samples of a source with requested pre-samples; switched to the
  // pre-samples it asks for the requested length.
  ComPtr<TRefusingFFT> BlockAskedFor(int64_t requested) {
    // The source is kept in the fixture because the block is connected through a raw pointer and
    // goes on using the source after this helper returns.
    source = Signal(Sine(1024, 1, 8), requested);
    auto block = MakeForThisTest<TRefusingFFT>(nullptr);
    block->SetMeasurementDataRange(mdrAllSamples);
    EXPECT_EQ(block->ConnectSource(source.get()), connect_result::Done);
    EXPECT_EQ(block->TransformLength(), 1024);
    return block;
  }
  ComPtr<TBufferSource> source;
};

TEST_F(FftLengthSearchTest, ARefusedLengthFallsToTheLongestWorkableOneAndTheUserIsTold) {
  const auto block = BlockAskedFor(int64_t(1) << 28);
  block->Refuses = [](int32_t length) { return length > 1000; };
  // Drops the lengths asked while connecting, so that front() is the first one tried for the new
  // request.
  block->Asked.clear();
  block->SetMeasurementDataRange(mdrPreSamplesOnly);
  ASSERT_FALSE(block->Asked.empty());
  EXPECT_EQ(block->Asked.front(), TIOFFT::kMaxTransformLength) << "the request is capped first";
  EXPECT_EQ(block->TransformLength(), 1000);
  EXPECT_EQ(block->Data().size(), 500u);
  ASSERT_EQ(messages.size(), 1u);
  // The message names the request before the cap, 1 << 28 = 268435456, not the capped length tried
  // first.
  EXPECT_EQ(messages[0], "1000 instead of 268435456");
}

TEST_F(FftLengthSearchTest, WhenNoLengthWorksTheSpectrumIsEmpty) {
  const struct {
    const char* what;
    std::function<bool(int32_t)> refuses;
  } cases[] = {
      {"every length", [](int32_t) { return true; }},
      // The search finds a short length that then fails to set up: lowering by a sixteenth of
      // it changes nothing, so the search ends.
      {"a short length once found",
       [seen = std::make_shared<std::vector<int32_t>>()](int32_t length) {
         // A length up to 10 passes once and is refused when asked again, as happens when the
         // search accepts it and the setup then fails. A sixteenth of such a length is 0 in
         // integer division. The list sits behind a shared pointer so that copies of the function
         // share it.
         if (length > 10 || std::count(seen->begin(), seen->end(), length)) return true;
         seen->push_back(length);
         return false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const auto block = BlockAskedFor(5000);
    block->Refuses = c.refuses;
    block->SetMeasurementDataRange(mdrPreSamplesOnly);
    EXPECT_EQ(block->TransformLength(), 0);
    EXPECT_TRUE(block->Data().empty());
    // One message is shown for the whole search, not one for each refused length.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "0 instead of 5000");
  }
}

}  // namespace
