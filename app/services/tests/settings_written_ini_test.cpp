// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the settings pages write on OK, read back from the file by Python's configparser: a
// reader that shares nothing with the INI store.

#include "services/settingspages/settings_window.h"

#include "core/resources/mem_ini_file.h"
#include "services/settingspages/app_general_frame.h"
#include "binding/network_locations.h"
#include "core/resources/instruments_settings.h"
#include "services/settingspages/network_devices_frame.h"
#include "services/settingspages/usb_instruments_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/settingspages/services_settings_frames.h"
#include "services/settingspages/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "section/key=value" lines of the file as configparser reads it.
QStringList ReadByConfigParser(const QString& python, const QString& path) {
  // Only '=' may separate key and value: configparser also splits at ':' by default, which would
  // break a key such as lab-server:5025. The str transform keeps the case of keys, which would
  // otherwise be lowered, interpolation=None leaves percent signs alone, and utf-8-sig reads the
  // file with or without a byte order mark.
  const char* script =
      "import configparser, sys\n"
      "p = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
      "p.optionxform = str\n"
      "p.read(sys.argv[1], encoding='utf-8-sig')\n"
      "for s in p.sections():\n"
      "    for k, v in p.items(s):\n"
      "        print(s + '/' + k + '=' + v)\n";
  QProcess process;
  // The path goes in as an argument of its own, so spaces in it need no quoting.
  process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
  process.waitForFinished();
  // If Python fails, the output is empty and every expected line is reported as missing. A key
  // without a value still gives a line, ending in '='.
  return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SettingsWrittenIni, EveryKeyThePagesWriteOnOkReadsBack) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  // The check needs an outside reader, so without Python it is skipped and does not fail.
  if (python.isEmpty()) GTEST_SKIP() << "no python3";
  RegisterServicesSettingsFrames();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.ini"));
  TMemIniFile ini(path);
  // An answer stored before the window opens, under a key with a comma in it; it has to come
  // through the Answers page's save unchanged.
  ini.WriteString("Answers", "1048604,1048605", "6");
  {
    TSettingsWindow window;
    window.SetIniFile(&ini);
    auto root = std::make_unique<TSettingsPage>(QStringLiteral("Settings"));
    // Moving the root into the window moves only the owning pointer, so these page pointers stay
    // valid afterwards.
    TSettingsPage* general = root->Add(QStringLiteral("General"), QStringLiteral("TAppGeneralFrame"));
    TSettingsPage* answers = general->Add(QStringLiteral("Answers"), QStringLiteral("TAnswersFrame"));
    TSettingsPage* updates = root->Add(QStringLiteral("Updates"), QStringLiteral("TAppUpdatesFrame"));
    window.SetRootPage(std::move(root));
    window.show();
    // show() opens the first page of the tree, General, so its frame is the active one here.
    auto* page = dynamic_cast<TAppGeneralFrame*>(window.ActiveFrame());
    ASSERT_NE(page, nullptr);
    page->IconSize()->setEditText(QStringLiteral("40"));
    page->AllowMultipleInstances()->setChecked(true);
    page->ShowObjectTree()->setCurrentIndex(sotAlwaysSetFileOverrides);
    // OK saves the frames that have been made, so a page must be shown once before its keys are
    // written.
    window.ShowPage(answers);
    window.ShowPage(updates);
    window.accept();
  }
  // Brings the file on disk up to date before another process reads it.
  ini.UpdateFile();
  const QStringList read = ReadByConfigParser(python, path);
  // Three of these lines come from the edits above (Multiple instances, IconSize, Show object
  // tree) and one from the stored answer; the others are what the pages write when left alone.
  for (const char* line : {"ApplicationGeneral/Multiple instances=1", "ApplicationGeneral/IconSize=40",
                           "ApplicationGeneral/AdvancedMode=1", "ApplicationGeneral/Use default command line=0",
                           "ApplicationGeneral/Default command line=",
                           "ApplicationGeneral/Show object tree=Always, setting file overrides",
                           "AutoFiles/AutoSaveDesktop=0", "AutoFiles/AutoLoadLastAutoSavedDesktop=0",
                           "Answers/1048604,1048605=6", "CheckForUpdates/Enabled=0", "UsageStatistics/Enabled=0"})
    EXPECT_TRUE(read.contains(QString::fromLatin1(line))) << line << "\n" << read.join('\n').toStdString();
}

