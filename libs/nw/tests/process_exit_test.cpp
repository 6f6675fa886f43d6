// SPDX-License-Identifier: GPL-3.0-or-later
// The process may end in any order while the library runs: exit() from the library's own
// callback thread or from another thread, with statics made before the first init that let go
// of their connections and uses after every static of the library is gone, with fini called
// twice or not at all. Each case runs in a fresh process, which must end with exit code 0: an
// abort, a thread that waits for itself or a sanitizer report ends it otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "libkorvex-nw.h"
#include "loopback_server.h"

namespace korvex::nw::test {
namespace {

using sim::LoopbackServer;

void ignoreConnect(void*, korvex_nw_status) {}

korvex_nw_connection* startConnecting(const LoopbackServer& server, korvex_nw_connect_callback callback) {
  korvex_nw_connection* connection = nullptr;
  if (korvex_nw_client_connect_legacy(server.url().c_str(), callback, nullptr, &connection, 0) != KORVEX_NW_OK)
    return nullptr;
  return connection;
}

// A user of the library that is made before the first init, as an application's device list
// is, so that the process's exit destroys it after the library's own statics.
struct EarlyUser {
  korvex_nw_connection* connection = nullptr;
  ~EarlyUser() {
    korvex_nw_connection_delete(connection);
    korvex_nw_fini();
  }
};

EarlyUser& earlyUser() {
  static EarlyUser user;
  return user;
}

[[noreturn]] void exitFromCallback(void*, korvex_nw_status) { std::exit(0); }

struct ExitCase {
  std::string name;
  std::function<void()> run;  // never returns: ends the process
};

const ExitCase kExitCases[] = {
    {"StaticMadeBeforeInitEndsLast",
     [] {
       EarlyUser& user = earlyUser();
       korvex_nw_init();
       static LoopbackServer server;
       user.connection = startConnecting(server, ignoreConnect);
       std::exit(0);
     }},
    {"ExitFromTheCallbackThread",
     [] {
       korvex_nw_init();
       static LoopbackServer server;
       startConnecting(server, exitFromCallback);
       // The connect callback ends the process.
       for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
     }},
    {"ExitFromAnotherThread",
     [] {
       korvex_nw_init();
       std::thread([] { std::exit(0); }).join();
     }},
    {"FiniTwiceThenExit",
     [] {
       korvex_nw_init();
       korvex_nw_fini();
       korvex_nw_fini();
       std::exit(korvex_nw_is_initialized() ? 1 : 0);
     }},
    {"ExitWithoutFini",
     [] {
       korvex_nw_init();
       korvex_nw_init();
       std::exit(0);
     }},
};

void PrintTo(const ExitCase& exitCase, std::ostream* out) { *out << exitCase.name; }

class ProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, EndsCleanly) {
  // A fresh process: no init of another test may have come first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GetParam().run(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessExit, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvex::nw::test
