// The keys the settings pages write on OK, read back from the file by Python's configparser: a
// reader that shares nothing with the INI store.

#include "services/settings_window.h"

#include "core/resources/mem_ini_file.h"
#include "services/app_general_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/services_settings_frames.h"
#include "services/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "section/key=value" lines of the file as configparser reads it.
QStringList ReadByConfigParser(const QString& python, const QString& path) {
  const char* script =
      "import configparser, sys\n"
      "p = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
      "p.optionxform = str\n"
      "p.read(sys.argv[1], encoding='utf-8-sig')\n"
      "for s in p.sections():\n"
      "    for k, v in p.items(s):\n"
      "        print(s + '/' + k + '=' + v)\n";
  QProcess process;
  process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SettingsWrittenIni, EveryKeyThePagesWriteOnOkReadsBack) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "no python3";
  RegisterServicesSettingsFrames();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.ini"));
  TMemIniFile ini(path);
  ini.WriteString("Answers", "1048604,1048605", "6");
  {
    TSettingsWindow window;
    window.SetIniFile(&ini);
    auto root = std::make_unique<TSettingsPage>(QStringLiteral("Settings"));
    TSettingsPage* general = root->Add(QStringLiteral("General"), QStringLiteral("TAppGeneralFrame"));
    TSettingsPage* answers = general->Add(QStringLiteral("Answers"), QStringLiteral("TAnswersFrame"));
    TSettingsPage* updates = root->Add(QStringLiteral("Updates"), QStringLiteral("TAppUpdatesFrame"));
    window.SetRootPage(std::move(root));
    window.show();
    auto* page = dynamic_cast<TAppGeneralFrame*>(window.ActiveFrame());
    ASSERT_NE(page, nullptr);
    page->IconSize()->setEditText(QStringLiteral("40"));
    page->AllowMultipleInstances()->setChecked(true);
    page->ShowObjectTree()->setCurrentIndex(sotAlwaysSetFileOverrides);
    window.ShowPage(answers);
    window.ShowPage(updates);
    window.accept();
  }
  ini.UpdateFile();
  const QStringList read = ReadByConfigParser(python, path);
  for (const char* line :
       {"ApplicationGeneral/Multiple instances=1", "ApplicationGeneral/IconSize=40", "ApplicationGeneral/AdvancedMode=1",
        "ApplicationGeneral/Use default command line=0", "ApplicationGeneral/Default command line=",
        "ApplicationGeneral/Show object tree=Always, setting file overrides", "AutoFiles/AutoSaveDesktop=0",
        "AutoFiles/AutoLoadLastAutoSavedDesktop=0", "Answers/1048604,1048605=6", "CheckForUpdates/Enabled=0",
        "UsageStatistics/Enabled=0"})
    EXPECT_TRUE(read.contains(QString::fromLatin1(line))) << line << "\n" << read.join('\n').toStdString();
}

}  // namespace
