/*
 * Describes four decoder chains, each as a static record that pairs a create function with a
 * fields function. The create function makes the worker, reads the chain's options into it and
 * throws std::invalid_argument on values it can't use. The fields function later reads one element
 * of the worker's output and turns it into named texts. SENT and PWM hand back a worker with one
 * input and one output, while the control pilot and the encoder hand back a closure over whole
 * lists of lines. Those closures own their worker, so its state lives on from one call to the
 * next.
 */
#include "pulse_chains.h"

#include "chain_options.h"
#include "record_fields.h"

#include "decoders/pulse/pulse_decoder_worker.h"
#include "decoders/pwm/edges_to_duty_cycle_worker.h"
#include "decoders/pwm/ev_pilot_chain_worker.h"
#include "decoders/pwm/ev_state.h"
#include "decoders/sent/sent_decoder_worker.h"

#include "arrays/array_interfaces.h"
#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/records.h"
#include "data/base_index.h"
#include "data/data_flags.h"
#include "data/array_services.h"
#include "processing/pulse/edge_detection_worker.h"
#include "workers/staged_decoder.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Logic samples of 0 and 1 switch at 0.6 and 0.4.
constexpr TLevelOptions kPulseLogicLevels{0.5, 0.2};

// The thresholds of an edge detector from the options level and hysteresis, or fixed for logic.
void SetDetectorLevels(TWorkerDetectEdges& ADetector, const TChainSetup& ASetup) {
  // For analog input the defaults are the detector's own thresholds turned into a middle and a
  // full width: 3 and 1 become level 2 and hysteresis 2, which the two lines below turn back into
  // 3 and 1. An option left out therefore keeps the detector's behaviour.
  const TLevelOptions l = ReadLevelOptions(
      ASetup, kPulseLogicLevels,
      {(ADetector.HighLevel() + ADetector.LowLevel()) / 2, ADetector.HighLevel() - ADetector.LowLevel()},
      TThresholds::Edges);
  ADetector.SetHighLevel(l.Level + l.Hysteresis / 2);
  ADetector.SetLowLevel(l.Level - l.Hysteresis / 2);
}

// --- SENT ---

ComPtr<TKXDataWorkerSISO> CreateSentChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerSENTDecoder> w = NewData<TWorkerSENTDecoder>();
  const TDecoderOptions& o = ASetup.Options;
  // On whole-number samples the trigger rounds its levels, and a falling search must see a sample
  // above its upper level to arm: 0.2 and 0.4 both round to 0, so a 1 arms and a 0 fires.
  if (ASetup.LogicInput) w->SetLevels(0.2, 0.4, false);
  w->SetAutoDetectLevels(!ASetup.LogicInput);
  // Without the option the setter isn't called and the worker keeps its own tick time.
  if (o.count("tick")) {
    const double tick = OptionNumber(o, "tick", 3e-6);
    // Written as a negated comparison so that NaN is refused too; tick <= 0 would let it through.
    if (!(tick > 0)) throw std::invalid_argument("option tick must be above 0 seconds");
    w->SetClockTickTime(tick);
  }
  // Here and for crc, -1 stands for auto: the setter is skipped and the worker's own setting
  // stays.
  const int pause = OptionChoice<int>(o, "pause", -1, {{"auto", -1}, {"yes", 1}, {"no", 0}});
  if (pause >= 0) w->SetHasPausePulse(pause == 1);
  const int legacy = OptionChoice<int>(o, "crc", -1, {{"auto", -1}, {"legacy", 1}, {"recommended", 0}});
  if (legacy >= 0) w->SetLegacyCRC(legacy == 1);
  return w;
}

