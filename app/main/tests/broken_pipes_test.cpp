// SPDX-License-Identifier: GPL-3.0-or-later
// A write to a reader that has gone fails instead of ending the program, and a program started
// afterwards has the default action of SIGPIPE again.

#include "main/broken_pipes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Puts SIGPIPE's action back as it was when the test began.
class BrokenPipes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sigaction(SIGPIPE, nullptr, &FBefore), 0); }
  void TearDown() override { sigaction(SIGPIPE, &FBefore, nullptr); }
  struct sigaction FBefore {};
};

TEST_F(BrokenPipes, AWriteToAGoneReaderFailsAndAStartedProgramHasTheDefaultBack) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &byDefault, nullptr);
  LetBrokenPipesFailWrites();

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  close(ends[1]);
  const char byte = 'x';
  EXPECT_EQ(write(ends[0], &byte, 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(ends[0]);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", "kill -PIPE $$; exit 3", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

TEST_F(BrokenPipes, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignored, nullptr);
  LetBrokenPipesFailWrites();
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

}  // namespace
