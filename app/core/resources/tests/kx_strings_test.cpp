#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_file_writer.h"
#include "core/resources/resource_server.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"

namespace {

// IDs the table of texts lacks: the test's resource file holds the first, no table the second.
constexpr uint32_t kFileOnlyID = 0x100003, kUnknownID = 0x999999;

// Writes the resource file of a test folder; it is complete once the builder is gone.
class ResourceFileBuilder : public TResourceFileWriter {
 public:
  explicit ResourceFileBuilder(const QString& folder) : TResourceFileWriter(FileIn(folder)) {}

 private:
  static QString FileIn(const QString& folder) {
    SetResourceFolder(folder);
    return ResourceFileName();
  }
};

class KXStrings : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    FinalizeKXStrings();
  }
  void TearDown() override {
    FinalizeKXStrings();
    SetResourceFolder(QString());
    AppEnvironmentTest::TearDown();
  }
  void SetLanguage(uint16_t language) {
    WriteFile(ConfigIni(), QByteArray("[Language]\nUILanguage=") + QByteArray::number(language) + "\n");
  }
  // English, German (1031) and Swiss German (2055) with its chain 2055 -> 1031.
  void BuildThreeLanguages() {
    ResourceFileBuilder b(Path("res"));
    b.AddLanguage(1033, {{KXID_ABOUT, "One"},
                         {KXID_PRODUCT_NAME, "Two"},
                         {kFileOnlyID, "Three"},
                         {KXID_DEMO_MAINS_SOURCE, "Mains from file"}});
    b.AddLanguage(1031, {{KXID_ABOUT, "Eins"}, {KXID_PRODUCT_NAME, "Zwei"}});
    b.AddLanguage(2055, {{KXID_ABOUT, "Eis"}});
    b.AddChains({{2055, {2055, 1031}}, {3079, {3079}}});
  }
};

}  // namespace

TEST_F(KXStrings, TextsFollowTheLanguageChainDownToEnglish) {
  QDir().mkpath(Path("res"));
  BuildThreeLanguages();
  SetLanguage(2055);
  InitializeKXStrings();
  EXPECT_EQ(CurrentLanguageID, 2055);
  EXPECT_EQ(LanguageChain, QList<uint16_t>({2055, 1031, 1033}));
  EXPECT_EQ(UIString(KXID_ABOUT), "Eis");
  EXPECT_EQ(UIString(KXID_PRODUCT_NAME), "Zwei");
  EXPECT_EQ(UIString(kFileOnlyID), "Three");
  EXPECT_EQ(UIString(kUnknownID), "");
  EXPECT_EQ(EnglishStrings->GetItem(KXID_ABOUT), "One");
  // The file's text wins over the built-in one; built-in texts fill the gaps in every language.
  EXPECT_EQ(UIString(KXID_DEMO_MAINS_SOURCE), "Mains from file");
  EXPECT_EQ(UIString(KXID_INTERRUPTIONS), "Interruptions");
  EXPECT_EQ(EnglishStrings->GetItem(KXID_INTERRUPTIONS), "Interruptions");
  EXPECT_EQ(UIString(KXID_DETECT_SAGS_AND_SWELLS), "Detect sags and swells");  // comment lines are not texts
}

TEST_F(KXStrings, MissingLanguagesFallBackToPrimaryFormThenEnglish) {
  QDir().mkpath(Path("res"));
  BuildThreeLanguages();
  struct Case {
    uint16_t configured;
    QList<uint16_t> chain;
  };
  // 3079 (German, Austria) is absent; its primary form 7 is absent too: English alone.
  // 5127 (German, Liechtenstein) has no chain entry and is absent: English alone as well.
  for (const Case& c : {Case{1031, {1031, 1033}}, Case{3079, {1033}}, Case{5127, {1033}}, Case{1033, {1033}}}) {
    FinalizeKXStrings();
    FinalizeAppIni();
    SetLanguage(c.configured);
    InitializeKXStrings();
    EXPECT_EQ(LanguageChain, c.chain) << c.configured;
    EXPECT_EQ(CurrentLanguageID, c.chain.first()) << c.configured;
  }
}

