#include "bus_chains.h"

#include "chain_options.h"
#include "plain_fields.h"
#include "record_fields.h"

#include "decoders/dmx512/dmx512_decoder_worker.h"
#include "decoders/flexray/flexray_decoder_worker.h"
#include "decoders/lin/lin_decoder_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/element_block.h"
#include "arrays/host_types.h"
#include "data/data_queries.h"

namespace {

// Levels of a bus decoder over a UART line: logic samples at fixed levels, analog ones as the
// options or the decoder's defaults say. The tool inverts logic samples (idle high, as the receive
// pin gives them), so that a 1 is a logical 0 as on the UART chain. Option invert reads as on the
// UART chain for both: yes (the default) an idle-high line, no an idle-low one; the decoder's own
// Invert is the reverse, true for a line that idles low.
void SetBusLineLevels(TWorkerUARTBusDecoder& w, const TChainSetup& ASetup) {
  const TDecoderOptions& o = ASetup.Options;
  const TLevelOptions l = ReadLevelOptions(ASetup, kLogicLevels, {w.Level(), w.Hysteresis()}, TThresholds::Runs);
  const bool invert = ASetup.LogicInput || !OptionFlag(o, "invert", !w.Invert());
  const bool autoLevels = AutoLevelsOption(o, !ASetup.LogicInput && w.AutoDetectLevels());
  w.SetLevels(l.Level, l.Hysteresis, invert);
  w.SetAutoDetectLevels(autoLevels);
}

std::string HexBytesOf(IInterface* AArray) {
  const ComPtr<IArrayNew> bytes = QueryAs<IArrayNew>(AArray);
  std::vector<uint8_t> values;
  if (bytes && bytes->GetElementType() == vtUInt8)
    for (int64_t k = bytes->GetLow(); k <= bytes->GetHigh(); ++k) {
      uint8_t b = 0;
      bytes->GetItemRaw(k, &b);
      values.push_back(b);
    }
  return HexBytes(values.data(), int64_t(values.size()));
}

ComPtr<TKXDataWorkerSISO> CreateLinChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerLINDecoder> w = NewData<TWorkerLINDecoder>();
  SetBusLineLevels(*w, ASetup);
  if (ASetup.Options.count("baudrate")) {
    const double rate = OptionNumber(ASetup.Options, "baudrate", 19200);
    if (!(rate >= 1)) throw std::invalid_argument("option baudrate must be at least 1");
    w->SetBaudrate(rate);
  }
  w->SetAutoDetectBaudrate(OptionFlag(ASetup.Options, "auto_baud", w->AutoDetectBaudrate()));
  return w;
}

std::string LinNotice(TKXDataWorkerSISO& ADecoder, const std::string& ALine) {
  const auto* w = dynamic_cast<const TWorkerUARTBusDecoder*>(&ADecoder);
  return w ? SerialRateNotice(*w->SerialDecoder(), ALine) : std::string();
}

void LinFields(const TLINMessage& m, TElementFields& f) {
  f.AddHex("pid", m.byPID, 2);
  f.AddHex("id", m.byPID & 0x3F, 2);
  if (m.wDataLength > 0) f.AddHexBytes("data", m.byarData, std::min<int>(m.wDataLength, 8));
  f.AddHex("checksum", m.byChecksum, 2);
  AddFlagWords(f, kLINFlags, m.dwFlags);
}

ComPtr<TKXDataWorkerSISO> CreateDmx512Chain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerDMX512Decoder> w = NewData<TWorkerDMX512Decoder>();
  SetBusLineLevels(*w, ASetup);
  return w;
}

void Dmx512Fields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  TDMX512Message m{};
  AElements->GetItemRaw(i, &m);
  f.AddHex("start", m.byStartCode, 2);
  const std::string slotText = HexBytesOf(m.Slots);
  if (!slotText.empty()) f.emplace_back("slots", slotText);
  AddFlagWords(f, kDMX512Flags, m.dwFlags);
  TKxElementRefs<TDMX512Message>::Release(&m, 1);
}

// Logic samples of the receive pin (1 idle and 1 bits) as the bus voltage: 0 V and -1 V, the
// code less 1.
constexpr double kLogicPinVoltsOffset = -1;

