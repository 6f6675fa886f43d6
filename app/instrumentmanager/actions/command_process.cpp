#include "instrumentmanager/actions/command_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Frees the spawn's attribute objects on every way out.
struct TSpawnActions {
  posix_spawn_file_actions_t actions;
  TSpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

TStartedCommand StartCommandProcess(const QStringList& arguments, const QString& workingDirectory) {
  TStartedCommand started;
  if (arguments.isEmpty() || arguments.first().isEmpty()) {
    started.error = QStringLiteral("no program given");
    return started;
  }
  std::vector<QByteArray> encoded;
  for (const QString& argument : arguments) encoded.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& argument : encoded) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const QByteArray folder = workingDirectory.toUtf8();

  TSpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);
  if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.constData());
  pid_t pid = -1;
  if (const int error = posix_spawnp(&pid, argv[0], &spawn.actions, nullptr, argv.data(), environ)) {
    started.error = QString::fromLocal8Bit(std::strerror(error));
    return started;
  }
  started.pid = pid;
  started.pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  if (started.pidfd < 0) {
    // Without a descriptor to wait on, wait here rather than lose the end of the process.
    waitpid(pid, nullptr, 0);
    started.pid = -1;
  }
  return started;
}

void ReapCommandProcess(TStartedCommand& command) {
  if (command.pid > 0) waitpid(command.pid, nullptr, WNOHANG);
  if (command.pidfd >= 0) close(command.pidfd);
  command = TStartedCommand();
}
