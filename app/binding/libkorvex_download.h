#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One read of a finished measurement from the library into the arrays of a download list. The
// job holds references to the list and its arrays, whose data pointers it keeps locked, so that
// a read given up by its instrument, or outliving it, still writes only into live memory; the
// arrays are unlocked when the job ends unless the instrument did so first.

#include "arrays/array_interfaces.h"
#include "core/platform/message_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

using TLibKorvexDownloadList = std::vector<ComPtr<IArrayNew>>;

struct TLibKorvexDownload {
  TLibKorvexDownload() = default;
  ~TLibKorvexDownload();
  TLibKorvexDownload(const TLibKorvexDownload&) = delete;
  TLibKorvexDownload& operator=(const TLibKorvexDownload&) = delete;

  // Locks the data pointer of every array in the list.
  void LockArrays();
  // Unlocks them; once.
  void ReleaseArrays();
  // Calls the library's read on the calling thread; the samples copied per channel.
  uint64_t Read();

  uint32_t Handle = 0;
  std::shared_ptr<TLibKorvexDownloadList> List;
  std::vector<void*> Data;
  bool UseFloat32 = false;
  uint64_t StartIndex = 0;
  uint64_t SampleCount = 0;
  std::atomic<uint64_t> Copied{0};
  // False when the arrays cannot hold the record: nothing is read then.
  bool Readable = true;

 private:
  bool FLocked = false;
};

// Reads on a pool thread and posts msg to the window with the job as payload (lParam: the
// list's address); a window that is gone frees the job with the message.
void StartBackgroundRead(std::shared_ptr<TLibKorvexDownload> job, const TWindowHandle& window, uint32_t msg);
