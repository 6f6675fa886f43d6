#pragma once
// The system's font configuration, loaded on a thread of its own while the start goes on: its
// files take milliseconds to read, and the main window's first text would wait for them.

#include <thread>

class TFontConfigurationWarmUp {
 public:
  TFontConfigurationWarmUp();
  // Waits for the load, so nothing of it runs once the program ends.
  ~TFontConfigurationWarmUp();
  TFontConfigurationWarmUp(const TFontConfigurationWarmUp&) = delete;
  TFontConfigurationWarmUp& operator=(const TFontConfigurationWarmUp&) = delete;

 private:
  std::thread FThread;
};
