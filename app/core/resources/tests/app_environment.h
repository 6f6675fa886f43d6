#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A test fixture that points every platform folder and the working folder at a fresh temporary
// folder, so no test touches the real home, and resets the INI store, configuration and folders.

#include "core/resources/app_config.h"
#include "core/resources/app_folders.h"
#include "core/resources/app_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

class AppEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    savedCwd_ = QDir::currentPath();
    for (const char* name : kVariables) savedEnv_.append(qgetenv(name));
    for (const char* name : {"config", "data", "docs", "tmp", "work"}) QDir(root_.path()).mkpath(name);
    setenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", Path("data").toLocal8Bit().constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", Path("docs").toLocal8Bit().constData(), 1);
    setenv("TMPDIR", Path("tmp").toLocal8Bit().constData(), 1);
    QDir::setCurrent(Path("work"));
    Reset();
  }
  void TearDown() override {
    Reset();
    QDir::setCurrent(savedCwd_);
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (savedEnv_[qsizetype(i)].isNull())
        unsetenv(kVariables[i]);
      else
        setenv(kVariables[i], savedEnv_[qsizetype(i)].constData(), 1);
    }
  }
  static void Reset() {
    FreeAppFolders();
    FinalizeAppConfig();
    FinalizeAppIni();
  }
  QString Path(const QString& relative) const { return root_.path() + u'/' + relative; }
  static QString IniName() { return QFileInfo(ApplicationExePath()).completeBaseName() + QStringLiteral(".ini"); }
  QString ConfigIni() const { return Path("config/Lumetra/") + IniName(); }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "TMPDIR"};
  QTemporaryDir root_;
  QString savedCwd_;
  QList<QByteArray> savedEnv_;
};
