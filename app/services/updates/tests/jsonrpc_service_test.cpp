// SPDX-License-Identifier: GPL-3.0-or-later
// The update service's client end to end against a loopback HTTPS service that Python serves and
// reads: what travels, and what every kind of answer gives.

#include "services/updates/tests/loopback_https_service.h"
#include "services/updates/update_service_client.h"
#include "services/usage_statistics.h"

#include "core/objects/exception.h"
#include "core/resources/tests/app_environment.h"
#include "core/tasks/task_system.h"
#include "coregui/uibase/usage_trace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Filled in by the handler that Ask passes on. success, response and thread mean something only
// when answered is true; handlerCalls is a count rather than a flag so that a handler called twice
// shows up.
struct ServiceAnswer {
  bool answered = false;
  bool success = false;
  json response;
  int handlerCalls = 0;
  QThread* thread = nullptr;
};

// The body is packed unless gzip is false, so most cases in this file also exercise the client's
// unpacking.
json Reply(const json& body, bool gzip = true) { return {{"body", body}, {"gzip", gzip}}; }
// The service replaces "$ID", quotes included, with the id it has just received, so the answer
// matches a request whose id the test doesn't know. The members are merged in last: an empty
// object leaves an answer with neither result nor error.
json Answer(const json& members) {
  json body = {{"jsonrpc", "2.0"}, {"id", "$ID"}};
  body.update(members);
  return body;
}

class JSONRPCService : public AppEnvironmentTest {
 protected:
  std::unique_ptr<TLoopbackHTTPSService> service;

  // Requests run on the task system.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeTaskSystem(2);
  }
  // The statistics stop while the task system still runs, because requests run on it. The service
  // is a member and goes only with the fixture, after TearDown, so it stays reachable while the
  // task system ends.
  void TearDown() override {
    StopUsageStatistics();
    FinalizeTaskSystem();
    AppEnvironmentTest::TearDown();
  }

  // The server's port is known only once it has started, so the settings are written after the
  // start has been checked.
  void Serve(const json& replies) {
    service = std::make_unique<TLoopbackHTTPSService>(replies);
    ASSERT_TRUE(service->Started()) << "python3 and openssl make the loopback service";
    UseService(*service, service->CertificateFile());
  }
  // Can be called again within a test to switch host or trust: each call writes the ini file anew,
  // and FinalizeAppIni makes the next read see the new text.
  void UseService(const TLoopbackHTTPSService& served, const QString& trusted) {
    WriteFile(ConfigIni(), QStringLiteral("[CheckForUpdates]\nService host=%1\nService CA file=%2\n")
                               .arg(served.Host(), trusted)
                               .toUtf8());
    FinalizeAppIni();
  }
  // Turns the asynchronous request into a blocking one. The handler writes into a local of this
  // call, which the loop below keeps in place while it waits for the answer.
  static ServiceAnswer Ask(const QString& method, ordered_json params) {
    ServiceAnswer answer;
    JSONRPCRequestAsync(method, std::move(params), [&answer](bool success, const json& response) {
      answer.answered = true;
      ++answer.handlerCalls;
      answer.success = success;
      answer.response = response;
      answer.thread = QThread::currentThread();
    });
    QElapsedTimer clock;
    clock.start();
    // Events have to be processed here because the handler is called on the main thread. After 30
    // seconds the loop gives up and answered stays false, so a lost answer fails the test instead
    // of hanging it.
    while (!answer.answered && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QCoreApplication::processEvents();  // a second call would show here
    return answer;
  }
  // ordered_json keeps members in the order of the parsed text, so this gives the order in which
  // they travelled. Plain json would sort them: "z", "a" would come back as "a", "z".
  static std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
  }
};

}  // namespace