// One record type carries two kinds of message, told apart by the flags: a serial message has an
// id and a value, any other has a status and a list of data numbers.
void SentFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  TSENTMessage m{};
  AElements->GetItemRaw(i, &m);
  if (m.dwFlags & (SENT_FLAG_IS_SHORT_SERIAL_MESSAGE | SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE)) {
    const bool enhanced = m.dwFlags & SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE;
    f.emplace_back("serial", ToolFlagWord(kSENTFlags, enhanced ? SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE
                                                               : SENT_FLAG_IS_SHORT_SERIAL_MESSAGE));
    AddFlagWord(f, kSENTFlags, m.dwFlags, SENT_FLAG_SERIAL_ENHANCED_CONFIG1);
    f.AddHex("id", m.byID, 1);
    // An enhanced message's value spans two bytes, low byte first: 0x34 and 0x12 give 0x1234. A
    // short one uses the first byte alone.
    const uint32_t value = enhanced ? uint32_t(m.byarData[0] | m.byarData[1] << 8) : m.byarData[0];
    f.AddHex("value", value, 1);
    f.AddHex("crc", m.byChecksum, 1);
  } else {
    f.AddHex("status", m.byStatus, 1);
    std::string data;
    // The length comes from the record, so it is capped: no more than 8 entries are read even if
    // it claims more.
    for (int k = 0; k < std::min<int>(m.byDataLength, 8); ++k) {
      if (k) data += ' ';
      data += std::to_string(m.byarData[k]);
    }
    f.emplace_back("data", data);
    f.AddHex("crc", m.byChecksum, 1);
  }
  // The mask names the three flags that the serial branch deals with itself.
  AddFlagWords(
      f, kSENTFlags, m.dwFlags,
      SENT_FLAG_IS_SHORT_SERIAL_MESSAGE | SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE | SENT_FLAG_SERIAL_ENHANCED_CONFIG1);
}

// --- PWM ---

// The edge detector and the duty cycle per period behind it; in stages, the edges are the first.
class TToolDutyCycleChain : public TKXDataWorkerSISO, public IStagedDecoder {
 public:
  TToolDutyCycleChain() : Edges(NewData<TWorkerDetectEdges>()), Duty(NewData<TWorkerEdgesToDutyCycle>()) {}
  // The two inner workers keep caches of their own, which the base class call doesn't reach
  // through these members.
  void InvalidateCache() override {
    TKXDataWorkerSISO::InvalidateCache();
    Edges->InvalidateCache();
    Duty->InvalidateCache();
  }
  TKXDataPtr GetEmptyResult() override { return Duty->GetEmptyResult(); }

  // The first stage uses Edges alone and the second Duty alone. Keep it so: stages may run on
  // different threads, with one part being prepared while an earlier one is decoded. An empty list
  // reaches the edge detector as null.
  TKXDataList PrepareLines(const TKXDataList& ALines) override {
    return {Edges->Process(ALines.empty() ? nullptr : ALines[0])};
  }
  // Without edges the duty cycle worker isn't called at all and the result is null.
  TKXDataPtr DecodePrepared(const TKXDataList& APrepared) override {
    return APrepared.empty() || !APrepared[0] ? nullptr : Duty->Process(APrepared[0]);
  }

  ComPtr<TWorkerDetectEdges> Edges;
  ComPtr<TWorkerEdgesToDutyCycle> Duty;

 protected:
  // The unstaged path runs the same two steps back to back, so both ways of driving the chain
  // share one implementation.
  void DoProcess() override { GetOutput(0) = DecodePrepared(PrepareLines({GetInput(0)})); }
};

ComPtr<TKXDataWorkerSISO> CreatePwmChain(const TChainSetup& ASetup) {
  const ComPtr<TToolDutyCycleChain> w = NewData<TToolDutyCycleChain>();
  SetDetectorLevels(*w->Edges, ASetup);
  // Zero, the default, is accepted and passed on; only a negative period is refused.
  const double period = OptionNumber(ASetup.Options, "period", 0);
  if (period < 0) throw std::invalid_argument("option period must not be negative");
  w->Duty->SetPeriod(period);
  w->Duty->SetAutoPeriod(OptionFlag(ASetup.Options, "auto_period", false));
  return w;
}

void PwmFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  double duty = 0;
  AElements->GetItemRaw(i, &duty);
  // Six fixed decimals, so a duty of 0.25 prints as 0.250000.
  f.emplace_back("duty", NumberText(duty, std::chars_format::fixed, 6));
}

