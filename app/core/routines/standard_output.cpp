#include "core/routines/standard_output.h"

#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// earlierReason: the error of a write before this flush, which left the stream's flag set.
int Finish(const char* program, const char* what, int status, int earlierReason) {
  constexpr int kExitFailure = 1;
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  const int reason = errno ? errno : earlierReason;
  std::fprintf(stderr, "%s: %s could not all be written: %s\n", program, what,
               reason ? std::strerror(reason) : "write error");
  std::fflush(stderr);
  return status == 0 ? kExitFailure : status;
}

}  // namespace

void HoldClosedStandardStreams() {
  // open() takes the lowest free number, which is the stream's while those below it are open.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (::fcntl(stream, F_GETFD) == -1 && errno == EBADF)
      ::open("/dev/null", (stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
}

int FinishStandardOutput(const char* program, const char* what, int status) { return Finish(program, what, status, 0); }

int FinishStandardOutput(const char* program, const char* what, int status, QTextStream& out) {
  errno = 0;
  out.flush();
  return Finish(program, what, status, errno);
}
