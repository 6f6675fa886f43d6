/*
 * Checks the template index filtered for one instrument: which templates and folders remain, that
 * a second request reuses the result, and that closing a device drops its entry. Template files
 * are written below a folder named in the config file, demo instruments take the place of
 * hardware, and a usage trace recorder counts how often the filter really ran. The tests fill the
 * cache through GetCompatibleIndex and look into it with GetCachedCompatibleIndex.
 */
#include "sinks/templates/compatible_index.h"
#include "sinks/templates/quick_setup_index.h"
#include "sinks/templates/tests/index_child_names.h"
#include "sinks/templates/tests/template_files.h"

#include "coregui/uibase/usage_trace.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "instruments/custom_hw.h"
#include "instruments/demo_hw.h"
#include "signals/devices/device_list.h"

namespace ss = scope_setting;
using namespace templatetest;

namespace {

class CompatibleIndexTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
    InitializeTemplateCaches();
    InstallDemoCloneFactory();
    templates = Path("templates");
    WriteFile(ConfigIni(), "[Paths]\nMeasurementTemplates=" + templates.toUtf8() + "\n");
    Reset();
    // Counting the filter's trace entry tells a computed result from a cached one. The recorder
    // captures this test object, so TearDown has to put the previous one back before the object
    // goes.
    previous = TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant&) {
      if (name == QLatin1String("QuickSetupIndex.Filter.Duration")) ++filterRuns;
    });
  }
  void TearDown() override {
    TUsageStatistics::SetRecorder(previous);
    FinalizeTemplateCaches();
    TCustomHW::SetCloneFactory({});
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    AppEnvironmentTest::TearDown();
  }
  ComPtr<TDemoHW> Demo(const QString& description) {
    // The reference kept in demos lets TearDown reach the instrument after the test's own pointers
    // are gone.
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(description)));
    return demos.back();
  }
  // A described template: the instrument container of hw (none without), and a channel
  // numbered enabledChannel enabled when it is above 0.
  void Template(const QString& relative, TDemoHW* hw, int32_t enabledChannel = 0) {
    TMemoryStream memory;
    {
      // The inner scope releases the chunk stream before memory.Data() is read for the file.
      ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
      PChunkItem top = iff->AddStdChunkIn(iff->Root(), "RIFF", "SETS");
      TIFFHelper(iff.get(), top).WriteWS("TITL", relative);
      if (hw) {
        PChunkItem chunk = top;
        bool parent = true;
        hw->SaveToIFFStream(iff.get(), chunk, parent, instrument_chunk::kSettingsOnly);
        if (enabledChannel > 0) {
          PChunkItem container = iff->AddStdChunkIn(chunk, "RIFF", "SRC ");
          TIFFHelper(iff.get(), container).WriteLongInt("NUM ", enabledChannel);
          ComPtr<TChannelSettingsVirtual> channel(NewObject<TChannelSettingsVirtual>());
          channel->Put(ss::SupportsGet, -1);
          channel->SetEnabled(true);
          channel->SaveToIFFStream(*iff, container, true, "SANE");
        }
      }
    }
    WriteFile(templates + u'/' + relative, memory.Data());
  }

  QString templates;
  int filterRuns = 0;
  TUsageTraceRecorder previous;
  std::vector<ComPtr<TDemoHW>> demos;
};

}  // namespace