// --- Control pilot ---

const char* EVStateWord(TEVState AState) {
  // Indexed by the enum's numeric value, so the order must follow TEVState. A value past the end,
  // or a negative one, which becomes a huge index, reads as invalid.
  static const char* const kWords[] = {"invalid", "A", "B", "C", "D", "E", "F", "undetermined", "diode-missing"};
  const auto i = size_t(AState);
  return i < std::size(kWords) ? kWords[i] : "invalid";
}

TLineDecoder CreateEVPilotChain(const TChainSetup& ASetup) {
  if (ASetup.LogicInput)
    throw std::invalid_argument("the control pilot needs an analog capture of its voltage (WAV, volts through scale=)");
  const ComPtr<TWorkerEVChargerControlPilot> w = NewData<TWorkerEVChargerControlPilot>();
  // Each call gives two results, current first and states second; at(0) throws if there is no
  // line.
  return [w](const TKXDataList& ALines) {
    TKXDataPtr current, states;
    w->Process(ALines.at(0), {&current, &states});
    return TKXDataList{current, states};
  };
}

// Amperes per period and the states where they change, told apart by their element type.
void EVPilotFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  if (AElements->GetElementType() == vtFloat64) {
    double amperes = 0;
    AElements->GetItemRaw(i, &amperes);
    f.emplace_back("current", NumberText(amperes, std::chars_format::fixed, 2) + "A");
    return;
  }
  TEVState state = TEVState::evsInvalid;
  AElements->GetItemRaw(i, &state);
  f.emplace_back("state", EVStateWord(state));
}

// --- Encoder ---

// The values of a count set where they change, as Float64 over their positions.
TKXDataPtr CountChanges(const TKXDataPtr& ACounts, std::optional<double>& ALast) {
  // ALast outlives the call, so a count that runs on across two parts is reported once. Starting
  // empty, counts 0 0 1 1 give 0 and 1, at the first and third positions; a next part of 1 2 gives
  // only 2.
  const ComPtr<IArrayNew> counts = ACounts ? ArrayAsFloat64(ACounts->GetArray().get()) : nullptr;
  const TKXDataPtr base = ACounts ? ACounts->GetBase() : nullptr;
  const ComPtr<IArrayNew> positions = base ? base->GetArray() : nullptr;
  // Counts without positions can't be placed in time: the result is null and ALast stays as it
  // was.
  if (!counts || !positions) return nullptr;
  std::vector<double> values;
  std::vector<int64_t> at;
  const data_arrays::TArrayData raw(counts.get());
  for (int64_t k = 0; k < data_arrays::ArrayCount(counts.get()); ++k) {
    const double v = raw.As<double>()[k];
    if (ALast && *ALast == v) continue;
    ALast = v;
    values.push_back(v);
    // The raw values are counted from 0 but the positions from the array's low bound: with a low
    // bound of 100, k = 2 looks up item 102.
    at.push_back(ReadIndexItem(positions.get(), counts->GetLow() + k));
  }
  // If nothing changed, both arrays are empty but a set is still returned, unlike the null for
  // missing input.
  const auto where = NewData<TKXCustomData>();
  where->SetArray(TKXArray::CreateOfRaw(vtIndex64, at.data(), data_arrays::CheckedCount(int64_t(at.size())), 0));
  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(
      TKXArray::CreateOfRaw(vtFloat64, values.data(), data_arrays::CheckedCount(int64_t(values.size())), 0));
  result->SetBase(where);
  return result;
}

