// SPDX-License-Identifier: GPL-3.0-or-later
// What the dynamic loader maps before the program's first line runs is paid at every start.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

TEST(StartLibraries, TheProgramLoadsNoLibraryThatOnlySomeUsesNeedAtStart) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The loader lists every library the program and its libraries need, and exits before main.
  environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(LUMETRA_EXECUTABLE), {});
  ASSERT_TRUE(program.waitForFinished(60000));
  ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  const QString loaded = QString::fromLocal8Bit(program.readAllStandardOutput());
  ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so"))) << loaded.toStdString();
  // The network, sound file, sound output, archive, GIF and database libraries are opened at
  // their first use; Crypto++ is linked from its archive. The hand-over between starts needs no
  // Qt Network, and so none of the Kerberos and proxy libraries it brings.
  for (const char* library : {"libcurl", "libsndfile", "libzip", "libcrypto++", "libQt6Network", "libgssapi_krb5",
                              "libgif", "libasound", "libsqlite3"})
    EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << " in\n" << loaded.toStdString();
}
