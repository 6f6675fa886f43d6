/*
 * Covers scaling by input offset, gain and output offset, first in the worker and then in the
 * block that drives it. The worker computes (input + input offset) * gain + output offset as a
 * view on the input's samples, and can also derive the offset or the gain from the data. The block
 * adds a readable formula as its name, rules for when the automatic gain is allowed, and a saved
 * chunk. The last test loads a saved set-up with scripted dialogs and checks when a mass is asked
 * for and what becomes of the answer.
 */
#include "analysis/arithmetic/gain_offset_display_block.h"

#include "analysis/tests/unit_texts_for_tests.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/save_options.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using ioGainOffset::TIOGainOffset;

ComPtr<TWorkerGainOffset> Scaler() { return ComPtr<TWorkerGainOffset>(NewData<TWorkerGainOffset>()); }

// Builds a final Float64 block in volts starting at index 0. The base is passed in because several
// tests depend on its spacing or unit.
TKXDataPtr Volts(const std::vector<double>& values, const TKXDataPtr& base, uint32_t flags = kDataFinal) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(base);
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(flags);
  return data;
}

TEST(GainOffsetWorker, TheOutputIsAScaledViewOfTheInput) {
  const TKXDataPtr input = Volts({1, 2}, LinearAxis(0, 1e-3));
  const auto worker = Scaler();
  worker->SetInputOffset(0.5);
  worker->SetGain(2);
  worker->SetOutputOffset(-1);
  const TKXDataPtr out = worker->Process(input);
  // (1 + 0.5) * 2 - 1 = 2, and for the second sample (2 + 0.5) * 2 - 1 = 4.
  EXPECT_EQ(QueryAs<IKXDataNumeric>(out)->GetValue(0), 2);
  EXPECT_EQ(QueryAs<IKXDataNumeric>(out)->GetValue(1), 4);
  ComPtr<IKXDataScaled> scaling;
  // GetPlainData strips the scaling and hands it out separately, so the array underneath can be
  // compared by address with the input's.
  EXPECT_EQ(GetPlainData(out, scaling)->GetArray().get(), input->GetArray().get()) << "no sample is copied";
  EXPECT_TRUE(scaling);
  EXPECT_EQ(Scaler()->Process(input).get(), input.get()) << "neutral settings pass the input";
}

TEST(GainOffsetWorker, AutoNeutralizingCountsDown) {
  const auto worker = Scaler();
  std::vector<QString> reported;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reported.push_back(name); });
  worker->SetAutoNeutralizeCount(1);
  // The samples centre on 0.3, so the input offset becomes -0.3 and the count drops from 1 to 0.
  worker->Process(Volts({0.1, 0.5, 0.3}, LinearAxis(0, 1)));
  EXPECT_NEAR(worker->InputOffset(), -0.3, 1e-12);
  EXPECT_EQ(worker->AutoNeutralizeCount(), 0u);
  // The order matters: the first report comes from setting the count, then the computation reports
  // the new offset and after it the reduced count.
  EXPECT_EQ(reported, (std::vector<QString>{"AutoNeutralizeCount", "InputOffset", "AutoNeutralizeCount"}));
  // The count is used up by now; otherwise this input would move the offset to -5.
  worker->Process(Volts({5, 5}, LinearAxis(0, 1)));
  EXPECT_NEAR(worker->InputOffset(), -0.3, 1e-12) << "only the counted computations neutralise";
}

TEST(GainOffsetWorker, ASpectrumBecomesADensity) {
  const TUnitTextsForTests units;
  const auto worker = Scaler();
  worker->SetAutoGain(agSpec2Dens);
  const TKXDataPtr out = worker->Process(Volts({1, 2}, LinearAxis(0, 10, QStringLiteral("Hz"))));
  // The gain is the reciprocal of the bin width: 1 / 10 Hz = 0.1, and the unit is divided by the
  // axis unit to match.
  EXPECT_DOUBLE_EQ(worker->Gain(), 0.1);
  EXPECT_EQ(QueryAs<IKXDataNumeric>(out)->GetUnit(), "V/Hz");
  // Dividing by such a narrow bin would give a gain of 1e13, so the earlier 0.1 stays in force.
  worker->Process(Volts({1}, LinearAxis(0, 1e-13, QStringLiteral("Hz"))));
  EXPECT_DOUBLE_EQ(worker->Gain(), 0.1) << "a bin width of at most 1e-12 keeps the gain";
  // This data object has an array but is given no base or unit. The failed interface cast has to
  // reach the caller as an exception.
  const auto bare = NewData<TKXCustomData>();
  const std::vector<double> x{1};
  bare->SetArray(TKXArray::CreateOfRaw(vtFloat64, x.data(), 1, 0));
  EXPECT_THROW(worker->Process(bare), EIntfCastError);
}

