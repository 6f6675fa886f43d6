// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the scheme and measurement pages write on OK, read back from the file by Python's
// configparser, with the colour lists decoded from their "$BBGGRR" texts by Python too: readers
// that share nothing with the INI store.

#include "services/settingspages/settings_window.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "services/settingspages/color_list_frames.h"
#include "services/settingspages/graph_appearance_frame.h"
#include "services/settingspages/services_settings_frames.h"
#include "services/settingspages/settings_page.h"
#include "services/settingspages/std_measurements_frames.h"

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// "section/key=value" lines as configparser reads the file; colour lists also as
// "section/key#n=r,g,b" lines, one per colour.
QStringList ReadSchemeIniByPython(const QString& python, const QString& path) {
  const char* script =
      "import configparser, sys\n"
      "p = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
      "p.optionxform = str\n"
      "p.read(sys.argv[1], encoding='utf-8-sig')\n"
      "for s in p.sections():\n"
      "    for k, v in p.items(s):\n"
      "        k, v = k.replace('\\x7f', '<DEL>'), v.replace('\\x7f', '<DEL>')\n"
      "        print(s + '/' + k + '=' + v)\n"
      "        if s.startswith('Schemes.') and v.startswith('$'):\n"
      "            for n, c in enumerate(v.split(';')):\n"
      "                x = int(c[1:], 16)\n"
      "                print('%s/%s#%d=%d,%d,%d' % (s, k, n, x & 255, (x >> 8) & 255, x >> 16))\n"
      "        if s == 'GraphSchemes':\n"
      "            print(s + '/' + k + ' bytes=' + str(len(bytes.fromhex(v))))\n";
  QProcess process;
  process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using SchemePagesWrittenIni = AppEnvironmentTest;

TEST_F(SchemePagesWrittenIni, EveryKeyThePagesWriteOnOkReadsBack) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "no python3";
  RegisterServicesSettingsFrames();
  const QString path = Path("work/schemes.ini");
  TMemIniFile ini(path);
  {
    TSettingsWindow window;
    window.SetIniFile(&ini);
    auto root = std::make_unique<TSettingsPage>(QStringLiteral("Settings"));
    TSettingsPage* channels = root->Add(QStringLiteral("Channels"), QStringLiteral("TChannelColorListFrame"));
    TSettingsPage* display = root->Add(QStringLiteral("Display"), QStringLiteral("TGraphDisplayAppearanceFrame"));
    TSettingsPage* meters = root->Add(QStringLiteral("Meters"), QStringLiteral("TMeterStdMeasurementsFrame"));
    window.SetRootPage(std::move(root));
    window.show();
    window.ShowPage(channels);
    auto* colors = dynamic_cast<TChannelColorListFrame*>(window.ActiveFrame());
    ASSERT_NE(colors, nullptr);
    colors->ColorList()->setCurrentItem(colors->ColorList()->topLevelItem(0));
    colors->ColorList()->topLevelItem(0)->setSelected(true);
    colors->MoveColorDown();
    window.ShowPage(display);
    auto* graph = dynamic_cast<TGraphDisplayAppearanceFrame*>(window.ActiveFrame());
    ASSERT_NE(graph, nullptr);
    graph->ChooseScheme(graph->IndexOfScheme(QStringLiteral("Display: Fog")));
    window.ShowPage(meters);
    auto* measurements = dynamic_cast<TMeterStdMeasurementsFrame*>(window.ActiveFrame());
    ASSERT_NE(measurements, nullptr);
    measurements->MeasurementList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    window.accept();
  }
  ini.UpdateFile();
  const QStringList read = ReadSchemeIniByPython(python, path);
  for (const char* line :
       {"Schemes/ChannelColors=<DEL>Unsaved", "Schemes.ChannelColors/<DEL>Unsaved#0=0,255,255",
        "Schemes.ChannelColors/<DEL>Unsaved#1=0,255,0", "Schemes.ChannelColors/<DEL>Unsaved#11=255,0,255",
        "GraphAppearance/DisplayUses=Display: Fog", "MeterMeasurements/Momentary=1", "MeterMeasurements/RMS=1",
        "MeterMeasurements/Mean=1", "MeterMeasurements/SignalDutyCycle=0",
        "MeterMeasurements/SignalDutyCycleInverted=0"})
    EXPECT_TRUE(read.contains(QString::fromLatin1(line))) << line << "\n" << read.join('\n').toStdString();
  EXPECT_FALSE(read.join('\n').contains("MeterMeasurements/Left="));
  // Standard schemes are never stored.
  EXPECT_FALSE(read.join('\n').contains("GraphSchemes/"));
}

}  // namespace
