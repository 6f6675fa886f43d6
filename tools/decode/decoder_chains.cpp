#include "decoder_chains.h"

#include "bus_chains.h"
#include "chain_options.h"
#include "pulse_chains.h"
#include "two_line_chains.h"

#include "decoders/can/can_decoder_worker.h"
#include "decoders/serial/serial_types.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/uart_message.h"
#include "workers/leading_samples.h"

#include <cmath>
#include <stdexcept>

namespace {

ComPtr<TKXDataWorkerSISO> CreateCanChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerCANDecoder> w = NewData<TWorkerCANDecoder>();
  const double bitRate = OptionNumber(ASetup.Options, "bitrate", 500000);
  if (!(bitRate >= 0.001)) throw std::invalid_argument("option bitrate must be at least 0.001");
  w->SetBitRate(bitRate);
  const bool autoLevels = AutoLevelsOption(ASetup.Options, !ASetup.LogicInput);
  const double level = OptionNumber(ASetup.Options, "level", ASetup.LogicInput ? kLogicLevel : w->Level());
  const double hysteresis =
      OptionNumber(ASetup.Options, "hysteresis", ASetup.LogicInput ? kLogicHysteresis : w->Hysteresis());
  if (hysteresis < 0) throw std::invalid_argument("option hysteresis must not be negative");
  w->SetLevels(level, hysteresis);
  w->SetAutoDetectLevels(autoLevels);
  return w;
}

void CanFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  TCANMessage m{};
  AElements->GetItemRaw(i, &m);
  f.emplace_back("id", Hex(m.dwID, m.bIDE ? 8 : 3));
  f.emplace_back(m.bIDE ? "ext" : "std", "");
  if (m.bRTR) f.emplace_back("rtr", "");
  f.emplace_back("dlc", std::to_string(m.wDLC));
  const int bytes = m.bRTR ? 0 : std::min<int>(m.wDLC, 8);
  if (bytes > 0) f.emplace_back("data", HexBytes(m.byarData, bytes));
  f.emplace_back("crc", Hex(m.wCRC, 4));
  static const std::pair<uint32_t, const char*> kFlagWords[] = {
      {CAN_ERR_INVALID, "cut-off"},     {CAN_ERR_SIZE, "wrong-length"}, {CAN_ERR_START, "start-recessive"},
      {CAN_ERR_SRR, "srr-dominant"},    {CAN_ERR_R1, "r1-recessive"},   {CAN_ERR_R0, "r0-recessive"},
      {CAN_ERR_DLC, "dlc-above-8"},     {CAN_ERR_CRC, "crc-error"},     {CAN_ERR_CRCDELIM, "crc-delimiter-dominant"},
      {CAN_ERR_ACK, "not-acknowledged"}};
  for (const auto& [bit, word] : kFlagWords)
    if (m.dwFlags & bit) f.emplace_back(word, "");
}

ComPtr<TKXDataWorkerSISO> CreateUartChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerSerialDecoder> w = NewData<TWorkerSerialDecoder>();
  const TDecoderOptions& o = ASetup.Options;
  w->SetAutoBaudrateSnapValues(StandardBaudrates());
  const double level = OptionNumber(o, "level", ASetup.LogicInput ? kLogicLevel : w->Level());
  const double hysteresis = OptionNumber(o, "hysteresis", ASetup.LogicInput ? kLogicHysteresis : w->Hysteresis());
  if (hysteresis < 0) throw std::invalid_argument("option hysteresis must not be negative");
  // Lines are idle high unless invert=no, as the receive pin gives them. Logic samples come
  // inverted by the tool (option invert), so that a 1 is a logical 0 there; an analog line's low
  // runs are its logical 0 runs.
  const bool invert = OptionFlag(o, "invert", true);
  w->SetLevels(level, hysteresis, !ASetup.LogicInput && invert);
  w->SetAutoDetectLevels(AutoLevelsOption(o, !ASetup.LogicInput));
  if (o.count("baudrate")) {
    const double rate = OptionNumber(o, "baudrate", 9600);
    if (!(rate >= 1e-6)) throw std::invalid_argument("option baudrate must be at least 1e-6");
    w->SetBaudrate(rate);
  }
  w->SetAutoDetectBaudrate(OptionFlag(o, "auto_baud", w->AutoDetectBaudrate()));
  const double bits = OptionNumber(o, "data_bits", 8);
  if (bits != std::floor(bits) || bits < 5 || bits > 9) throw std::invalid_argument("option data_bits is 5 to 9");
  w->SetDataBitCount(uint8_t(bits));
  // "ignore": a parity bit is read, whatever its kind, and not checked.
  const auto parity = o.find("parity");
  const bool ignoreParity = parity != o.end() && parity->second == "ignore";
  w->SetParityKind(
      ignoreParity ? spEven
                   : OptionChoice<TSerialParityKind>(
                         o, "parity", spNone,
                         {{"none", spNone}, {"odd", spOdd}, {"even", spEven}, {"mark", spMark}, {"space", spSpace}}));
  w->SetCheckParity(!ignoreParity);
  w->SetStopBitKind(OptionChoice<TSerialStopBitKind>(
      o, "stop_bits", sbOne, {{"0", sbNone}, {"1", sbOne}, {"1.5", sbOneAndHalf}, {"2", sbTwo}}));
  w->SetBitOrder(
      OptionChoice<TBitOrder>(o, "bit_order", boLSBFirst, {{"lsb-first", boLSBFirst}, {"msb-first", boMSBFirst}}));
  return w;
}

void UartFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  TUARTMessage m{};
  AElements->GetItemRaw(i, &m);
  if (UARTMessageIsBreak(m)) {
    f.emplace_back("break", "");
  } else if (UARTMessageIsMarkAfterBreak(m)) {
    f.emplace_back("mark-after-break", "");
  } else if (m.flags & UART_FLAG_ISIDLE) {
    f.emplace_back("idle", "");
  } else {
    f.emplace_back("data", Hex(UARTMessageData(m), UARTMessageDataSize(m) > 8 ? 3 : 2));
    f.emplace_back("bits", std::to_string(UARTMessageDataSize(m)));
  }
  static const std::pair<uint32_t, const char*> kFlagWords[] = {{UART_ERR_PARITY, "parity-error"},
                                                                {UART_ERR_STOPBIT, "stop-bit-error"},
                                                                {UART_ERR_TOOSHORT, "too-short"},
                                                                {UART_FLAG_STARTINDOUBT, "start-in-doubt"},
                                                                {UART_FLAG_ISADDRESS, "address"}};
  for (const auto& [bit, word] : kFlagWords)
    if (m.flags & bit) f.emplace_back(word, "");
}

const TDecoderChain kChains[] = {
    {"can", {"bitrate", "level", "hysteresis", "auto_levels"}, "can_rx", true, CreateCanChain, CanFields},
    {"uart",
     {"baudrate", "data_bits", "parity", "stop_bits", "bit_order", "invert", "auto_baud", "level", "hysteresis",
      "auto_levels"},
     "rx",
     true,
     CreateUartChain,
     UartFields},
    {"i2c",
     {"level", "hysteresis", "auto_levels"},
     "scl",
     false,
     nullptr,
     I2CFields,
     "sda",
     CreateI2CChain,
     {},
     nullptr,
     true,
     {"scl"}},
    {"spi",
     {"mode", "cpol", "cpha", "wordsize", "bitorder", "level", "hysteresis", "auto_levels"},
     "clk",
     false,
     nullptr,
     SpiFields,
     "data",
     CreateSpiChain,
     {},
     nullptr,
     true},
    LinDecoderChain(),
    Dmx512DecoderChain(),
    FlexRayDecoderChain(),
    SentDecoderChain(),
    PwmDecoderChain(),
    EVPilotDecoderChain(),
    EncoderDecoderChain(),
};

}  // namespace

const TDecoderChain* FindDecoderChain(const std::string& AName) {
  for (const TDecoderChain& chain : kChains)
    if (AName == chain.Name) return &chain;
  return nullptr;
}

void GiveLeadingSamplesTo(IInterface* AWorker, const TChainSetup& ASetup) {
  ILeadingSamples* const leading = dynamic_cast<ILeadingSamples*>(AWorker);
  if (leading && ASetup.GiveLeadingSamples) ASetup.GiveLeadingSamples(*leading);
}
