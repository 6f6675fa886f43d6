#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The icon strips a start draws from, decoded on a thread of its own while the start goes on:
// decoding them is milliseconds the main window's first icons would wait for.

#include <QStringList>

#include <functional>
#include <thread>

struct TImageListInfo;

class TImageStripsWarmUp {
 public:
  using TDecode = std::function<void(const QString& Strip)>;
  // The strips that lists of these heights are filled from; no heights, no thread.
  TImageStripsWarmUp(const TImageListInfo& Set, const QList<int>& Heights);
  // Decodes the strips in turn with Decode; the thread runs as the one that makes it, since that
  // thread waits for a strip the warm-up has begun.
  TImageStripsWarmUp(QStringList Strips, TDecode Decode);
  // Waits for the decoding, so nothing of it runs once the program ends.
  ~TImageStripsWarmUp();
  TImageStripsWarmUp(const TImageStripsWarmUp&) = delete;
  TImageStripsWarmUp& operator=(const TImageStripsWarmUp&) = delete;

 private:
  std::thread FThread;
};
