/*
 * Follows usage trace lines from the call that records them to their delivery or to the cache
 * file. A collector numbers the lines, hands them over in batches through a request function, and
 * writes those still waiting to the cache when it is destroyed, where the next collector picks
 * them up. The tests pass a request function that only stores each submission, so they choose when
 * it succeeds or fails. The last group goes through the process-wide start, stop and trace calls,
 * which need the application's test environment.
 */
#include "services/usage_statistics.h"

#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/values/number_format.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds the submissions as the service would receive them and answers them when told.
struct HeldSubmissions {
  struct Submission {
    QString method;
    nlohmann::ordered_json params;
    TJSONRPCResponseHandler answer;
  };
  std::vector<Submission> submissions;

  // The returned function holds a pointer to this object, so the object must outlive every
  // collector that was given it.
  TUsageStatisticsRequest Starter() {
    return [this](const QString& method, nlohmann::ordered_json&& params, TJSONRPCResponseHandler answer) {
      submissions.push_back({method, std::move(params), std::move(answer)});
    };
  }
  // The checked access throws on a missing index, so a submission that never came fails the test
  // cleanly.
  std::vector<std::string> Traces(size_t index) const { return submissions.at(index).params["traces"]; }
  // Answering does not remove the entry, so later submissions keep their index until a test clears
  // the vector.
  void Answer(size_t index, bool success) {
    submissions.at(index).answer(success, success ? nlohmann::json(nullptr) : nlohmann::json({{"code", 0}}));
  }
};

class UsageStatisticsBatches : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  // Built from the folder, which therefore has to be declared first.
  QString cache = folder.filePath(QStringLiteral("UsageStatisticsCache"));
  HeldSubmissions held;

  // Every call uses the same cache file, so a second collector made after the first is destroyed
  // acts as the next run of the program.
  std::unique_ptr<TUsageStatisticsCollector> Collector() {
    return std::make_unique<TUsageStatisticsCollector>(QStringLiteral("5C1D"), cache, held.Starter());
  }
  static void TraceMany(TUsageStatisticsCollector& statistics, int count) {
    for (int i = 0; i < count; ++i) statistics.Trace(QStringLiteral("Step"));
  }
};

// A line reads number, seconds and text with bars between them. Bars inside a text are replaced
// when it is recorded, so what follows the last bar is the whole text.
std::string TextOf(const std::string& line) { return line.substr(line.rfind('|') + 1); }

}  // namespace

TEST_F(UsageStatisticsBatches, TheFiftiethLineStartsOneSubmissionAndLinesMeanwhileWait) {
  auto statistics = Collector();
  TraceMany(*statistics, 49);
  EXPECT_TRUE(held.submissions.empty());
  statistics->Trace(QStringLiteral("Fiftieth"));
  ASSERT_EQ(held.submissions.size(), 1u);
  EXPECT_EQ(held.submissions[0].method, QStringLiteral("Lumetra.UsageStatistics"));
  // The parameters are an ordered object, so this checks the order of the members as well as their
  // names.
  std::vector<std::string> members;
  for (auto it = held.submissions[0].params.begin(); it != held.submissions[0].params.end(); ++it)
    members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"usid", "appVersion", "traces"}));
  EXPECT_EQ(held.submissions[0].params["usid"], "5C1D");
  const std::vector<std::string> sent = held.Traces(0);
  ASSERT_EQ(sent.size(), 50u);
  EXPECT_EQ(sent[0].substr(0, 2), "0|");
  EXPECT_EQ(sent[49].substr(0, 3), "49|");
  EXPECT_EQ(TextOf(sent[49]), "Fiftieth");

  // 110 lines are now held, 50 of them on their way. The success removes those 50 and leaves 60,
  // which is above the trigger of 50, but the answer alone sends nothing: the next traced line
  // does.
  TraceMany(*statistics, 60);
  EXPECT_EQ(held.submissions.size(), 1u) << "no second submission while one is under way";
  held.Answer(0, true);
  EXPECT_EQ(statistics->Traces().size(), 60);
  EXPECT_EQ(statistics->SubmitCountTrigger(), 50);
  statistics->Trace(QStringLiteral("Next"));
  ASSERT_EQ(held.submissions.size(), 2u);
  EXPECT_EQ(held.Traces(1).front().substr(0, 3), "50|") << "the sent lines went, the others stayed in order";
}

