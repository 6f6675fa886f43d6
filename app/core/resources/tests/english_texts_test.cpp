// SPDX-License-Identifier: GPL-3.0-or-later
// The resource file that the build writes from the table of English texts, loaded the way the
// application loads it: from beside the running executable.

#include "core/resources/kx_strings.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_server.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"

namespace {

class EnglishTexts : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The text tables are global, so those loaded by an earlier test are dropped before this one
    // starts.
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
  // Start-up throws when it finds no resource file, so a missing file ends the test here with the
  // path that was tried.
  ASSERT_TRUE(QFileInfo::exists(ResourceFileName())) << ResourceFileName().toStdString();
  InitializeKXStrings();
  EXPECT_EQ(CurrentLanguageID, kEnglishLanguageID);
  // English is normally the last link of a chain; as the current language it must appear once, not
  // twice.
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
    // With English as the only language, the table for the user interface and the English table
    // must agree on each text.
    EXPECT_EQ(EnglishStrings->GetItem(c.id), c.text) << std::hex << c.id;
  }
  EXPECT_EQ(FileFilter1, "Settings files (*.kxs) | *.kxs");
  EXPECT_EQ(FileFilter3, "Recording indexes (*.kxidx) | *.kxidx");
}

// Every text of the file, read one by one from the resource server, is what both tables answer.
TEST_F(EnglishTexts, EveryTextOfTheFileIsAnsweredAsTheFileHoldsIt) {
  ComPtr<IKorvexServer> server = CreateResourceServer();
  IIDItems* rawRoot = nullptr;
  ASSERT_EQ(server->Get_Root(&rawRoot), S_OK);
  // Get_Root hands over a reference that the caller owns; Adopt takes it without counting another.
  ComPtr<IIDItems> root = ComPtr<IIDItems>::Adopt(rawRoot);
  ASSERT_TRUE(root);
  // Goes one level down the tree: the item with the given ID arrives as a variant holding an
  // interface, which is then asked for IIDItems. The asserts after each step stop the test when a
  // level is missing.
  auto child = [](IIDItems* in, uint32_t id) {
    QVariant value;
    ItemsCheck(in->Get_FID(QVariant(id), &value));
    return QueryAs<IIDItems>(VarToInterface(value).get());
  };
  ComPtr<IIDItems> english = child(root.get(), kEnglishLanguageID);
  ASSERT_TRUE(english);
  ComPtr<IIDItems> table = child(english.get(), kStringTableItemID);
  ASSERT_TRUE(table);
  int32_t count = 0;
  ASSERT_EQ(table->Get_Count(&count), S_OK);
  // The lower limit keeps the comparison below from passing on an empty or nearly empty table.
  ASSERT_GT(count, 1000);
  QList<std::pair<uint32_t, QString>> texts;
  for (int32_t i = 0; i < count; ++i) {
    QVariant id, text;
    // Get_IDs and Get_Items count positions alike, so the same i gives an ID and the text that
    // belongs to it.
    ASSERT_EQ(table->Get_IDs(QVariant(i), &id), S_OK);
    ASSERT_EQ(table->Get_Items(QVariant(i), &text), S_OK);
    texts.append({uint32_t(VarToInt64(id)), VarToText(text)});
  }
  root.reset();
  server.reset();

  InitializeKXStrings();
  // The asserts stop at the first difference instead of reporting a thousand or more of them.
  for (const auto& [id, text] : texts) {
    ASSERT_EQ(UIString(id), text) << std::hex << id;
    ASSERT_EQ(EnglishStrings->GetItem(id), text) << std::hex << id;
  }
}
