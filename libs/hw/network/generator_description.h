// SPDX-License-Identifier: GPL-3.0-or-later
// The description a server gives of a generator: its capability record with
// the trigger inputs and outputs, and the verifier it names.
#pragma once

#include <memory>

#include "hardware/verifiers/capabilities.h"
#include "hardware/verifiers/generator_verify.h"
#include "network/data_unpacker.h"

namespace korvex::hw {

// Reads the description block and the trigger input and output blocks behind
// it. Lists are kept to their first seven entries. Throws std::out_of_range
// "DataUnpacker: Out of range" when the payload ends early.
void readGeneratorDescription(DataUnpacker& reader, GeneratorInfo& info);

// The local verifier of the next block, a verifier block, over the record;
// empty for a kind not rebuilt here (the network verifier's own kind
// included) or another version. Throws std::runtime_error "Verify data size
// doesn't match!!!" when the data is not exactly the verifier's state.
std::shared_ptr<AbstractHardwareGeneratorVerify> createGeneratorVerifierFromBlock(DataUnpacker& reader,
                                                                                  const GeneratorInfo& info);

}  // namespace korvex::hw
