#include "decoder_chains.h"

#include "bus_chains.h"
#include "chain_options.h"
#include "plain_fields.h"
#include "pulse_chains.h"
#include "record_fields.h"
#include "two_line_chains.h"

#include "decoders/can/can_decoder_worker.h"
#include "decoders/serial/serial_types.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/uart_message.h"
#include "workers/leading_samples.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

ComPtr<TKXDataWorkerSISO> CreateCanChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerCANDecoder> w = NewData<TWorkerCANDecoder>();
  const double bitRate = OptionNumber(ASetup.Options, "bitrate", 500000);
  if (!(bitRate >= 0.001)) throw std::invalid_argument("option bitrate must be at least 0.001");
  w->SetBitRate(bitRate);
  const bool autoLevels = AutoLevelsOption(ASetup.Options, !ASetup.LogicInput);
  const TLevelOptions l = ReadLevelOptions(ASetup, kLogicLevels, {w->Level(), w->Hysteresis()}, TThresholds::Runs);
  w->SetLevels(l.Level, l.Hysteresis);
  w->SetAutoDetectLevels(autoLevels);
  return w;
}

void CanFields(const TCANMessage& m, TElementFields& f) {
  f.AddHex("id", m.dwID, m.bIDE ? 8 : 3);
  f.emplace_back(m.bIDE ? "ext" : "std", "");
  // An FD frame's fields after its identifier were not read: none is shown as if they were.
  if (m.dwFlags & CAN_FLAG_FDFRAME) return AddFlagWords(f, kCANFlags, m.dwFlags, 0);
  if (m.bRTR) f.emplace_back("rtr", "");
  f.AddDecimal("dlc", m.wDLC);
  const int bytes = m.bRTR ? 0 : std::min<int>(m.wDLC, 8);
  if (bytes > 0) f.AddHexBytes("data", m.byarData, bytes);
  f.AddHex("crc", m.wCRC, 4);
  // A frame cut off or of a wrong length says so before what its fields got wrong.
  constexpr uint32_t kWholeFrame = CAN_ERR_INVALID | CAN_ERR_SIZE;
  AddFlagWord(f, kCANFlags, m.dwFlags, CAN_ERR_INVALID);
  AddFlagWord(f, kCANFlags, m.dwFlags, CAN_ERR_SIZE);
  AddFlagWords(f, kCANFlags, m.dwFlags, kWholeFrame);
}

// The fewest level segments (about a quarter as many words) that a piece of the UART framing is
// worth its handoff to another thread: tens of microseconds of framing. A piece framed ahead
// starts its lead of segments early, from an idle line: a framing begun inside a word falls into
// step with the line's at a mark as long as a word or a gap between words that no word's bits
// could show, which dense words at short gaps may not show for a hundred words (at 128 segments
// one piece in 65 of a gigabyte of them was framed again, at 256 none).
constexpr int64_t kUartFramingPieceSegments = 2048, kUartFramingLead = 384;
// Pieces for each thread of the framing: a thread that the system sets aside a while holds up a
// part only for its share of a piece, as the others take up the pieces it has not started. Three
// cost their leads a few percent more framing and, on 2 to 8 processors shared with other work,
// took 5 to 12 % less time for a gigabyte of UART words than one.
constexpr int32_t kUartFramingPiecesPerThread = 3;
// The fewest samples a piece of the scan for runs takes: about ten microseconds of scanning.
constexpr int64_t kUartScanPieceSamples = int64_t(1) << 16;

ComPtr<TKXDataWorkerSISO> CreateUartChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerSerialDecoder> w = NewData<TWorkerSerialDecoder>();
  const TDecoderOptions& o = ASetup.Options;
  w->SetAutoBaudrateSnapValues(StandardBaudrates());
  const TLevelOptions l = ReadLevelOptions(ASetup, kLogicLevels, {w->Level(), w->Hysteresis()}, TThresholds::Runs);
  // Lines are idle high unless invert=no, as the receive pin gives them. Logic samples come
  // inverted by the tool (option invert), so that a 1 is a logical 0 there; an analog line's low
  // runs are its logical 0 runs.
  const bool invert = OptionFlag(o, "invert", true);
  w->SetLevels(l.Level, l.Hysteresis, !ASetup.LogicInput && invert);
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
  if (ASetup.SideBySideThreads > 1)
    w->SetFramingPieces(kUartFramingPieceSegments, kUartFramingLead,
                        ASetup.SideBySideThreads * kUartFramingPiecesPerThread, ASetup.SideBySide);
  if (ASetup.ScanSideBySideThreads > 1)
    w->SetScanPieces(kUartScanPieceSamples, ASetup.ScanSideBySideThreads, ASetup.ScanSideBySide);
  return w;
}

void UartFields(const TUARTMessage& m, TElementFields& f) {
  // An element of no word gives its kind in place of the word, the first of break, mark after break
  // and idle; every word of a line with parity would say so, and none does.
  constexpr uint32_t kNotWords = UART_FLAG_ISBREAK | UART_FLAG_ISMARKAFTERBREAK | UART_FLAG_ISIDLE;
  if (const uint32_t kinds = m.flags & kNotWords) {
    AddFlagWord(f, kUARTFlags, m.flags,
                UARTMessageIsBreak(m)            ? UART_FLAG_ISBREAK
                : UARTMessageIsMarkAfterBreak(m) ? UART_FLAG_ISMARKAFTERBREAK
                                                 : kinds);
  } else {
    f.AddHex("data", UARTMessageData(m), UARTMessageDataSize(m) > 8 ? 3 : 2);
    f.AddDecimal("bits", UARTMessageDataSize(m));
  }
  AddFlagWords(f, kUARTFlags, m.flags, kNotWords | UART_FLAG_HASPARITY);
}