TEST(GainOffsetWorker, AFirstPartClearsTheContinuationFlag) {
  const TKXDataPtr part = Volts({1}, LinearAxis(0, 1), kDataContinuation);
  const auto worker = Scaler();
  // A gain other than 1 keeps the worker from handing the input object straight through, flags
  // included.
  worker->SetGain(3);
  // The worker has seen no earlier part, so its output starts a new stream even though the input
  // claims to continue one. The second call continues that stream and keeps the flag.
  EXPECT_FALSE(worker->Process(part)->GetFlags() & kDataContinuation);
  EXPECT_TRUE(worker->Process(part)->GetFlags() & kDataContinuation) << "inside the stream";
}

ComPtr<TBufferSource> ScalerInput(double rate) {
  auto source = Float64Source({1, 2, 3}, -5, 5);
  source->SetSampleFrequency(rate);
  return source;
}

TEST(GainOffsetDisplay, TheBlockScalesThroughItsWorker) {
  const auto source = ScalerInput(1000);
  const auto block = MakeForThisTest<TIOGainOffset>(nullptr);
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  block->SetGain(2);
  block->SetOutputOffset(1);
  const TKXDataPtr out = block->WorkerOutput(0)->GetData();
  ASSERT_TRUE(out);
  // The third sample is 3, so 3 * 2 + 1 = 7.
  EXPECT_EQ(QueryAs<IKXDataNumeric>(out)->GetValue(2), 7);
  // An input offset of 0 is left out of the formula. Once it is 3, the bracketed sum appears, and
  // the short form drops the spaces.
  EXPECT_EQ(block->GetName(0, nfSummaryIfAvailable), "2 * I + 1");
  block->SetInputOffset(3);
  EXPECT_EQ(block->GetName(0, nfSummaryIfAvailable), "2 * ( 3 + I ) + 1");
  EXPECT_EQ(block->GetName(0, TNameFlags(nfSummaryIfAvailable | nfShort)), "2*(3+I)+1");
  block->SetAutoNeutralizeInputOffset(true);
  EXPECT_TRUE(block->AutoNeutralizeInputOffset());
  // Neutralising replaces the offset of 3 rather than adding to it: the samples 1, 2, 3 centre on
  // 2, which gives -2.
  block->NeutralizeInputOffset();
  EXPECT_DOUBLE_EQ(block->GetInputOffset(), -2);
}

TEST(GainOffsetDisplay, TheDensityGainNeedsAFrequencyAxis) {
  const TUnitTextsForTests units;
  const auto block = MakeForThisTest<TIOGainOffset>(nullptr);
  block->SetAutoGain(agSpec2Dens);
  EXPECT_EQ(block->AutoGain(), agSpec2Dens) << "allowed without a source";
  // While the gain is derived from the data, its own control is disabled.
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf("Gain")->GetEnabled());
  const auto source = ScalerInput(1000);
  source->SetDomainUnit(QStringLiteral("s"));
  // Connecting a source with a time axis switches the automatic gain off, disables its control and
  // enables the manual gain again.
  block->ConnectSource(source.get());
  EXPECT_EQ(block->AutoGain(), agOff);
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf("AutoGain")->GetEnabled());
  EXPECT_TRUE(block->InterfaceItems()->InterfaceItemObjectOf("Gain")->GetEnabled());
  // The refusal is silent: the setting simply stays off.
  block->SetAutoGain(agSpec2Dens);
  EXPECT_EQ(block->AutoGain(), agOff) << "refused for a time axis";
}

