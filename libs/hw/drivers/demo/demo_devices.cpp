#include "drivers/demo/demo_devices.h"

#include <algorithm>
#include <string>

#include "hardware/verifiers/kx450_verifier.h"
#include "hardware/verifiers/qv3_generator_verifier.h"
#include "hardware/verifiers/qv3_verifier.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "hardware/verifiers/qv5_generator_verifier.h"
#include "hardware/verifiers/qv5_verifier.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw {

uint32_t DemoIdRegistry::allocate() {
  std::lock_guard lock(mutex_);
  for (uint32_t id = 1; id <= kIdMax; ++id) {
    if (ids_.insert(id).second) return id;
  }
  return 0;
}

bool DemoIdRegistry::release(uint32_t id) {
  std::lock_guard lock(mutex_);
  return ids_.erase(id) != 0;
}

DeviceListItemDemo::DeviceListItemDemo(std::shared_ptr<HardwareOscilloscopeDemo> oscilloscope,
                                       std::shared_ptr<HardwareGeneratorDemo> generator)
    : AbstractDeviceListItem(true) {
  oscilloscopeHardware_ = std::move(oscilloscope);
  generatorHardware_ = std::move(generator);
  updateInfo();
}

DeviceListItemDemo::~DeviceListItemDemo() = default;

const std::vector<DemoModel>& demoModels() {
  static const std::vector<DemoModel> models{
      {18, "Stilvan PD3", "PD3"},         {13, "Tavrin QV3", "QV3"},        {15, "Tavrin QV4", "QV4"},
      {20, "Tavrin QV4 DIFF", "QV4D"},    {39, "Zephlyn RZ4D", "RZ4D"},     {40, "ZRM5004DW", "ZRM5004DW"},
      {42, "ZRM5004", "ZRM5004"},         {43, "ZRM5004D", "ZRM5004D"},     {22, "Tavrin QV5", "QV5"},
      {35, "Zephlyn RZ5", "RZ5"},         {24, "Tavrin QV6", "QV6"},        {25, "Tavrin QV6 DIFF", "QV6D"},
      {31, "ZRM610004D", "ZRM610004D"},   {32, "ZRM605004D", "ZRM605004D"}, {37, "ZRM610004DW", "ZRM610004DW"},
      {38, "ZRM605004DW", "ZRM605004DW"}, {34, "Zephlyn RZ6", "RZ6"},       {36, "Zephlyn RZ6 DIFF", "RZ6D"},
      {19, "Tavrin KX450", "KX450"},
  };
  return models;
}

