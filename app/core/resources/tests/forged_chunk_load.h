#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads saved chunk bytes with one chunk's stated size forged to almost 2 GiB, as a damaged file
// holds them, in a child process whose address space is capped: a reader that trusts the size
// fails there instead of taking the machine's memory.

#include "core/iff/iff_stream.h"
#include "core/iff/tests/address_space_limit.h"
#include "core/iff/tests/forged_chunk.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <functional>

namespace forged {

// Success when ALoad, given the damaged file, answers true within the memory cap.
inline testing::AssertionResult LoadsWithinTheFile(const QByteArray& ASaved, const char (&AID)[5],
                                                   const std::function<bool(TIFFStream* AFile)>& ALoad) {
  const QByteArray bytes = WithChunkSize(ASaved, AID);
  if (bytes.isEmpty()) return testing::AssertionFailure() << "the saved bytes hold no chunk " << AID;
  const int code = address_space::RunCapped([&] {
    TMemoryStream memory(bytes);
    const ComPtr<TIFFStream> file = NewObject<TIFFStream>(&memory, false, false);
    return ALoad(file.get());
  });
  if (code == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the capped load ended with " << code
                                     << " (1: loaded wrongly, 2: an exception, above 128: a signal)";
}

}  // namespace forged
