#include "instrumentmanager/standalone/event_stream_worker.h"

#include "instrumentmanager/standalone/tests/test_instrument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QThread>

#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;
using TScript = TTestInstrument::TEventsScript;

// Quick checks and reconnects, with connect and silence limits that only a hang reaches: tests
// that count states must not see a connection cut because a loaded machine ran the peer late.
constexpr TEventStreamTimings kQuickReconnect{60000ms, 100ms, 60000ms, 20ms};
// A waited-for outcome that has not come within this has hung.
constexpr int kHangMs = 60000;

std::string EventFrame(const std::string& payload) { return TTestInstrument::TextFrame(payload); }

// The owner on the main thread: what the worker reported and when.
class EventStream : public ::testing::Test {
 protected:
  void Watch(const QString& host, TEventStreamTimings timings = kQuickReconnect) {
    clock.start();
    worker = std::make_unique<TMonitorInstrumentWorker>(
        host, &owner,
        [this](TMonitorInstrumentWorkerState state) {
          states.push_back(state);
          stateTimes.push_back(clock.elapsed());
        },
        [this](const QByteArray& text) {
          events.push_back(text.toStdString());
          eventTimes.push_back(clock.elapsed());
        },
        timings);
  }
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = kHangMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    return true;
  }
  void Spin(int ms) {
    WaitFor([] { return false; }, ms);
  }

  QObject owner;
  QElapsedTimer clock;
  std::unique_ptr<TMonitorInstrumentWorker> worker;
  std::vector<TMonitorInstrumentWorkerState> states;
  std::vector<qint64> stateTimes;
  std::vector<std::string> events;
  std::vector<qint64> eventTimes;
};

}  // namespace

TEST_F(EventStream, FramesArriveWholeAndInOrder) {
  TTestInstrument instrument;
  const std::string first = EventFrame(R"({"event":"measurement","params":{"name":"a.kxs"}})");
  instrument.ScriptEvents({{false,
                            {{0, first.substr(0, 1)},
                             {5, first.substr(1, 20)},
                             {5, first.substr(21)},
                             {5, EventFrame("")},
                             {5, EventFrame("two") + EventFrame("three")},
                             {5, std::string("\x82\x03"
                                             "bin",
                                             5)}},
                            false}});
  Watch(instrument.Host());
  ASSERT_TRUE(WaitFor([&] { return events.size() == 5; }));
  EXPECT_EQ(events, std::vector<std::string>(
                        {R"({"event":"measurement","params":{"name":"a.kxs"}})", "", "two", "three", "bin"}))
      << "a binary message goes to the owner too, which drops what is no JSON object";
  EXPECT_EQ(states, std::vector<TMonitorInstrumentWorkerState>({miwsConnecting, miwsConnected}))
      << "one state message for the first data only";
}

TEST_F(EventStream, AnInstrumentThatSpeaksInTimeIsNeverCut) {
  TTestInstrument instrument;
  TScript every;
  // Six messages a quarter of the silence limit apart span one and a half limits: a silence
  // clock that the messages did not restart would cut the connection, while a peer run late by
  // a loaded machine still keeps well within the limit.
  for (int i = 0; i < 6; ++i) every.writes.push_back({500, EventFrame(R"({"event":"alive"})")});
  instrument.ScriptEvents({every});
  Watch(instrument.Host(), {60000ms, 50ms, 2000ms, 20ms});
  ASSERT_TRUE(WaitFor([&] { return events.size() == 6; }));
  EXPECT_EQ(instrument.EventConnections(), 1);
  EXPECT_EQ(states, std::vector<TMonitorInstrumentWorkerState>({miwsConnecting, miwsConnected}));
}

