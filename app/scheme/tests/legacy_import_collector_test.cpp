// SPDX-License-Identifier: GPL-3.0-or-later
// A transient recording of the older software imported with the program's own data collectors
// and sum block: each collector is sized to the record and counts it whole, the sum follows the
// channels.

#include "core/resources/tests/app_environment.h"
#include "data/kx_data.h"
#include "graph/dx_view.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/unit_constants.h"
#include "scheme/add_subtract_block.h"
#include "scheme/data_collector.h"
#include "signals/active_signals.h"
#include "signals/signal_registry.h"
#include "sinks/import/tests/legacy_files.h"
#include "sinks/legacy/pravix_import.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Puts the two block classes into the list of available signals before each test, and afterwards
// takes down the window, the active signals and the instrument in that order. The pointers start
// out empty; the test body creates the instrument and the window.
class LegacyImportIntoCollectors : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitUnitTexts();  // time axes are told apart by their unit
    AvailableSignals().AddLocalSignal(SignalClassOf<TIODataCollector>(), "Data collector", signal_kind::InputOutput,
                                      271);
    AvailableSignals().AddLocalSignal(SignalClassOf<TIOAddSubtract>(), "Add/subtract", signal_kind::InputOutput, 264);
  }
  void TearDown() override {
    // The view is a child of the window and goes with it, so no graph is left showing signals when
    // the list is cleared. The instrument follows last, and only if the test got as far as making
    // it.
    window.reset();
    ActiveSignals().Clear();
    if (hw) hw->HideNotify();
    AppEnvironmentTest::TearDown();
  }
  // Picks the active signals of one class by dynamic_cast, in list order. The pointers are
  // borrowed from the list and are meant for use only until it is cleared.
  template <class T>
  std::vector<T*> Active() {
    std::vector<T*> found;
    for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
      if (auto* object = dynamic_cast<T*>(ActiveSignals().GetSignal(i).get())) found.push_back(object);
    return found;
  }

  QTemporaryDir dir;
  ComPtr<TDemoHW> hw;
  std::unique_ptr<QWidget> window;
};

TEST_F(LegacyImportIntoCollectors, TheRecordFillsEachCollectorAndTheSumFollowsTheChannels) {
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  window = std::make_unique<QWidget>();
  auto* view = new TDXView(window.get());
  view->resize(640, 420);
  window->show();
  legacy::WriteFile(QDir(dir.path()), "T.GEG",
                    "[Common]\nActive device=Transient recorder\nDataFileType=Binary\n"
                    "[Mode]\nMeasureMode=Ch1 Ch2\nMathMode=Ch1plusCh2\n[Horizontal]\nRecordLength=3\n"
                    "SampleFrequency=1000\n[Ch1]\nShowChannel=1\nSensitivity=2\n[Ch2]\nShowChannel=1\nSensitivity=2\n");
  // The settings in T.GEG share the base name of T.DAT, and only the path of T.DAT goes to the
  // import. Channel 1 is the first column, 32768, 49152, 16384; channel 2 is the second.
  const QString dat =
      legacy::WriteFile(QDir(dir.path()), "T.DAT",
                        // Two channels and their references per sample.
                        legacy::BinaryRows({{32768, 49152, 0, 0}, {49152, 49152, 0, 0}, {16384, 32768, 0, 0}}));
  QStringList messages;
  ImportPravixFile(hw.get(), dat, &messages, view->GetGraph(0));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  const std::vector<TIODataCollector*> collectors = Active<TIODataCollector>();
  ASSERT_EQ(collectors.size(), 2u);
  for (TIODataCollector* collector : collectors) {
    EXPECT_EQ(collector->GetCapacity(), 3);
    EXPECT_EQ(collector->GetSamplesInBuffer(), 3) << "the whole record counts as collected";
  }
  EXPECT_EQ(collectors[0]->ElementSize(), int32_t(sizeof(double)));
  // Codes over the full scale of -2..2 V: 32768 is 0 V, a quarter above or below is +-1 V.
  const auto volts = [](TIODataCollector* collector) {
    std::vector<double> values(3);
    std::memcpy(values.data(), collector->Buffer().data(), 3 * sizeof(double));
    return values;
  };
  // The 4 V span covers 65536 codes, so 16384 codes are 1 V: 49152 - 32768 = 16384 gives 1 V, and
  // 16384 - 32768 gives -1 V.
  EXPECT_EQ(volts(collectors[0]), (std::vector<double>{0, 1, -1}));
  EXPECT_EQ(volts(collectors[1]), (std::vector<double>{1, 1, 0}));
  const std::vector<TIOAddSubtract*> sums = Active<TIOAddSubtract>();
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0]->GetSourceCount(), 2);
  // No bit set means that neither of the two inputs is subtracted, as Ch1plusCh2 asks.
  EXPECT_EQ(sums[0]->GetOperationMask(), 0u);
}

}  // namespace