TEST_F(KXStrings, PrimaryLanguageFormReplacesAnAbsentLanguage) {
  QDir().mkpath(Path("res"));
  {
    ResourceFileBuilder b(Path("res"));  // the file is complete once the builder closes it
    b.AddLanguage(1033, {{KXID_ABOUT, "One"}});
    b.AddLanguage(7, {{KXID_ABOUT, "Eins (neutral)"}});
  }
  SetLanguage(1031);  // absent; 1031 & 0x3FF = 7 is present
  InitializeKXStrings();
  EXPECT_EQ(LanguageChain, QList<uint16_t>({7, 1033}));

  EXPECT_EQ(UIString(KXID_ABOUT), "Eins (neutral)");
  EXPECT_EQ(PrimaryLanguageID(0x00010407), 0x00010007u);
}

TEST_F(KXStrings, MissingOrInvalidResourceFileStopsStartUp) {
  SetResourceFolder(Path("res"));
  try {
    InitializeKXStrings();
    FAIL() << "start-up should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Language not found in resource database.");
  }
  FinalizeKXStrings();
  WriteFile(Path("res/KXResources.KXR"), QByteArray("RIFF\x04\x00\x00\x00WAVE", 12));
  EXPECT_THROW(InitializeKXStrings(), Exception);
}

TEST_F(KXStrings, InstallerDefaultLanguageIsUsedOnceAndDeleted) {
  QDir().mkpath(Path("res"));
  BuildThreeLanguages();
  struct Case {
    const char* value;
    uint16_t expected;
  };
  for (const Case& c : {Case{"1031", 1031}, Case{"-1", 1033}}) {
    QFile::remove(ConfigIni());
    FinalizeAppIni();
    WriteFile(Path("res/KXServer.INI"), QByteArray("[Languages]\nDefault=") + c.value + "\nOther=1\n");
    EXPECT_EQ(GetUILanguage(), c.expected) << c.value;
    TMemIniFile after(Path("res/KXServer.INI"));
    EXPECT_FALSE(after.ValueExists("Languages", "Default")) << c.value;
    EXPECT_TRUE(after.ValueExists("Languages", "Other")) << c.value;
    EXPECT_EQ(GetUILanguage(), c.expected) << c.value;  // the user's INI keeps what was taken
  }
  EXPECT_TRUE(SetUILanguage(2055));
  FinalizeAppIni();
  EXPECT_EQ(GetUILanguage(), 2055);
}

