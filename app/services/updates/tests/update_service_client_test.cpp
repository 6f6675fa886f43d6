// SPDX-License-Identifier: GPL-3.0-or-later
// The update service's JSON-RPC messages: the request text and the reading of answers.

#include "services/updates/update_service_client.h"

#include "core/objects/exception.h"
#include "core/platform/curl_library.h"
#include "core/resources/tests/app_environment.h"
#include "core/tasks/task_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

TEST(JSONRPCRequest, MembersComeInOrderAndWithoutParametersThereIsNoParamsMember) {
  // "b" comes before "a" on purpose: sorted members would change the text.
  const ordered_json params = {{"b", 1}, {"a", 2}};
  EXPECT_EQ(BuildJSONRPCRequest("Lumetra.CheckForUpdates", &params, 7),
            R"({"jsonrpc":"2.0","method":"Lumetra.CheckForUpdates","params":{"b":1,"a":2},"id":7})");
  EXPECT_EQ(BuildJSONRPCRequest("M", nullptr, 8), R"({"jsonrpc":"2.0","method":"M","id":8})");
}

TEST(JSONRPCRequest, TheTextIsPureAsciiAndParametersMustBeAnObjectOrArray) {
  const ordered_json params = ordered_json::array({"Gr\u00FC\u00DFe\n"});
  const QByteArray text = BuildJSONRPCRequest(QStringLiteral("\u00E9t\u00E9"), &params, 1);
  // In this raw string \n is a backslash and an n, so the line break is expected in escaped form,
  // just like the letters outside ASCII.
  EXPECT_EQ(text, R"({"jsonrpc":"2.0","method":"\u00e9t\u00e9","params":["Gr\u00fc\u00dfe\n"],"id":1})");
  // Rules out control characters as well. Where char is signed, bytes above 127 are negative and
  // fail the first comparison; where it is unsigned, they fail the second.
  for (char c : text) EXPECT_TRUE(c >= 32 && c < 127);
  const ordered_json number = 5;
  EXPECT_THROW(BuildJSONRPCRequest("M", &number, 1), Exception);
}

TEST(JSONRPCRequest, IdsFollowEachOther) {
  // The starting value depends on the requests made earlier in the process, so only the step is
  // checked.
  const int64_t first = NextJSONRPCRequestId();
  EXPECT_EQ(NextJSONRPCRequestId(), first + 1);
}

// An answer whose result is nested levels deep: arrays around the number 1.
std::string NestedAnswer(int levels) {
  // Put together as text, so that even 150000 levels need no nested value in the test itself.
  // NestedAnswer(2) has the result [[1]].
  return R"({"jsonrpc":"2.0","id":4,"result":)" + std::string(size_t(levels), '[') + "1" +
         std::string(size_t(levels), ']') + "}";
}

// Builds from the inside out: NestedValue(2) goes from 1 to [1] to [[1]]. Moving spares a copy of
// the inner value at each level.
json NestedValue(int levels) {
  json value = 1;
  for (int i = 0; i < levels; ++i) value = json::array({std::move(value)});
  return value;
}

TEST(JSONRPCResponse, AnswersAreReadAsTheirTableSays) {
  const json clientError = {{"code", 0}, {"message", "Client error"}};
  struct Case {
    std::string body;
    bool success;
    json response;
  };
  // The request's id is 4 in each case. 255 arrays and the message around them make 256 levels,
  // which is still read; one more is refused. A result counts as soon as it is present, even when
  // it is null or comes with an error. An answer that is valid JSON but no object gives null
  // instead of the client error.
  const Case cases[] = {
      // The message itself is the first level.
      {NestedAnswer(255), true, NestedValue(255)},
      {NestedAnswer(256), false, clientError},
      {NestedAnswer(150000), false, clientError},
      {R"({"jsonrpc":"2.0","id":4,"error":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false,
       clientError},
      {R"({"jsonrpc":"2.0","id":4,"result":[1,2]})", true, json::array({1, 2})},
      {R"({"jsonrpc":"2.0","id":4,"result":null})", true, nullptr},
      {R"({"jsonrpc":"2.0","id":4,"result":1,"error":{"code":3}})", true, 1},
      {R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"no"}})", false,
       json{{"code", -32601}, {"message", "no"}}},
      {R"({"jsonrpc":"2.0","id":5,"result":1})", false, clientError},
      {R"({"jsonrpc":"1.0","id":4,"result":1})", false, clientError},
      {R"({"jsonrpc":"2.0","result":1})", false, clientError},
      {R"({"jsonrpc":"2.0","id":4})", false, clientError},
      {"not json", false, clientError},
      {"[1,2]", false, nullptr},
  };
  for (const Case& c : cases) {
    // None of the cases expects this text, so a response left unwritten fails, on success and on
    // failure alike.
    json response = "untouched";
    // Some bodies are 300000 characters long, so a failure message shows just their beginning.
    const std::string shown = c.body.substr(0, 80);
    EXPECT_EQ(ReadJSONRPCResponse(QByteArray::fromStdString(c.body), 4, response), c.success) << shown;
    EXPECT_EQ(response, c.response) << shown;
  }
}