// fits.kxf holds the settings of an instrument with the same description and plain.kxf holds none,
// so both stay. The two templates that enable channel 9 and the file that is no chunk file drop
// out, and the folder Wide, left with nothing, goes with them.
TEST_F(CompatibleIndexTest, KeepsOnlyCompatibleTemplatesAndTheirFolders) {
  auto source = Demo("QV5");
  Template("Scope/fits.kxf", source.get());
  Template("Scope/plain.kxf", nullptr);
  Template("Scope/wide.kxf", source.get(), 9);
  Template("Wide/only.kxf", source.get(), 9);
  WriteFile(templates + "/Scope/broken.kxf", "not a chunk file");
  auto hw = Demo("QV5");

  IKXFileIndexItem root;
  // Looking into the cache does not start the filter: this is a miss, and the count at the end is
  // still 1.
  EXPECT_FALSE(GetCachedCompatibleIndex(hw.get(), root));
  GetCompatibleIndex(root, hw.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ChildNames(root), QStringList({"Scope"}));
  EXPECT_EQ(ChildNames(root->GetChild(0)), QStringList({"fits.kxf", "plain.kxf"}));
  IKXFileIndexItem all;
  // The request has also filled the cache of the full index. Its Scope folder lists broken, fits,
  // plain and wide in that order, so child 1 there is the same template as child 0 of the filtered
  // folder.
  ASSERT_TRUE(GetCachedQuickSetupIndex(all));
  EXPECT_EQ(ChildNames(all), QStringList({"Scope", "Wide"}));
  // The very template items of the full index, in copies of its folders.
  EXPECT_EQ(root->GetChild(0)->GetChild(0), all->GetChild(0)->GetChild(1));
  EXPECT_NE(root->GetChild(0), all->GetChild(0));
  EXPECT_EQ(filterRuns, 1);

  IKXFileIndexItem again;
  EXPECT_TRUE(GetCachedCompatibleIndex(hw.get(), again));
  EXPECT_EQ(again, root);
  // A null instrument counts as a hit with an empty result: the call returns true and replaces the
  // earlier index in again with null.
  EXPECT_TRUE(GetCachedCompatibleIndex(nullptr, again));
  EXPECT_EQ(again, nullptr);
}

TEST_F(CompatibleIndexTest, NothingCompatibleIsCachedEmptyAndClosingDropsExactlyItsEntry) {
  auto source = Demo("QV5");
  Template("wide.kxf", source.get(), 9);
  auto first = Demo("QV5");
  auto second = Demo("QV5");
  IKXFileIndexItem root;
  GetCompatibleIndex(root, first.get());
  EXPECT_EQ(root, nullptr);
  GetCompatibleIndex(root, first.get());
  EXPECT_EQ(filterRuns, 1) << "an empty result is cached too";
  // Entries belong to the instrument object, not to its description: second is a "QV5" like first,
  // yet the filter runs again for it.
  GetCompatibleIndex(root, second.get());
  EXPECT_EQ(filterRuns, 2);

  // The list item hands out the existing instrument when it is opened, so closing the item is a
  // close of first. The cache must then forget first and keep second.
  auto* item = new TDeviceListItemPath([&](const QString&) { return ComPtr<IInterface>(first->OwnUnknown()); }, "");
  item->Kinds = DeviceKindBit(dkScope);
  GetDeviceList().Items().Add(item);
  item->Open();
  item->Close();
  GetDeviceList().Items().Remove(item);
  // Both entries hold an empty index, so root tells nothing here; only the return value separates
  // a dropped entry from a kept one.
  EXPECT_FALSE(GetCachedCompatibleIndex(first.get(), root));
  EXPECT_TRUE(GetCachedCompatibleIndex(second.get(), root));
}

// No template is written, so the folder named in the config file does not exist. Unlike a folder
// whose templates all fail, this leaves no entry, and a later request looks again.
TEST_F(CompatibleIndexTest, NoTemplatesFolderGivesNothingAndCachesNothing) {
  auto hw = Demo("QV5");
  IKXFileIndexItem root;
  GetCompatibleIndex(root, hw.get());
  EXPECT_EQ(root, nullptr);
  EXPECT_FALSE(GetCachedCompatibleIndex(hw.get(), root));
}

TEST_F(CompatibleIndexTest, AnEntryIsDroppedOnCloseEvenWithoutTheStartUpCall) {
  // Undoes the call made in SetUp. TearDown finalizes once more, so FinalizeTemplateCaches has to
  // bear being called twice.
  FinalizeTemplateCaches();  // as if the start-up never followed the device list
  auto source = Demo("QV5");
  Template("fits.kxf", source.get());
  auto hw = Demo("QV5");
  IKXFileIndexItem root;
  GetCompatibleIndex(root, hw.get());
  // Makes sure there was an index to cache; without this, the miss at the end could also come from
  // nothing having been stored.
  ASSERT_NE(root, nullptr);

  auto* item = new TDeviceListItemPath([&](const QString&) { return ComPtr<IInterface>(hw->OwnUnknown()); }, "");
  item->Kinds = DeviceKindBit(dkScope);
  GetDeviceList().Items().Add(item);
  item->Open();
  item->Close();
  GetDeviceList().Items().Remove(item);
  EXPECT_FALSE(GetCachedCompatibleIndex(hw.get(), root));
}
