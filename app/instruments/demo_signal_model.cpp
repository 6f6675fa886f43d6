/*
 * Computes when a periodic signal first meets a trigger condition. DemoChannelTriggerTime lays out
 * the levels and hysteresis bands, turns away conditions the signal cannot meet and reduces others
 * to simpler kinds. SquareTime then works from the edges, while SineOrTriangleTime chains calls of
 * TDemoSignalModel::Cross. A negative time means never and passes through such chains: Cross hands
 * it on and Earliest prefers any real time to it. CombineDemoTriggerTimes finally merges the
 * channels' times with the time-out.
 */
#include "instruments/demo_signal_model.h"

#include "signals/settings/trigger_enums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int64_t Bit(TTriggerKind kind) { return int64_t(1) << kind; }
constexpr double kNever = -1;

// Maps a real phase to the phase of the even waveform, whose peak is at 0.25 and trough at 0.75.
// The rising part s is split between both ends of the period: with s = 0.2, phase 0.1 becomes
// 0.25. s must lie strictly between 0 and 1, or a division by zero follows.
double Warp(double p, double s) {
  if (p < 0) return 0;
  if (p > 1) return 1;
  if (p < s / 2) return p / (s / 2) * 0.25;
  if (p > 1 - s / 2) return (p - (1 - s / 2)) / (s / 2) * 0.25 + 0.75;
  return (p - s / 2) * 0.5 / (1 - s) + 0.25;
}

// The inverse of Warp: with s = 0.2, 0.25 goes back to 0.1, and 0.5 stays 0.5.
double Unwarp(double w, double s) {
  if (w < 0.25) return w / 0.25 * (s / 2);
  if (w > 0.75) return (w - 0.75) / 0.25 * (s / 2) + 1 - s / 2;
  return (w - 0.25) * (1 - s) / 0.5 + s / 2;
}

