// Dispatching a loaded container by its type and the parameters it was named with.

#include "main/chunk_loading.h"

#include "core/iff/tests/chunk_bytes.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/app_status.h"
#include "main/main_form.h"
#include "main/main_form_hooks.h"
#include "main/param_strings.h"
#include "services/app_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace chunktest;

// Feeds small in-memory containers to LoadFromChunk and compares its result and the loader it
// picked with what the type and parameters call for. Recording lambdas stand in the global loader
// table instead of real loaders, and they capture the fixture, so tear-down must empty the table
// before the fixture goes away.
class ChunkLoading : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
    ChunkLoaders().LoadDesktop = [this](TLMSMainForm&, TIFFStream*, PChunkItem, uint32_t) {
      calls << "desktop";
      // Sampled inside the loader because the loading status is gone again once LoadFromChunk
      // returns.
      loadingSeen = AppStatusStack().Status() == asLoading;
      // Differs from the 0 and 123 seen in the other cases, so a 7 shows that the desktop loader's
      // own result is passed on.
      return 7;
    };
    ChunkLoaders().LoadObjects = [this](TLMSMainForm&, TIFFStream*, PChunkItem, uint32_t) {
      calls << "objects";
      return 0;
    };
    // This loader returns nothing, so the 0 expected for settings containers comes from
    // LoadFromChunk itself.
    ChunkLoaders().LoadDeviceSettings = [this](TLMSMainForm&, int32_t kind, int32_t index, TIFFStream*, PChunkItem,
                                                uint32_t) { calls << QStringLiteral("settings %1 %2").arg(kind).arg(index); };
  }
  void TearDown() override {
    ChunkLoaders() = TChunkLoaders{};
    form.reset();
    SetConsoleMode(false);
    MainFormHooks() = TMainFormHooks{};
    AppEnvironmentTest::TearDown();
  }
  int32_t Load(const char* type, const char* params) {
    // The type must be four characters long, hence the trailing space in "AWG " and "SRC ".
    MemFile file(Std("RIFF", type, {Data("DATA", "x")}));
    return LoadFromChunk(*form, file.iff.get(), file.iff->Root()->pDeeper, 0, QString::fromLatin1(params));
  }
  std::unique_ptr<TLMSMainForm> form;
  QStringList calls;
  bool loadingSeen = false;
};

TEST_F(ChunkLoading, ContainersGoToTheirLoadersByTypeAndParameters) {
  struct Case {
    const char* type;
    const char* params;
    int32_t result;
    const char* call;
  };
  // INST takes the letter s and gives kind 0, AWG takes g and gives kind 1. A number after the
  // letter is the index, "a" gives -2 and a plain "l" gives -1; case does not matter, as "SA"
  // shows. "s-1" yields 123, so the index -1 cannot be asked for by number.
  const Case cases[] = {
      {"DESK", "l", 7, "desktop"},     {"DESK", "D", 7, "desktop"},       {"DESK", "s0", 123, ""},
      {"OBGP", "l", 0, "objects"},     {"OBGP", "d", 123, ""},            {"INST", "l", 0, "settings 0 -1"},
      {"INST", "s3", 0, "settings 0 3"}, {"INST", "SA", 0, "settings 0 -2"}, {"INST", "g1", 123, ""},
      {"AWG ", "g1", 0, "settings 1 1"}, {"AWG ", "ga", 0, "settings 1 -2"}, {"AWG ", "s1", 123, ""},
      {"INST", "sx", 123, ""},         {"INST", "s-1", 123, ""},          {"SINK", "d", 123, ""},
      {"TEXT", "anything", 0, ""},
  };
  for (const Case& c : cases) {
    // One fixture serves the whole table, so calls left from the previous row would spoil the
    // comparison.
    calls.clear();
    EXPECT_EQ(Load(c.type, c.params), c.result) << c.type << " " << c.params;
    EXPECT_EQ(calls.join(u','), QString::fromLatin1(c.call)) << c.type << " " << c.params;
  }
}

TEST_F(ChunkLoading, TheApplicationIsMarkedAsLoadingMeanwhile) {
  Load("DESK", "l");
  EXPECT_TRUE(loadingSeen);
  EXPECT_EQ(AppStatusStack().Status(), asNormal);
  // The explicit return type is needed: a body that only throws would deduce void, which does not
  // fit the loader's signature.
  ChunkLoaders().LoadDesktop = [](TLMSMainForm&, TIFFStream*, PChunkItem, uint32_t) -> int32_t {
    throw std::runtime_error("damaged");
  };
  EXPECT_THROW(Load("DESK", "d"), std::runtime_error);
  // The loading status must be taken off on the exception path too, or the program would stay
  // marked as loading after a damaged file.
  EXPECT_EQ(AppStatusStack().Status(), asNormal);
}

TEST_F(ChunkLoading, ASignalObjectOfAnUnknownClassLoadsNothing) {
  EXPECT_EQ(Load("SRC ", "l"), 0);
  // A null stream and chunk give 123, unlike the unknown class above, which gives 0.
  EXPECT_EQ(LoadFromChunk(*form, nullptr, nullptr, 0, "l"), 123);
}

}  // namespace
