// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files named on the command line for one, all or the first open device.

#include "main/tests/loading_fixture.h"

#include "main/command_line_settings.h"

namespace {

// Gives each test a settings file that differs from the open instruments in one number, the sample
// frequency, so a result shows which instruments the file reached.
class CommandLineSettingsTest : public LoadingTest {
 protected:
  // A settings file of 4 MHz, and two open instruments at 1 kHz.
  void SetUp() override {
    LoadingTest::SetUp();
    const ComPtr<IInstrument> stored = CreateDemoScope(2);
    stored->GetNextInstrumentSettings()->SetSampleFrequency(4e6);
    file = WriteInstrumentFile("fast.kxs", stored.get());
    // The instrument that was written to the file is also the first open one. Both are set to 1
    // kHz only after the file is written, so a 4 MHz reading can come only from loading it.
    for (const ComPtr<IInstrument>& instrument : {stored, CreateDemoScope(2)})
      instrument->GetNextInstrumentSettings()->SetSampleFrequency(1e3);
  }
  // The program's path is the first parameter, as on a real command line, so a count of 1 means
  // that the switch and its file were taken out.
  void Params(const QStringList& items) { InitAppParamStrings(QStringList{Path("work/lumetra")} + items); }
  // Follows the order of the open instruments, which the expected vectors rely on.
  std::vector<double> Frequencies() {
    std::vector<double> frequencies;
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
      frequencies.push_back(SampleFrequency(instrument.get()));
    return frequencies;
  }
  QString file;
};

// The number after "-s" counts from 0: "-s1" changes the second instrument.
TEST_F(CommandLineSettingsTest, AFileForOneInstrumentReachesOnlyItAndLeavesTheParameters) {
  Params({"-s1", file});
  ApplyCommandLineSettingsFiles(*form);
  EXPECT_EQ(Frequencies(), (std::vector<double>{1e3, 4e6}));
  EXPECT_EQ(GetAppParamStrings().Count(), 1);
}

// Nothing is taken out here: the path, "-sa" and the file make the count 3.
TEST_F(CommandLineSettingsTest, AFileForAllInstrumentsReachesEachAndStays) {
  Params({"-sa", file});
  ApplyCommandLineSettingsFiles(*form);
  EXPECT_EQ(Frequencies(), (std::vector<double>{4e6, 4e6}));
  EXPECT_EQ(GetAppParamStrings().Count(), 3);
}

TEST_F(CommandLineSettingsTest, AFileForNoInstrumentInParticularGoesToTheFirstOnly) {
  for (const QStringList& items : {QStringList{"-s", file}, QStringList{"-l", file}}) {
    // The first pass leaves 4 MHz behind, so the frequencies go back to 1 kHz before the second
    // switch is tried.
    for (const ComPtr<IInstrument>& instrument : GetOpenInstruments())
      instrument->GetNextInstrumentSettings()->SetSampleFrequency(1e3);
    Params(items);
    // The form remembers that such a file was used; without clearing this, the second pass would
    // not start like the first.
    form->UnspecificSettingsUsed() = {false, false};
    ApplyCommandLineSettingsFiles(*form);
    EXPECT_EQ(Frequencies(), (std::vector<double>{4e6, 1e3})) << items.join(' ').toStdString();
    EXPECT_EQ(GetAppParamStrings().Count(), 1) << items.join(' ').toStdString();
  }
}

TEST_F(CommandLineSettingsTest, MissingFilesAndOtherKindsAreLeftAlone) {
  Params({"-s0", Path("work/none.kxs")});
  EXPECT_FALSE(ApplyCommandLineSettingsFile(*form, dskInstrument, 0));
  // A desktop named with "-l" is no settings file for an instrument.
  const QString desktop = WriteDesktop("desk.kxs", [](TIFFStream*, PChunkItem) {});
  Params({"-l", desktop});
  EXPECT_FALSE(ApplyCommandLineSettingsFile(*form, dskInstrument, 0));
  // A refused file stays among the parameters and does not count as used.
  EXPECT_EQ(GetAppParamStrings().Count(), 3);
  EXPECT_FALSE(form->UnspecificSettingsUsed()[0]);
  EXPECT_EQ(Frequencies(), (std::vector<double>{1e3, 1e3}));
}

TEST_F(CommandLineSettingsTest, WithoutOpenInstrumentsTheListedSettingsMakeADemoInstrument) {
  for (const ComPtr<IInstrument>& instrument : GetOpenInstruments()) instrument->SetSetting4(0);
  GetDeviceList().Items().Clear();
  QCoreApplication::processEvents();
  Params({"-l", file});
  ApplyCommandLineSettingsFiles(*form);
  // The list was emptied, so the single entry is an instrument that loading the file created.
  EXPECT_EQ(Frequencies(), std::vector<double>{4e6});
  EXPECT_EQ(GetAppParamStrings().Count(), 1);
}

}  // namespace
