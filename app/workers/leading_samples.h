#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A decoder that finds settings from its lines' samples (switching levels, a UART's sense) finds
// them in the first part of a stream that shows them, so a stream cut into smaller parts may find
// other settings than the whole record in one part. A caller that knows the record can give each
// line's leading samples first, the stretch the whole record's level search looks at: the
// settings then do not depend on the parts. What the leading samples do not show is left to the
// parts.

#include "data/kx_data.h"

class ILeadingSamples {
 public:
  // Whether line ALine, in the order Process takes the lines, still looks for settings.
  virtual bool AwaitsLeadingSamples(int32_t ALine) const = 0;
  // Finds them in ALeading, the line's first samples, as in a first part that held them. With
  // AWholeLine (ALeading is all of the line) the line's parts look no further, as in the record.
  virtual void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) = 0;

 protected:
  ~ILeadingSamples() = default;
};

// Whether what a decoder finds from a line's samples (its levels, its sense) is settled. What is
// settled from leading samples holds for the stream that starts next: the cache reset at its
// first part keeps it, and the next reset (at its end, or at a later stream's start) lets it go
// as it lets what was found go.
class TSettledDetection {
 public:
  bool Settled() const { return FSettled; }
  void Settle() { FSettled = true; }
  void SettleForNextStream() { FSettled = FForNextStream = true; }
  // After a line's leading samples were read: what they settled holds for the next stream, and
  // where they were the whole line and settled nothing, its parts look no further.
  void AfterLeadingSamples(bool AWholeLine) {
    if (FSettled || AWholeLine) SettleForNextStream();
  }
  void ResetCache() {
    FSettled = FSettled && FForNextStream;
    FForNextStream = false;
  }
  void Forget() { FSettled = FForNextStream = false; }

 private:
  bool FSettled = false, FForNextStream = false;
};
