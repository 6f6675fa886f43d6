/*
 * Installs an empty SIGPIPE handler unless the signal is ignored or its present action cannot be
 * read.
 */
#include "main/broken_pipes.h"

#include <csignal>

namespace {

void NoAction(int) {}

}  // namespace

void LetBrokenPipesFailWrites() {
  struct sigaction previous {};
  if (sigaction(SIGPIPE, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = NoAction;
  sigemptyset(&action.sa_mask);
  // Lets restartable system calls go on after the signal instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}