TEST_F(EventStream, SilenceEndsTheConnectionAtTheNextCheckAndTheReconnectFollows) {
  TTestInstrument instrument;
  instrument.ScriptEvents({{false, {{0, EventFrame("first")}}, false}, {false, {{0, EventFrame("again")}}, false}});
  Watch(instrument.Host(), {60000ms, 50ms, 300ms, 50ms});
  ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
  const std::vector<TMonitorInstrumentWorkerState> expected = {miwsConnecting, miwsConnected, miwsDisconnected,
                                                               miwsConnected};
  ASSERT_EQ(states, expected);
  // The times are taken where the owner receives the messages, a few milliseconds after the
  // worker sent them; a loaded machine only makes them later, so the upper bound is loose.
  const qint64 silentFor = stateTimes[2] - eventTimes[0];
  EXPECT_GT(silentFor, 300 - 10) << "not before the limit";
  EXPECT_LT(silentFor, 20 * 300) << "by a check soon after it, not never";
  EXPECT_GE(eventTimes[1] - stateTimes[2], 50 - 10) << "the reconnect waits its delay";
  EXPECT_EQ(instrument.EventConnections(), 2);
}

TEST_F(EventStream, LostConnectionsReconnect) {
  const struct {
    const char* what;
    TScript lost;
    std::vector<std::string> events;
    std::vector<TMonitorInstrumentWorkerState> states;
  } cases[] = {
      {"an abrupt close",
       {false, {{0, EventFrame("one")}}, true},
       {"one", "next"},
       {miwsConnecting, miwsConnected, miwsDisconnected, miwsConnected}},
      {"a refused handshake is no data",
       {true, {}, false},
       {"next"},
       {miwsConnecting, miwsDisconnected, miwsConnected}},
      {"an oversized message",
       {false,
        {{0, EventFrame(std::string(TMonitorInstrumentWorker::kMaxMessageSize + 1, 'x'))}, {0, EventFrame("after")}},
        false},
       {"next"},
       {miwsConnecting, miwsDisconnected, miwsConnected}},
  };
  for (const auto& c : cases) {
    states.clear();
    events.clear();
    TTestInstrument instrument;
    instrument.ScriptEvents({c.lost, {false, {{0, EventFrame("next")}}, false}});
    Watch(instrument.Host(), kQuickReconnect);
    EXPECT_TRUE(WaitFor([&] { return !events.empty() && events.back() == "next"; })) << c.what;
    worker.reset();
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_EQ(states, c.states) << c.what;
  }
}

TEST_F(EventStream, StoppingWhileDisconnectedCancelsTheReconnect) {
  TTestInstrument instrument;
  instrument.ScriptEvents({{true, {}, false}});
  Watch(instrument.Host(), {60000ms, 20ms, 60000ms, 150ms});
  ASSERT_TRUE(WaitFor([&] { return states.size() == 2; }));
  EXPECT_EQ(states.back(), miwsDisconnected);
  // A loaded machine may let the reconnect come before the stop: what counts is that nothing
  // comes after it.
  worker.reset();
  const int connections = instrument.EventConnections();
  const size_t reported = states.size();
  Spin(500);
  EXPECT_GE(connections, 1);
  EXPECT_EQ(instrument.EventConnections(), connections) << "no reconnect after the stop";
  EXPECT_EQ(states.size(), reported) << "nothing reaches the owner after the stop";
}

TEST_F(EventStream, APythonWebsocketPeerIsFollowedToo) {
  QProcess peer;
  peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LUMETRA_STANDALONE_PEERS "/event_stream_peer.py")});
  ASSERT_TRUE(peer.waitForReadyRead(kHangMs)) << peer.readAllStandardError().toStdString();
  const QString host = QStringLiteral("127.0.0.1:") + QString::fromLatin1(peer.readLine().trimmed());
  Watch(host);
  EXPECT_TRUE(WaitFor([&] { return events.size() == 4; }));
  worker.reset();
  peer.closeWriteChannel();
  if (!peer.waitForFinished(kHangMs)) peer.kill();
  EXPECT_EQ(events, std::vector<std::string>({R"({"event":"connect"})", R"({"event":"alive"})",
                                              R"({"event":"measurement","params":{"name":"in three parts"}})", ""}));
  EXPECT_EQ(states, std::vector<TMonitorInstrumentWorkerState>({miwsConnecting, miwsConnected}));
  EXPECT_EQ(peer.readAllStandardError(), "");
}