TEST(SettingsWrittenIni, EveryKeyTheInstrumentGraphAndCollectorPagesWriteOnOkReadsBack) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "no python3";
  RegisterServicesSettingsFrames();
  // A copy by value: the pages can change this shared object when OK is taken, and it is put back
  // after the window closes so that later tests do not see the changes.
  const TInstrumentsSettings savedInstruments = *InstrumentsSettings();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.ini"));
  TMemIniFile ini(path);
  // One location off and one on, with a colon in both keys; they must read back as 0 and 1.
  ini.WriteBool("Network device locations", "lab-server:5025", false);
  ini.WriteBool("Network device locations", "10.1.2.3:80", true);
  // Declared outside the window's block because the network page is given a pointer to it and must
  // not outlive it.
  TNetworkLocations locations;
  {
    TSettingsWindow window;
    window.SetIniFile(&ini);
    // Set before the root page and the show, since frames are made from then on. The network page
    // works on the local list, and the USB page's handler is emptied so that its option is written
    // to the file without being passed on through it.
    window.FOnFrameCreated = [&locations](TSettingsFrame* frame) {
      if (auto* network = dynamic_cast<TSetNetworkDevices*>(frame)) network->SetLocations(&locations);
      if (auto* usb = dynamic_cast<TSetUSBInstrumentsFrame*>(frame)) usb->OnSetFX3ForceUSB2 = {};
    };
    auto root = std::make_unique<TSettingsPage>(QStringLiteral("Settings"));
    std::vector<TSettingsPage*> pages;
    // Each class name serves as the caption too, and the pages are kept so that every one can be
    // shown.
    for (const char* frameClass : {"TInstrumentsFrame", "TSetUSBInstrumentsFrame", "TSetNetworkDevices",
                                   "TInstrumentLoadingFrame", "TQuickFunctionsFrame", "TInstrumentAutoSetupFrame",
                                   "TGeneratorSweepFrame", "TSetGraphGeneral", "TDataCollectorFrame"})
      pages.push_back(root->Add(QString::fromLatin1(frameClass), QString::fromLatin1(frameClass)));
    window.SetRootPage(std::move(root));
    window.show();
    // Showing a page makes its frame; a page passed over would leave its keys out of the file.
    for (TSettingsPage* page : pages) ASSERT_NE(window.ShowPage(page), nullptr) << page->FrameClass().toStdString();
    window.accept();
  }
  *InstrumentsSettings() = savedInstruments;
  ini.UpdateFile();
  const QStringList read = ReadByConfigParser(python, path);
  // Apart from the two locations nothing was stored or edited, so these lines also pin down what
  // each page writes when left untouched: a changed default has to be changed here as well.
  for (const char* line : {"Instruments/Do not show instruments dialog at startup=0",
                           "Instruments/Search instruments in local network=1",
                           "Instruments/Consider localhost as local=0",
                           "Instruments/Auto open network=1",
                           "Instruments/Auto open count=1",
                           "Instruments/Notify local=1",
                           "Instruments/Notify network=0",
                           "Instruments/Notify network available=0",
                           "Instruments/Close unused devices=0",
                           "USBInstruments/FX3ForceUSB2=1",
                           "Network device locations/lab-server:5025=0",
                           "Network device locations/10.1.2.3:80=1",
                           "Instrument/Init with file=0",
                           "Instrument/Init file=",
                           "Instrument/Start after opening=1",
                           "Instrument/Start after load=loadstate",
                           "Instrument/Instruments in graph=2",
                           "Instrument/Channels in graph=1",
                           "Instrument/Auto create combi instruments=1",
                           "Quick functions/Only use enabled channels=1",
                           "Quick functions/Max number of channels=8",
                           "AutoSetup/SampleFrequency=1",
                           "AutoSetup/RecordLength=1",
                           "AutoSetup/Range=1",
                           "AutoSetup/TrigTimeOut=1",
                           "AutoSetup/TrigLevel=1",
                           "AutoSetup/TrigHyst=1",
                           "AutoSetup/MeasureTimeMaxOnce=2",
                           "AutoSetup/MeasureTimeMaxContinuous=0.5",
                           "Sweep/SweepSamplesPerPeriodMin=5",
                           "Sweep/SweepSamplesPerPeriodMax=1000",
                           "Sweep/SweepDataLengthLimit=5000000",
                           "Sweep/UseSweepDataLengthLimit=1",
                           "GraphGeneral/IconSize=24",
                           "GraphGeneral/IgnoreRefDataRange=0",
                           "GraphGeneral/IgnoreRefBaseRange=0",
                           "DataCollector/UseUserAutoSavePath=0",
                           "DataCollector/UserAutoSavePath="})
    EXPECT_TRUE(read.contains(QString::fromLatin1(line))) << line << "\n" << read.join('\n').toStdString();
}

}  // namespace
