/*
 * Checks the helpers that stand between a typed file name and a save: replacing characters,
 * converting name options, validating the target and asking before an overwrite. The
 * OverwriteCheck fixture puts recording functions in place of the question and message presenters,
 * so a test can read what the user would have been told. Its question function answers no, so
 * ConfirmOverwrite returning true there also shows that no question stood in the way.
 */
#include "sinks/datafiles/file_routines.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/enum_texts.h"
#include "sinks/datafiles/data_file_registration.h"
#include "sinks/datafiles/id_texts.h"
#include "sinks/datafiles/save_questions.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, RefusedCharactersAreReplaced) {
  EXPECT_EQ(ReplaceInvalidFileNameChars(QStringLiteral("Ch1:A"), QLatin1Char('_')), QStringLiteral("Ch1_A"));
  // Nine refused characters, the tab among them, are replaced one for one, so the length of the
  // name stays the same.
  EXPECT_EQ(ReplaceInvalidFileNameChars(QStringLiteral("a\\b/c*d?e\"f<g>h|i\tj"), QLatin1Char('_')),
            QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
  // Bits without an option are dropped: 7 is binary 111 and only the lower two bits remain, giving
  // 3.
  EXPECT_EQ(FileNameOptionsFromInt(7), 3);
  EXPECT_EQ(FileNameOptionsToInt(FileNameOptionBit(fnoDateTime)), 2);
}

TEST(FileNames, OptionsShowTheTextsRegisteredAtStartUp) {
  InitializeKXStrings();
  RegisterDataFileFormats();
  const struct {
    TFileNameOption option;
    uint32_t id;
  } cases[] = {{fnoNumber, KXID_SERIAL_NUMBER}, {fnoDateTime, KXID_TIME_100258}};
  for (const auto& c : cases) {
    const QString shown = EnumValueToUIString(TypeInfoFileNameOption(), c.option, true);
    EXPECT_EQ(shown, UIString(c.id));
    // Two missing texts would compare equal above, so the text must also not be empty.
    EXPECT_FALSE(shown.isEmpty());
  }
}

struct OverwriteCheck : ::testing::Test {
  SaveTarget target;
  QStringList questions, messages;
  void SetUp() override {
    InitializeKXStrings();  // the question's text names the file
    SetSaveQuestionPresenter([this](const QString& text, bool&) {
      questions << text;
      return false;
    });
    SetMessagePresenter([this](TMessageKind, const QString& text) { messages << text; });
  }
  // The presenters outlive the fixture and their functions capture this, so they have to be
  // removed before the fixture is destroyed.
  void TearDown() override {
    SetSaveQuestionPresenter(nullptr);
    SetMessagePresenter(nullptr);
  }
};

TEST_F(OverwriteCheck, AsksOnlyWhenANumberedFileWouldBeOverwritten) {
  QFile(target.Path("meas_0001.csv")).open(QIODevice::WriteOnly);
  const QString base = target.Path("meas");
  // With only the date and time option, meas_0001.csv is not a name this save could produce, so
  // nothing is asked.
  EXPECT_TRUE(ConfirmOverwrite(base, QStringLiteral(".csv"), FileNameOptionBit(fnoDateTime), true, QString()));
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_FALSE(ConfirmOverwrite(base, QStringLiteral(".csv"), FileNameOptionBit(fnoNumber), true, QString()));
  ASSERT_EQ(questions.size(), 1);
  // It names the file that exists, not the start of the names.
  EXPECT_TRUE(questions[0].startsWith(u'"' + target.Path("meas_0001.csv") + u'"')) << questions[0].toStdString();
  // No file begins with this base name. Had a question been asked, the fixture's no would have
  // made this false.
  EXPECT_TRUE(
      ConfirmOverwrite(target.Path("other"), QStringLiteral(".csv"), FileNameOptionBit(fnoNumber), true, QString()));
}

TEST_F(OverwriteCheck, RefusesBadNamesAndMissingFolders) {
  EXPECT_FALSE(ValidateTargetFileName(QString(), true));
  EXPECT_FALSE(ValidateTargetFileName(target.Path("a*b"), false));
  // The empty name and the one with an asterisk are refused silently, while the missing folder
  // below does produce a message.
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(ValidateTargetFileName(target.Path("missing/name"), false));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], FormatIDText(KXID_THE_FOLDER_DOES_NOT_EXIST, {target.Path("missing")}));
  // A pair of adjacent quotes would mean that the folder's name was filled in as empty text.
  EXPECT_FALSE(messages[0].contains(QStringLiteral("\"\""))) << messages[0].toStdString();
  EXPECT_TRUE(ValidateTargetFileName(target.Path("name"), true));
  EXPECT_TRUE(ValidateTargetFileName(QStringLiteral("/name"), true)) << "the root folder is a folder";
}

// A name without a folder is refused with what to type instead, not with a folder "" that does
// not exist; also when errors are not to be shown, like a missing folder.
TEST_F(OverwriteCheck, ANameWithoutAFolderIsRefusedSayingWhatToGive) {
  EXPECT_FALSE(ValidateTargetFileName(QStringLiteral("rec"), false));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].toStdString(),
            FormatIDText(KXID_NAME_WITHOUT_FOLDER, {QStringLiteral("rec"), QStringLiteral("rec")}).toStdString());
  EXPECT_TRUE(messages[0].contains(QStringLiteral("./rec"))) << messages[0].toStdString();
  // ConfirmOverwrite validates the name itself before it looks for files, which is why a second
  // message arrives.
  EXPECT_FALSE(
      ConfirmOverwrite(QStringLiteral("rec"), QStringLiteral(".csv"), FileNameOptionBit(fnoNumber), true, QString()));
  EXPECT_EQ(messages.size(), 2);
  EXPECT_TRUE(ValidateTargetFileName(QStringLiteral("./rec"), true));
}

}  // namespace
