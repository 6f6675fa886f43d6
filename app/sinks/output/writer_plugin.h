#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's writer plug-in: a shared library "Writer.so" with three C functions through which
// the plug-in sink hands over settings and sample blocks. Only a file the user controls is
// loaded: a regular file that nobody else may write, owned by the user or by root.

#include <QString>

#include <cstdint>

struct TWriterPluginExports {
  void* (*GetDataPointer)(int32_t nSource, uint32_t* dwSize) = nullptr;
  void (*DataReady)(int32_t nSource, void* pBuf, uint32_t dwSize) = nullptr;
  void (*NewSetting)(int32_t nSource, uint32_t dwSetting, double rValue) = nullptr;
};

// "./Writer.so" when the current folder holds it, else the file beside the executable; empty
// when neither exists.
QString FindWriterPlugin();

class TWriterPlugin {
 public:
  // Raises Exception with the user's message when the file is missing, cannot be loaded (or is
  // not one the user controls) or lacks an export; a library loaded stays until destruction.
  TWriterPlugin();
  ~TWriterPlugin();
  TWriterPlugin(const TWriterPlugin&) = delete;
  TWriterPlugin& operator=(const TWriterPlugin&) = delete;

  const TWriterPluginExports& Exports() const { return FExports; }

 private:
  void* FHandle = nullptr;
  TWriterPluginExports FExports;
};
