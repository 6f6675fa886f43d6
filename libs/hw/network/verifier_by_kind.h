// SPDX-License-Identifier: GPL-3.0-or-later
// The local verifier for a verifier kind that a server names, built over the
// capability record the instrument's description filled.
#pragma once

#include <cstdint>
#include <memory>

namespace korvex::hw {

class AbstractHardwareOscilloscopeVerify;
class AbstractHardwareGeneratorVerify;
struct OscilloscopeInfo;
struct GeneratorInfo;

// Null for a kind that is not an oscilloscope verifier (0x1000 to 0x1009) or
// not a generator verifier (0x2000 to 0x2003). A network generator verifier
// (0x2003) comes without a connection: it asks nothing and answers defaults. The verifier keeps a reference
// to the record. A QV6 verifier starts with the full-speed rate table; the
// server's verifier data replaces it.
std::shared_ptr<AbstractHardwareOscilloscopeVerify> createVerifierByKind(uint32_t kind, const OscilloscopeInfo& info);
std::shared_ptr<AbstractHardwareGeneratorVerify> createVerifierByKind(uint32_t kind, const GeneratorInfo& info);

}  // namespace korvex::hw
