#include "sinks/output/wave_output.h"

namespace {
std::shared_ptr<TWaveOutput>& Installed() {
  static std::shared_ptr<TWaveOutput> output;
  return output;
}
}  // namespace

TWaveOutput& WaveOutput() {
  if (!Installed()) Installed() = SystemWaveOutput();
  return *Installed();
}

std::shared_ptr<TWaveOutput> InstallWaveOutput(std::shared_ptr<TWaveOutput> output) {
  std::shared_ptr<TWaveOutput> previous = std::move(Installed());
  Installed() = output ? std::move(output) : SystemWaveOutput();
  return previous;
}
