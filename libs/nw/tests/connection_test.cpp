/*
 * Drives the connection calls of the C API over real sockets against loopback servers that the
 * tests script. A typical test connects, lets the server answer, notify, stall or cut the stream,
 * then checks the returned status and the events a callback collected. A reply reaches the call
 * that waits for it through its out parameter, while other frames go to the event callback.
 * Message and connection handles belong to the caller until deleted. Where something must not
 * happen, a test sleeps briefly and counts again, so it shows absence only for that span.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "loopback_server.h"
#include "nw_test_support.h"
#include "resident_memory.h"

namespace korvex::nw::test {
namespace {

using sim::LoopbackServer;
using sim::Reply;
using sim::residentBytes;

// Pairs one init with one fini around each test body. TearDown runs after the body has returned,
// so the servers, logs and guards local to the test are already destroyed when fini stops the
// library.
class Connection : public ::testing::Test {
 protected:
  void SetUp() override { korvex_nw_init(); }
  void TearDown() override { korvex_nw_fini(); }
};

// Eight threads share one connection and each sends a payload that starts with its own index. The
// command is the same for all of them, so a reply can only be told apart by its payload, and a
// reply handed to the wrong waiter leaves matched below 8.
TEST_F(Connection, ConcurrentRequestsGetTheirOwnReplies) {
  LoopbackServer server;
  // The first request is answered last, so replies arrive out of order.
  server.on(0x10, [](const sim::Request& r) {
    // The delay shrinks as the index grows: index 0 waits 20 * 8 = 160 ms and index 7 waits 20 * 1
    // = 20 ms. Replies therefore leave in roughly the reverse of index order, whichever thread
    // happened to send first.
    return Reply::data(r.payload).after(std::chrono::milliseconds(20 * (8 - r.payload[0])));
  });
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  std::vector<std::thread> threads;
  // Atomic because the sending threads raise it concurrently. The checks run on the main thread
  // after the joins, so no thread still refers to these locals by then.
  std::atomic<int> matched{0};
  for (uint8_t i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      korvex_nw_message* message = request(0x10, {i, 0xAB});
      korvex_nw_message* reply = nullptr;
      if (korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 5.0) == 0) {
        if (payloadOf(reply) == std::vector<uint8_t>{i, 0xAB}) ++matched;
        korvex_nw_message_delete(reply);
      }
      korvex_nw_message_delete(message);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(matched, 8);
  ASSERT_TRUE(server.waitForRequests(0, 8, kWait));
  EXPECT_EQ(server.requests(0)[0].command, 0x10u);
  EXPECT_EQ(korvex_nw_connection_delete(connection), 0);
}

// Sends one request for each kind of reply and reads it back through the message getters. The
// three kinds differ in the flags and the code, and a reply repeats the command of its request.
TEST_F(Connection, RepliesCarryTheirKind) {
  struct Case {
    Reply reply;
    bool error;
    uint16_t code;
    bool empty;
    std::vector<uint8_t> payload;
  };
  const Case cases[] = {
      {Reply::data({1, 2, 3}), false, 0, false, {1, 2, 3}},
      {Reply::error(7), true, 7, false, {}},
      {Reply::empty(), false, 0, true, {}},
  };
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  // Raised before each use, so the cases run on 0x201, 0x202 and 0x203 and no case can be answered
  // by the handler of another.
  uint32_t command = 0x200;
  for (const auto& c : cases) {
    server.on(++command, c.reply);
    korvex_nw_message* message = request(command, {});
    korvex_nw_message* reply = nullptr;
    ASSERT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 5.0), 0);
    bool error = false, empty = false;
    // Starts at a value no case expects, so a getter that leaves its output untouched fails the
    // comparison with 0 or 7.
    uint16_t code = 99;
    uint32_t replyCommand = 0;
    korvex_nw_message_is_error(reply, &error);
    korvex_nw_message_error_code(reply, &code);
    korvex_nw_message_empty(reply, &empty);
    korvex_nw_message_command(reply, &replyCommand);
    EXPECT_EQ(error, c.error) << command;
    EXPECT_EQ(code, c.code) << command;
    EXPECT_EQ(empty, c.empty) << command;
    EXPECT_EQ(replyCommand, command);
    EXPECT_EQ(payloadOf(reply), c.payload) << command;
    korvex_nw_message_delete(reply);
    korvex_nw_message_delete(message);
  }
  korvex_nw_connection_delete(connection);
}

// The wait ends after 50 ms but the answer leaves the server after 300 ms. By then no call is
// waiting for it, so it has to turn up in the callback with its command and payload intact.
TEST_F(Connection, ATimedOutRequestFailsAndItsLateReplyIsAnEvent) {
  LoopbackServer server;
  server.on(0x20, Reply::data({9}).after(std::chrono::milliseconds(300)));
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  EventLog log;
  // Set before the request goes out, so the log is in place well before the late reply can arrive.
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  korvex_nw_message* message = request(0x20, {});
  korvex_nw_message* reply = nullptr;
  EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 0.05),
            KORVEX_NW_ERROR_TIMEOUT);
  EXPECT_EQ(reply, nullptr);
  ASSERT_TRUE(log.waitFor(1));
  const auto events = log.snapshot();
  EXPECT_EQ(events[0].event, KORVEX_NW_EVENT_MESSAGE);
  EXPECT_EQ(events[0].command, 0x20u);
  EXPECT_EQ(events[0].payload, std::vector<uint8_t>{9});
  korvex_nw_message_delete(message);
  korvex_nw_connection_delete(connection);
}

TEST_F(Connection, MessagesSentWithoutWaitingAreAnsweredAsEvents) {
  LoopbackServer server;
  server.on(0x101, Reply::data({4, 5}));
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  EventLog log;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  korvex_nw_message* message = request(0x101, {1});
  EXPECT_EQ(korvex_nw_connection_send_message(connection, message), 0);
  korvex_nw_message_delete(message);
  // Comes from the server unasked, while the answer to 0x101 may still be on its way. The two can
  // reach the log in either order, which is why the checks below search for each command instead
  // of indexing.
  server.notify(0, 0x205, {7});
  ASSERT_TRUE(log.waitFor(2));
  std::vector<uint32_t> commands;
  for (const auto& e : log.snapshot()) commands.push_back(e.command);
  EXPECT_EQ(commands.size(), 2u);
  EXPECT_NE(std::find(commands.begin(), commands.end(), 0x101u), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), 0x205u), commands.end());
  korvex_nw_connection_delete(connection);
}

// A return of 0 from the connect call only means the attempt was accepted; its result comes
// through the callback. Each case waits for that result and then checks that no second call
// follows.
TEST_F(Connection, EveryAttemptCallsBackOnceWithItsStatus) {
  uint16_t closedPort = 0;
  {
    LoopbackServer gone;
    // The server is destroyed at the end of this block, which leaves a port number that was just
    // in use and now has no listener, so connecting to it is refused.
    closedPort = gone.port();
  }
  LoopbackServer server;
  struct Case {
    std::string url;
    korvex_nw_status status;
  };
  const Case cases[] = {
      {server.url(), KORVEX_NW_OK},
      {"[::1]:" + std::to_string(server.port()), KORVEX_NW_ERROR_CONNECTION_REFUSED},
      {"127.0.0.1:" + std::to_string(closedPort), KORVEX_NW_ERROR_CONNECTION_REFUSED},
      {"no-such-host.invalid:5025", KORVEX_NW_ERROR_NAME_NOT_RESOLVED},
  };
  for (const auto& c : cases) {
    ConnectOutcome outcome;
    korvex_nw_connection* connection = nullptr;
    ASSERT_EQ(korvex_nw_client_connect_legacy(c.url.c_str(), ConnectOutcome::callback, &outcome, &connection, 0), 0)
        << c.url;
    korvex_nw_status status = outcome.wait();
    // [::1] is refused where the loopback server listens on IPv4 only, or
    // cannot be reached where the host has no IPv6.
    if (c.url[0] == '[' && status == KORVEX_NW_ERROR_ASYNC_CONNECT_FAILED) status = c.status;
    EXPECT_EQ(status, c.status) << c.url;
    // wait returns at the first callback, so a duplicate could still be on its way. The pause
    // gives it time to be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(outcome.callCount(), 1) << c.url;
    // A failed attempt leaves a connection handle too, and the caller deletes it just as after a
    // success.
    korvex_nw_connection_delete(connection);
  }
}

// The delete races the connect, which may or may not have finished. Either way the caller is owed
// exactly one callback, since it may be relying on that call to release its own user data.
TEST_F(Connection, AnAttemptDeletedEarlyStillCallsBackOnce) {
  LoopbackServer server;
  ConnectOutcome outcome;
  korvex_nw_connection* connection = nullptr;
  ASSERT_EQ(korvex_nw_client_connect_legacy(server.url().c_str(), ConnectOutcome::callback, &outcome, &connection, 0),
            0);
  EXPECT_EQ(korvex_nw_connection_delete(connection), 0);
  // Does not ask for one particular status, because the race decides how the attempt ends.
  EXPECT_NE(outcome.wait(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(outcome.callCount(), 1);
}

// Bad input is reported by the return value alone. The final count of 0 shows that a refused call
// never also reports through the callback, so a caller does not handle the same failure twice.
TEST_F(Connection, MalformedUrlsAndArgumentsAreRefusedAtOnce) {
  ConnectOutcome outcome;
  korvex_nw_connection* connection = nullptr;
  // Covers a missing host, a missing or empty port, ports just outside 1 to 65535, trailing
  // characters after the digits, a second colon in a host without brackets, and a bracket that is
  // never closed.
  for (const char* url : {"", "host", "host:", ":80", "host:0", "host:65536", "host:8x", "a:b:80", "[::1:80"}) {
    EXPECT_EQ(korvex_nw_client_connect_legacy(url, ConnectOutcome::callback, &outcome, &connection, 0),
              KORVEX_NW_ERROR_INVALID_ARGUMENT)
        << url;
  }
  // The url is well formed here, so the refusal comes from the last argument being 1 instead of 0.
  EXPECT_EQ(korvex_nw_client_connect_legacy("127.0.0.1:80", ConnectOutcome::callback, &outcome, &connection, 1),
            KORVEX_NW_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(korvex_nw_client_connect_legacy(nullptr, ConnectOutcome::callback, &outcome, &connection, 0),
            KORVEX_NW_ERROR_NULLPTR);
  EXPECT_EQ(korvex_nw_client_connect_legacy("127.0.0.1:80", nullptr, &outcome, &connection, 0),
            KORVEX_NW_ERROR_NULLPTR);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(outcome.callCount(), 0);
}

TEST_F(Connection, KnowsItsPeer) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  // Receives a pointer to text that the caller does not free. It is read here while the connection
  // still exists.
  const char* address = nullptr;
  uint16_t port = 0;
  ASSERT_EQ(korvex_nw_connection_get_remote_address(connection, &address), 0);
  ASSERT_EQ(korvex_nw_connection_get_remote_port(connection, &port), 0);
  EXPECT_STREQ(address, "127.0.0.1");
  EXPECT_EQ(port, server.port());
  korvex_nw_connection_delete(connection);
}

// Follows a loss from both sides: the call that was already waiting, and calls made afterwards.
// Both report the same status, and the log receives a single closed event.
TEST_F(Connection, LossIsEventOneAndLaterRequestsFailAtOnce) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  EventLog log;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  // A request in flight when the connection goes fails without its timeout.
  std::thread waiting([&] {
    korvex_nw_message* message = request(0x30, {});
    korvex_nw_message* reply = nullptr;
    EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 60.0),
              KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED);
    korvex_nw_message_delete(message);
  });
  // The close must find the request in flight. Without this wait it could come before the send,
  // and the test would only cover a connection that had already stopped.
  ASSERT_TRUE(server.waitForRequests(0, 1, kWait));
  server.close(0);
  ASSERT_TRUE(log.waitFor(1));
  waiting.join();
  EXPECT_EQ(log.snapshot()[0].event, KORVEX_NW_EVENT_CLOSED);
  korvex_nw_message* message = request(0x30, {});
  korvex_nw_message* reply = nullptr;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 30.0),
            KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED);
  // The limit given to the call was 30 seconds, so returning within 5 shows that the status came
  // from the stopped connection and not from the clock.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(korvex_nw_connection_send_message(connection, message), KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED);
  korvex_nw_message_delete(message);
  korvex_nw_connection_delete(connection);
  // Failed calls after the loss add no events, so the closed event stays the only entry.
  EXPECT_EQ(log.snapshot().size(), 1u);
}

// Each case sends a good frame first and broken bytes after it. The good one must still be
// delivered as event 0, and the broken ones must end the connection as event 1 without producing a
// message.
TEST_F(Connection, BrokenFramesCloseTheConnection) {
  // A complete frame whose header announces 3 bytes, followed by those 3 bytes. Its id is 0, and
  // as no request is waiting it arrives as an event.
  const std::vector<uint8_t> good = [] {
    const auto h = encodeHeader({0, 0, 0x40, 0, 3});
    std::vector<uint8_t> b(h.begin(), h.end());
    b.insert(b.end(), {1, 2, 3});
    return b;
  }();
  // Builds a header alone, so a case can announce a length without sending that many bytes.
  auto headerWith = [](uint8_t flags, uint32_t length) {
    const auto h = encodeHeader({flags, 0, 0x40, 0, length});
    return std::vector<uint8_t>(h.begin(), h.end());
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool closeAfter;
  };
  // Differs from the good frame in its first byte only, so nothing but the magic can be the reason
  // for the close.
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'Q';
  // Announces 100 bytes and carries 10. Nothing in it is invalid by itself: the frame only becomes
  // broken when the stream ends, which is why its case sets closeAfter.
  std::vector<uint8_t> truncated = headerWith(0, 100);
  truncated.insert(truncated.end(), 10, 0xEE);
  const Case cases[] = {
      {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"bad magic", badMagic, false},
      {"length beyond the limit", headerWith(0, 0xFFFFFFFFu), false},
      {"unknown flag", headerWith(0x80, 0), false},
      {"empty with a payload", headerWith(kFlagEmpty, 4), false},
      {"truncated payload", truncated, true},
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 7), true},
  };
  for (const auto& c : cases) {
    LoopbackServer server;
    korvex_nw_connection* connection = connectTo(server.url());
    ASSERT_NE(connection, nullptr) << c.what;
    EventLog log;
    // Declared after the log and so destroyed before it, which keeps the log alive while the
    // connection is being deleted.
    const ConnectionGuard guard{connection};
    korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
    server.writeRaw(0, good);
    server.writeRaw(0, c.bytes);
    if (c.closeAfter) {
      // Gives the bytes time to arrive before the close. For the truncated cases the end of the
      // stream is the error, whereas the other cases must be closed by the library with the server
      // still connected.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      server.close(0);
    }
    ASSERT_TRUE(log.waitFor(2)) << c.what;
    const auto events = log.snapshot();
    EXPECT_EQ(events[0].event, KORVEX_NW_EVENT_MESSAGE) << c.what;
    EXPECT_EQ(events[0].payload, (std::vector<uint8_t>{1, 2, 3})) << c.what;
    EXPECT_EQ(events[1].event, KORVEX_NW_EVENT_CLOSED) << c.what;
  }
}

// The peer ends its sending side, or both, at points of a frame: whole frames
// before it still arrive, the cut one is dropped, the loss is event 1, and a
// request waiting then fails at once instead of waiting out its limit.
TEST_F(Connection, APeerThatEndsItsSendingSideAnywhereInAFrameIsALoss) {
  // A frame with 12 payload bytes, all equal to the marker, so a delivered payload tells which
  // frame it came from. Id 0 keeps it from answering the waiting request, which has id 1 as the
  // first of its connection.
  const auto frameOf = [](uint8_t marker) {
    const auto h = encodeHeader({0, 0, 0x40, 0, 12});
    std::vector<uint8_t> b(h.begin(), h.end());
    b.insert(b.end(), 12, marker);
    return b;
  };
  const std::size_t whole = frameOf(0).size();
  for (const auto direction : {LoopbackServer::Direction::Sending, LoopbackServer::Direction::Both}) {
    // The cuts fall before the second frame, inside its header, right after the header, 5 bytes
    // into its payload, and after the whole frame. With two directions that makes ten runs, each
    // on its own server and connection.
    for (const std::size_t cut : {std::size_t(0), std::size_t(7), kHeaderSize, kHeaderSize + 5, whole}) {
      SCOPED_TRACE(testing::Message() << (direction == LoopbackServer::Direction::Both ? "both" : "sending")
                                      << " ended after " << cut << " bytes of the second frame");
      LoopbackServer server;
      korvex_nw_connection* connection = connectTo(server.url());
      ASSERT_NE(connection, nullptr);
      const ConnectionGuard guard{connection};
      EventLog log;
      korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
      std::thread waiting([&] {
        korvex_nw_message* message = request(0x30, {});
        korvex_nw_message* reply = nullptr;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 30.0),
                  KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        korvex_nw_message_delete(message);
      });
      ASSERT_TRUE(server.waitForRequests(0, 1, kWait));
      std::vector<uint8_t> bytes = frameOf(1);
      const auto second = frameOf(2);
      // The first frame and the cut second one go out in a single write, so the reader has to
      // separate them by the announced lengths.
      bytes.insert(bytes.end(), second.begin(), second.begin() + std::ptrdiff_t(cut));
      server.writeRaw(0, bytes);
      server.halfClose(0, direction);
      // The second frame counts only when none of it is missing. A cut at whole gives two messages
      // and the closed event, three entries in all; every other cut gives two entries.
      const std::size_t messages = cut == whole ? 2 : 1;
      EXPECT_TRUE(log.waitFor(messages + 1));
      waiting.join();
      const auto events = log.snapshot();
      ASSERT_EQ(events.size(), messages + 1);
      for (std::size_t i = 0; i < messages; ++i) {
        EXPECT_EQ(events[i].event, KORVEX_NW_EVENT_MESSAGE);
        // Entry 0 must hold twelve bytes of 1 and entry 1 twelve bytes of 2, which also checks
        // that the frames kept their order.
        EXPECT_EQ(events[i].payload, std::vector<uint8_t>(12, uint8_t(i + 1)));
      }
      EXPECT_EQ(events.back().event, KORVEX_NW_EVENT_CLOSED);
    }
  }
}

// The peer stops reading: requests go unanswered within their limit, what it
// sends still arrives, and the library goes on with other connections.
TEST_F(Connection, APeerThatEndsItsReceivingSideStillDelivers) {
  // A server that only stops receiving has not ended the stream towards the client. The connection
  // must stay open, so the notification sent after the unanswered request is still delivered.
  LoopbackServer server;
  server.on(0x10, [](const sim::Request& r) { return Reply::data(r.payload); });
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  const ConnectionGuard guard{connection};
  EventLog log;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  server.halfClose(0, LoopbackServer::Direction::Receiving);
  korvex_nw_message* message = request(0x10, {7});
  korvex_nw_message* reply = nullptr;
  // The request may reach the server before its receiving side has ended: answered or not, it
  // ends within its limit.
  if (korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, 0.2) == 0)
    korvex_nw_message_delete(reply);
  korvex_nw_message_delete(message);
  // Sent after the request has ended, over the direction that is still open. Its arrival shows
  // that the failed or late request did not take the connection down.
  server.notify(0, 0x40, {4, 5});
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.snapshot()[0].payload, (std::vector<uint8_t>{4, 5}));
  // A second connection to the same server has both directions open, so the same command is
  // answered there.
  korvex_nw_connection* fresh = connectTo(server.url());
  ASSERT_NE(fresh, nullptr);
  const ConnectionGuard freshGuard{fresh};
  message = request(0x10, {8});
  ASSERT_EQ(korvex_nw_connection_send_message_and_wait_for_response(fresh, message, &reply, 5.0), 0);
  EXPECT_EQ(payloadOf(reply), std::vector<uint8_t>{8});
  korvex_nw_message_delete(reply);
  korvex_nw_message_delete(message);
}

// A placement that keeps a head, places a run into caller memory, and keeps
// what follows; it records what the library told it at each question.
struct HeadRunTail {
  uint32_t head = 0;
  uint32_t run = 0;
  uint8_t* into = nullptr;
  int asked = 0;
  std::vector<std::pair<uint32_t, uint32_t>> questions;  // kept size, remaining

  // Answers the library's question about the next bytes of the payload. A count without a
  // destination keeps that many bytes in the reply, a count with a destination sends them to that
  // memory, and 0 keeps whatever remains and ends the questions.
  static uint32_t place(void* user, const void*, uint32_t keptSize, uint32_t remaining, void** destination) {
    auto* self = static_cast<HeadRunTail*>(user);
    self->questions.emplace_back(keptSize, remaining);
    // The position in the sequence comes from asked, so starting it at 1 skips the head and makes
    // the run the first answer.
    switch (self->asked++) {
      case 0: return self->head;
      case 1: *destination = self->into; return self->run;
      default: return 0;
    }
  }
};

// Placed bytes land in the caller's memory and only the kept ones in the
// reply, however the placement cuts the payload.
TEST_F(Connection, APlacedReplyPutsItsBytesWhereThePlacementSays) {
  // Three million bytes is far more than one socket read is likely to return, so the run has to be
  // written in pieces that continue where the last one stopped.
  constexpr uint32_t kRun = 3'000'000;
  std::vector<uint8_t> payload(8 + kRun + 5);
  // i * 7 alone repeats every 256 bytes; adding i / 251 breaks that. Index 0 gives 0 but index 256
  // gives 1792 + 1 = 1793, which is 1 as a byte, so data shifted by 256 does not pass as correct.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7 + i / 251);
  const auto bytesOf = [&](std::size_t from, std::size_t to) {
    return std::vector<uint8_t>(payload.begin() + std::ptrdiff_t(from), payload.begin() + std::ptrdiff_t(to));
  };
  struct Case {
    const char* what;
    uint32_t head, run;
    std::vector<uint8_t> kept, placed;
    std::vector<std::pair<uint32_t, uint32_t>> questions;
  };
  const uint32_t all = uint32_t(payload.size());
  // The payload has 8 + 3,000,000 + 5 = 3,000,013 bytes. In the first case the questions see 0
  // kept and 3,000,013 left, then 8 and 3,000,005, then 8 and 5: placed bytes lower what remains
  // but do not count as kept. The second case uses up the payload with its first answer, so no
  // further question follows.
  const Case cases[] = {
      {"head, run and tail",
       8,
       kRun,
       [&] {
         auto k = bytesOf(0, 8);
         const auto tail = bytesOf(8 + kRun, all);
         k.insert(k.end(), tail.begin(), tail.end());
         return k;
       }(),
       bytesOf(8, 8 + kRun),
       {{0, all}, {8, all - 8}, {8, 5}}},
      {"a run beyond the payload is cut to it", 0, 0xFFFFFFFFu, {}, bytesOf(0, all), {{0, all}}},
      {"nothing placed", 0, 0, bytesOf(0, all), {}, {{0, all}}},
  };
  LoopbackServer server;
  server.on(0x30, Reply::data(payload));
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  const ConnectionGuard guard{connection};
  for (const Case& c : cases) {
    // Always as large as the whole payload, because the second case asks for a run of 0xFFFFFFFF
    // bytes and relies on the library to cut it to what there is.
    std::vector<uint8_t> memory(payload.size(), 0xEE);
    // A head of 0 asks for no kept bytes first: the run comes at once.
    HeadRunTail placement{c.head, c.run, memory.data(), c.head == 0 ? 1 : 0, {}};
    korvex_nw_message* message = request(0x30, {});
    korvex_nw_message* reply = nullptr;
    ASSERT_EQ(korvex_nw_connection_send_message_and_wait_for_placed_response(connection, message, &reply, 5.0,
                                                                             HeadRunTail::place, &placement),
              0)
        << c.what;
    EXPECT_EQ(payloadOf(reply), c.kept) << c.what;
    // Cut to the part this case placed, so that the two vectors can be compared: 3,000,000 bytes,
    // then 3,000,013, then none.
    memory.resize(c.placed.size());
    EXPECT_EQ(memory, c.placed) << c.what;
    EXPECT_EQ(placement.questions, c.questions) << c.what;
    korvex_nw_message_delete(reply);
    korvex_nw_message_delete(message);
  }
  // Without a placement function the call is refused as a null argument, even though the
  // connection and the message are both valid.
  korvex_nw_message* message = request(0x30, {});
  korvex_nw_message* reply = nullptr;
  EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_placed_response(connection, message, &reply, 5.0, nullptr,
                                                                           nullptr),
            KORVEX_NW_ERROR_NULLPTR);
  korvex_nw_message_delete(message);
}

// A call that ends inside a placed payload, by its time limit or by the loss
// of the connection, leaves the caller's memory alone from then on; after a
// time limit the rest of the reply is dropped and the connection carries on.
TEST_F(Connection, APlacedReplyNeverWritesAfterItsCallReturned) {
  enum class Ending { TimeLimit, Loss };
  constexpr uint32_t kPayload = 4'000'000;
  for (const Ending ending : {Ending::TimeLimit, Ending::Loss}) {
    const char* what = ending == Ending::TimeLimit ? "time limit" : "loss";
    LoopbackServer server;
    server.on(0x31, Reply::none());
    server.on(0x32, Reply::data({6}));
    // The log outlives the connection, whose loss event may still be on its way to it.
    EventLog log;
    korvex_nw_connection* connection = connectTo(server.url());
    ASSERT_NE(connection, nullptr) << what;
    const ConnectionGuard guard{connection};
    korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
    std::vector<uint8_t> memory(kPayload, 0);
    // Starts at the second answer, so the first question places all 4,000,000 bytes in memory and
    // the call is in the middle of writing them when it ends.
    HeadRunTail placement{0, kPayload, memory.data(), 1, {}};
    // The first request of a connection has id 1; its reply comes by hand, half at first.
    const auto header = encodeHeader({0, 0, 0x31, 1, kPayload});
    std::vector<uint8_t> firstHalf(header.begin(), header.end());
    firstHalf.resize(firstHalf.size() + kPayload / 2, 0x11);
    // Runs on a thread of its own because the main thread is blocked in the call. It waits for the
    // request first, since a reply with id 1 means nothing to the client before that request
    // exists.
    std::thread server_side([&] {
      if (!server.waitForRequests(0, 1, kWait)) return;
      server.writeRaw(0, firstHalf);
      if (ending == Ending::Loss) {
        // Lets the 2,000,000 bytes reach the caller's memory, so the loss falls inside the placed
        // run and not before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.close(0);
      }
    });
    korvex_nw_message* message = request(0x31, {});
    korvex_nw_message* reply = nullptr;
    // With 0.5 seconds the half reply runs into the limit. With 5 seconds the close, about 100 ms
    // after the first half, comes first, so each ending produces its own status.
    const auto status = korvex_nw_connection_send_message_and_wait_for_placed_response(
        connection, message, &reply, ending == Ending::TimeLimit ? 0.5 : 5.0, HeadRunTail::place, &placement);
    server_side.join();
    korvex_nw_message_delete(message);
    EXPECT_EQ(status,
              ending == Ending::TimeLimit ? KORVEX_NW_ERROR_TIMEOUT : KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED)
        << what;
    EXPECT_EQ(reply, nullptr) << what;
    // Whatever the library wrote so far, from now on the memory is the caller's.
    std::fill(memory.begin(), memory.end(), uint8_t(0xEE));
    if (ending == Ending::TimeLimit) {
      // The missing 2,000,000 bytes still belong to the abandoned frame and have to be consumed as
      // such. Read as a new header they would break the stream, and the request that follows would
      // fail.
      server.writeRaw(0, std::vector<uint8_t>(kPayload / 2, 0x22));
      korvex_nw_message* next = request(0x32, {});
      ASSERT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, next, &reply, 5.0), 0) << what;
      EXPECT_EQ(payloadOf(reply), std::vector<uint8_t>{6}) << what;
      korvex_nw_message_delete(reply);
      korvex_nw_message_delete(next);
      EXPECT_FALSE(log.waitFor(1, std::chrono::milliseconds(200)))
          << what << ": the cut reply is dropped, not an event";
    }
    // A late write would leave 0x11 or 0x22 behind, so a single byte that is no longer 0xEE makes
    // the count fall short.
    EXPECT_EQ(std::count(memory.begin(), memory.end(), uint8_t(0xEE)), std::ptrdiff_t(kPayload)) << what;
  }
}

// The length in a header is only a claim by the peer. Here it says 200 MiB while 10 bytes follow,
// and the memory in use must follow the bytes and not the claim.
TEST_F(Connection, AnAnnouncedPayloadCostsMemoryOnlyAsItsBytesArrive) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  const ConnectionGuard guard{connection};
  EventLog log;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  // Taken once the connection is up, so that the cost of setting it up does not count as growth.
  const std::size_t before = residentBytes();
  const auto header = encodeHeader({0, 0, 0x40, 0, 200u * 1024u * 1024u});
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.resize(bytes.size() + 10, 0x55);
  server.writeRaw(0, bytes);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The 16 MiB margin absorbs unrelated allocations of the process, yet stays far below the 200
  // MiB that were announced.
  EXPECT_LT(residentBytes(), before + 16u * 1024u * 1024u);
  server.close(0);
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.snapshot()[0].event, KORVEX_NW_EVENT_CLOSED);
}

// Ends a connection in the middle of a large write, once from the peer's side and once by deleting
// it, and then requires a new connection to another server to complete a full request.
TEST_F(Connection, AWriteThatFailsLeavesTheLibraryWorking) {
  enum class Ending { PeerResets, Deleted };
  for (const Ending ending : {Ending::PeerResets, Ending::Deleted}) {
    LoopbackServer stalling;
    stalling.stopReading();
    korvex_nw_connection* connection = connectTo(stalling.url());
    ASSERT_NE(connection, nullptr);
    ConnectionGuard guard{connection};
    // 16 MiB is more than the socket buffers normally hold, so with a peer that does not read the
    // write cannot finish.
    korvex_nw_message* large = request(0x50, std::vector<uint8_t>(16u * 1024u * 1024u, 0x5A));
    // Success here means the message was accepted, not that it was written. The handle is deleted
    // straight after, so the pending write must not depend on it.
    ASSERT_EQ(korvex_nw_connection_send_message(connection, large), 0);
    korvex_nw_message_delete(large);
    // The peer reads nothing, so the write is still in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ending == Ending::PeerResets) {
      stalling.reset(0);
    } else {
      korvex_nw_connection_delete(connection);
      // The connection has just been deleted by hand; clearing the guard keeps it from deleting
      // the same handle again at the end of the round.
      guard.connection = nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    LoopbackServer healthy;
    healthy.on(0x51, Reply::data({7}));
    ConnectOutcome outcome;
    korvex_nw_connection* second = nullptr;
    ASSERT_EQ(korvex_nw_client_connect_legacy(healthy.url().c_str(), ConnectOutcome::callback, &outcome, &second, 0),
              0);
    const ConnectionGuard secondGuard{second};
    // Waits two seconds beyond the library's own connect limit, so an attempt that this limit ends
    // still reports its status here.
    ASSERT_EQ(outcome.wait(std::chrono::seconds(KORVEX_NW_CONNECT_TIME_LIMIT_SECONDS + 2)), 0);
    korvex_nw_message* message = request(0x51, {});
    korvex_nw_message* reply = nullptr;
    EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(second, message, &reply, 5.0), 0);
    EXPECT_EQ(payloadOf(reply), std::vector<uint8_t>{7});
    korvex_nw_message_delete(reply);
    korvex_nw_message_delete(message);
  }
}

// Holds every message callback until opened, as a slow caller would.
struct GatedCounter {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  std::size_t messages = 0;

  static void callback(uint32_t event, korvex_nw_message* message, void* user) {
    auto* self = static_cast<GatedCounter*>(user);
    // Deleted before the wait, so the messages held back by the closed gate are those the library
    // has not delivered yet, not this one.
    korvex_nw_message_delete(message);
    std::unique_lock guard(self->lock);
    // Releases the lock while it blocks, so release can take it and open the gate. Once open is
    // set, later callbacks pass straight through.
    self->changed.wait(guard, [&] { return self->open; });
    if (event == KORVEX_NW_EVENT_MESSAGE) ++self->messages;
    self->changed.notify_all();
  }
  void release() {
    std::lock_guard guard(lock);
    open = true;
    changed.notify_all();
  }
  bool waitFor(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, limit, [&] { return messages >= count; });
  }
};

TEST_F(Connection, AFastPeerWaitsForASlowCallbackInsteadOfFillingMemory) {
  // With 1 MiB frames the 4 MiB byte limit is reached after about four of them, long before 64
  // messages. The library then has to stop reading, which holds back a peer that wants to send 256
  // MiB.
  ASSERT_EQ(korvex_nw_set_undelivered_limits(4u * 1024u * 1024u, 64), 0);
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  // Lives outside the inner block, so the guard deletes the connection before the object its
  // callback uses is destroyed.
  GatedCounter counter;
  {
    const ConnectionGuard guard{connection};
    korvex_nw_connection_set_event_callback(connection, GatedCounter::callback, &counter);
    const std::size_t before = residentBytes();
    constexpr std::size_t kFrames = 256;
    server.flood(0, 0x60, 1024u * 1024u, kFrames);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // An expectation and not an assertion: on failure the test must still reach release, or the
    // callback would stay blocked while the guard deletes its connection. The margin also covers
    // the server, which runs in the same process.
    EXPECT_LT(residentBytes(), before + 48u * 1024u * 1024u);
    counter.release();
    // Nothing is lost: the peer only waited.
    EXPECT_TRUE(counter.waitFor(kFrames, std::chrono::seconds(20)));
  }
  // A limit of 0 bytes is refused.
  EXPECT_EQ(korvex_nw_set_undelivered_limits(0, 1), KORVEX_NW_ERROR_INVALID_ARGUMENT);
  // The limits are set without naming a connection and so hold for the whole process. They are put
  // back so that later tests run with the defaults.
  korvex_nw_set_undelivered_limits(KORVEX_NW_DEFAULT_UNDELIVERED_BYTES, KORVEX_NW_DEFAULT_UNDELIVERED_MESSAGES);
}

// Run in a child process whose address space ends shortly above what it uses.
int closesAFrameThatCannotBeAllocated() {
  korvex_nw_init();
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  if (connection == nullptr) return 2;
  EventLog log;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  // The first number in statm is the total size of the address space in pages, the same quantity
  // that RLIMIT_AS limits.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  // Leaves 96 MiB of room above the current size. That is enough for ordinary work but not for the
  // frame of 250 MiB. The server and connection are set up first, so their threads and buffers are
  // already part of the measured size.
  const rlimit limit{pages * std::size_t(sysconf(_SC_PAGESIZE)) + 96u * 1024u * 1024u, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
  constexpr uint32_t kLength = 250u * 1024u * 1024u;
  // Produces the frame piece by piece, because building all of it in memory would hit the limit on
  // the server's side. The count in sent is kept between calls by the mutable lambda.
  server.stream(0, [sent = std::size_t(0)]() mutable {
    std::vector<uint8_t> chunk;
    if (sent == 0) {
      const auto header = encodeHeader({0, 0, 0x61, 0, kLength});
      chunk.assign(header.begin(), header.end());
    } else if (sent < kLength) {
      // The payload is exactly 4000 chunks: 4000 * 65,536 = 262,144,000 bytes. The header counts
      // towards sent as well, but as it is shorter than a chunk the number of chunks stays the
      // same, so the peer offers the whole frame and does not cut it short.
      chunk.assign(64 * 1024, 0x33);
    }
    sent += chunk.empty() ? 0 : chunk.size();
    return chunk;
  });
  const bool closed = log.waitFor(1, std::chrono::seconds(20)) && log.snapshot()[0].event == KORVEX_NW_EVENT_CLOSED;
  korvex_nw_connection_delete(connection);
  return closed ? 0 : 3;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers with these macros and Clang through __has_feature. That call needs
// a branch of its own, since a preprocessor without __has_feature could not parse it in the first
// condition.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
// AddressSanitizer's allocator ends the process where the system's throws std::bad_alloc, and
// its shadow memory does not fit under the cap.
constexpr bool kAllocationCanFail = !kSanitized;

TEST(ConnectionOutOfMemory, AFrameThatCannotBeAllocatedClosesItsConnection) {
  if (!kAllocationCanFail) GTEST_SKIP() << "the sanitizers' allocator cannot fail an allocation with std::bad_alloc";
  // In this style the child starts the test program afresh and runs only this test, so it does not
  // inherit a copy of a process whose other threads are gone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit ends the child without static destructors or exit handlers, so the code that is checked
  // is the function's result and nothing that runs under the memory cap afterwards can change it.
  EXPECT_EXIT(std::_Exit(closesAFrameThatCannotBeAllocated()), ::testing::ExitedWithCode(0), "");
}

// Deleting from inside the callback must not wait for the callback to finish, as that would be
// waiting for itself. It must also keep the second notification, which may already be queued, from
// being delivered.
TEST_F(Connection, MayBeDeletedInsideItsOwnCallback) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  struct Context {
    korvex_nw_connection* connection;
    EventLog log;
    korvex_nw_status deleted = 1;
  } context{connection, {}};
  korvex_nw_connection_set_event_callback(
      connection,
      [](uint32_t event, korvex_nw_message* message, void* user) {
        auto* self = static_cast<Context*>(user);
        // Stored before the event is logged, so once the log shows an entry the result can be
        // read.
        self->deleted = korvex_nw_connection_delete(self->connection);
        EventLog::callback(event, message, &self->log);
      },
      &context);
  server.notify(0, 0x205, {});
  server.notify(0, 0x206, {});
  ASSERT_TRUE(context.log.waitFor(1));
  EXPECT_EQ(context.deleted, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(context.log.snapshot().size(), 1u);
  // The handle died with the first delete. A further delete is told so instead of reaching the old
  // object.
  EXPECT_EQ(korvex_nw_connection_delete(connection), KORVEX_NW_ERROR_INVALID_HANDLE);
}

// Once the call that clears the callback has returned, the caller may free its user data. That
// only holds if a callback already running on another thread is waited for.
TEST_F(Connection, ClearingTheCallbackWaitsForARunningCall) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  struct Context {
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    std::atomic<int> calls{0};
  } context;
  korvex_nw_connection_set_event_callback(
      connection,
      [](uint32_t, korvex_nw_message* message, void* user) {
        auto* self = static_cast<Context*>(user);
        ++self->calls;
        self->inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        self->finished = true;
        korvex_nw_message_delete(message);
      },
      &context);
  server.notify(0, 0x205, {});
  const auto limit = std::chrono::steady_clock::now() + kWait;
  // Polls until the callback has started. Clearing any earlier could find nothing running, and the
  // wait would not be tested.
  while (!context.inside && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(context.inside);
  // The callback sleeps 200 ms after setting inside, so the clear arrives while it is still busy.
  // If it returned without waiting, finished would still be false on the next line.
  EXPECT_EQ(korvex_nw_connection_set_event_callback(connection, nullptr, nullptr), 0);
  EXPECT_TRUE(context.finished);
  server.notify(0, 0x206, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(context.calls, 1);
  korvex_nw_connection_delete(connection);
}

// The callback occupies the thread that delivers events, so the reply to its own request must
// reach it by another way. Clearing from inside must also return without waiting for the running
// call, unlike a clear from another thread.
TEST_F(Connection, ACallbackMayClearItselfAndMakeBlockingRequests) {
  LoopbackServer server;
  server.on(0x50, Reply::data({42}));
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  struct Context {
    korvex_nw_connection* connection;
    // -1 is outside the range of a byte, so it cannot be mistaken for a reply. cleared likewise
    // starts at 1, because 0 is the success being waited for.
    std::atomic<int> replyByte{-1};
    std::atomic<int> calls{0};
    std::atomic<korvex_nw_status> cleared{1};
  } context{connection};
  korvex_nw_connection_set_event_callback(
      connection,
      [](uint32_t, korvex_nw_message* message, void* user) {
        auto* self = static_cast<Context*>(user);
        ++self->calls;
        korvex_nw_message_delete(message);
        korvex_nw_message* ask = request(0x50, {});
        korvex_nw_message* reply = nullptr;
        if (korvex_nw_connection_send_message_and_wait_for_response(self->connection, ask, &reply, 5.0) == 0) {
          self->replyByte = payloadOf(reply).at(0);
          korvex_nw_message_delete(reply);
        }
        korvex_nw_message_delete(ask);
        self->cleared = korvex_nw_connection_set_event_callback(self->connection, nullptr, nullptr);
      },
      &context);
  server.notify(0, 0x205, {});
  ASSERT_TRUE(server.waitForRequests(0, 1, kWait));
  const auto limit = std::chrono::steady_clock::now() + kWait;
  // cleared is the last thing the callback writes, so when it turns 0 the reply byte has been
  // stored as well.
  while (context.cleared != 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(context.replyByte, 42);
  EXPECT_EQ(context.cleared, 0);
  server.notify(0, 0x205, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(context.calls, 1);
  korvex_nw_connection_delete(connection);
}

TEST_F(Connection, HandlesThatAreNotLiveAreRefused) {
  // Points at the variable itself: a readable address that is not null, but one the library never
  // handed out. Refusing it takes more than a null check.
  korvex_nw_connection* bogus = reinterpret_cast<korvex_nw_connection*>(&bogus);
  korvex_nw_message* message = request(1, {});
  korvex_nw_message* reply = nullptr;
  uint16_t port = 0;
  const char* address = nullptr;
  EXPECT_EQ(korvex_nw_connection_send_message(bogus, message), KORVEX_NW_ERROR_INVALID_HANDLE);
  EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(bogus, message, &reply, 1.0),
            KORVEX_NW_ERROR_INVALID_HANDLE);
  EXPECT_EQ(korvex_nw_connection_get_remote_port(bogus, &port), KORVEX_NW_ERROR_INVALID_HANDLE);
  EXPECT_EQ(korvex_nw_connection_get_remote_address(bogus, &address), KORVEX_NW_ERROR_INVALID_HANDLE);
  EXPECT_EQ(korvex_nw_connection_set_event_callback(bogus, nullptr, nullptr), KORVEX_NW_ERROR_INVALID_HANDLE);
  EXPECT_EQ(korvex_nw_connection_delete(bogus), KORVEX_NW_ERROR_INVALID_HANDLE);
  // Null has a status of its own, distinct from the one for a pointer that is not a live handle.
  EXPECT_EQ(korvex_nw_connection_send_message(nullptr, message), KORVEX_NW_ERROR_NULLPTR);
  EXPECT_EQ(korvex_nw_connection_delete(nullptr), KORVEX_NW_ERROR_NULLPTR);
  korvex_nw_message_delete(message);
}

TEST_F(Connection, MessagesThatAreNotLiveAreNotSent) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  const ConnectionGuard guard{connection};
  // Made and deleted at once, so the pointer was a real handle before. Both ways of sending must
  // notice that it no longer is one.
  korvex_nw_message* deleted = request(1, {1, 2});
  korvex_nw_message_delete(deleted);
  korvex_nw_message* reply = nullptr;
  EXPECT_EQ(korvex_nw_connection_send_message(connection, deleted), KORVEX_NW_ERROR_INVALID_HANDLE);
  EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, deleted, &reply, 1.0),
            KORVEX_NW_ERROR_INVALID_HANDLE);
  // A reply is a live handle of its own.
  server.on(2, Reply::data({9}));
  korvex_nw_message* asked = request(2, {});
  ASSERT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, asked, &reply, 5.0), 0);
  // The reply is deleted apart from the request that asked for it, and the second delete is
  // reported as an invalid handle.
  EXPECT_EQ(korvex_nw_message_delete(reply), 0);
  EXPECT_EQ(korvex_nw_message_delete(reply), KORVEX_NW_ERROR_INVALID_HANDLE);
  korvex_nw_message_delete(asked);
}

TEST_F(Connection, InvalidTimeoutsAreRefused) {
  LoopbackServer server;
  korvex_nw_connection* connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  korvex_nw_message* message = request(1, {});
  korvex_nw_message* reply = nullptr;
  // NaN compares false with everything, so a check that only looks for values of 0 or less would
  // let it through as a time limit.
  for (double timeout : {0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(korvex_nw_connection_send_message_and_wait_for_response(connection, message, &reply, timeout),
              KORVEX_NW_ERROR_INVALID_ARGUMENT);
  }
  korvex_nw_message_delete(message);
  korvex_nw_connection_delete(connection);
}

// Uses no fixture, because it needs to call the library before init and to place fini in the
// middle of the test.
TEST(NetworkLibraryStopped, CallsFailAndTheLastFiniClosesConnections) {
  ConnectOutcome outcome;
  korvex_nw_connection* connection = nullptr;
  EXPECT_EQ(korvex_nw_client_connect_legacy("127.0.0.1:80", ConnectOutcome::callback, &outcome, &connection, 0),
            KORVEX_NW_ERROR_UNSUCCESSFUL);
  LoopbackServer server;
  korvex_nw_init();
  connection = connectTo(server.url());
  ASSERT_NE(connection, nullptr);
  EventLog log;
  korvex_nw_connection_set_event_callback(connection, EventLog::callback, &log);
  korvex_nw_fini();
  // A limit of zero means the event must already be in the log: fini delivers the closed event
  // before it returns.
  ASSERT_TRUE(log.waitFor(1, std::chrono::milliseconds(0)));
  EXPECT_EQ(log.snapshot()[0].event, KORVEX_NW_EVENT_CLOSED);
  korvex_nw_message* message = request(1, {});
  // The handle outlives fini. Sending on it reports a stopped connection and not an invalid
  // handle, and the caller still has to delete it.
  EXPECT_EQ(korvex_nw_connection_send_message(connection, message), KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED);
  korvex_nw_message_delete(message);
  EXPECT_EQ(korvex_nw_connection_delete(connection), 0);
}

}  // namespace
}  // namespace korvex::nw::test

namespace korvex::nw::test {
namespace {

// Keeps no state, so it can run at any moment while the process exits. It deletes each message
// because the callback owns what it is given.
void dropExitEvent(uint32_t, korvex_nw_message* message, void*) { korvex_nw_message_delete(message); }

// A process that ends without its last fini while messages keep arriving: the library is
// stopped on the way out, never by its own socket or callback thread (which would have to join
// itself and ends the process with "Resource deadlock avoided"). The children are forked so
// that the flooding server stays in this process.
TEST(NetworkLibraryExit, AnExitWhileMessagesArriveEndsTheProcessCleanly) {
  // LeakSanitizer would report this process's server, copied into every child, as the child's.
  if (kSanitized) GTEST_SKIP() << "forked children of a sanitized process report the parent's memory";
  // In this style the child is forked and goes straight on with the statement. Only the forking
  // thread exists in it, so the flood keeps running in the parent alone.
  GTEST_FLAG_SET(death_test_style, "fast");
  LoopbackServer server;
  const std::string url = server.url();
  std::atomic<bool> flooding{true};
  std::atomic<std::size_t> children{0};
  std::thread flood([&] {
    while (flooding) {
      // children counts the runs that have ended. While run 3 is going it is 3, so indexes 0 to 3
      // are notified and the newest connection is among them.
      for (std::size_t c = 0; c <= children; ++c) server.notify(c, 0x40, std::vector<uint8_t>(64, 1));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  // Each child stays 5 + run milliseconds, from 5 to 24, so the exits fall at different points of
  // the message stream. It leaves through std::exit, which runs exit handlers and static
  // destructors, and both the exit code and the absence of a fatal signal are checked.
  for (int run = 0; run < 20; ++run) {
    EXPECT_EXIT(
        {
          korvex_nw_init();
          if (korvex_nw_connection* connection = connectTo(url))
            korvex_nw_connection_set_event_callback(connection, dropExitEvent, nullptr);
          std::this_thread::sleep_for(std::chrono::milliseconds(5 + run));
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "run " << run;
    ++children;
  }
  // Must come before the join, since the flood thread leaves its loop only when it sees this.
  flooding = false;
  flood.join();
}

}  // namespace
}  // namespace korvex::nw::test
