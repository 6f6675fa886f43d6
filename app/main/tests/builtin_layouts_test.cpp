// SPDX-License-Identifier: GPL-3.0-or-later
// The main window module's start: the built-in layouts as the layout readers give them, and the
// version stamp that every new chunk file then carries.
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_root_handlers.h"
#include "core/iff/iff_stream.h"
#include "objectmodel/routines/general_routines.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "main/builtin_layouts.h"
#include "toolbars/toolbar_building.h"
#include "toolbars/toolbar_layouts.h"

#include <gtest/gtest.h>

namespace {

// Checks the built-in toolbar layouts by registering them before each case and reading them back,
// by name list and through the ini-based readers, with no layouts stored. The last case also
// starts the main window module, writes a container to memory and reads it again with a second
// stream. The default IFF root handlers are not owned by the fixture, so tear-down clears them;
// otherwise containers made by later tests in the process could still run them.
class BuiltinLayoutsTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    RegisterBuiltinToolbarLayouts();
  }
  void TearDown() override {
    SetDefaultIFFRootHandlers(nullptr, nullptr);
    AppEnvironmentTest::TearDown();
  }
};

TEST_F(BuiltinLayoutsTest, TenLayoutsInTableOrder) {
  // List equality pins the order as well as the names, so a swapped pair fails just like a lost
  // entry.
  EXPECT_EQ(GetToolbarLayoutNames("Instrument"),
            QStringList({"Default", "Default 2", "Advanced", "Single", "Classic"}));
  EXPECT_EQ(GetToolbarLayoutNames("Channel"), QStringList({"Default", "Default 2", "Advanced", "Extra", "Classic"}));
}

TEST_F(BuiltinLayoutsTest, WithoutStoredLayoutsTheReadersGiveTheBuiltInEntriesOneByOne) {
  TAppIniAccess ini;
  // The three separators differ in their number, so each is an entry of its own and has to come
  // back in its own place.
  EXPECT_EQ(
      LayoutEntries(ReadToolbarLayout(*ini, "Channel", "Default")),
      QStringList({"TItemScopeName", "TActionScopeEarthlockEnabledToggle", "ScopeCoupling",
                   "TActionScopeAutoRangingToggle", "TActionScopeRangeDown", "TItemScopeLabelRange",
                   "TActionScopeRangeUp", "CustomizerUniqueSeparator1019971616", "TKxPropertyToolbarLabelItemProbe",
                   "CustomizerUniqueSeparator1919971652", "TActionScopeShowSettingsWindow",
                   "CustomizerUniqueSeparator1019971652", "TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo"}));
  // Compared as raw text, which also pins the stored form: entries joined by a comma without a
  // space.
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Single"),
            "TActionScopeStart,TActionScopeOneShot,TActionScopeAutoSetup,TActionScopeMeasureMode,"
            "TItemScopePanelSizeFreqRes,CustomizerUniqueSeparator1019971616,TItemTriggerPanelTimeOutSrc,"
            "TItemTriggerPreSamplesKnob,TActionTriggerProperties,TActionInstrumentConnectionTestWindow,"
            "CustomizerUniqueSeparator1823905748,TItemScopeBattery");
  // "Default 2" names the connection-test window twice, as registered.
  EXPECT_EQ(
      LayoutEntries(ReadToolbarLayout(*ini, "Instrument", "Default 2")).count("TActionInstrumentConnectionTestWindow"),
      2);
  EXPECT_EQ(LayoutEntries(ReadToolbarLayout(*ini, "Instrument", "Default")).size(), 23);
  // A name neither registered nor stored gives the kind's "Default".
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Mine"), ReadToolbarLayout(*ini, "Instrument", "Default"));
  // No layout name has been chosen in this ini, so the name the reader falls back to must lead to
  // the same entries as "Default".
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", ReadToolbarsLayoutName(*ini, "Channel")),
            ReadToolbarLayout(*ini, "Channel", "Default"));
}

TEST_F(BuiltinLayoutsTest, ChunkFilesMadeAfterTheModuleStartCarryTheProgramVersion) {
  // Has to run before the writing stream is made. The test adds no SVER itself, so the version
  // read at the end can only come from what this start installed.
  InitializeMainFormModule();
  TMemoryStream memory;
  {
    // The inner block releases the writing stream before the memory is rewound and read, so the
    // reader never shares the buffer with a live writer.
    const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(&memory, false, true));
    stream->AddStdChunkIn(stream->Root(), iffid::RIFF, "DESK");
  }
  memory.Seek(0);
  const ComPtr<TIFFStream> stream(NewObject<TIFFStream>(&memory, false, false));
  // Fatal on purpose, since the next line hands this first child of the root to the helper.
  ASSERT_NE(stream->Root()->pDeeper, nullptr);
  EXPECT_EQ(TIFFHelper(stream.get(), stream->Root()->pDeeper).ReadUInt64(TFourChars{"SVER"}, 0), GetAppVersion());
}

}  // namespace