TLineDecoder CreateEncoderChain(const TChainSetup& ASetup) {
  const ComPtr<TWorkerPulseDecoder> w = NewData<TWorkerPulseDecoder>();
  const TDecoderOptions& o = ASetup.Options;
  // Input 0 supplies the analog defaults, and the resulting pair is then applied to every input
  // alike.
  const TLevelOptions l =
      ReadLevelOptions(ASetup, kPulseLogicLevels, {w->Level(0), w->Hysteresis(0)}, TThresholds::Edges);
  for (int32_t i = 0; i < TWorkerPulseDecoder::kInputCount; ++i) {
    w->SetLevel(i, l.Level);
    w->SetHysteresis(i, l.Hysteresis);
  }
  w->SetAutoDetectLevels(AutoLevelsOption(o, !ASetup.LogicInput));
  w->SetZeroMode(OptionChoice<TWorkerEdgesToCountZeroMode>(o, "zero_mode", wetczmZero,
                                                           {{"off", wetczmOff},
                                                            {"zero", wetczmZero},
                                                            {"zero-once", wetczmZeroOnce},
                                                            {"zero-once-after-home", wetczmZeroOnceAfterHome}}));
  const double ppr = OptionNumber(o, "ppr", 0), step = OptionNumber(o, "step", 1);
  // A ppr of 0 is the default and allowed. A step may be negative but not 0.
  if (ppr < 0) throw std::invalid_argument("option ppr must not be negative");
  if (step == 0) throw std::invalid_argument("option step must not be 0");
  w->SetPulsesPerRevolution(ppr);
  w->SetStepSize(step);
  w->SetOffset(OptionNumber(o, "offset", 0));
  // Called last, once the worker has all its options.
  if (ASetup.GiveLeadingSamples) ASetup.GiveLeadingSamples(*w);
  // Held by pointer because the closure isn't mutable and couldn't change a captured value; copies
  // of the closure then also share one last count.
  auto last = std::make_shared<std::optional<double>>();
  return [w, last](const TKXDataList& ALines) { return TKXDataList{CountChanges(w->Process(ALines), *last)}; };
}

void EncoderFields(IArrayNew* AElements, int64_t i, TElementFields& f) {
  double count = 0;
  AElements->GetItemRaw(i, &count);
  // Ten significant digits instead of fixed decimals: step and offset are read as doubles, so a
  // count need not be whole.
  f.emplace_back("count", NumberText(count, std::chars_format::general, 10));
}

}  // namespace

const TDecoderChain& SentDecoderChain() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Record names the type that SentFields reads raw from the array.
  static const TDecoderChain chain{.Name = "sent",
                                   .OptionNames = {"tick", "pause", "crc"},
                                   .ChannelOption = "rx",
                                   .InvertLogicByDefault = false,
                                   .Create = CreateSentChain,
                                   .Fields = SentFields,
                                   .Record = TypeInfoOf<TSENTMessage>()};
  return chain;
}

const TDecoderChain& PwmDecoderChain() {
  // The level and hysteresis options are read through SetDetectorLevels, the other two in
  // CreatePwmChain itself.
  static const TDecoderChain chain{.Name = "pwm",
                                   .OptionNames = {"period", "auto_period", "level", "hysteresis"},
                                   .ChannelOption = "rx",
                                   .InvertLogicByDefault = false,
                                   .Create = CreatePwmChain,
                                   .Fields = PwmFields};
  return chain;
}

const TDecoderChain& EVPilotDecoderChain() {
  // Uses CreateLines rather than Create because one line in yields two results out; it lists no
  // options since its create function reads none.
  static const TDecoderChain chain{.Name = "evpilot",
                                   .ChannelOption = "rx",
                                   .InvertLogicByDefault = false,
                                   .Fields = EVPilotFields,
                                   .CreateLines = CreateEVPilotChain};
  return chain;
}

const TDecoderChain& EncoderDecoderChain() {
  // Uses CreateLines because the worker takes all the lines together: a, b and the optional z and
  // home.
  static const TDecoderChain chain{
      .Name = "encoder",
      .OptionNames = {"zero_mode", "ppr", "step", "offset", "level", "hysteresis", "auto_levels"},
      .ChannelOption = "a",
      .InvertLogicByDefault = false,
      .Fields = EncoderFields,
      .SecondChannelOption = "b",
      .OptionalChannelOptions = {"z", "home"},
      .CreateLines = CreateEncoderChain};
  return chain;
}
