/*
 * Turns blocks of analog samples into serial frames and merges the frames of several lines into
 * one text log. State steers a line: in 0 it needs a bit period, in 1 it drops sampled frames
 * until one validates, in 2 it keeps each frame, faulty ones included. Capture holds positions
 * relative to the current block and shifts them when the block ends, so a frame may span blocks
 * passed with continuation set. WriteSerialFrames validates each frame again to word its error.
 */
#include "decoders/analyzers/serial_analyzer_line.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/text_format.h"

#include <cmath>

namespace {

constexpr double kMinSamplesPerBit = 1.9;
constexpr int kMinSearchEdges = 25;  // more crossings than these before the period is estimated

QString BitRateText(double f, double samplesPerBit) { return QString::number(std::llround(f / samplesPerBit)); }

}  // namespace

TSerialFrameCheck ValidateSerialFrame(const TSerialAnalyzerFrame& frame, const TSerialAnalyzerSettings1& config) {
  if (frame.GetBit(0) == 1) return TSerialFrameCheck::StartBitError;
  // Index of the first stop bit: 9 for 8N1 (start at 0, data at 1 to 8), 10 for 8E1 because parity
  // takes 9.
  const int s = config.DataBits + (config.Parity != 0 ? 2 : 1);
  if (config.StopBits == 2 ? frame.GetBit(s) == 0 && frame.GetBit(s + 1) == 0 : frame.GetBit(s) == 0)
    return TSerialFrameCheck::StopBitError;
  const uint8_t parityBit = frame.GetBit(config.DataBits + 1);
  int ones = 0;
  // Counts the data bits together with the parity bit. The byte 0x41 has two ones, so odd parity
  // needs a parity bit of 1 (three ones) and even parity a 0.
  for (int i = 1; i <= config.DataBits + 1; ++i) ones += frame.GetBit(i);
  switch (config.Parity) {
    case 1: return ones % 2 == 0 ? TSerialFrameCheck::ParityError : TSerialFrameCheck::Valid;
    case 2: return ones % 2 == 1 ? TSerialFrameCheck::ParityError : TSerialFrameCheck::Valid;
    case 3: return parityBit == 0 ? TSerialFrameCheck::ParityError : TSerialFrameCheck::Valid;
    case 4: return parityBit == 1 ? TSerialFrameCheck::ParityError : TSerialFrameCheck::Valid;
    default: return TSerialFrameCheck::Valid;
  }
}

TSerialAnalyzerLine::TSerialAnalyzerLine(const TSerialAnalyzerSettings1& config) : Config(config) {
  Config.RecomputeLength();
}

void TSerialAnalyzerLine::Reset() {
  State = 0;
  Init.PLL.reset();
  TotalTime = 0;
  Capture.Frame.Clear();
  Capture.MinInput = 1000000;
  Capture.MaxInput = -1000000;
}

// A block without continuation resets the line even if it turns out empty. The mid level is
// settled first because both the bit-rate search and the capture compare against it.
void TSerialAnalyzerLine::DecodeBlock(const double* x, int64_t n, double f, bool continuation, const QString& name,
                                      QStringList& log) {
  if (!continuation) Reset();
  if (x == nullptr || n <= 0 || !(f > 0) || !std::isfinite(f)) return;
  if (Config.AutoMidLevel) UpdateMidLevel(x, n, continuation);
  if (State == 0) {
    if (Config.AutomaticBitRate()) {
      SearchBitRate(x, n, f, name, log);
    } else {
      SamplesPerBit = f / Config.BitRate;
      if (SamplesPerBit > kMinSamplesPerBit)
        State = 1;
      else
        log.append(name + " " + UIString(KXID_SERIAL_BIT_RATE_TOO_HIGH));
    }
  }
  if (State != 0) CaptureFrames(x, n, f, name, log);
  TotalTime += static_cast<double>(n) / f;
}

void TSerialAnalyzerLine::UpdateMidLevel(const double* x, int64_t n, bool continuation) {
  double m = 1000000, M = -1000000;
  for (int64_t j = 0; j < n; ++j) {
    if (x[j] < m)
      m = x[j];
    else if (x[j] > M)
      M = x[j];
  }
  if (continuation) {
    // The 0.995 lets the stored range shrink a little as well as grow: with a maximum of 10, a
    // block peak of 9.96 replaces it, 9.9 does not.
    if (M > 0.995 * Capture.MaxInput) Capture.MaxInput = M;
    if (0.995 * Capture.MinInput > m) Capture.MinInput = m;
    Config.MidLevel = (Capture.MaxInput + Capture.MinInput) / 2;
  } else {
    Config.MidLevel = (M + m) / 2;
  }
}

