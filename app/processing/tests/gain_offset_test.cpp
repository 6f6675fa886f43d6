/*
 * Feeds small buffers through the gain and offset block and checks the samples, range, unit, name
 * and enabled items that come out. The block computes (input + input offset) * gain + output
 * offset. Tests usually build a source with GainOffsetInput, connect it, change settings or data,
 * and read the results again without reconnecting. The last two tests store and reload the block
 * with RoundTrip, which can edit the stored record or pass a load flag in between.
 */
#include "processing/selfcomputing/gain_offset.h"

#include "coregui/tests/scripted_dialog_presenter.h"
#include "objectmodel/values/units.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

ComPtr<TIOGainOffset> GainOffsetBlock() { return MakeForThisTest<TIOGainOffset>(nullptr); }

// The range is declared by the caller and not measured from the samples, so a test that checks
// output limits must pass samples and range that fit together.
ComPtr<TBufferSource> GainOffsetInput(const std::vector<double>& samples, double low = -1, double high = 3) {
  auto s = Float64Source(samples, low, high);
  s->SetSampleFrequency(1000);
  return s;
}

bool ItemEnabled(TIOGainOffset* block, const char* item) {
  return block->InterfaceItems()->InterfaceItemObjectOf(item)->GetEnabled();
}

TEST(GainOffset, ScalesSamplesAndRange) {
  const auto source = GainOffsetInput({-1, 0, 3});
  const auto block = GainOffsetBlock();
  // Snapping is off so that the range checks see the exact scaled limits.
  block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);
  block->SetGain(-2);
  block->SetInputOffset(0.5);
  block->SetOutputOffset(1);
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  // Traced for the outer samples: (-1 + 0.5) * -2 + 1 = 2 and (3 + 0.5) * -2 + 1 = -6. The
  // negative gain swaps the ends, so the input's low limit becomes the output's maximum.
  EXPECT_EQ(block->Data(), (std::vector<double>{2, 0, -6}));
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMinVal(), -6);
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMaxVal(), 2);

  // Raising the input offset by 0.5 lowers the result by 1 at gain -2, and the output offset makes
  // up for it, so the expected values stay the same.
  block->SetInputOffset(1);
  block->SetOutputOffset(2);
  EXPECT_EQ(block->Data(), (std::vector<double>{2, 0, -6}));
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMinVal(), -6);
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMaxVal(), 2);

  block->SetInputOffset(0);
  block->SetOutputOffset(0);
  // The range is read before Data() here, so it has to follow the setters without a data request
  // in between.
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMinVal(), -6);
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMaxVal(), 2);
  EXPECT_EQ(block->Data(), (std::vector<double>{2, 0, -6}));
}

TEST(GainOffset, AutomaticNeutralisationUsesTheDataItArrivesWith) {
  std::vector<double> sine(100);
  // The sine covers exactly one period and averages to zero, which leaves 0.3 as the mean and -0.3
  // as the offset to expect.
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.3 + std::sin(2 * M_PI * double(i) / 100);
  const auto source = GainOffsetInput(std::vector<double>(100, 0.0));
  const auto block = GainOffsetBlock();
  block->SetAutoNeutralizeInputOffset(true);
  block->ConnectSource(source.get());
  EXPECT_EQ(block->AutoNeutralizeInputOffsetCount(), 1u) << "connecting does not consume the request";
  EXPECT_EQ(block->GetInputOffset(), 0);

  std::copy(sine.begin(), sine.end(), source->Samples<double>());
  // The samples were written straight into the source's buffer; this notification is what makes
  // the block take its offset from them and use up the one pending request.
  source->Changed(change::NewData);
  EXPECT_NEAR(block->GetInputOffset(), -0.3, 1e-12);
  EXPECT_EQ(block->AutoNeutralizeInputOffsetCount(), 0u);
  for (size_t i = 0; i < sine.size(); ++i) EXPECT_NEAR(block->Data()[i], sine[i] - 0.3, 1e-12) << i;
}