TEST_F(UsageStatisticsBatches, AFailureWaitsForFiftyMoreLinesAndASuccessResetsTheTrigger) {
  auto statistics = Collector();
  TraceMany(*statistics, 50);
  held.Answer(0, false);
  EXPECT_EQ(statistics->Traces().size(), 50) << "a failed submission keeps every line";
  EXPECT_EQ(statistics->SubmitCountTrigger(), 100);
  TraceMany(*statistics, 49);
  EXPECT_EQ(held.submissions.size(), 1u);
  statistics->Trace(QStringLiteral("Hundredth"));
  ASSERT_EQ(held.submissions.size(), 2u);
  EXPECT_EQ(held.Traces(1).size(), 100u);
  held.Answer(1, true);
  EXPECT_TRUE(statistics->Traces().isEmpty());
  EXPECT_EQ(statistics->SubmitCountTrigger(), 50);
}

TEST_F(UsageStatisticsBatches, OfManyWaitingLinesTheOldestThousandGoFirst) {
  {
    auto statistics = Collector();
    // 49 rounds of 50 lines make 2450, and each round ends in a submission that is made to fail,
    // so no line is lost.
    for (int i = 0; i < 50 * 49; ++i) {
      statistics->Trace(QStringLiteral("Line %1").arg(i));
      if (!held.submissions.empty()) {
        held.Answer(0, false);
        // Cleared so that the next submission is at index 0 again and the second collector starts
        // with an empty record.
        held.submissions.clear();
      }
    }
    EXPECT_EQ(statistics->Traces().size(), 2450);
  }  // cached
  auto statistics = Collector();
  TraceMany(*statistics, 50);
  ASSERT_EQ(held.submissions.size(), 1u);
  const std::vector<std::string> sent = held.Traces(0);
  // One submission takes at most 1000 lines, counted from the oldest, so the lines of this run
  // wait behind the cached ones.
  ASSERT_EQ(sent.size(), 1000u);
  EXPECT_EQ(TextOf(sent[0]), "Line 0");
  EXPECT_EQ(TextOf(sent[999]), "Line 999");
}

TEST_F(UsageStatisticsBatches, TheCacheKeepsUndeliveredLinesWithTheirNumbersAndGoesWhenNoneWaits) {
  {
    auto statistics = Collector();
    statistics->Trace(QStringLiteral("First run"));
    statistics->Trace(QStringLiteral("Ünïcode"));
  }
  ASSERT_TRUE(QFile::exists(cache));
  {
    auto statistics = Collector();
    ASSERT_EQ(statistics->Traces().size(), 2);
    EXPECT_TRUE(statistics->Traces()[0].startsWith(QStringLiteral("0|")));
    EXPECT_TRUE(statistics->Traces()[1].endsWith(QStringLiteral("|Ünïcode")));
    statistics->Trace(QStringLiteral("Second run"));
    EXPECT_TRUE(statistics->Traces()[2].startsWith(QStringLiteral("0|"))) << "numbers restart in every run";
    // Two cached lines, one from this run and these 47 make 50, which starts the submission
    // answered next.
    TraceMany(*statistics, 47);
    held.Answer(0, true);
    EXPECT_TRUE(statistics->Traces().isEmpty());
  }
  EXPECT_FALSE(QFile::exists(cache)) << "nothing waits, so no cache";
}

// The answer handler outlives the collector and may be called at any later time. A success that
// comes this late does not remove the lines, since they were cached when the collector went, so
// the next one finds all 50.
TEST_F(UsageStatisticsBatches, StoppedDuringASubmissionItsAnswerReachesNothingAndItsLinesAreCached) {
  auto statistics = Collector();
  TraceMany(*statistics, 50);
  statistics.reset();
  held.Answer(0, true);  // would touch the freed collector
  EXPECT_EQ(Collector()->Traces().size(), 50);
}

// Each line break character and each bar becomes one space, so "\r\n" leaves two. Otherwise the
// part after the break would be read back from the cache as a trace of its own, with a number and
// a time taken from the text.
TEST_F(UsageStatisticsBatches, ATextWithLineBreaksOrSeparatorsStaysOneTrace) {
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"Template.Filename = run\n7|0.000|Forged.Line", "Template.Filename = run 7 0.000 Forged.Line"},
      {"Device = RZ6\r\n8|1.000|Other", "Device = RZ6  8 1.000 Other"},
      {"\r", " "},
      {"a|b", "a b"},
  };
  {
    auto statistics = Collector();
    for (const auto& c : cases) statistics->Trace(QString::fromUtf8(c.text));
  }
  auto statistics = Collector();
  // A text that broke its line would show up here as an additional trace.
  ASSERT_EQ(statistics->Traces().size(), qsizetype(std::size(cases))) << "read back from the cache";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString& line = statistics->Traces()[qsizetype(i)];
    EXPECT_TRUE(line.startsWith(QStringLiteral("%1|").arg(i))) << line.toStdString();
    // Takes everything from the third field on, so a bar left in the text would appear in the
    // comparison.
    EXPECT_EQ(line.section(u'|', 2), QString::fromUtf8(cases[i].kept)) << cases[i].text;
  }
}

