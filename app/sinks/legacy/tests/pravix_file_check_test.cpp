// SPDX-License-Identifier: GPL-3.0-or-later
// The check that runs before the workspace clears: it refuses what the import would refuse and
// ends in a moment on any file.
#include "sinks/legacy/pravix_file_check.h"
#include "sinks/import/tests/legacy_files.h"

#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace {

const QByteArray kOscilloscopeHeader = "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1 Ch2\n";

class PravixFileCheck : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_LEGACY_FILE_NOT_LOADED, "The file \"%s\" cannot be loaded: %s");
  }
  QString Measurement(const QByteArray& samples) {
    legacy::WriteFile(QDir(Path("work")), QStringLiteral("M.GEG"), kOscilloscopeHeader);
    return legacy::WriteFile(QDir(Path("work")), QStringLiteral("M.DAT"), samples);
  }
};

// Without a record length the samples are read to the end; an empty first row started the file
// over for ever.
TEST_F(PravixFileCheck, SamplesWhoseFirstRowIsEmptyPass) {
  for (const char* samples : {"[SCOPE]\n\n0,0,1\n", "[SCOPE]\r\n\r\n0,0,1\r\n", "[SCOPE]\n\n\n0,0,1\n", "[SCOPE]\n\n"})
    EXPECT_EQ(PravixFileProblem(Measurement(samples)), QString()) << samples;
}

TEST_F(PravixFileCheck, ReadsTheFirstRowsOfTheSamplesOnly) {
  QByteArray rows;
  for (int i = 0; i < (1 << 20); ++i) rows += "0,0,1\n";
  const QString early = PravixFileProblem(Measurement("[SCOPE]\n0,0,x,2\n" + rows));
  EXPECT_TRUE(early.contains(u"line 2:")) << early.toStdString();
  EXPECT_EQ(PravixFileProblem(Measurement("[SCOPE]\n" + rows + "0,0,x,2\n")), QString());
}

// A pipe or a device never ends: the check looks at what a name is before it reads it.
TEST_F(PravixFileCheck, APipeOrADeviceIsRefusedUnread) {
  const QString samples = Measurement("[SCOPE]\n0,0,1\n");
  QFile::remove(samples);
  ASSERT_EQ(::mkfifo(QFile::encodeName(samples).constData(), 0600), 0);
  EXPECT_TRUE(PravixFileProblem(samples).contains(QDir::toNativeSeparators(samples)));
  const QString header = Path("work/P.GEG");
  ASSERT_EQ(::mkfifo(QFile::encodeName(header).constData(), 0600), 0);
  EXPECT_TRUE(PravixFileProblem(header).contains(QDir::toNativeSeparators(header)));
}

}  // namespace