double Earliest(double a, double b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

TDemoSignalModel::TDemoSignalModel(const TDemoSignal& signal, int64_t coupling) : FSignal(signal) {
  const double a = signal.Amplitude, s = signal.Symmetry;
  FCentre = signal.Offset;
  FSpan = a;
  // A square with symmetry 0 or 1 never switches, so it becomes a constant at its low or high
  // level.
  if (signal.Kind == dkBlock && (s == 0 || s == 1)) {
    FSpan = 0;
    FCentre = s == 0 ? signal.Offset - a : signal.Offset + a;
  }
  // AC coupling drops the offset and puts the mean at 0. A square with a = 1 and s = 0.25 gets
  // centre 0.5, hence levels 1.5 and -0.5, whose mean over the period is 0.
  if (coupling == kCouplingACV || coupling == kCouplingACA) {
    // A constant square has no alternating part: it is modelled at level 0 as it is generated.
    if (signal.Kind == dkBlock)
      FCentre = FSpan == 0 ? 0 : -(a * s - a * (1 - s));
    else
      FCentre = 0;
  } else if (coupling == kCouplingOhm) {
    // Resistance coupling raises the centre to at least the amplitude: amplitude 2 without offset
    // spans 0 to 4.
    FCentre = std::max(FCentre, FSpan);
  }
  // Keeps Low at or below High for a negative amplitude too.
  FSpan = std::fabs(FSpan);
}

double TDemoSignalModel::PhaseAt(double t) const { return Frac(FSignal.Frequency * t + FSignal.Phase); }

double TDemoSignalModel::ValueAt(double t) const {
  const double p = PhaseAt(t);
  if (FSignal.Kind == dkBlock) return p < FSignal.Symmetry ? FCentre + FSpan : FCentre - FSpan;
  // The clamp keeps Warp and Unwarp away from their divisions by zero; Cross must use the same
  // bounds to agree with this method.
  const double w = Warp(p, std::clamp(FSignal.Symmetry, 0.001, 0.999));
  double y;
  if (FSignal.Kind == dkSine)
    y = std::sin(2 * std::numbers::pi * w);
  else if (w >= 0.75)
    y = (w - 0.75) * 4 - 1;
  else if (w >= 0.25)
    y = 1 - (w - 0.25) * 4;
  else
    y = 4 * w;
  return FCentre + FSignal.Amplitude * y;
}

double TDemoSignalModel::Cross(double x, double y) const {
  if (x < 0 || !InSpan(y) || !(FSignal.Frequency > 0)) return kNever;
  // A constant signal whose value is y equals it at once.
  if (FSpan == 0) return x;
  // Rounding could push the quotient just past 1, where asin gives no number.
  const double v = std::clamp((y - FCentre) / FSignal.Amplitude, -1.0, 1.0);
  // Each value is met twice a period, once rising and once falling. For v = 0.5 these phases are
  // 1/12 and 5/12 on the sine, 0.125 and 0.375 on the triangle.
  std::array<double, 2> waveformPhases;
  if (FSignal.Kind == dkSine) {
    const double a = std::asin(v) / (2 * std::numbers::pi);
    waveformPhases = {Frac(a), Frac(0.5 - a)};
  } else {
    waveformPhases = {v >= 0 ? v / 4 : 0.75 + (v + 1) / 4, 0.25 + (1 - v) / 4};
  }
  const double s = std::clamp(FSignal.Symmetry, 0.001, 0.999);
  const double p = PhaseAt(x);
  double best = kNever;
  // Frac moves a phase that has already passed into the next period, so the result does not lie
  // before x.
  for (double w : waveformPhases) best = Earliest(best, x + Frac(Unwarp(w, s) - p) / FSignal.Frequency);
  return best;
}

namespace {

// The trigger's two levels, each with the far end of its hysteresis band; a kind of one level
// has the first level as its second.
struct TLevels {
  double First, FirstBandEnd, Second, SecondBandEnd;
};

// Judges the pulse from b to e, and fires at its end. With a condition time of 2 ms, a 1 ms pulse
// meets mask 2 (shorter) but not mask 4 (longer).
double PulseCondition(const TDemoChannelTrigger& trigger, double b, double e) {
  if (b < 0 || e < 0) return kNever;
  switch (trigger.ConditionMask) {
    case 1: return e;
    case 2: return e - b <= trigger.ConditionTime ? e : kNever;
    case 4: return e - b >= trigger.ConditionTime ? e : kNever;
    default: return kNever;
  }
}

double SineOrTriangleTime(const TDemoSignalModel& model, const TDemoChannelTrigger& trigger, int64_t kind,
                          const TLevels& l, double T0) {
  // The shortcuts: x itself when the value there already lies on the asked side.
  auto crossUp = [&](double x, double y, const double* z) {
    const double value = x >= 0 ? model.ValueAt(x) : 0;
    if (x >= 0 && value >= y && (!z || value <= *z)) return x;
    return model.Cross(x, y);
  };
  auto crossDown = [&](double x, double y, const double* z) {
    const double value = x >= 0 ? model.ValueAt(x) : 0;
    if (x >= 0 && value <= y && (!z || value >= *z)) return x;
    return model.Cross(x, y);
  };
  switch (kind) {
    case Bit(tkRisingEdge):
    // Reaching the band's far end first fixes the direction: from below the level, the next
    // crossing can only be upward.
    case Bit(tkFallingEdge): return model.Cross(model.Cross(T0, l.FirstBandEnd), l.First);
    // First is the upper level here and Second the lower. A value already between them gives T0.
    case Bit(tkInWindow): return Earliest(crossUp(T0, l.Second, &l.First), crossDown(T0, l.First, &l.Second));
    case Bit(tkOutWindow): return Earliest(crossUp(T0, l.First, nullptr), crossDown(T0, l.Second, nullptr));
    case Bit(tkAnyEdge):
      // Whichever band end is reached first arms the trigger; the next crossing of the level fires
      // it.
      return model.Cross(Earliest(model.Cross(T0, l.FirstBandEnd), model.Cross(T0, l.SecondBandEnd)), l.First);
    case Bit(tkEnterWindow):
    case Bit(tkExitWindow):
      return Earliest(model.Cross(model.Cross(T0, l.FirstBandEnd), l.First),
                      model.Cross(model.Cross(T0, l.SecondBandEnd), l.Second));
    case Bit(tkPulsePositive):
    case Bit(tkPulseNegative): {
      // The pulse begins at the band's far end, after the level was crossed, and ends on the
      // return to the level.
      const double b = model.Cross(model.Cross(T0, l.First), l.FirstBandEnd);
      return PulseCondition(trigger, b, model.Cross(b, l.First));
    }
    default: return kNever;
  }
}

double SquareTime(const TDemoSignalModel& model, const TDemoChannelTrigger& trigger, int64_t kind, const TLevels& l,
                  double T0) {
  const TDemoSignal& sig = model.Signal();
  const double f = sig.Frequency, s = sig.Symmetry;
  if (!(f > 0)) return kNever;
  const double t0 = -sig.Phase / f, d = T0 - t0;
  // The first edges at or after T0. With f = 1, phase 0.25, s = 0.5 and T0 = 0, t0 is -0.25, the
  // rising edge 0.75 and the falling edge 0.25.
  const double rising = t0 + std::ceil(d * f) / f, falling = t0 + (std::ceil(d * f - s) + s) / f;
  const double edge = std::min(rising, falling);
  switch (kind) {
    case Bit(tkRisingEdge): return rising;
    case Bit(tkFallingEdge): return falling;
    case Bit(tkAnyEdge): return edge;
    case Bit(tkInWindow):
    case Bit(tkOutWindow): {
      const double level = Frac(d * f) < s ? model.High() : model.Low();
      const bool within = level >= std::min(l.Second, l.First) && level <= std::max(l.Second, l.First);
      return within == (kind == Bit(tkInWindow)) ? T0 : edge;
    }
    // A pulse counts from an edge at or after T0, so one already under way is passed over. At 100
    // Hz with s = 0.25 the high part lasts 2.5 ms.
    case Bit(tkPulsePositive): return PulseCondition(trigger, rising, rising + s / f);
    case Bit(tkPulseNegative): return PulseCondition(trigger, falling, falling + (1 - s) / f);
    default: return kNever;
  }
}

}  // namespace

double DemoChannelTriggerTime(const TDemoSignalModel& model, const TDemoChannelTrigger& trigger, double T0) {
  int64_t kind = trigger.KindMask;
  const double m0 = trigger.Level;
  // For these kinds the signal has to come from below the first level, so the band lies under it;
  // for the others it lies above.
  const bool firstBelow = kind == Bit(tkRisingEdge) || kind == Bit(tkExitWindow) || kind == Bit(tkPulseNegative);
  const bool twoLevels =
      kind == Bit(tkInWindow) || kind == Bit(tkOutWindow) || kind == Bit(tkEnterWindow) || kind == Bit(tkExitWindow);
  TLevels l{m0, firstBelow ? m0 - trigger.Hysteresis : m0 + trigger.Hysteresis, twoLevels ? trigger.Level2 : m0, 0};
  if (kind == Bit(tkAnyEdge))
    l.SecondBandEnd = m0 - trigger.Hysteresis2;
  else if (kind == Bit(tkEnterWindow))
    l.SecondBandEnd = l.Second - trigger.Hysteresis2;
  else if (kind == Bit(tkExitWindow))
    l.SecondBandEnd = l.Second + trigger.Hysteresis2;
  const bool square = model.Signal().Kind == dkBlock;
  // 1. Whether the signal can meet the condition at all, and what it then amounts to.
  switch (kind) {
    case Bit(tkRisingEdge):
    case Bit(tkFallingEdge):
    case Bit(tkPulsePositive):
    case Bit(tkPulseNegative):
      // The signal must span the whole band, or the trigger would never be armed.
      if (!model.InSpan(l.First) || !model.InSpan(l.FirstBandEnd)) return kNever;
      break;
    case Bit(tkInWindow):
      if (l.First < model.Low() || l.Second > model.High()) return kNever;
      break;
    case Bit(tkOutWindow):
      if (l.Second < model.Low() && l.First > model.High()) return kNever;
      break;
    case Bit(tkAnyEdge): {
      if (!model.InSpan(l.First)) return kNever;
      const bool firstBandEndIn = model.InSpan(l.FirstBandEnd), secondBandEndIn = model.InSpan(l.SecondBandEnd);
      if (!firstBandEndIn && !secondBandEndIn) return kNever;
      // With only the lower band end in reach, the signal can arm from below only, which is a
      // rising edge.
      if (!firstBandEndIn) {
        kind = Bit(tkRisingEdge);
        l.FirstBandEnd = l.SecondBandEnd;
      } else if (!secondBandEndIn) {
        kind = Bit(tkFallingEdge);
      }
      break;
    }
    case Bit(tkEnterWindow):
    case Bit(tkExitWindow): {
      const bool p = model.InSpan(l.First) && model.InSpan(l.FirstBandEnd),
                 q = model.InSpan(l.Second) && model.InSpan(l.SecondBandEnd);
      if (!p && !q) return kNever;
      // Only the second level can be crossed, so it takes the first one's place; the side of its
      // band gives the direction.
      if (!p) {
        kind = l.Second > l.SecondBandEnd ? Bit(tkRisingEdge) : Bit(tkFallingEdge);
        l.First = l.Second;
        l.FirstBandEnd = l.SecondBandEnd;
      } else if (!q) {
        kind = l.First > l.FirstBandEnd ? Bit(tkRisingEdge) : Bit(tkFallingEdge);
      } else if (square) {
        // A square passes both levels in one edge, so any edge will do.
        kind = Bit(tkAnyEdge);
      }
      break;
    }
    // Also reached by a mask with several bits or none, since each case matches a single bit.
    default: return kNever;
  }
  return square ? SquareTime(model, trigger, kind, l, T0) : SineOrTriangleTime(model, trigger, kind, l, T0);
}

double CombineDemoTriggerTimes(const std::vector<double>& channelTimes, uint32_t sourceOr, uint32_t sourceAnd,
                               double timeOut) {
  const size_t channels = std::min<size_t>(channelTimes.size(), 32);
  double ret = kNever;
  for (size_t j = 0; j < channels; ++j) {
    if (!(sourceAnd >> j & 1)) continue;
    // One AND source that never fires cancels the AND group; an OR source or the time-out can
    // still trigger.
    if (channelTimes[j] < 0) {
      ret = kNever;
      break;
    }
    ret = std::max(ret, channelTimes[j]);
  }
  // AND times 2 and 5 give 5; an OR source at 3 brings that down to 3, and a time-out at 1 to 1.
  for (size_t j = 0; j < channels; ++j)
    if ((sourceOr >> j & 1) && channelTimes[j] >= 0 && (ret > channelTimes[j] || ret < 0)) ret = channelTimes[j];
  if (timeOut >= 0 && (ret > timeOut || ret < 0)) return timeOut;
  return ret;
}