TEST(JSONRPCRequest, TheBodyTravelsInTheGzipFormat) {
  // Repeating the text makes it compress well; a single short request could grow through the gzip
  // header and trailer.
  const QByteArray text = BuildJSONRPCRequest("Lumetra.CheckForUpdates", nullptr, 3).repeated(50);
  const QByteArray packed = GzipCompress(text);
  ASSERT_GE(packed.size(), 2);
  // 0x1F 0x8B is the signature at the start of gzip data. A bare zlib or deflate stream would not
  // have it.
  EXPECT_EQ(uint8_t(packed[0]), 0x1F);
  EXPECT_EQ(uint8_t(packed[1]), 0x8B);
  EXPECT_LT(packed.size(), text.size());
  // The 16 spare bytes let an output that is too long show up as a difference instead of being cut
  // off.
  QByteArray unpacked(text.size() + 16, Qt::Uninitialized);
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib accept the gzip format only.
  ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = uInt(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(unpacked.data());
  stream.avail_out = uInt(unpacked.size());
  // Z_STREAM_END means that the stream is complete and its checksum and length in the trailer were
  // right.
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  unpacked.truncate(qsizetype(stream.total_out));
  inflateEnd(&stream);
  EXPECT_EQ(unpacked, text);
  // Even an empty input gives a gzip stream with its header, not an empty array.
  EXPECT_EQ(uint8_t(GzipCompress(QByteArray())[0]), 0x1F);
}

// Requests run on the task system, which each test starts and shuts down.
class UpdateServiceEndpoint : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeTaskSystem(2);
  }
  void TearDown() override {
    FinalizeTaskSystem();
    AppEnvironmentTest::TearDown();
  }
};

TEST_F(UpdateServiceEndpoint, TheHostIsASettingAndTheSchemeAndPathAreFixed) {
  // The leading :: is needed because the fixture has the same name as the function and hides it in
  // this namespace.
  EXPECT_TRUE(::UpdateServiceEndpoint().startsWith("https://"));
  EXPECT_TRUE(::UpdateServiceEndpoint().endsWith("/jsonrpc"));
  WriteFile(ConfigIni(), "[CheckForUpdates]\nService host=updates.test\n");
  // Comes after writing the ini file, so that the next call reads the new host.
  FinalizeAppIni();
  EXPECT_EQ(::UpdateServiceEndpoint(), "https://updates.test/jsonrpc");
}

TEST_F(UpdateServiceEndpoint, AServiceThatCannotBeReachedAnswersWithAnErrorOnTheMainThread) {
  // Port 1 of this machine: the connection is refused without anything leaving it.
  WriteFile(ConfigIni(), "[CheckForUpdates]\nService host=127.0.0.1:1\n");
  FinalizeAppIni();
  // success starts as true, so the false expected below must have been set by the handler.
  bool answered = false, success = true;
  json error;
  QThread* handlerThread = nullptr;
  JSONRPCRequestAsync(QStringLiteral("GetOffers"), ordered_json::object(), [&](bool ok, const json& response) {
    answered = true;
    success = ok;
    error = response;
    handlerThread = QThread::currentThread();
  });
  QElapsedTimer clock;
  clock.start();
  while (!answered && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_TRUE(answered);
  EXPECT_FALSE(success);
  EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
  // Code 0 marks a failure without an HTTP status, the same code that a client error has. The
  // wording depends on the network library, so the message only has to be present.
  EXPECT_EQ(error.value("code", -1), 0);
  EXPECT_FALSE(error.value("message", std::string()).empty());
}

TEST_F(UpdateServiceEndpoint, ANetworkLibraryThatCannotBeLoadedIsTheRequestsError) {
  WriteFile(ConfigIni(), "[CheckForUpdates]\nService host=127.0.0.1:1\n");
  FinalizeAppIni();
  // The call returns the name it replaces. That name is put back right after the request, ahead of
  // the checks, so later tests load the real library again.
  const std::string installed = ReplaceCurlLibraryFileName("libcurl-absent.so.4");
  json error;
  const bool success = JSONRPCRequest(QStringLiteral("GetOffers"), nullptr, error);
  ReplaceCurlLibraryFileName(installed);
  EXPECT_FALSE(success);
  // The failure arrives as an ordinary error response and not as an exception, and its message
  // names the file that was tried.
  EXPECT_EQ(error, json({{"code", 0}, {"message", "\"libcurl-absent.so.4\" could not be loaded"}}));
}

// A service that takes the connection and never answers: shutting the task system down aborts
// the transfer instead of waiting out its time-outs, and the handler is not called after the
// main loop.
TEST_F(UpdateServiceEndpoint, ShutDownAbortsARunningTransfer) {
  // A listening socket that nobody accepts on: the connection is made by the system and then
  // nothing ever answers.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  // Zeroing the address leaves the port at 0, so bind takes a free one. getsockname then fills in
  // the chosen port, which the setting needs in host byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  WriteFile(ConfigIni(),
            QStringLiteral("[CheckForUpdates]\nService host=127.0.0.1:%1\n").arg(ntohs(address.sin_port)).toUtf8());
  FinalizeAppIni();
  bool answered = false;
  JSONRPCRequestAsync(QStringLiteral("GetOffers"), ordered_json::object(), [&](bool, const json&) { answered = true; });
  // Gives the request time to connect and start waiting, so that the shutdown meets a transfer
  // under way and not one still queued.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  // Here the shutdown is the step under test, so it is timed: it has to return within 5 seconds
  // although the service stays silent.
  FinalizeTaskSystem();
  EXPECT_LT(clock.elapsed(), 5000);
  // A handler call still waiting in the event queue would be delivered here and set answered.
  QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
  close(silent);
}

}  // namespace
