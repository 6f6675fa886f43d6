#include "network/verifier_by_kind.h"

#include "hardware/verifiers/combined_verifier.h"
#include "hardware/verifiers/generator_verify.h"
#include "hardware/verifiers/kx450_verifier.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "hardware/verifiers/qv3_generator_verifier.h"
#include "hardware/verifiers/qv3_verifier.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "hardware/verifiers/qv5_generator_verifier.h"
#include "hardware/verifiers/qv5_verifier.h"
#include "hardware/verifiers/qv6_verifier.h"
#include "network/generator_verify_kxiss.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kQV6FullSpeedVariant = 0;

}  // namespace

std::shared_ptr<AbstractHardwareOscilloscopeVerify> createVerifierByKind(uint32_t kind, const OscilloscopeInfo& info) {
  switch (kind) {
    case 0x1000: return std::make_shared<AbstractHardwareOscilloscopeVerifyCombined>(info);
    case 0x1002: return std::make_shared<AbstractHardwareOscilloscopeVerifyFX2>(info);
    case 0x1003: return createPD3OscilloscopeVerify(info);
    case 0x1004: return createQV3OscilloscopeVerify(info);
    case 0x1005: return createQV4OscilloscopeVerify(info);
    case 0x1006: return createQV5OscilloscopeVerify(info);
    case 0x1007: return createKX450OscilloscopeVerify(info);
    case 0x1008: return std::make_shared<AbstractHardwareOscilloscopeVerifyFX3>(info);
    case 0x1009: return createQV6OscilloscopeVerify(info, kQV6FullSpeedVariant);
    default: return nullptr;
  }
}

std::shared_ptr<AbstractHardwareGeneratorVerify> createVerifierByKind(uint32_t kind, const GeneratorInfo& info) {
  switch (kind) {
    case 0x2000: return std::make_shared<AbstractHardwareGeneratorVerifyFX2>(info);
    case 0x2001: return createQV3GeneratorVerify(info);
    case 0x2002: return createQV5GeneratorVerify(info);
    case 0x2003: return std::make_shared<HardwareGeneratorVerifyKXISS>(info);
    default: return nullptr;
  }
}

}  // namespace korvex::hw
