/*
 * Runs the save dialog's whole path without showing a window. Presenter hooks replace the dialog,
 * the questions and the messages with functions that record what would be shown and give a
 * prepared answer. A test sets its answer and the option text, runs the save, then looks at the
 * files, the recorded texts and the stored options. The last tests skip the dialog and pass
 * options through a format's load and store directly.
 */
#include "sinks/datafiles/save_data_dialog.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/message_dialogs.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "sinks/datafiles/save_questions.h"
#include "signals/tests/buffer_source.h"

#include <gtest/gtest.h>

namespace {

struct SaveDialog : AppEnvironmentTest {
  QStringList shownTypes;
  QStringList questions;
  QStringList messages;
  // Has to be set before a save that opens the dialog, as calling an empty function throws.
  std::function<bool(TSaveDataDialog&)> answer;
  bool questionAnswer = false;
  TMemIniFile options{QString()};

  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
    RegisterDataFileFormats();
    // The presenters capture this fixture, so they must not outlive it; TearDown() removes them.
    SetSaveDataDialogPresenter([this](TSaveDataDialog& dialog) {
      // The filters are recorded before the answer runs, so they are known even if the dialog is
      // cancelled.
      shownTypes = dialog.nameFilters();
      return answer(dialog);
    });
    // Each question gets the same answer, and the flag passed by reference is left as it is.
    SetSaveQuestionPresenter([this](const QString& text, bool&) {
      questions << text;
      return questionAnswer;
    });
    SetMessagePresenter([this](TMessageKind, const QString& text) { messages << text; });
  }
  void TearDown() override {
    // The hooks are removed before the base class takes down the environment.
    SetSaveDataDialogPresenter(nullptr);
    SetSaveQuestionPresenter(nullptr);
    SetMessagePresenter(nullptr);
    AppEnvironmentTest::TearDown();
  }
  // Picks the type whose text starts with prefix and the file name.
  std::function<bool(TSaveDataDialog&)> Choose(const QString& prefix, const QString& name) {
    // Captures by value, because the prefix and the name are often temporaries that are gone when
    // the dialog is answered.
    return [=](TSaveDataDialog& dialog) {
      for (int i = 0; i < dialog.nameFilters().size(); ++i)
        if (dialog.nameFilters()[i].startsWith(prefix)) dialog.SetFilterIndex(i);
      dialog.selectFile(name);
      return true;
    };
  }
  // Passes no file name and format 0, which leaves both choices to the dialog. The options are
  // read from and stored into the fixture's ini object.
  bool Run(const TInterfaceList& objects) { return DataFileFormats().SaveObjectDataS(objects, QString(), 0, &options); }
};

TEST_F(SaveDialog, OffersTheFormatsInFilterOrderAndRemembersOptions) {
  const auto s = BufferSource<double>({0.5, 1}, dtFloat64);
  // The name has no extension; the file is expected as a.bin, so it comes from the chosen format.
  answer = Choose(QStringLiteral("Binary"), Path("work/a"));
  // The value is given in lower case and expected back as FLOAT32, which shows that the options
  // are written anew after the save.
  options.SetText(QStringLiteral("[Binary files]\nDataType=float32"));
  EXPECT_TRUE(Run(ListOf(s)));
  QStringList order;
  // Only the first word of each filter is compared, so the order is tested apart from the rest of
  // the text.
  for (const QString& t : shownTypes) order << t.section(' ', 0, 0);
  EXPECT_EQ(order.join(','), QStringLiteral("Binary,CSV,JSON,Matlab,WAVE"));
  // Two samples of four bytes each, so the option reached the writer: the source itself holds
  // doubles.
  EXPECT_EQ(QFileInfo(Path("work/a.bin")).size(), 8);
  EXPECT_EQ(options.ReadString(QStringLiteral("Binary files"), QStringLiteral("DataType"), QString()),
            QStringLiteral("FLOAT32"));
  EXPECT_EQ(DataFileFormats().LastSavedFormatID(), 3u);
}

