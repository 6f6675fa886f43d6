// SPDX-License-Identifier: GPL-3.0-or-later
// One settings object steering both planes of a demo instrument: writes reach both, reads come
// from the current plane, masks are OR-ed, and hidden planes leave it.
#include "binding/multi_settings_combiner.h"

#include "core/objects/object_references.h"
#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_hw_internal.h"
#include "signals/settings/instrument_interfaces.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;

namespace {

class MultiSettingsCombinerTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
    combiner->OrginalReferences().Add(demo->GetInstrumentSettings().get());
    combiner->OrginalReferences().Add(demo->GetNextInstrumentSettings().get());
  }
  void TearDown() override {
    if (demo) demo->HideNotify();
    served = nullptr;
    AppEnvironmentTest::TearDown();
  }
  ComPtr<TDemoHW> demo;
  ComPtr<TMultiSettingsCombiner> combiner{NewObject<TMultiSettingsCombiner>()};
  ComPtr<TCustomSettings> served{TMultiSettingsCombiner::NewServedSettings<TCustomSettings>(combiner.get())};
};

TEST_F(MultiSettingsCombinerTest, WritesBothPlanesAndReadsTheCurrentOne) {
  ASSERT_EQ(combiner->OrginalReferences().Count(), 2);
  const ComPtr<ISettings> current = demo->GetInstrumentSettings(), next = demo->GetNextInstrumentSettings();
  int64_t n = 0;
  ASSERT_EQ(current->Get(ss::DataSize, n), S_OK);
  const int64_t size = n == 1000 ? 2000 : 1000;
  int64_t expected = 0;
  // The answer is the next plane's: the last object written.
  const HRESULT nextResult = next->Put(ss::DataSize, size);
  EXPECT_EQ(served->Put(ss::DataSize, size), nextResult);
  int64_t inCurrent = 0, inNext = 0;
  EXPECT_EQ(current->Get(ss::DataSize, inCurrent), S_OK);
  EXPECT_EQ(next->Get(ss::DataSize, inNext), S_OK);
  EXPECT_EQ(inNext, size);
  // Reads come from the current plane even when the next one differs.
  ASSERT_EQ(next->Put(ss::DataSize, size * 2), S_OK);
  ASSERT_EQ(served->Get(ss::DataSize, expected), S_OK);
  EXPECT_EQ(expected, inCurrent);
  EXPECT_EQ(served->GetNativeSupportsSet(), current->GetNativeSupportsSet() | next->GetNativeSupportsSet());
  EXPECT_EQ(served->GetNativeSupportsGet(), current->GetNativeSupportsGet() | next->GetNativeSupportsGet());
}

TEST_F(MultiSettingsCombinerTest, WithoutSettingsObjectsAccessIsDenied) {
  combiner->OrginalReferences().Clear();
  int64_t n = 7;
  EXPECT_EQ(served->Put(ss::DataSize, 1000), TMultiSettingsCombiner::kNoSettings);
  EXPECT_EQ(served->Get(ss::DataSize, n), TMultiSettingsCombiner::kNoSettings);
  EXPECT_EQ(served->GetNativeSupportsSet(), 0u);
}

}  // namespace