TEST(GainOffsetDisplay, SettingsRoundTripThroughTheirChunk) {
  const auto block = MakeForThisTest<TIOGainOffset>(nullptr);
  block->SetInputOffset(0.25);
  block->SetGain(-3);
  block->SetOutputOffset(4);
  block->SetAutoGain(agSpec2Dens);
  block->SetAutoNeutralizeInputOffset(true);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->GetInputOffset(), 0.25);
  EXPECT_EQ(loaded->GetGain(), -3);
  EXPECT_EQ(loaded->GetOutputOffset(), 4);
  EXPECT_EQ(loaded->AutoGain(), agSpec2Dens);
  EXPECT_TRUE(loaded->AutoNeutralizeInputOffset());

  // A record of 24 bytes holds just the three doubles, in the order input offset, gain, output
  // offset. Both automatic settings must then load as off, although they are on in the block being
  // saved.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    uint8_t record[24];
    const double values[3] = {1, 2, 3};
    std::memcpy(record, values, 24);
    h.Write("GAOF", record, 24);
  });
  EXPECT_EQ(loaded->GetInputOffset(), 1);
  EXPECT_EQ(loaded->GetGain(), 2);
  EXPECT_EQ(loaded->GetOutputOffset(), 3);
  EXPECT_EQ(loaded->AutoGain(), agOff);
  EXPECT_FALSE(loaded->AutoNeutralizeInputOffset());
  // In the longer record the automatic gain code is an int32 at byte 24, right behind the doubles.
  // An unknown code such as 7 loads as off instead of being taken over.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    uint8_t record[36] = {};
    const int32_t code = 7;
    std::memcpy(record + 24, &code, 4);
    h.Write("GAOF", record, 36);
  });
  EXPECT_EQ(loaded->AutoGain(), agOff) << "a code other than 1";
}

// A force set-up loaded with the "askmass" option asks for the mass, which becomes the gain.
TEST(GainOffsetDisplay, LoadingAForceAsksForTheMass) {
  const TUnitTextsForTests units;
  struct TMassCase {
    const char* what;
    const char* unit;
    uint32_t options;
    const char* answer;  // nullptr cancels
    int dialogs;
    double gain;
  };
  // The question appears only when the unit is N and the option is set. Cancelling it or entering
  // a value outside the limits leaves the stored gain of 3.
  const TMassCase cases[] = {
      {"a confirmed mass", "N", kLoadAskMass, "2.5", 1, 2.5},
      {"a cancelled question", "N", kLoadAskMass, nullptr, 1, 3},
      {"a mass below the limits", "N", kLoadAskMass, "0.001", 1, 3},
      {"without the option", "N", 0, "2.5", 0, 3},
      {"a voltage", "V", kLoadAskMass, "2.5", 0, 3},
  };
  for (const TMassCase& c : cases) {
    const auto source = ScalerInput(1000);
    source->SetUnit(QString::fromLatin1(c.unit));
    const auto saved = MakeForThisTest<TIOGainOffset>(nullptr);
    ASSERT_EQ(saved->ConnectSource(source.get()), connect_result::Done);
    saved->SetGain(3);
    // Created anew for each case, so the dialog count starts from zero.
    TScopedDialogPresenter presenter;
    QString caption, shown;
    presenter->OnDialog = [&](QDialog& dialog) {
      caption = dialog.windowTitle();
      // The cast is to a reference, so a dialog of any other type throws instead of being read
      // wrongly.
      shown = dynamic_cast<TEditForm&>(dialog).Edit->text();
      return c.answer ? AnswerEditForm(dialog, QString::fromLatin1(c.answer)) : false;
    };
    // The callback runs between saving and loading, which pins every counted dialog to the loading
    // step.
    const auto loaded = RoundTrip(saved.get(), TStreamEdit([&](TIFFStream*, PChunkItem) {
                                    EXPECT_EQ(presenter->Dialogs, 0) << c.what << ": saving asks nothing";
                                  }),
                                  c.options);
    EXPECT_EQ(presenter->Dialogs, c.dialogs) << c.what;
    EXPECT_EQ(loaded->GetGain(), c.gain) << c.what;
    // Without a dialog the caption and the shown text were never filled in, so there is nothing
    // more to compare.
    if (c.dialogs == 0) continue;
    EXPECT_EQ(caption, "Enter mass [kg]") << c.what;
    EXPECT_EQ(shown.toDouble(), 3) << c.what << ": the question starts from the stored gain";
  }
}

}  // namespace
