// SPDX-License-Identifier: GPL-3.0-or-later
// The coupling board over a simulated bus: detection, the register writes of its pins, writes
// saved when nothing changes, failed transfers, and pipes that end with their bus.
#include "binding/i2c_coupler.h"

#include "binding/i2c_pipes.h"
#include "binding/tests/simulated_i2c_boards.h"
#include "core/objects/exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kBoardAddress = 0x27;
using TWrites = std::vector<std::pair<uint8_t, uint8_t>>;

class I2CCouplerTest : public ::testing::Test {
 protected:
  I2CCouplerTest() { host->boards[kBoardAddress] = &board; }
  ~I2CCouplerTest() override { host->HideNotify(); }
  std::unique_ptr<TI2CCoupler> Create() {
    auto coupler = std::make_unique<TI2CCoupler>(host.get());
    board.writes.clear();
    return coupler;
  }
  TSimulatedBoard board;
  ComPtr<TSimulatedI2CHost> host{NewObject<TSimulatedI2CHost>()};
};

TEST_F(I2CCouplerTest, CreationDetectsTheBoardAndLeavesItIdle) {
  ASSERT_TRUE(TI2CCoupler::Present(host.get()));
  EXPECT_EQ(board.writes, (TWrites{{4, 0}, {5, 0}}));
  board.writes.clear();
  auto coupler = std::make_unique<TI2CCoupler>(host.get());
  EXPECT_EQ(board.writes, (TWrites{{4, 0}, {5, 0}, {6, 0xFF}, {7, 0xFF}, {6, 0}, {7, 0xFF}, {2, 0x20}, {3, 0}}));
  EXPECT_FALSE(coupler->PullUpsEnabled());
  EXPECT_FALSE(coupler->ClockOutputEnabled());
  EXPECT_FALSE(TI2CCoupler::Present(host.get())) << "the coupler holds the board";
  coupler->SetLED(2, true);
  board.writes.clear();
  coupler.reset();
  EXPECT_EQ(board.writes, (TWrites{{6, 0}, {7, 0xFF}, {2, 0x20}, {3, 0}})) << "a coupler leaves the board idle";
  EXPECT_TRUE(TI2CCoupler::Present(host.get()));
}

TEST_F(I2CCouplerTest, BoardsThatDoNotAnswerOrIdentifyAreRefused) {
  board.identification = 0xE;  // port 1 reads 0xEF
  EXPECT_THROW(TI2CCoupler{host.get()}, Exception);
  board.identification = 0xF;
  board.failing = true;
  EXPECT_FALSE(TI2CCoupler::Present(host.get()));
  try {
    TI2CCoupler coupler(host.get());
    FAIL() << "no board answered";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Coupling PCB not found!"));
  }
  board.failing = false;
  EXPECT_NO_THROW(TI2CCoupler{host.get()}) << "the failed attempts released their pipes";
}

TEST_F(I2CCouplerTest, PinsWriteTheirRegisterOnlyWhenTheyChange) {
  auto coupler = Create();
  coupler->SetLED(0, false);
  EXPECT_TRUE(board.writes.empty()) << "an LED at its present state";
  coupler->SetDeviceDetectIsOutput(0, true);
  coupler->SetDeviceDetectIsOutput(0, true);
  EXPECT_EQ(board.writes, (TWrites{{7, 0xFE}}));
  EXPECT_TRUE(coupler->DeviceDetectIsOutput(0));
  board.writes.clear();
  coupler->SetDeviceDetect(1, true);
  EXPECT_EQ(board.writes, (TWrites{{3, 0x02}}));
  board.writes.clear();
  coupler->SetPullUpsEnabled(true);
  coupler->SetBusResistorEnabled(true);
  coupler->SetClockOutputEnabled(true);
  coupler->SetLED(4, true);
  coupler->SetLED(5, true);  // there are five
  EXPECT_EQ(board.writes, (TWrites{{2, 0x00}, {2, 0x80}, {2, 0xC0}, {2, 0xD0}}));
  EXPECT_TRUE(coupler->PullUpsEnabled() && coupler->BusResistorEnabled() && coupler->ClockOutputEnabled());
  EXPECT_TRUE(coupler->LED(4));
  EXPECT_FALSE(coupler->LED(5));
}

TEST_F(I2CCouplerTest, InputsReadTheBoardAndFailedReadsAreFalse) {
  auto coupler = Create();
  EXPECT_FALSE(coupler->ExtensionConnected(0));
  board.extensionConnected[0] = true;
  EXPECT_TRUE(coupler->ExtensionConnected(0));
  EXPECT_FALSE(coupler->ExtensionConnected(1));
  EXPECT_FALSE(coupler->ExtensionConnected(2));
  EXPECT_FALSE(coupler->DeviceDetect(1)) << "an open line";
  coupler->SetDeviceDetectIsOutput(1, true);
  coupler->SetDeviceDetect(1, true);
  EXPECT_TRUE(coupler->DeviceDetect(1)) << "a line reads what it drives";
  EXPECT_FALSE(coupler->DeviceDetect(2));
  board.failing = true;
  EXPECT_FALSE(coupler->ExtensionConnected(0));
  EXPECT_FALSE(coupler->DeviceDetect(1));
  // A failed write still keeps the requested value.
  coupler->SetLED(1, true);
  EXPECT_TRUE(coupler->LED(1));
  board.failing = false;
}

TEST_F(I2CCouplerTest, ABusThatGoesAwayEndsItsPipesAndCouplers) {
  auto coupler = Create();
  int destroyed = 0;
  coupler->OnDestroy = [&](TI2CCoupler*) { ++destroyed; };
  coupler->SetClockOutputEnabled(true);
  coupler->SetDeviceDetectIsOutput(0, true);
  host->HideNotify();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(coupler->HasPipe());
  EXPECT_EQ(board.registers[2], 0x20) << "the board is left idle while the bus still answers";
  EXPECT_EQ(board.registers[7], 0xFF);
  coupler->SetLED(0, true);  // harmless without a bus
  coupler.reset();
  EXPECT_EQ(destroyed, 1);
  // A new bus object starts with no pipes.
  host = ComPtr<TSimulatedI2CHost>(NewObject<TSimulatedI2CHost>());
  host->boards[kBoardAddress] = &board;
  EXPECT_TRUE(TI2CCoupler::Present(host.get()));
}

TEST(I2CPipes, OnePipePerBusAndAddress) {
  ComPtr<TSimulatedI2CHost> host(NewObject<TSimulatedI2CHost>());
  ComPtr<II2CPipe> first = CreateI2CPipe(host.get(), 5);
  ASSERT_TRUE(first);
  EXPECT_FALSE(CreateI2CPipe(host.get(), 5));
  EXPECT_TRUE(CreateI2CPipe(host.get(), 6)) << "another address";
  first = nullptr;
  EXPECT_TRUE(CreateI2CPipe(host.get(), 5)) << "the address is free again";
  EXPECT_FALSE(CreateI2CPipe(nullptr, 5));
  host->HideNotify();
}

}  // namespace