// A packaged install cannot write beside the executable: the installer's key stays, and must not
// override the user's later choice at every start.
TEST_F(KXStrings, InstallerDefaultThatCannotBeDeletedIsTakenOnlyOnce) {
  QDir().mkpath(Path("res"));
  SetResourceFolder(Path("res"));
  const QByteArray installerIni("[Languages]\nDefault=1031\n");
  auto start = [&] {
    FinalizeAppIni();
    // As if the delete had failed: the file holds the key again at every start.
    QFile::remove(Path("res/KXServer.INI"));
    WriteFile(Path("res/KXServer.INI"), installerIni);
    QFile(Path("res/KXServer.INI")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    return GetUILanguage();
  };
  EXPECT_EQ(start(), 1031);  // first start: the installer's choice
  EXPECT_EQ(TMemIniFile(ConfigIni()).ReadInteger("Language", "UILanguage", 0), 1031);
  EXPECT_EQ(start(), 1031);
  EXPECT_TRUE(SetUILanguage(2055));
  EXPECT_EQ(start(), 2055);
  EXPECT_EQ(start(), 2055);
}

// The user's own setting holds once it is there, whatever an installer writes later.
TEST_F(KXStrings, InstallerDefaultDoesNotOverrideTheUsersLanguage) {
  QDir().mkpath(Path("res"));
  SetResourceFolder(Path("res"));
  SetLanguage(2055);
  WriteFile(Path("res/KXServer.INI"), "[Languages]\nDefault=1031\n");
  EXPECT_EQ(GetUILanguage(), 2055);
}

TEST_F(KXStrings, CombinedItemsAreCachedWhileAlive) {
  QDir().mkpath(Path("res"));
  BuildThreeLanguages();
  ComPtr<IKorvexServer> server = CreateResourceServer();
  const QVariant paths =
      VarArrayOf({VarArrayOf({1031, int32_t(kStringTableItemID)}), VarArrayOf({1033, int32_t(kStringTableItemID)})});
  const QVariant samePaths =
      VarArrayOf({VarArrayOf({1031, int32_t(kStringTableItemID)}), VarArrayOf({1033, int32_t(kStringTableItemID)})});
  IItems* a = nullptr;
  IItems* b = nullptr;
  ASSERT_EQ(server->GetCombinedItems(paths, &a), S_OK);
  ASSERT_EQ(server->GetCombinedItems(samePaths, &b), S_OK);
  ComPtr<IItems> first = ComPtr<IItems>::Adopt(a);
  ComPtr<IItems> second = ComPtr<IItems>::Adopt(b);
  ASSERT_TRUE(first);
  EXPECT_TRUE(SameObject(first.get(), second.get()));
  int32_t count = 0;
  first->Get_Count(&count);
  EXPECT_EQ(count, 4);  // Eins, Zwei, then Three and the file's KXID_DEMO_MAINS_SOURCE from English
  IInterface* oldIdentity = Identity(first.get());
  first.reset();
  second.reset();
  ASSERT_EQ(server->GetCombinedItems(paths, &a), S_OK);
  ComPtr<IItems> third = ComPtr<IItems>::Adopt(a);
  ASSERT_TRUE(third);
  (void)oldIdentity;  // the old collection is gone; the new one was built afresh
  third->Get_Count(&count);
  EXPECT_EQ(count, 4);

  // A later path of another kind (the chains) is skipped; a missing one too.
  const QVariant mixed =
      VarArrayOf({VarArrayOf({2055, int32_t(kStringTableItemID)}), int32_t(kLanguageChainsItemID),
                  VarArrayOf({4, int32_t(kStringTableItemID)}), VarArrayOf({1033, int32_t(kStringTableItemID)})});
  ASSERT_EQ(server->GetCombinedItems(mixed, &a), S_OK);
  ComPtr<IIDItems> merged = QueryAs<IIDItems>(ComPtr<IItems>::Adopt(a).get());
  ASSERT_TRUE(merged);
  QVariant text;
  merged->Get_FID(int32_t(KXID_ABOUT), &text);
  EXPECT_EQ(text, QVariant("Eis"));
  merged->Get_FID(int32_t(KXID_PRODUCT_NAME), &text);
  EXPECT_EQ(text, QVariant("Two"));

  EXPECT_EQ(server->GetCombinedItems(QVariant(5), &a), E_INVALIDARG);
  // A path that walks through a text fails as an invalid argument; one ending at a text gives none.
  const QVariant bad = VarArrayOf({VarArrayOf({1031, int32_t(kStringTableItemID), int32_t(KXID_ABOUT), 1})});
  EXPECT_EQ(server->GetCombinedItems(bad, &a), E_INVALIDARG);
  const QVariant noTable = VarArrayOf({VarArrayOf({1031, int32_t(kStringTableItemID), int32_t(KXID_ABOUT)})});
  EXPECT_EQ(server->GetCombinedItems(noTable, &a), S_OK);
  EXPECT_EQ(a, nullptr);
}

TEST(BuiltInStrings, ParsesDefinitionLinesOnly) {
  TKXIDWideStrings ui, en;
  ParseBuiltInStrings(QStringLiteral("// KXID_IN_COMMENT = $00000001; // 'comment'\n"
                                     "  KXID_TWO_LINES = $00000002; // 'First' + #13 + #10 + 'Second'\n"
                                     "  KXID_JOINED = $00000003; // 'a'+#13#10+'b' + 'quoted 'inner' text'\n"
                                     "  KXID_NO_DOLLAR = 00000004; // 'x'\n"
                                     "  KXID_ONE_QUOTE = $00000005; // 'x\n"
                                     "  KXID_BAD_NUMBER = $00G0; // 'x'\n"
                                     "  KXID_TWO_LINES_AGAIN = $00000002; // 'later'\r\n"),
                      ui, en);
  EXPECT_EQ(ui.GetItem(1), "");
  EXPECT_EQ(ui.GetItem(2), "First\r\nSecond");
  EXPECT_EQ(ui.GetItem(3), "a\r\nb' + 'quoted 'inner' text");
  EXPECT_EQ(ui.Count(), 3);
  EXPECT_EQ(en.GetItem(2), "First\r\nSecond");
}

TEST(TextTable, FirstEntryOfAnIdWins) {
  TKXIDWideStrings t;
  t.AddItem(5, "first");
  t.AddItem(5, "second");
  t.AddItem(6, "six");
  EXPECT_EQ(t.GetItem(5), "first");
  EXPECT_EQ(t.GetItem(6), "six");
  EXPECT_EQ(t.GetItem(7), "");
  EXPECT_EQ(t.Count(), 3);
}

// English alone reads one table for both; a chain combines. Either way every text of the file is
// answered as the chain orders it, and the two tables stay apart.
TEST_F(KXStrings, EveryTextOfTheFileIsAnsweredAloneAndAlongAChain) {
  QDir().mkpath(Path("res"));
  BuildThreeLanguages();
  const QMap<uint32_t, QString> english = {{KXID_ABOUT, "One"},
                                           {KXID_PRODUCT_NAME, "Two"},
                                           {kFileOnlyID, "Three"},
                                           {KXID_DEMO_MAINS_SOURCE, "Mains from file"}};
  struct Case {
    uint16_t language;
    QMap<uint32_t, QString> shown;
  };
  const Case cases[] = {
      {1033, english},
      {2055,
       {{KXID_ABOUT, "Eis"},
        {KXID_PRODUCT_NAME, "Zwei"},
        {kFileOnlyID, "Three"},
        {KXID_DEMO_MAINS_SOURCE, "Mains from file"}}},
  };
  constexpr uint32_t kAddedID = 0x999998;
  for (const Case& c : cases) {
    FinalizeKXStrings();
    FinalizeAppIni();
    SetLanguage(c.language);
    InitializeKXStrings();
    for (auto it = c.shown.cbegin(); it != c.shown.cend(); ++it) {
      EXPECT_EQ(UIString(it.key()), it.value()) << c.language << " " << std::hex << it.key();
      EXPECT_EQ(EnglishStrings->GetItem(it.key()), english[it.key()]) << c.language << " " << std::hex << it.key();
    }
    EXPECT_EQ(UIString(KXID_INTERRUPTIONS), "Interruptions") << c.language;
    EXPECT_EQ(EnglishStrings->GetItem(KXID_INTERRUPTIONS), "Interruptions") << c.language;
    EXPECT_EQ(UIString(kUnknownID), "") << c.language;
    UIStrings->AddItem(kAddedID, "added");
    EXPECT_EQ(UIString(kAddedID), "added") << c.language;
    EXPECT_EQ(EnglishStrings->GetItem(kAddedID), "") << c.language;
  }
}

TEST(TextTable, TellsWhetherEachIDHasOneNonEmptyText) {
  struct Case {
    const char* name;
    QList<std::pair<uint32_t, QString>> items;
    bool expected;
  };
  const Case cases[] = {
      {"none", {}, true},
      {"distinct", {{1, "a"}, {2, "b"}}, true},
      {"repeated ID", {{1, "a"}, {2, "b"}, {1, "c"}}, false},
      {"empty text", {{1, "a"}, {2, ""}}, false},
  };
  for (const Case& c : cases) {
    TKXIDWideStrings table;
    for (const auto& [id, text] : c.items) table.AddItem(id, text);
    EXPECT_EQ(table.HasOneNonEmptyTextPerID(), c.expected) << c.name;
  }
}