namespace {

constexpr uint16_t kChannelFlag = 0x0100;
constexpr uint32_t kDemoIdentificationWord = 2;

// The hardware a demo model is built from: the real model's capability
// fillers and verifiers.
struct DemoHardware {
  uint16_t channels = 0;
  OscilloscopeInfoFiller fillOscilloscope;
  OscilloscopeVerifierFactory createOscilloscopeVerifier;
  GeneratorInfoFiller fillGenerator;  // empty without a generator
  GeneratorVerifierFactory createGeneratorVerifier;
  uint16_t flags = 0;
};

DemoHardware qv4Family(uint16_t flags) {
  return {4,
          [](OscilloscopeInfo& i, const DeviceInfo& d) { fillQV4OscilloscopeInfo(i, d.productId); },
          [](const OscilloscopeInfo& i, uint32_t) { return createQV4OscilloscopeVerify(i); },
          {},
          {},
          flags};
}

DemoHardware qv5Family(uint16_t flags) {
  return {
      2,
      [](OscilloscopeInfo& i, const DeviceInfo& d) { fillQV5OscilloscopeInfo(i, d.pcbVersion[0], d.pcbVersion[1]); },
      [](const OscilloscopeInfo& i, uint32_t) { return createQV5OscilloscopeVerify(i); },
      [](GeneratorInfo& i, const DeviceInfo&) { fillQV5GeneratorInfo(i); },
      [](const GeneratorInfo& i) { return createQV5GeneratorVerify(i); },
      flags};
}

DemoHardware qv6Family(uint16_t flags) {
  return {4,
          [](OscilloscopeInfo& i, const DeviceInfo& d) { fillQV6OscilloscopeInfo(i, d.productId); },
          [](const OscilloscopeInfo& i, uint32_t productId) {
            const bool slow = productId == 32 || productId == 38;
            return createQV6OscilloscopeVerify(i, slow ? kQV6SlowVariant : productId);
          },
          {},
          {},
          flags};
}

DemoHardware demoHardware(uint32_t productId) {
  switch (productId) {
    case 13:
      return {2,
              [](OscilloscopeInfo& i, const DeviceInfo&) { fillQV3OscilloscopeInfo(i); },
              [](const OscilloscopeInfo& i, uint32_t) { return createQV3OscilloscopeVerify(i); },
              [](GeneratorInfo& i, const DeviceInfo& d) { fillQV3GeneratorInfo(i, d.serialNumber); },
              [](const GeneratorInfo& i) { return createQV3GeneratorVerify(i); },
              0};
    case 18:
      return {1,
              [](OscilloscopeInfo& i, const DeviceInfo&) { fillPD3OscilloscopeInfo(i); },
              [](const OscilloscopeInfo& i, uint32_t) { return createPD3OscilloscopeVerify(i); },
              {},
              {},
              0};
    case 19:
      return {1,
              [](OscilloscopeInfo& i, const DeviceInfo&) { fillKX450OscilloscopeInfo(i); },
              [](const OscilloscopeInfo& i, uint32_t) { return createKX450OscilloscopeVerify(i); },
              {},
              {},
              0};
    case 15:
    case 20:
    case 42:
    case 43: return qv4Family(0);
    case 39:
    case 40: return qv4Family(kDemoFlagBattery);
    case 22: return qv5Family(0);
    case 35: return qv5Family(kDemoFlagBattery);
    case 24:
    case 25: return qv6Family(kChannelFlag);
    case 31:
    case 32: return qv6Family(0);
    case 34:
    case 36: return qv6Family(kChannelFlag | kDemoFlagBattery);
    default: return qv6Family(kDemoFlagBattery);  // 37, 38
  }
}

}  // namespace

DemoCreateResult createDemoDevice(uint32_t productId, const std::shared_ptr<DemoIdRegistry>& registry) {
  const auto& models = demoModels();
  const auto model =
      std::find_if(models.begin(), models.end(), [productId](const DemoModel& m) { return m.productId == productId; });
  if (model == models.end()) return {DemoCreateStatus::UnknownProductId, nullptr};
  const uint32_t serial = registry->allocate();
  if (serial == 0) return {DemoCreateStatus::NoSerialNumberLeft, nullptr};

  std::shared_ptr<DeviceListItemDemo> item;
  try {
    const bool noSuffix = productId == 40 || productId == 42 || productId == 43;
    const DeviceInfo info(serial, productId, kDemoIdentificationWord, std::string("Demo ") + model->name,
                          std::string("DI ") + model->nameShort, noSuffix ? "" : "-D");
    const DemoHardware hardware = demoHardware(productId);
    std::shared_ptr<HardwareGeneratorDemo> generator;
    if (hardware.fillGenerator)
      generator = std::make_shared<HardwareGeneratorDemo>(
          info, hardware.fillGenerator, hardware.createGeneratorVerifier, (hardware.flags & 0xFF) != 0);
    auto oscilloscope = std::make_shared<HardwareOscilloscopeDemo>(info, hardware.channels, hardware.fillOscilloscope,
                                                                   hardware.createOscilloscopeVerifier, hardware.flags);
    item = std::make_shared<DeviceListItemDemo>(std::move(oscilloscope), std::move(generator));
  } catch (...) {
    registry->release(serial);
    throw;
  }
  std::weak_ptr<DemoIdRegistry> weakRegistry = registry;
  item->destroyedSignal().connect([weakRegistry, serial] {
    if (auto alive = weakRegistry.lock()) alive->release(serial);
  });
  return {DemoCreateStatus::Created, std::move(item)};
}

}  // namespace korvex::hw
