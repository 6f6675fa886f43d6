#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the task system's tests share: one QCoreApplication, the task system with a small
// worker limit, and pumping the main loop until a condition holds.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <functional>

namespace task_test {

constexpr uint32_t kWorkerLimit = 2;

void EnsureApplication();
// Pumps the main thread's queue until done() holds; false when the time ran out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

// The task system and the debug log's poster for one test, with the lines the poster got.
class TaskSystemTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QStringList DebugLines() const { return FLines; }

 private:
  QStringList FLines;
};

}  // namespace task_test