TEST_F(JSONRPCService, TheRequestTravelsAsPackedAsciiJSONWithOnlyTheServicesHeaders) {
  // One scripted reply is enough for both requests, since the last one is repeated, each time with
  // the id of the request it answers.
  Serve(json::array({Reply(Answer({{"result", {{"offers", json::array()}}}}))}));
  // The method and a parameter hold characters outside ASCII, and "z" comes before "a", so both
  // escaping and member order are put to the test.
  const ServiceAnswer first =
      Ask(QStringLiteral("Lumetra.Pr\u00FCfe"), ordered_json{{"z", "\u00B5s \u2013 \u00E9"}, {"a", 1}});
  const ServiceAnswer second = Ask(QStringLiteral("Lumetra.CheckForUpdates"), ordered_json::array({1, 2}));
  ASSERT_TRUE(first.answered && second.answered);
  EXPECT_TRUE(first.success);
  EXPECT_EQ(first.response, json({{"offers", json::array()}}));
  EXPECT_EQ(first.handlerCalls, 1);
  EXPECT_EQ(first.thread, QCoreApplication::instance()->thread());

  const std::vector<ordered_json> requests = service->Requests();
  ASSERT_EQ(requests.size(), 2u);
  const ordered_json& request = requests[0]["request"];
  EXPECT_EQ(requests[0]["path"], "/jsonrpc");
  EXPECT_TRUE(requests[0]["ascii"].get<bool>()) << requests[0]["text"];
  EXPECT_EQ(Keys(request), (std::vector<std::string>{"jsonrpc", "method", "params", "id"}));
  EXPECT_EQ(request["method"], "Lumetra.Pr\u00FCfe");
  EXPECT_EQ(Keys(request["params"]), (std::vector<std::string>{"z", "a"}));
  EXPECT_EQ(request["params"]["z"], "\u00B5s \u2013 \u00E9");
  // Ids rise by one from request to request. Only the difference is checked, because earlier tests
  // in the same process may have used up ids.
  EXPECT_EQ(requests[1]["request"]["id"].get<int64_t>(), request["id"].get<int64_t>() + 1);

  std::map<std::string, std::string> headers;
  for (const auto& header : requests[0]["headers"]) headers[header[0].get<std::string>()] = header[1];
  EXPECT_EQ(headers["Content-Type"], "application/json");
  EXPECT_EQ(headers["Accept-Encoding"], "gzip");
  EXPECT_EQ(headers["Content-Encoding"], "gzip");
  // count() is used because operator[] would insert the missing header. libcurl adds an Accept
  // header of its own unless it is told not to, so its absence has to be brought about by the
  // client.
  EXPECT_EQ(headers.count("User-Agent"), 0u);
  EXPECT_EQ(headers.count("Accept"), 0u);
}