// A line is kept if it has a number, numeric seconds with a point or a comma, and a text, which
// may be empty. A CRLF ending is removed and the last line needs no line break. Dropped are lines
// without fields, with "x" for seconds, without a number, and the one where \xC3 is followed by a
// byte that cannot continue it.
TEST(UsageStatisticsCache, KeepsOnlyWellFormedUtf8Lines) {
  const QByteArray content = QByteArray("0|0.125|AppStart(2026)\n") + "not a trace\n" + "1|x|Bad seconds\n" +
                             "2|1,500|Comma seconds\r\n" + "3|2.000|Bad \xC3(\n" + "\n" + "4|2.500|\n" +
                             "|2.500|No number\n" + "5|3.000|Last";
  EXPECT_EQ(ReadUsageStatisticsCache(content),
            QStringList({"0|0.125|AppStart(2026)", "2|1,500|Comma seconds", "4|2.500|", "5|3.000|Last"}));
}

class UsageStatisticsTraces : public AppEnvironmentTest {
 protected:
  HeldSubmissions held;
  // The collector and the decimal separator are both process-wide. The collector is stopped first,
  // while the environment with the cache folder still exists.
  void TearDown() override {
    StopUsageStatistics();
    SetDecimalSeparator(u'.');
    AppEnvironmentTest::TearDown();
  }
  // Leaves out the number and the time, which varies from run to run. The statistics must be
  // running, as the collector is dereferenced without a check.
  QStringList Texts() const {
    QStringList texts;
    for (const QString& line : AppUsageStatistics()->Traces()) texts << line.section(u'|', 2);
    return texts;
  }
};

TEST_F(UsageStatisticsTraces, PrefixesAndValuesBecomeTheLinesTexts) {
  EXPECT_FALSE(AppUsageStatistics());
  TUsageStatistics::Trace(QStringLiteral("Unseen"));  // off: nothing is kept anywhere
  StartUsageStatistics(QStringLiteral("ID"), held.Starter());
  ASSERT_TRUE(AppUsageStatistics());
  // The separator applies to traced values and to the seconds of each line, so 0.25 appears as
  // "0,25".
  SetDecimalSeparator(u',');
  TUsageStatistics::TracePrefixPush(QStringLiteral("AppStart"));
  // Prefixes stack up and are joined by a dot, but one that already ends in a dot gets no second:
  // "AppStart", "Menu." and "Open" give "AppStart.Menu.Open". Each push needs its pop, or the
  // prefix would stay on later lines.
  TUsageStatistics::TracePrefixPush(QStringLiteral("Menu."));
  TUsageStatistics::Trace(QStringLiteral("Open"));
  TUsageStatistics::TracePrefixPop();
  TUsageStatistics::TraceValue(QStringLiteral("Shown"), true);
  TUsageStatistics::TraceValue(QStringLiteral("Hidden"), false);
  TUsageStatistics::TracePrefixPop();
  // Too large for 32 bits, so a narrowing on the way to the text would show.
  TUsageStatistics::TraceValue(QStringLiteral("Count"), qint64(-1234567890123));
  TUsageStatistics::TraceValue(QStringLiteral("Ratio"), 0.25);
  TUsageStatistics::TraceValue(QStringLiteral("Big"), 1e20);
  TUsageStatistics::TraceAction(QStringLiteral("Language"), QStringLiteral("en"));
  TUsageStatistics::TraceAction(QStringLiteral("Level"), 3);
  EXPECT_EQ(Texts(),
            QStringList({"AppStart.Menu.Open", "AppStart.Shown = True", "AppStart.Hidden = False",
                         "Count = -1234567890123", "Ratio = 0,25", "Big = 1e+20", "Language(en)", "Level(3)"}));
  EXPECT_TRUE(AppUsageStatistics()->Traces()[0].contains(QRegularExpression("^0\\|\\d+,\\d{3}\\|")))
      << AppUsageStatistics()->Traces()[0].toStdString();

  StopUsageStatistics();
  EXPECT_FALSE(AppUsageStatistics());
  TUsageStatistics::Trace(QStringLiteral("Unseen"));
  EXPECT_TRUE(QFile::exists(GetAppFolders().UsageStatisticsCache())) << "the waiting lines were cached";
}
