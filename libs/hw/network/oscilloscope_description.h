// SPDX-License-Identifier: GPL-3.0-or-later
// The description a server gives of an oscilloscope: its capability record,
// the data of its verifier and, for a combined instrument, its members.
#pragma once

#include <deque>
#include <memory>

#include "hardware/verifiers/capabilities.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "network/data_unpacker.h"

namespace korvex::hw {

// Reads the next block, a description block, into the record. Throws
// std::out_of_range "DataUnpacker: Out of range" when it ends early or a list
// that runs parallel to the resolutions is shorter than they are.
void readOscilloscopeDescription(DataUnpacker& reader, OscilloscopeInfo& info);

// The local verifier of the next block, a verifier block, built over the
// record (which must outlive it); empty for a kind not rebuilt here or
// another version. Throws std::runtime_error "Verify data size doesn't
// match!!!" when the data is not exactly the verifier's state.
std::shared_ptr<AbstractHardwareOscilloscopeVerify> createVerifierFromBlock(DataUnpacker& reader,
                                                                            const OscilloscopeInfo& info);

// Reads a combination block for a combined local verifier: each member's
// description is appended to `members` and its verifier handed to the
// combined one. Any failure there leaves no local verifier (the server is
// asked instead); the member descriptions read so far stay. Other local
// verifiers are returned as they are.
std::shared_ptr<AbstractHardwareOscilloscopeVerify> applyCombination(
    DataUnpacker combination, std::shared_ptr<AbstractHardwareOscilloscopeVerify> local,
    std::deque<OscilloscopeInfo>& members);

}  // namespace korvex::hw