TEST_F(SaveDialog, SavesPerObjectWhenTheFormatCannotHoldThemAll) {
  const auto a = BufferSource<double>({1, 2}, dtFloat64);
  // The colon cannot be kept in the file name and is expected as an underscore.
  a->SetName(QStringLiteral("Ch1:A"));
  const auto spectrum = BufferSource<double>({1, 2}, dtFloat64);
  // A different domain keeps this source from sharing a WAVE file with the first one, and it
  // cannot be saved as WAVE alone either. The save still counts as successful.
  spectrum->SetDomain(dmFrequency);
  spectrum->SetName(QStringLiteral("Spec"));
  answer = Choose(QStringLiteral("WAVE"), Path("work/m.wav"));
  EXPECT_TRUE(Run(ListOf(a, spectrum)));
  // The display name carries the object's number after "Ch1:A".
  const QStringList files = QDir(Path("work")).entryList(QDir::Files);
  // Stops the test here if the count is wrong, since the next check reads the first entry.
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("m_Ch1_A")) && files[0].endsWith(QStringLiteral(".wav")))
      << files[0].toStdString();
  ASSERT_EQ(questions.size(), 1);
  // The question names what was left out and the format that could not take it.
  EXPECT_TRUE(questions[0].contains(QStringLiteral("Spec"))) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains(QStringLiteral("WAVE audio files"))) << questions[0].toStdString();
}

TEST_F(SaveDialog, CancelSavesNothing) {
  const auto s = BufferSource<double>({1, 2}, dtFloat64);
  answer = [](TSaveDataDialog&) { return false; };
  EXPECT_FALSE(Run(ListOf(s)));
  EXPECT_TRUE(QDir(Path("work")).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveDialog, AFailedSaveTellsTheUserTheFileName) {
  const auto s = BufferSource<double>({1, 2}, dtFloat64);
  // The folder does not exist, so the file cannot be created. The message is expected to give the
  // full name with the extension added.
  answer = Choose(QStringLiteral("CSV"), Path("missing/folder/x"));
  EXPECT_FALSE(Run(ListOf(s)));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(Path("missing/folder/x.csv")));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("could not be saved"))) << messages[0].toStdString();
}

}  // namespace

namespace {

TEST_F(SaveDialog, WaveOptionsLoadIntoTheFrameAndBack) {
  TCustomDataFileFormat* wav = DataFileFormats().GetFormatFromID(2);
  options.SetText(QStringLiteral("[WAVE audio files]\nMaxChannelCount=0\nMaxResolution=20\nSampleFrequency=48000"));
  // Loading brings the values into the form the frame can hold, and storing writes that form back,
  // so the checks see the corrected values.
  wav->LoadSaveOptions(&options);
  wav->StoreSaveOptions(&options);
  const QString section = QStringLiteral("WAVE audio files");
  // The default of 0 differs from the expected value, so a missing key would fail too. A channel
  // count of 0 becomes 2, and a resolution of 20 goes up to 32.
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("MaxChannelCount"), 0), 2);
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("MaxResolution"), 0), 32);
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("SampleFrequency"), 0), 48000);
  // The other end of the range: 100 is limited to 64, while -1 is kept as a sample frequency and
  // not corrected.
  options.SetText(QStringLiteral("[WAVE audio files]\nMaxResolution=100\nSampleFrequency=-1"));
  wav->LoadSaveOptions(&options);
  wav->StoreSaveOptions(&options);
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("MaxResolution"), 0), 64);
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("SampleFrequency"), 0), -1);
}

}  // namespace

namespace {

TEST_F(SaveDialog, CSVOptionsLoadIntoTheFrameAndBack) {
  TCustomDataFileFormat* csv = DataFileFormats().GetFormatFromID(4);
  options.SetText(
      QStringLiteral("[CSV files]\nColumnSeparator=tab\nSampleNumber=1\nDecimalSeparator=Comma\n"
                     "NumberFormat=Exponent\nPrecision=40\nDigits=3"));
  csv->LoadSaveOptions(&options);
  csv->StoreSaveOptions(&options);
  const QString section = QStringLiteral("CSV files");
  // The separator is matched without regard to case and stored in capitals.
  EXPECT_EQ(options.ReadString(section, QStringLiteral("ColumnSeparator"), QString()), QStringLiteral("TAB"));
  EXPECT_TRUE(options.ReadBool(section, QStringLiteral("SampleNumber"), false));
  EXPECT_EQ(options.ReadString(section, QStringLiteral("DecimalSeparator"), QString()), QStringLiteral("Comma"));
  EXPECT_EQ(options.ReadString(section, QStringLiteral("NumberFormat"), QString()), QStringLiteral("Exponent"));
  // The precision of 40 is limited to 15, while the 3 digits are within range and stay.
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("Precision"), 0), 15);
  EXPECT_EQ(options.ReadInteger(section, QStringLiteral("Digits"), 0), 3);
}

}  // namespace
