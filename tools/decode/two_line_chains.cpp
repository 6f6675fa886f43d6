#include "two_line_chains.h"

#include "chain_options.h"
#include "record_fields.h"

#include "decoders/i2c/i2c_decoder_worker.h"
#include "decoders/spi/bits_to_word_worker.h"
#include "decoders/spi/spi_worker.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/element_block.h"
#include "arrays/records.h"
#include "data/array_services.h"

#include <cmath>

namespace {

// Logic samples of 0 and 1 switch at 0.6 and 0.4.
constexpr TLevelOptions kTwoLineLogicLevels{0.5, 0.2};

struct TLineLevels {
  double Level, Hysteresis;
  bool Auto;
};

// The options level, hysteresis and auto_levels, for both lines alike.
TLineLevels ReadLineLevels(const TChainSetup& ASetup, double ALevel, double AHysteresis) {
  const TLevelOptions l = ReadLevelOptions(ASetup, kTwoLineLogicLevels, {ALevel, AHysteresis}, TThresholds::Edges);
  return {l.Level, l.Hysteresis, AutoLevelsOption(ASetup.Options, !ASetup.LogicInput)};
}

std::string ClockRate(double hertz) {
  if (hertz >= 1e6) return NumberText(hertz / 1e6, std::chars_format::general, 3) + "M";
  if (hertz >= 1e3) return NumberText(hertz / 1e3, std::chars_format::general, 3) + "k";
  return NumberText(hertz, std::chars_format::general, 3);
}

// The elements of a byte or Boolean array of a message, as decimal or hexadecimal words.
std::string ArrayWords(IInterface* AArray, bool AHex) {
  // Asked for its interface, not cast across the array classes' virtual bases, which costs
  // more than printing the words.
  const ComPtr<IArrayNew> array = QueryAs<IArrayNew>(AArray);
  std::string words;
  if (!array) return words;
  const int64_t n = data_arrays::ArrayCount(array.get());
  if (n <= 0) return words;
  // Read in place while the message holds the array: an accessor would cost an allocation a line.
  const void* raw = array->GetDataPointer();
  if (AHex) {
    words = HexBytes(static_cast<const uint8_t*>(raw), n);
  } else {
    for (int64_t k = 0; k < n; ++k) {
      if (k) words += ' ';
      words += static_cast<const int16_t*>(raw)[k] != 0 ? '1' : '0';
    }
  }
  array->ReleaseDataPointer();
  return words;
}

}  // namespace

ComPtr<TKXDataWorkerMISO> CreateI2CChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerI2CDecoder> w = NewData<TWorkerI2CDecoder>();
  const TLineLevels l = ReadLineLevels(ASetup, w->LevelSCL(), w->HysteresisSCL());
  w->SetLevelSCL(l.Level), w->SetLevelSDA(l.Level);
  w->SetHysteresisSCL(l.Hysteresis), w->SetHysteresisSDA(l.Hysteresis);
  w->SetAutoDetectLevels(l.Auto);
  // A logic capture gives both lines' bytes in every part, over the same samples.
  w->SetPairedByteLines(ASetup.LogicInput);
  return w;
}

ComPtr<TKXDataWorkerMISO> CreateSpiChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerSPI> w = NewData<TWorkerSPI>();
  const TDecoderOptions& o = ASetup.Options;
  const TLineLevels l = ReadLineLevels(ASetup, w->LevelClock(), w->HysteresisClock());
  w->SetLevelClock(l.Level), w->SetLevelData(l.Level);
  w->SetHysteresisClock(l.Hysteresis), w->SetHysteresisData(l.Hysteresis);
  w->SetAutoDetectLevels(l.Auto);
  const auto bit = [&](const char* name) { return OptionChoice<int>(o, name, 0, {{"0", 0}, {"1", 1}}); };
  const int mode =
      OptionChoice<int>(o, "mode", bit("cpol") * 2 + bit("cpha"), {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}});
  w->SetMode(uint8_t(mode));
  const double size = OptionNumber(o, "wordsize", 8);
  if (size != std::floor(size) || size < 2 || size > 32) throw std::invalid_argument("option wordsize is 2 to 32");
  w->SetWordSize(int32_t(size));
  w->SetBitOrder(
      OptionChoice<TBitOrder>(o, "bitorder", boMSBFirst, {{"msb-first", boMSBFirst}, {"lsb-first", boLSBFirst}}));
  // The tool streams a record in parts: its words run on across them.
  w->WordBuilder()->SetCarryAcrossParts(true);
  return w;
}

void I2CFields(const TI2CMessage& m, TElementFields& f) {
  f.AddHex("addr", m.wAddress, m.dwFlags & I2C_FLAG_TENBITADDRESS ? 3 : 2);
  if (m.dwFlags & I2C_FLAG_READ)
    AddFlagWord(f, kI2CFlags, m.dwFlags, I2C_FLAG_READ);
  else
    f.emplace_back("write", "");
  AddFlagWord(f, kI2CFlags, m.dwFlags, I2C_FLAG_TENBITADDRESS);
  if (const std::string data = ArrayWords(m.Data, true); !data.empty()) f.emplace_back("data", data);
  if (const std::string acks = ArrayWords(m.Ack, false); !acks.empty()) f.emplace_back("ack", acks);
  AddFlagWords(f, kI2CFlags, m.dwFlags, I2C_FLAG_READ | I2C_FLAG_TENBITADDRESS);
  f.emplace_back("scl", ClockRate(m.rClockSpeedAverage));
}

void SpiFields(const TSPIMessage& m, TElementFields& f) {
  f.AddHex("value", m.dwValue, (m.byValueSize + 3) / 4);
  f.AddDecimal("bits", m.byValueSize);
}
