#pragma once
// The icon strips a start draws from, decoded on a thread of its own while the start goes on:
// decoding them is milliseconds the main window's first icons would wait for.

#include <QStringList>
#include <thread>

struct TImageListInfo;

class TImageStripsWarmUp {
 public:
  // The strips that lists of these heights are filled from; no heights, no thread.
  TImageStripsWarmUp(const TImageListInfo& Set, const QList<int>& Heights);
  // Waits for the decoding, so nothing of it runs once the program ends.
  ~TImageStripsWarmUp();
  TImageStripsWarmUp(const TImageStripsWarmUp&) = delete;
  TImageStripsWarmUp& operator=(const TImageStripsWarmUp&) = delete;

 private:
  std::thread FThread;
};