void TSerialAnalyzerLine::SearchBitRate(const double* x, int64_t n, double f, const QString& name, QStringList& log) {
  const double mid = Config.MidLevel;
  if (!Init.PLL) {
    Init.PLL = std::make_unique<TPLL>();
    Init.Offset = Init.Count = 0;
    Init.CurrentLevel = mid > x[0];
    Init.SamplesPerBit = 4294967295;
  }
  for (int64_t j = 0; j < n; ++j) {
    const bool crossed = Init.CurrentLevel ? x[j] > mid : x[j] < mid;
    if (!crossed) continue;
    const int64_t place = Init.Count + j;
    Init.SamplesPerBit = std::min(Init.SamplesPerBit, place - Init.Offset);
    Init.PLL->addEdge(place, !Init.CurrentLevel);
    Init.CurrentLevel = !Init.CurrentLevel;
    Init.Offset = place;
  }
  Init.Count += n;
  // The estimator is dropped once used; if its answer is absent or too small, the next block
  // starts a new search.
  if (Init.PLL->getEdgeCount() > kMinSearchEdges) {
    SamplesPerBit = Init.PLL->getFrequency(static_cast<double>(Init.SamplesPerBit)).value_or(0);
    Init.PLL.reset();
  }
  if (SamplesPerBit > kMinSamplesPerBit) {
    State = 1;
    log.append(name + " " + FormatText(UIString(KXID_SERIAL_BIT_RATE_FOUND), {BitRateText(f, SamplesPerBit)}));
  }
}

void TSerialAnalyzerLine::CaptureFrames(const double* x, int64_t n, double f, const QString& name, QStringList& log) {
  const double mid = Config.MidLevel;
  const bool normal = Config.SignalType == TSerialAnalyzerSignalType::stNormal;
  const auto atStartLevel = [&](int64_t j) { return normal ? x[j] > mid : x[j] < mid; };
  const auto atIdleLevel = [&](int64_t j) { return normal ? x[j] < mid : x[j] > mid; };
  const auto firstFrom = [&](int64_t from, const auto& atLevel) {
    for (int64_t j = std::max<int64_t>(from, 0); j < n; ++j)
      if (atLevel(j)) return j;
    return n;
  };
  TSerialAnalyzerCapture& c = Capture;
  int64_t searchFrom = 0;
  for (;;) {
    if (c.BitsDone == -1) {
      const int64_t s = firstFrom(searchFrom, atStartLevel);
      if (s >= n) return;
      c.StartSample = s;
      c.BitsDone = 0;
      // Aims at the middle of the start bit: a start at 100 with 5 samples per bit puts the
      // samples at 102, 107, 112 and so on, after truncation.
      c.Position = static_cast<double>(s) + SamplesPerBit / 2;
      c.Frame.Clear();
    }
    while (c.BitsDone <= Config.Length) {
      const auto at = static_cast<int64_t>(c.Position);
      if (at >= n) break;
      c.Frame.AddBit(at >= 0 && atIdleLevel(at));
      c.Position += SamplesPerBit;
      ++c.BitsDone;
    }
    if (c.BitsDone <= Config.Length) {
      // Carries an unfinished frame over: in a block of 1000 a position of 1002.5 becomes 2.5 and
      // a start at 980 becomes -20, which still gives the right time because TotalTime grows by
      // the same block.
      c.Position -= static_cast<double>(n);
      c.StartSample -= n;
      return;
    }
    if (State == 1) {
      if (ValidateSerialFrame(c.Frame, Config) != TSerialFrameCheck::Valid) {
        c.BitsDone = -1;
        // Retries from the first idle sample after the rejected start, not after the whole frame,
        // so a real start bit inside that stretch can still be found.
        searchFrom = firstFrom(c.StartSample, atIdleLevel);
        if (searchFrom >= n) return;
        continue;
      }
      State = 2;
      log.append(name + " " + UIString(KXID_SERIAL_SYNCHRONISED) + " @ " + BitRateText(f, SamplesPerBit) + " " +
                 Config.FrameFormatText());
    }
    c.Frame.Time = TotalTime + static_cast<double>(c.StartSample) / f;
    Data.push_back(c.Frame);
    c.Frame.Clear();
    c.BitsDone = -1;
    // Resumes in the middle of the last stop bit, so a start bit that follows at once is caught:
    // with a start at 100, 5 samples per bit and 8N1 this is 147, and the next frame may begin at
    // 150.
    searchFrom = static_cast<int64_t>(c.Position - SamplesPerBit);
  }
}

void WriteSerialFrames(std::vector<TSerialAnalyzerLine*> lines, const QStringList& names, QStringList& log) {
  const QString prefix = UIString(KXID_ANALYZER_HEX_PREFIX);
  for (;;) {
    // Each queue is already in time order, so comparing the front frames finds the earliest;
    // lines.size() stands for none.
    size_t first = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i]->Data.empty()) continue;
      if (first == lines.size() || lines[i]->Data.front().Time < lines[first]->Data.front().Time) first = i;
    }
    if (first == lines.size()) return;
    TSerialAnalyzerLine& line = *lines[first];
    const TSerialAnalyzerFrame& frame = line.Data.front();
    const uint8_t b = frame.GetData(line.Config.DataBits);
    QString text = names.value(static_cast<qsizetype>(first)) + " " + prefix +
                   QStringLiteral("%1").arg(b, 2, 16, QChar(u'0')).toUpper() + " " + QChar(b);
    switch (ValidateSerialFrame(frame, line.Config)) {
      case TSerialFrameCheck::ParityError: text += " " + UIString(KXID_SERIAL_PARITY_ERROR); break;
      case TSerialFrameCheck::StartBitError: text += " " + UIString(KXID_SERIAL_START_BIT_ERROR); break;
      case TSerialFrameCheck::StopBitError: text += " " + UIString(KXID_SERIAL_STOP_BIT_ERROR); break;
      case TSerialFrameCheck::Valid: break;
    }
    log.append(text);
    // Comes last because frame refers to the element being removed.
    line.Data.pop_front();
  }
}
