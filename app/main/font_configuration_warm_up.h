#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The system's font configuration and the application's font database, loaded on threads of
// their own while the start goes on: the configuration's files take milliseconds to read, the
// database's list of the installed fonts as many, and the main window's first text would wait
// for both.

#include <future>
#include <thread>

class QFont;

class TFontConfigurationWarmUp {
 public:
  TFontConfigurationWarmUp();
  // Waits for the load, so nothing of it runs once the program ends.
  ~TFontConfigurationWarmUp();
  TFontConfigurationWarmUp(const TFontConfigurationWarmUp&) = delete;
  TFontConfigurationWarmUp& operator=(const TFontConfigurationWarmUp&) = delete;

  // Ready once the configuration is loaded.
  std::shared_future<void> Loaded() const { return FLoaded; }

 private:
  std::shared_future<void> FLoaded;
};

// Needs the application object, which it must not outlive: the database belongs to it.
class TFontDatabaseWarmUp {
 public:
  // Lists the installed fonts and finds the one for Font once Configuration is ready.
  TFontDatabaseWarmUp(std::shared_future<void> Configuration, const QFont& Font);
  // Waits for the list, so the application object ends with no thread in its database.
  ~TFontDatabaseWarmUp();
  TFontDatabaseWarmUp(const TFontDatabaseWarmUp&) = delete;
  TFontDatabaseWarmUp& operator=(const TFontDatabaseWarmUp&) = delete;

 private:
  std::thread FThread;
};