// The service hands out replies by position, so reply n belongs to case n only as long as each
// case sends exactly one request. New cases can go anywhere in the table, since the replies are
// built from it.
TEST_F(JSONRPCService, EveryKindOfAnswerGivesWhatTheFailureTableSays) {
  const json clientError = {{"code", 0}, {"message", "Client error"}};
  struct Case {
    const char* name;
    json reply;
    bool success;
    json response;  // a string: only the code 0 and a message other than "Client error"
  };
  // The cut in "gzip breaking off" comes after packing, and Content-Length states the 40 bytes
  // left, so the HTTP transfer completes and only the unpacking fails. The oversized body is 17 <<
  // 20 = 17,825,792 spaces, above the limit of 16,777,216, yet it travels as a small packed body.
  // "$ID" is also replaced in bodies given as text, so the deeply nested answer carries the right
  // id and fails for its depth alone. "both members" shows that a result outweighs an error.
  const Case cases[] = {
      {"plain answer", Reply(Answer({{"result", 5}}), false), true, 5},
      {"null result", Reply(Answer({{"result", nullptr}})), true, nullptr},
      {"both members", Reply(Answer({{"result", "r"}, {"error", {{"code", 1}}}})), true, "r"},
      {"error only",
       Reply(Answer({{"error", {{"code", -32601}, {"message", "Method not found"}}}})),
       false,
       {{"code", -32601}, {"message", "Method not found"}}},
      {"another id", Reply({{"jsonrpc", "2.0"}, {"id", 123456789}, {"result", 1}}), false, clientError},
      {"a text id", Reply({{"jsonrpc", "2.0"}, {"id", "1"}, {"result", 1}}), false, clientError},
      {"wrong version", Reply({{"jsonrpc", "1.0"}, {"id", "$ID"}, {"result", 1}}), false, clientError},
      {"neither member", Reply(Answer(json::object())), false, clientError},
      {"not JSON", {{"body", "<html>busy</html>"}}, false, clientError},
      {"empty body", {{"body", ""}}, false, clientError},
      {"not an object", Reply(json::array({1, 2})), false, nullptr},
      {"404",
       {{"status", 404}, {"reason", "Not Found Here"}, {"body", "x"}},
       false,
       {{"code", 404}, {"message", "Not Found Here"}}},
      {"status without reason",
       {{"status", 429}, {"reason", ""}, {"body", "x"}},
       false,
       {{"code", 429}, {"message", "Too Many Requests"}}},
      {"gzip breaking off",
       {{"body", Answer({{"result", std::string(5000, 'a')}})}, {"gzip", true}, {"truncate", 40}},
       false,
       clientError},
      {"over 16 MiB unpacked", {{"body", " "}, {"repeat", 17 << 20}, {"gzip", true}}, false, "failure"},
      {"nested 150000 levels deep",
       Reply(R"({"jsonrpc":"2.0","id":"$ID","result":)" + std::string(150000, '[') + std::string(150000, ']') + "}"),
       false, clientError},
      {"slow answer", {{"body", Answer({{"result", "late"}})}, {"delay", 1.5}}, true, "late"},
  };
  json replies = json::array();
  for (const Case& c : cases) replies.push_back(c.reply);
  Serve(replies);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // The ticker fires on the main thread and so counts only while that thread processes events. The
  // slow answer takes 1.5 seconds, about 30 ticks of 50 ms; asking for 10 leaves room for a busy
  // machine.
  ticker.start(50);
  for (const Case& c : cases) {
    const int ticksBefore = ticks;
    const ServiceAnswer answer = Ask(QStringLiteral("Lumetra.CheckForUpdates"), ordered_json::object());
    // Stops the whole test, because after a missing answer the later cases could be given the
    // wrong replies.
    ASSERT_TRUE(answer.answered) << c.name;
    EXPECT_EQ(answer.handlerCalls, 1) << c.name;
    EXPECT_EQ(answer.success, c.success) << c.name;
    // The fallbacks are chosen to fail: a missing code reads as -1 and a missing message as
    // "Client error", so both members must really be there.
    if (c.response == "failure") {
      EXPECT_EQ(answer.response.value("code", -1), 0) << c.name;
      EXPECT_NE(answer.response.value("message", std::string("Client error")), "Client error") << c.name;
    } else {
      EXPECT_EQ(answer.response, c.response) << c.name << ": " << answer.response.dump();
    }
    if (std::string(c.name) == "slow answer") {
      EXPECT_GE(ticks - ticksBefore, 10) << "the main thread went on";
    }
  }
  // Confirms the pairing of cases and replies: no case sent a second request or none at all.
  EXPECT_EQ(service->Requests().size(), std::size(cases));
}

TEST_F(JSONRPCService, ParametersThatAreNoObjectOrArrayFailWithNullAndSendNothing) {
  // The service would answer with success, so the failure below can only come from the client.
  Serve(json::array({Reply(Answer({{"result", 1}}))}));
  const ServiceAnswer answer = Ask(QStringLiteral("M"), ordered_json(5));
  ASSERT_TRUE(answer.answered);
  EXPECT_FALSE(answer.success);
  EXPECT_TRUE(answer.response.is_null());
  EXPECT_TRUE(service->Requests().empty());
  json response;
  const ordered_json text = "text";
  // The synchronous form throws for such parameters, where the asynchronous one reports failure
  // with a null response.
  EXPECT_THROW(JSONRPCRequest(QStringLiteral("M"), &text, response), Exception);
}