class TWorkerLogicFlexRay : public TKXDataWorkerSISO {
 public:
  explicit TWorkerLogicFlexRay(ComPtr<TWorkerFlexRayDecoder> ADecoder) : FDecoder(std::move(ADecoder)) {}
  TKXDataPtr GetEmptyResult() override { return FDecoder->GetEmptyResult(); }
  void InvalidateCache() override {
    TKXDataWorkerSISO::InvalidateCache();
    FDecoder->InvalidateCache();
  }

 protected:
  void DoProcess() override {
    GetOutput(0) = FDecoder->Process(ScaleData(GetInput(0), 1, kLogicPinVoltsOffset, QStringLiteral("V")));
  }

 private:
  ComPtr<TWorkerFlexRayDecoder> FDecoder;
};

ComPtr<TKXDataWorkerSISO> CreateFlexRayChain(const TChainSetup& ASetup) {
  const TDecoderOptions& o = ASetup.Options;
  const ComPtr<TWorkerFlexRayDecoder> w = NewData<TWorkerFlexRayDecoder>();
  // On a logic capture the level is a code of the pin, as on every chain: the decoder takes it as
  // the voltage that code becomes.
  const double toVolts = ASetup.LogicInput ? kLogicPinVoltsOffset : 0;
  const TLevelOptions l = ReadLevelOptions(ASetup, {w->Level() - kLogicPinVoltsOffset, w->Hysteresis()},
                                           {w->Level(), w->Hysteresis()}, TThresholds::Runs);
  w->SetLevels(l.Level + toVolts, l.Hysteresis, !ASetup.LogicInput && OptionFlag(o, "invert", false));
  if (o.count("bitrate")) {
    const double rate = OptionNumber(o, "bitrate", 10000000);
    if (!(rate >= 1)) throw std::invalid_argument("option bitrate must be at least 1");
    w->SetBaudrate(rate);
  }
  w->SetAutoDetectBaudrate(OptionFlag(o, "auto_bitrate", w->AutoDetectBaudrate()));
  w->SetChannel(OptionChoice<TFlexRayChannel>(o, "channel", frcA, {{"A", frcA}, {"B", frcB}}));
  w->SetAutoDetectChannel(OptionFlag(o, "auto_channel", false));
  if (!ASetup.LogicInput) return w;
  return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerLogicFlexRay>(w));
}

void FlexRayFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  TFlexRayMessage m{};
  AElements->GetItemRaw(i, &m);
  f.AddHex("id", m.wFrameID, 3);
  f.AddDecimal("cycle", m.byCycleCount);
  const std::string data = HexBytesOf(m.Data);
  if (!data.empty()) f.emplace_back("data", data);
  f.AddHex("hcrc", m.wHeaderCRC, 3);
  f.AddHex("fcrc", m.dwDataCRC, 6);
  AddFlagWords(f, kFlexRayFlags, m.wFlags);
  TKxElementRefs<TFlexRayMessage>::Release(&m, 1);
}

}  // namespace

const TDecoderChain& LinDecoderChain() {
  static const TDecoderChain chain{
      .Name = "lin",
      .OptionNames = {"baudrate", "auto_baud", "invert", "level", "hysteresis", "auto_levels"},
      .ChannelOption = "rx",
      .InvertLogicByDefault = true,
      .Create = CreateLinChain,
      .Fields = ReadPlainFields<TLINMessage, LinFields>,
      .Plain = PlainFieldsOf<TLINMessage, LinFields>(),
      .Record = TypeInfoOf<TLINMessage>(),
      .Notice = LinNotice};
  return chain;
}

const TDecoderChain& Dmx512DecoderChain() {
  static const TDecoderChain chain{.Name = "dmx512",
                                   .OptionNames = {"invert", "level", "hysteresis", "auto_levels"},
                                   .ChannelOption = "rx",
                                   .InvertLogicByDefault = true,
                                   .Create = CreateDmx512Chain,
                                   .Fields = Dmx512Fields,
                                   .Record = TypeInfoOf<TDMX512Message>()};
  return chain;
}

const TDecoderChain& FlexRayDecoderChain() {
  static const TDecoderChain chain{
      .Name = "flexray",
      .OptionNames = {"bitrate", "auto_bitrate", "channel", "auto_channel", "invert", "level", "hysteresis"},
      .ChannelOption = "rx",
      .InvertLogicByDefault = false,
      .Create = CreateFlexRayChain,
      .Fields = FlexRayFields,
      .Record = TypeInfoOf<TFlexRayMessage>()};
  return chain;
}