std::string UartNotice(TKXDataWorkerSISO& ADecoder, const std::string& ALine) {
  const auto* w = dynamic_cast<const TWorkerSerialDecoder*>(&ADecoder);
  return w ? SerialRateNotice(*w, ALine) : std::string();
}

// At a given rate and fixed levels the framing measures nothing from the stream's first parts.
bool UartDecodesAlikeInAnyParts(TKXDataWorkerSISO& ADecoder) {
  const auto* w = dynamic_cast<const TWorkerSerialDecoder*>(&ADecoder);
  return w && !w->AutoDetectBaudrate() && !w->AutoDetectLevels();
}

const TDecoderChain kChains[] = {
    {.Name = "can",
     .OptionNames = {"bitrate", "level", "hysteresis", "auto_levels"},
     .ChannelOption = "can_rx",
     .InvertLogicByDefault = true,
     .Create = CreateCanChain,
     .Fields = ReadPlainFields<TCANMessage, CanFields>,
     .Plain = PlainFieldsOf<TCANMessage, CanFields>(),
     .Record = TypeInfoOf<TCANMessage>()},
    {.Name = "uart",
     .OptionNames = {"baudrate", "data_bits", "parity", "stop_bits", "bit_order", "invert", "auto_baud", "level",
                     "hysteresis", "auto_levels"},
     .ChannelOption = "rx",
     .InvertLogicByDefault = true,
     .Create = CreateUartChain,
     .Fields = ReadPlainFields<TUARTMessage, UartFields>,
     .Plain = PlainFieldsOf<TUARTMessage, UartFields>(),
     .Record = TypeInfoOf<TUARTMessage>(),
     .Notice = UartNotice,
     .DecodesAlikeInAnyParts = UartDecodesAlikeInAnyParts},
    {.Name = "i2c",
     .OptionNames = {"level", "hysteresis", "auto_levels"},
     .ChannelOption = "scl",
     .InvertLogicByDefault = false,
     .Fields = ReadPlainFields<TI2CMessage, I2CFields>,
     .Plain = PlainFieldsOf<TI2CMessage, I2CFields>(),
     .Record = TypeInfoOf<TI2CMessage>(),
     .SecondChannelOption = "sda",
     .CreateTwoLines = CreateI2CChain,
     .ClockedByALine = true,
     .FieldsInHertz = {"scl"}},
    {.Name = "spi",
     .OptionNames = {"mode", "cpol", "cpha", "wordsize", "bitorder", "level", "hysteresis", "auto_levels"},
     .ChannelOption = "clk",
     .InvertLogicByDefault = false,
     .Fields = ReadPlainFields<TSPIMessage, SpiFields>,
     .Plain = PlainFieldsOf<TSPIMessage, SpiFields>(),
     .Record = TypeInfoOf<TSPIMessage>(),
     .SecondChannelOption = "data",
     .CreateTwoLines = CreateSpiChain,
     .ClockedByALine = true},
    LinDecoderChain(),
    Dmx512DecoderChain(),
    FlexRayDecoderChain(),
    SentDecoderChain(),
    PwmDecoderChain(),
    EVPilotDecoderChain(),
    EncoderDecoderChain(),
};

std::string BaudText(double ARate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", ARate);
  return text;
}

}  // namespace

std::string SerialRateNotice(const TWorkerSerialDecoder& ADecoder, const std::string& ALine) {
  if (ADecoder.BaudrateNotFound()) return "no baud rate found on " + ALine + "; give baudrate=";
  if (const std::vector<double>& alike = ADecoder.AmbiguousBaudrates(); alike.size() >= 2)
    return "the rate is ambiguous on " + ALine + ": " + BaudText(alike[0]) + " or " + BaudText(alike[1]) +
           " Bd; give baudrate=";
  // Each change where the words stopped fitting the rate, with the rate found from there on.
  std::string notice;
  for (const TBaudrateChange& change : ADecoder.BaudrateChanges()) {
    notice += notice.empty() ? "the rate changed on " + ALine + " at sample " : ", at sample ";
    notice += std::to_string(change.Sample) + (std::isnan(change.Baudrate)
                                                   ? ": no rate found from there; give baudrate="
                                                   : ": " + BaudText(change.Baudrate) + " Bd from there");
  }
  return notice;
}

std::span<const TDecoderChain> DecoderChains() { return kChains; }

const TDecoderChain* FindDecoderChain(const std::string& AName) {
  for (const TDecoderChain& chain : kChains)
    if (AName == chain.Name) return &chain;
  return nullptr;
}

void GiveLeadingSamplesTo(IInterface* AWorker, const TChainSetup& ASetup) {
  ILeadingSamples* const leading = dynamic_cast<ILeadingSamples*>(AWorker);
  if (leading && ASetup.GiveLeadingSamples) ASetup.GiveLeadingSamples(*leading);
}
