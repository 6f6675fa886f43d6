// SPDX-License-Identifier: GPL-3.0-or-later
// A level or a rate that a window, a stored setting or the user writes counts as given even when it
// equals the value in force: it switches the decoder's detection of it off.

#include "decoders/can/can_decoder_worker.h"
#include "decoders/flexray/flexray_decoder_worker.h"
#include "decoders/i2c/i2c_decoder_worker.h"
#include "decoders/lin/lin_decoder_worker.h"
#include "decoders/pulse/pulse_decoder_worker.h"
#include "decoders/spi/spi_worker.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "processing/tests/worker_block_test_helpers.h"

#include "objectmodel/items/published_class.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks, for a table of decoders, that writing a property back with the value it already has
// switches the matching detection off. Rows name their properties as text and the test finds them
// with FindPublishedProperty, so the writes go through the published setters. Each row builds its
// own object, so no row depends on the state an earlier one left.
struct TGivenCase {
  const char* Decoder;
  std::function<std::shared_ptr<TPublishedObject>()> Create;
  const char* Given;      // written with the value it has
  const char* Detection;  // the Boolean it switches off
};

// Hands back a factory, not an object: the table holds only recipes, and a worker is made when its
// row runs.
template <class T>
std::function<std::shared_ptr<TPublishedObject>()> Worker() {
  return [] {
    const ComPtr<T> w = NewData<T>();
    // The deleter frees nothing itself. Its copy of w keeps the reference until the shared_ptr is
    // done; without that capture, w would release the worker on return and the pointer would
    // dangle.
    return std::shared_ptr<TPublishedObject>(w.get(), [w](TPublishedObject*) {});
  };
}

}  // namespace

TEST(GivenSettings, AValueWrittenAsItStandsSwitchesItsDetectionOff) {
  const auto serialBlock = [] {
    const ComPtr<TIOSerialAnalyzer> b = MakeForThisTest<TIOSerialAnalyzer>(nullptr);
    return std::shared_ptr<TPublishedObject>(b.get(), [b](TPublishedObject*) {});
  };
  const TGivenCase cases[] = {
      {"UART", Worker<TWorkerSerialDecoder>(), "Baudrate", "AutoDetectBaudrate"},
      {"UART", Worker<TWorkerSerialDecoder>(), "Level", "AutoDetectLevels"},
      {"UART", Worker<TWorkerSerialDecoder>(), "Hysteresis", "AutoDetectLevels"},
      {"UART block", serialBlock, "Baudrate", "AutoDetectBaudrate"},
      {"UART block", serialBlock, "Level", "AutoDetectLevels"},
      {"LIN", Worker<TWorkerLINDecoder>(), "Baudrate", "AutoDetectBaudrate"},
      {"LIN", Worker<TWorkerLINDecoder>(), "Level", "AutoDetectLevels"},
      {"FlexRay", Worker<TWorkerFlexRayDecoder>(), "Baudrate", "AutoDetectBaudrate"},
      {"CAN", Worker<TWorkerCANDecoder>(), "Level", "AutoDetectLevels"},
      {"CAN", Worker<TWorkerCANDecoder>(), "Hysteresis", "AutoDetectLevels"},
      {"I2C", Worker<TWorkerI2CDecoder>(), "LevelSCL", "AutoDetectLevels"},
      {"I2C", Worker<TWorkerI2CDecoder>(), "HysteresisSDA", "AutoDetectLevels"},
      {"SPI", Worker<TWorkerSPI>(), "LevelData", "AutoDetectLevels"},
      {"SPI", Worker<TWorkerSPI>(), "HysteresisClock", "AutoDetectLevels"},
      {"pulse", Worker<TWorkerPulseDecoder>(), "LevelA", "AutoDetectLevels"},
      {"pulse", Worker<TWorkerPulseDecoder>(), "HysteresisB", "AutoDetectLevels"},
  };
  for (const TGivenCase& c : cases) {
    SCOPED_TRACE(std::string(c.Decoder) + " " + c.Given);
    const std::shared_ptr<TPublishedObject> object = c.Create();
    const TPublishedProperty* given = FindPublishedProperty(object.get(), QLatin1String(c.Given));
    const TPublishedProperty* detection = FindPublishedProperty(object.get(), QLatin1String(c.Detection));
    // Both properties are dereferenced below, so a name that isn't found ends the whole test here,
    // later rows included.
    ASSERT_TRUE(given && given->Set && detection && detection->Set);
    // Switched on first, so that the false expected below can come only from the write and not
    // from a detection that was off already.
    detection->Set(*object, true);
    const QVariant value = given->Get(*object);
    // A setter that returns early on an equal value would leave the detection on and fail here.
    given->Set(*object, value);
    EXPECT_FALSE(detection->Get(*object).toBool());
    EXPECT_EQ(given->Get(*object), value);
    // Switched on again, the detection takes over from the value given.
    detection->Set(*object, true);
    EXPECT_TRUE(detection->Get(*object).toBool());
  }
}