TEST_F(JSONRPCService, TheSynchronousRequestRunsOnTheCallingThread) {
  Serve(json::array({Reply(Answer({{"result", {{"version", "9.9"}}}}))}));
  json response;
  // No events are processed here: the response is complete when the call returns. The null pointer
  // means no parameters, and the request then has no "params" member at all, as the key list below
  // shows.
  EXPECT_TRUE(JSONRPCRequest(QStringLiteral("Lumetra.CheckForUpdates"), nullptr, response));
  EXPECT_EQ(response, json({{"version", "9.9"}}));
  ASSERT_EQ(service->Requests().size(), 1u);
  EXPECT_EQ(Keys(service->Requests()[0]["request"]), (std::vector<std::string>{"jsonrpc", "method", "id"}));
}

TEST_F(JSONRPCService, AServiceWithACertificateNobodyTrustsIsNotTalkedTo) {
  Serve(json::array({Reply(Answer({{"result", 1}}))}));
  // Both services make their certificates with the same subject and address, so the name matches
  // and only the missing trust can turn the client away.
  TLoopbackHTTPSService stranger(json::array({Reply(Answer({{"result", 1}}))}));
  ASSERT_TRUE(stranger.Started());
  UseService(stranger, service->CertificateFile());  // trusts only the first service
  const ServiceAnswer answer = Ask(QStringLiteral("M"), ordered_json::object());
  ASSERT_TRUE(answer.answered);
  EXPECT_FALSE(answer.success);
  EXPECT_EQ(answer.response.value("code", -1), 0);
  // The service logs a request only once it has read it over HTTPS, so an empty log means that the
  // request text never reached it.
  EXPECT_TRUE(stranger.Requests().empty());
  UseService(stranger, QString());  // the system's trust store does not know it either
  EXPECT_FALSE(Ask(QStringLiteral("M"), ordered_json::object()).success);
  EXPECT_TRUE(stranger.Requests().empty());
}

TEST_F(JSONRPCService, UsageStatisticsReachTheServiceAsPythonReadsThem) {
  Serve(json::array({Reply(Answer({{"result", true}}))}));
  StartUsageStatistics(QStringLiteral("0F1E2D3C-0000-4000-8000-00000000AB12"));
  for (int i = 0; i < 50; ++i) TUsageStatistics::TraceValue(QStringLiteral("Step"), i);
  QElapsedTimer clock;
  clock.start();
  // Traces are removed once they are delivered, so the list running empty is the sign that the
  // service has answered.
  while (!AppUsageStatistics()->Traces().isEmpty() && clock.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_TRUE(AppUsageStatistics()->Traces().isEmpty()) << "delivered lines go";
  StopUsageStatistics();
  const std::vector<ordered_json> requests = service->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const ordered_json& request = requests[0]["request"];
  EXPECT_EQ(request["method"], "Lumetra.UsageStatistics");
  EXPECT_EQ(Keys(request["params"]), (std::vector<std::string>{"usid", "appVersion", "traces"}));
  EXPECT_EQ(request["params"]["usid"], "0F1E2D3C-0000-4000-8000-00000000AB12");
  const ordered_json& traces = request["params"]["traces"];
  // All 50 traces arrive in a single request. A line starts with its index and ends with name and
  // value, as in "49|...|Step = 49"; what stands between is left unchecked.
  ASSERT_EQ(traces.size(), 50u);
  EXPECT_TRUE(traces[49].get<std::string>().starts_with("49|"));
  EXPECT_TRUE(traces[49].get<std::string>().ends_with("|Step = 49"));
}
