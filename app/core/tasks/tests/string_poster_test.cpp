#include "core/tasks/string_poster.h"

#include "core/tasks/tests/task_test_support.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class StringPosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    task_test::EnsureApplication();
    InitializeStringPoster();
  }
  void TearDown() override { FinalizeStringPoster(); }
};

// Lines from many threads all arrive on the main thread, each thread's in its order, empty
// texts as empty lines.
TEST_F(StringPosterTest, LinesFromManyThreadsArriveInEachThreadsOrder) {
  constexpr int kThreads = 4, kPerThread = 2000;
  const auto mainThread = std::this_thread::get_id();
  QStringList got;
  bool offMain = false;
  StringPoster->SetConsumer([&](const QStringList& lines) {
    offMain |= std::this_thread::get_id() != mainThread;
    got += lines;
  });
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) StringPoster->Post(i % 10 == 0 ? QString() : QStringLiteral("%1 %2").arg(t).arg(i));
    });
  for (auto& p : posters) p.join();
  ASSERT_TRUE(task_test::PumpUntil([&] { return got.size() == kThreads * kPerThread; }));
  EXPECT_FALSE(offMain);
  std::vector<int> next(kThreads, 1);
  int empty = 0;
  for (const QString& line : got) {
    if (line.isEmpty()) {
      ++empty;
      continue;
    }
    const int thread = line.section(u' ', 0, 0).toInt();
    const int index = line.section(u' ', 1, 1).toInt();
    EXPECT_EQ(index, next[size_t(thread)]) << line.toStdString();
    next[size_t(thread)] = index + 1 + ((index + 1) % 10 == 0 ? 1 : 0);
  }
  EXPECT_EQ(empty, kThreads * kPerThread / 10);
}

// Lines posted while nobody consumes wait in the queue and go to the consumer it gets.
TEST_F(StringPosterTest, LinesWaitForTheirConsumer) {
  std::thread([] { StringPoster->Post(QStringLiteral("waiting")); }).join();
  task_test::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_FALSE(StringPoster->IsEmpty());
  QStringList got;
  StringPoster->SetConsumer([&](const QStringList& lines) { got += lines; });
  EXPECT_EQ(got, QStringList{QStringLiteral("waiting")});
  StringPoster->SetConsumer({});
}

}  // namespace
