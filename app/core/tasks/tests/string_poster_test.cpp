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
      for (int i = 0; i < kPerThread; ++i)
        StringPoster->Post(i % 10 == 0 ? QString() : QStringLiteral("%1 %2").arg(t).arg(i));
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

// A burst the main thread does not follow keeps only the newest lines within the bounds, and one
// line tells how many went.
TEST_F(StringPosterTest, ABurstKeepsItsNewestLinesWithinTheBoundsAndCountsTheDropped) {
  const struct {
    const char* what;
    int perThread;
    int textSize;
  } cases[] = {
      {"many short lines", 100000, 8},
      {"long lines", 200, 20000},
  };
  constexpr int kThreads = 4;
  for (const auto& c : cases) {
    QStringList got;
    StringPoster->SetConsumer([&](const QStringList& lines) { got += lines; });
    // The main thread takes nothing until every thread is through.
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
      posters.emplace_back([t, &c] {
        const QString padding(c.textSize, u'x');
        for (int i = 0; i < c.perThread; ++i) StringPoster->Post(QStringLiteral("%1 %2 ").arg(t).arg(i) + padding);
      });
    for (auto& p : posters) p.join();
    ASSERT_TRUE(task_test::PumpUntil([&] { return !got.isEmpty() && StringPoster->IsEmpty(); })) << c.what;
    task_test::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
    ASSERT_FALSE(got.isEmpty()) << c.what;
    ASSERT_TRUE(got.front().endsWith(QStringLiteral(" lines dropped")))
        << c.what << ": " << got.front().left(40).toStdString();
    const int64_t dropped = got.front().section(u' ', 0, 0).toLongLong();
    const QStringList kept = got.mid(1);
    EXPECT_EQ(dropped + kept.size(), int64_t(kThreads) * c.perThread) << c.what;
    EXPECT_LE(kept.size(), TStringPoster::kMaxQueuedLines) << c.what;
    int64_t bytes = 0;
    std::vector<int> last(kThreads, -1);
    for (const QString& line : kept) {
      bytes += TStringPoster::QueuedBytesOf(line);
      const int thread = line.section(u' ', 0, 0).toInt();
      const int index = line.section(u' ', 1, 1).toInt();
      EXPECT_GT(index, last[size_t(thread)]) << c.what;
      last[size_t(thread)] = index;
    }
    EXPECT_LE(bytes, TStringPoster::kMaxQueuedBytes) << c.what;
    // The very last line posted is some thread's last.
    EXPECT_EQ(kept.back().section(u' ', 1, 1).toInt(), c.perThread - 1) << c.what << ": the newest stay";
    StringPoster->SetConsumer({});
  }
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
