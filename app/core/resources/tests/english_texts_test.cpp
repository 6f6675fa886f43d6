// The resource file that the build writes from the table of English texts, loaded the way the
// application loads it: from beside the running executable.

#include "core/resources/kx_strings.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_server.h"
#include "core/resources/tests/app_environment.h"

namespace {

class EnglishTexts : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    FinalizeKXStrings();
    SetResourceFolder(QString());
  }
  void TearDown() override {
    FinalizeKXStrings();
    AppEnvironmentTest::TearDown();
  }
};

}  // namespace

TEST_F(EnglishTexts, AreFoundBesideTheExecutableAndLoadedAtStart) {
  ASSERT_TRUE(QFileInfo::exists(ResourceFileName())) << ResourceFileName().toStdString();
  InitializeKXStrings();
  EXPECT_EQ(CurrentLanguageID, kEnglishLanguageID);
  EXPECT_EQ(LanguageChain, QList<uint16_t>({kEnglishLanguageID}));
  struct Case {
    uint32_t id;
    QString text;
  };
  const Case cases[] = {
      {1048604, "OK"},
      {1048605, "Cancel"},
      {0x100038, "Instrument"},
      {0x1000A6, QStringLiteral("\u03A9")},  // the ohm sign survives the table's UTF-8
      {0x10057D, "Unknown function \"%s\""},
      {0x100178, "The new language is shown once the application has been restarted.\r\nPlease restart the application."},
      {0x180071, "help\\pa-en.chm"},
      {kEnglishLanguageID, "English"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UIString(c.id), c.text) << std::hex << c.id;
    EXPECT_EQ(EnglishStrings->GetItem(c.id), c.text) << std::hex << c.id;
  }
  EXPECT_EQ(FileFilter1, "Settings files (*.kxs) | *.kxs");
  EXPECT_EQ(FileFilter3, "Recording indexes (*.kxidx) | *.kxidx");
}
