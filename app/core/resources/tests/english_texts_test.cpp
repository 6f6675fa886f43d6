// The resource file that the build writes from the table of English texts, loaded the way the
// application loads it: from beside the running executable.

#include "core/resources/kx_strings.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_server.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"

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
      {KXID_OK, "OK"},
      {KXID_CANCEL, "Cancel"},
      {KXID_INSTRUMENT, "Instrument"},
      {KXID_UNIT_OHM, QStringLiteral("\u03A9")},  // the ohm sign survives the table's UTF-8
      {KXID_EXPR_UNKNOWN_FUNCTION, "Unknown function \"%s\""},
      {KXID_RESTART_FOR_LANGUAGE,
       "The new language is shown once the application has been restarted.\r\nPlease restart the application."},
      {KXID_HELP_PA_EN_CHM, "help\\pa-en.chm"},
      {kEnglishLanguageID, "English"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UIString(c.id), c.text) << std::hex << c.id;
    EXPECT_EQ(EnglishStrings->GetItem(c.id), c.text) << std::hex << c.id;
  }
  EXPECT_EQ(FileFilter1, "Settings files (*.kxs) | *.kxs");
  EXPECT_EQ(FileFilter3, "Recording indexes (*.kxidx) | *.kxidx");
}
