/*
 * Writes template folders into a temporary application environment and checks the order, the
 * descriptions and the caching of the index built from them. The fixture points the configured
 * templates path at its own folder. The built index is cached beyond a single call, so the fixture
 * clears the cache around each test.
 */
#include "sinks/templates/quick_setup_index.h"
#include "sinks/templates/set_file_info.h"
#include "sinks/templates/tests/index_child_names.h"
#include "sinks/templates/tests/template_files.h"

#include "coregui/uibase/usage_trace.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"

using namespace templatetest;
using chunktest::Data;
using chunktest::Std;

namespace {

class QuickSetupIndexTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
    ClearQuickSetupIndexCache();
    templates = Path("templates");
    // This only names the folder. It comes into being when a test writes its first template, and
    // the caching test relies on it being absent before that.
    WriteFile(ConfigIni(), "[Paths]\nMeasurementTemplates=" + templates.toUtf8() + "\n");
    Reset();
  }
  void TearDown() override {
    ClearQuickSetupIndexCache();
    AppEnvironmentTest::TearDown();
  }
  void Template(const QString& relative, const QString& title) {
    WriteFile(templates + u'/' + relative, ChunkFile("SETS", {Text("TITL", title)}));
  }
  QString templates;
};

}  // namespace

TEST_F(QuickSetupIndexTest, FoldersFollowTheirDirectoryInformation) {
  Template("Meas_10k.kxf", "ten");
  Template("Meas_2k.kxf", "two");
  Template("Scope/b.kxf", "b");
  Template("Scope/a.kxf", "a");
  Template("Scope/c.kxf", "c");
  Template("Scope/Deep/d.kxf", "d");
  Template("Down/x_1.kxf", "1");
  Template("Down/x_2.kxf", "2");
  Template("Down/x_10.kxf", "10");
  // A folder without any template gets no entry: "Nothing" is missing from the expected names.
  Template("Nothing/readme.txt", "no template");
  WriteFile(
      templates + "/Scope/KXDirInfo.kxi",
      ChunkFile("DINF", {Text("TITL", "Scope"),
                         Std("RIFF", "ITOR", {Text("WTXT", "c.kxf"), Text("WTXT", "gone"), Text("WTXT", "a.kxf")})}));
  WriteFile(templates + "/Down/KXDirInfo.kxi", ChunkFile("DINF", {Data("NIHL", QByteArray("\xFF\xFF", 2))}));
  // Overwrites the valid template written above, so the file has a template's name but no readable
  // description.
  WriteFile(templates + "/Meas_2k.kxf", "not a chunk file");

  IKXFileIndexItem root;
  BuildQuickSetupIndex(root);
  ASSERT_NE(root, nullptr);
  // Folders come before files, and numbers in names compare by value, so 2k precedes 10k.
  EXPECT_EQ(ChildNames(root), QStringList({"Down", "Scope", "Meas_2k.kxf", "Meas_10k.kxf"}));
  // The listed names come first in list order, with "gone" skipped because no such file exists.
  // The rest follow in the usual order, the folder Deep before b.kxf.
  EXPECT_EQ(ChildNames(root->GetChild(1)), QStringList({"c.kxf", "a.kxf", "Deep", "b.kxf"}));
  // The flag in Down reverses the numeric order to 10, 2, 1.
  EXPECT_EQ(ChildNames(root->GetChild(0)), QStringList({"x_10.kxf", "x_2.kxf", "x_1.kxf"}));

  EXPECT_NE(std::dynamic_pointer_cast<const TKXDirectoryInfo>(root->GetChild(1)->GetData()), nullptr);
  EXPECT_EQ(root->GetChild(1)->GetData()->GetTitle(), "Scope");
  EXPECT_EQ(root->GetChild(2)->GetData(), nullptr);  // no description, still listed
  auto ten = std::dynamic_pointer_cast<const TKXSetFileInfo>(root->GetChild(3)->GetData());
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->GetTitle(), "ten");
}

TEST_F(QuickSetupIndexTest, BuiltOncePerRunAndTimed) {
  QStringList traces;
  TUsageTraceRecorder saved = TUsageStatistics::SetRecorder(
      [&](TUsageTraceKind, const QString& name, const QVariant& value) { traces << name + u'=' + value.toString(); });
  IKXFileIndexItem root;
  BuildQuickSetupIndex(root);
  EXPECT_EQ(root, nullptr);  // no templates folder yet: tried again next time
  EXPECT_FALSE(GetCachedQuickSetupIndex(root));

  Template("a.kxf", "a");
  BuildQuickSetupIndex(root);
  ASSERT_NE(root, nullptr);
  // Written after the build: its absence from the names below shows that the second call took the
  // cached index.
  Template("b.kxf", "b");
  IKXFileIndexItem again;
  ASSERT_TRUE(GetCachedQuickSetupIndex(again));
  BuildQuickSetupIndex(again);
  EXPECT_EQ(again, root);
  EXPECT_EQ(ChildNames(again), QStringList({"a.kxf"}));
  TUsageStatistics::SetRecorder(saved);
  ASSERT_EQ(traces.size(), 2);
  EXPECT_TRUE(traces[1].startsWith("QuickSetupIndex.Build.Duration="));
}