TEST(GainOffset, SpectrumToDensityFollowsTheBinsPerHertz) {
  const auto time = GainOffsetInput({1, 2});
  const auto onTime = GainOffsetBlock();
  onTime->ConnectSource(time.get());
  // The source is not in the frequency domain, so the request is dropped and the mode stays agOff.
  onTime->SetAutoGain(agSpec2Dens);
  EXPECT_EQ(onTime->AutoGain(), agOff);
  EXPECT_FALSE(ItemEnabled(onTime.get(), "SpectrumToDensity"));

  const auto spectrum = GainOffsetInput({1, 2});
  spectrum->SetDomain(dmFrequency);
  spectrum->SetBinsPerHz(0.5);
  spectrum->SetUnit("V");
  const auto block = GainOffsetBlock();
  block->ConnectSource(spectrum.get());
  EXPECT_TRUE(ItemEnabled(block.get(), "SpectrumToDensity"));
  block->SetAutoGain(agSpec2Dens);
  // The gain is taken from the source's 0.5 bins per hertz, which turns the samples 1 and 2 into
  // 0.5 and 1. While the mode is on, the gain cannot be edited by hand.
  EXPECT_EQ(block->GetGain(), 0.5);
  EXPECT_FALSE(ItemEnabled(block.get(), "Gain"));
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), UnitDivide("V", "Hz", true));
  EXPECT_EQ(block->Data(), (std::vector<double>{0.5, 1}));
  block->SetAutoGain(agOff);
  EXPECT_EQ(block->GetGain(), 0.5) << "the gain last taken stays";
  EXPECT_TRUE(ItemEnabled(block.get(), "Gain"));
}

TEST(GainOffset, SummaryNameIsTheFormula) {
  const auto block = GainOffsetBlock();
  // Parts without effect are left out: a zero offset disappears, and a gain of 1 drops both the
  // factor and the brackets.
  EXPECT_EQ(block->GetName(0, nfSummaryIfAvailable), "I");
  block->SetGain(2);
  block->SetInputOffset(3);
  block->SetOutputOffset(1);
  EXPECT_EQ(block->GetName(0, nfSummaryIfAvailable), "2 * ( 3 + I ) + 1");
  EXPECT_EQ(block->GetName(0, TNameFlags(nfSummaryIfAvailable | nfShort)), "2*(3+I)+1");
  block->SetGain(1);
  EXPECT_EQ(block->GetName(0, nfSummaryIfAvailable), "3 + I + 1");
}

TEST(GainOffset, ValuesRoundTripAndShortRecordsKeepDefaults) {
  const auto block = GainOffsetBlock();
  block->SetInputOffset(0.25);
  block->SetGain(4);
  block->SetOutputOffset(-1);
  block->SetAutoNeutralizeInputOffsetCount(3);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->GetInputOffset(), 0.25);
  EXPECT_EQ(loaded->GetGain(), 4);
  EXPECT_EQ(loaded->GetOutputOffset(), -1);
  EXPECT_EQ(loaded->AutoNeutralizeInputOffsetCount(), 3u);

  // Cuts the 36-byte record to its first 24 bytes. The gain still loads from what is left, while
  // the automatic gain and the request count fall back to agOff and 0.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    uint8_t record[36];
    h.Read("GAOF", record, 36);
    std::memset(record + 24, 0xFF, 12);
    h.Write("GAOF", record, 24);
  });
  EXPECT_EQ(loaded->GetGain(), 4);
  EXPECT_EQ(loaded->AutoGain(), agOff);
  EXPECT_EQ(loaded->AutoNeutralizeInputOffsetCount(), 0u);

  // One byte is too short to hold the gain, so it returns to its default of 1 instead of the
  // stored 4.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) { h.Write("GAOF", "\x01", 1); });
  EXPECT_EQ(loaded->GetGain(), 1);
  EXPECT_EQ(loaded->AutoNeutralizeInputOffsetCount(), 0u);
}

TEST(GainOffset, ForceInNewtonAsksForTheMass) {
  const auto block = GainOffsetBlock();
  block->GetOutputObj(0)->SetUnit("N");
  int asked = 0;
  TScopedDialogPresenter presenter;
  presenter->OnDialog = [&](QDialog& dialog) {
    ++asked;
    // The cast to a reference throws if any other kind of dialog appears.
    const auto& form = dynamic_cast<TEditForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Enter mass [kg]");
    EXPECT_EQ(form.FMin, 0.01);
    EXPECT_EQ(form.FMax, 100000);
    EXPECT_EQ(form.Edit->text(), "1");
    return AnswerEditForm(dialog, "75");
  };
  // The question needs both the unit N and this load flag; the number typed in becomes the gain.
  EXPECT_EQ(RoundTrip(block.get(), TChunkEdit(), 0x8000000)->GetGain(), 75);
  EXPECT_EQ(RoundTrip(block.get())->GetGain(), 1) << "only when the loader asks for it";
  EXPECT_EQ(asked, 1);
  // The new handler does not count, so asked is checked before it is installed. The false argument
  // cancels the dialog, and the 5 must not reach the gain.
  presenter->OnDialog = [](QDialog& dialog) { return AnswerEditForm(dialog, "5", false); };
  EXPECT_EQ(RoundTrip(block.get(), TChunkEdit(), 0x8000000)->GetGain(), 1) << "a cancelled entry keeps the gain";
}

}  // namespace
