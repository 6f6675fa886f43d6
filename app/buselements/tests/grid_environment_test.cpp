// SPDX-License-Identifier: GPL-3.0-or-later
// One widget application for the whole test binary, on the offscreen platform, with the shared
// settings file in a temporary folder and the texts of the resource file beside the binary, loaded
// after the application as the program does.

#include "core/resources/kx_strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

class GridTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", folder_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit());
    app_ = std::make_unique<QApplication>(argc_, argv_);
    InitializeKXStrings();
  }
  void TearDown() override { app_.reset(); }

 private:
  QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/lumetra-grid-tests-XXXXXX")};
  int argc_ = 1;
  char name_[20] = "lumetra-grid-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const auto* const kGridTestEnvironment = ::testing::AddGlobalTestEnvironment(new GridTestEnvironment);

}  // namespace
