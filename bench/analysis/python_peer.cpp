/*
 * Times a Python statement in a separate interpreter and feeds the result to a benchmark as manual
 * time. RunPythonPeer calls TimePython once, which writes a script, runs it and parses the printed
 * seconds per call; a negative value means failure and turns into a label. Benchmarks that use it
 * must be registered with UseManualTime.
 */
#include "python_peer.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {
// Setup and statement are pasted into triple-quoted Python literals, so they must not contain
// triple quotes, and Python interprets their backslashes.
double TimePython(const std::string& setup, const std::string& statement, std::string& error) {
  char path[] = "/tmp/lumetra-bench-peer-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    error = "no temporary file";
    return -1;
  }
  close(fd);
  {
    // The inner scope closes the stream, so the script is fully on disk before Python opens it.
    std::ofstream script(path);
    script << "import sys, timeit\n"
           << "try:\n"
           << "    exec(" << '"' << '"' << '"' << setup << '"' << '"' << '"' << ")\n"
           << "except ImportError as e:\n"
           << "    print('missing', e); sys.exit(77)\n"
           << "t = timeit.Timer(" << '"' << '"' << '"' << statement << '"' << '"' << '"' << ", globals=globals())\n"
           << "n, _ = t.autorange()\n"
           << "print(min(t.repeat(3, n)) / n)\n";
  }
  // Error output joins the pipe, so a failed run leaves its message in the label.
  const std::string command = "/usr/bin/python3 " + std::string(path) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  if (pipe) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  }
  unlink(path);
  try {
    // Text that does not start with a number, or no output at all, makes stod throw and ends in
    // the error path.
    return std::stod(output);
  } catch (...) {
    error = "python peer not available: " + output.substr(0, 120);
    return -1;
  }
}
}  // namespace

void RunPythonPeer(benchmark::State& state, const std::string& setup, const std::string& statement) {
  std::string error;
  const double seconds = TimePython(setup, statement, error);
  if (seconds < 0) {
    // Reported, not failed: the peer is a comparison, not part of the product.
    state.SetLabel(error);
    for (auto _ : state) state.SetIterationTime(0);
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
}
