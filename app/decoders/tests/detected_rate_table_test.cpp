// SPDX-License-Identifier: GPL-3.0-or-later
// Generated UART lines decoded with the baud rate detected: rates, samples a bit and framings,
// clean and as the world writes them (clock error, edge noise, glitches, long idle, one byte over
// and over, a change of rate). A line is read whole, or in part with what it misses flagged, or not
// at all with the decoder saying what it could not tell; never with a wrong word shown as good.
#include "decoders/uart/serial_decoder_worker.h"
#include "decoders/uart/standard_baudrates.h"

#include "decoders/tests/uart_line_writer.h"
#include "decoders/tests/uart_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Describes one framing twice: Format is what the generator writes the line with and judges it by,
// while Parity and Stop are what the decoder is set to. The two halves of a row must agree, or a
// correctly decoded line would be counted as wrong.
struct TTableFraming {
  const char* Name;
  TUartFormat Format;
  TSerialParityKind Parity;
  TSerialStopBitKind Stop;
};

// Name is also the key under which results are summed, so two rows with the same name would be
// merged in the printed table.
const TTableFraming kTableFramings[] = {
    {"8N1", {8, TUartParity::None, 1, false}, spNone, sbOne},
    {"8N2", {8, TUartParity::None, 2, false}, spNone, sbTwo},
    {"7E1", {7, TUartParity::Even, 1, false}, spEven, sbOne},
    {"8E1", {8, TUartParity::Even, 1, false}, spEven, sbOne},
    {"8O1", {8, TUartParity::Odd, 1, false}, spOdd, sbOne},
    {"7O2", {7, TUartParity::Odd, 2, false}, spOdd, sbTwo},
    {"9N1", {9, TUartParity::None, 1, false}, spNone, sbOne},
    {"5N1", {5, TUartParity::None, 1, false}, spNone, sbOne},
    {"6N1", {6, TUartParity::None, 1, false}, spNone, sbOne},
    {"8N1.5", {8, TUartParity::None, 1.5, false}, spNone, sbOneAndHalf},
};

// With 14 densities and 10 framings these 22 rates give 3080 lines. Seeds are handed out by a
// running counter, so inserting a value here or in the tables beside it changes the random content
// of the lines that follow.
const double kTableRates[] = {300,   600,   1200,  1800,  2400,   4800,   9600,   14400,  19200,  31250,  38400,
                              56000, 57600, 62500, 76800, 115200, 128000, 230400, 250000, 460800, 921600, 1000000};

// 4.34 and 5.43: 230400 Bd at 1 MS/s, 921600 Bd at 5 MS/s.
const double kTableSamplesPerBit[] = {2, 2.5, 3, 4, 1e6 / 230400, 5, 5e6 / 921600, 5.5, 7, 8, 12, 17, 50, 100};

// Flags by which the decoder admits that a word may be bad. Both readers below take the parity
// flag out of this mask and judge it apart, because some lines carry parity errors on purpose.
constexpr uint16_t kWordFlags = UART_ERR_PARITY | UART_ERR_STOPBIT | UART_ERR_TOOSHORT | UART_FLAG_STARTINDOUBT |
                                UART_FLAG_STOPNOTSEEN | UART_FLAG_BITSINDOUBT;
// Elements with one of these flags are not words: they are neither compared with what was sent nor
// counted as read.
constexpr uint16_t kNoWord = UART_FLAG_ISBREAK | UART_FLAG_ISMARKAFTERBREAK | UART_FLAG_ISIDLE;
// Sets the length of the capture, not an exact number of words. Whether a line was read whole is
// decided by the words the generator reports.
constexpr int32_t kWordsALine = 24;

enum class TLineOutcome { Whole, Part, NoRateSaid, WrongWord, NothingSaid };

// The decoder said it found no rate, or rates that frame the line alike, or a change of rate.
bool SaidWhatItCouldNotTell(const TWorkerSerialDecoder& w) {
  return w.BaudrateNotFound() || !w.AmbiguousBaudrates().empty() || !w.BaudrateChanges().empty();
}

struct TLineCounts {
  int32_t Whole = 0, Part = 0, NoRateSaid = 0, WrongWord = 0, NothingSaid = 0;
  void Add(TLineOutcome outcome) {
    switch (outcome) {
      case TLineOutcome::Whole: ++Whole; break;
      case TLineOutcome::Part: ++Part; break;
      case TLineOutcome::NoRateSaid: ++NoRateSaid; break;
      case TLineOutcome::WrongWord: ++WrongWord; break;
      case TLineOutcome::NothingSaid: ++NothingSaid; break;
    }
  }
};

// Writes one random line, decodes it without giving the rate, and matches each word read to a word
// sent by its start position. The first unflagged mismatch ends the comparison, so WrongWord
// outranks the other outcomes.
TLineOutcome DecodeLine(double rate, double samplesPerBit, const TTableFraming& framing, uint32_t seed) {
  const double bitsAFrame = 3 + framing.Format.DataBits + framing.Format.StopBits;
  // For 8N1 a frame counts as 3 + 8 + 1 = 12 bits, and 2 more leave room for gaps. At 2 samples a
  // bit that makes 24 * 14 * 2 = 672 samples.
  const int64_t samples = int64_t(kWordsALine * (bitsAFrame + 2) * samplesPerBit);
  const TUartCapture capture = RandomUartCapture(seed, samples, samplesPerBit, framing.Format, 3, false);
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetLevels(1.65, 0.5, true);
  worker->SetAutoBaudrateSnapValues(StandardBaudrates());
  worker->SetDataBitCount(uint8_t(framing.Format.DataBits));
  worker->SetParityKind(framing.Parity);
  worker->SetStopBitKind(framing.Stop);
  // The rate enters only through the sample interval: 9600 Bd at 5 samples a bit is 48000 samples
  // a second. The samples themselves depend on the seed, the density and the framing.
  const std::vector<TUartElement> read =
      UartElements(worker->Process(UartLineSignal(capture, 1 / (rate * samplesPerBit))));
  int32_t good = 0, words = 0;
  for (const TUartElement& e : read) {
    if (e.Flags & kNoWord) continue;
    ++words;
    const TUartTruth* sent = nullptr;
    // A word matches when its start is at most half a bit plus one sample away: 2 samples at 2 a
    // bit, 51 at 100. The shortest frame, 5N1, is 7 bits long, so the windows of two words sent do
    // not overlap.
    for (const TUartTruth& t : capture.Words)
      if (std::abs(double(e.Begin - t.FirstSample)) <= samplesPerBit / 2 + 1) sent = &t;
    // The mask keeps nine data bits, the widest framing in the table. The parity flag must equal
    // what was sent, so both a missed parity error and an invented one make the word not right.
    const bool right = sent && (e.Data & 0x1FF) == sent->Value && bool(e.Flags & UART_ERR_PARITY) == sent->ParityError;
    // Parity is left out here, so an invented parity error does not excuse a word: without another
    // flag it counts as a wrong word.
    const bool flagged = e.Flags & (kWordFlags & ~UART_ERR_PARITY);
    if (right && !(e.Flags & UART_ERR_STOPBIT)) ++good;
    if (!right && !flagged) return TLineOutcome::WrongWord;
  }
  // What the decoder said matters only when no word was read. A line with some words read but not
  // all of them right is Part, whatever else was reported.
  if (words == 0) return SaidWhatItCouldNotTell(*worker) ? TLineOutcome::NoRateSaid : TLineOutcome::NothingSaid;
  return good == int32_t(capture.Words.size()) ? TLineOutcome::Whole : TLineOutcome::Part;
}

}  // namespace

TEST(DetectedRateTable, EveryLineIsReadOrSaysItFoundNoRate) {
  std::map<double, TLineCounts> bySamplesPerBit;
  std::map<std::string, TLineCounts> byFraming;
  TLineCounts all;
  uint32_t seed = 1;
  for (const double rate : kTableRates)
    for (const double samplesPerBit : kTableSamplesPerBit)
      for (const TTableFraming& framing : kTableFramings) {
        // Each line takes the next seed, so its position in the three loops fixes it: the third
        // framing of the first rate and density has seed 3.
        const TLineOutcome outcome = DecodeLine(rate, samplesPerBit, framing, seed++);
        EXPECT_NE(outcome, TLineOutcome::WrongWord)
            << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name;
        EXPECT_NE(outcome, TLineOutcome::NothingSaid)
            << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name;
        // A double is usable as a key because each value comes unchanged from the same array
        // element, so equal densities compare exactly equal.
        bySamplesPerBit[samplesPerBit].Add(outcome);
        byFraming[framing.Name].Add(outcome);
        all.Add(outcome);
      }
  // The table for the record: whole / in part / no rate found or said otherwise / wrong word shown
  // as good / nothing read and nothing said.
  const auto print = [](const std::string& row, const TLineCounts& c) {
    std::printf("%-10s %5d %5d %5d %5d %5d\n", row.c_str(), c.Whole, c.Part, c.NoRateSaid, c.WrongWord, c.NothingSaid);
  };
  std::printf("%-10s %5s %5s %5s %5s %5s\n", "", "whole", "part", "norate", "wrong", "silent");
  for (const auto& [samplesPerBit, counts] : bySamplesPerBit) print(std::to_string(samplesPerBit), counts);
  for (const auto& [name, counts] : byFraming) print(name, counts);
  print("all", all);
}

namespace {

enum class TImpairment { Clean, ClockError, EdgeNoise, Glitches, LongIdle, OneByteRepeated, RateChange };
// Indexed by the position in kImpairments, not by the enum value, so both arrays must keep the
// same order.
const char* const kImpairmentNames[] = {"clean",     "clock 2%", "edge noise", "glitches",
                                        "long idle", "one byte", "rate change"};
constexpr TImpairment kImpairments[] = {TImpairment::Clean,     TImpairment::ClockError, TImpairment::EdgeNoise,
                                        TImpairment::Glitches,  TImpairment::LongIdle,   TImpairment::OneByteRepeated,
                                        TImpairment::RateChange};

struct TWrittenFraming {
  const char* Name;
  TLineFraming Line;
  TSerialParityKind Parity;
  TSerialStopBitKind Stop;
};

// The second number in Line is the parity as the line writer takes it: 0 none, 1 odd, 2 even. It
// must agree with the decoder's setting in the same row, and the last Line field sets the idle
// level.
const TWrittenFraming kWrittenFramings[] = {
    {"8N1", {8, 0, 1, false}, spNone, sbOne},
    {"7E1", {7, 2, 1, false}, spEven, sbOne},
    {"8O1", {8, 1, 1, false}, spOdd, sbOne},
    {"8N2", {8, 0, 2, false}, spNone, sbTwo},
    {"9N1", {9, 0, 1, false}, spNone, sbOne},
    {"5N1.5", {5, 0, 1.5, false}, spNone, sbOneAndHalf},
    {"6N1", {6, 0, 1, false}, spNone, sbOne},
    {"7O2", {7, 1, 2, false}, spOdd, sbTwo},
    {"8N1.5", {8, 0, 1.5, false}, spNone, sbOneAndHalf},
    {"9E2", {9, 2, 2, false}, spEven, sbTwo},
    {"8N1 idle low", {8, 0, 1, true}, spNone, sbOne},
    {"7E1.5 idle low", {7, 2, 1.5, true}, spEven, sbOneAndHalf},
};
constexpr size_t kWrittenFramingCount = std::size(kWrittenFramings);

// 4.34 and 5.43: 230400 Bd at 1 MS/s, 921600 Bd at 5 MS/s; 3.6 the least at which 1.5 stop bits
// were found before.
const double kWrittenSamplesPerBit[] = {2, 2.2, 2.5,  3,  3.6,  4,  1e6 / 230400, 5, 5e6 / 921600,
                                        7, 8,   12.5, 17, 33.3, 50, 100};
// A boot loader's rate and an application's: the second rate in the first's.
const double kRateChanges[] = {12, 0.5, 2, 8, 1.0 / 12, 0.25, 6, 1.0 / 6};
constexpr int32_t kWordsAStretch = 24;

struct TWrittenCase {
  double Rate;
  double SamplesPerBit;
  const TWrittenFraming* Framing;
  TImpairment Impairment;
  uint32_t Seed;
};

// Builds the samples and the list of words sent from the case; Rate is not used here. The content
// follows from the order of draws from random, so adding, removing or moving a draw gives existing
// seeds different lines, those pinned further down included.
TWrittenLine WriteLine(const TWrittenCase& c) {
  std::mt19937 random(c.Seed);
  const TLineFraming& framing = c.Framing->Line;
  const int32_t values = 1 << framing.DataBits;
  const auto value = [&] { return uint16_t(random() % uint32_t(values)); };
  const auto wrongParity = [&] { return framing.Parity != 0 && random() % 8 == 0; };
  const auto gap = [&](double most) { return std::uniform_real_distribution<double>(0, most)(random); };
  // Odd seeds get the 2% error with one sign and even seeds with the other, so a sweep over
  // running seeds covers both.
  const double clockError = c.Impairment == TImpairment::ClockError ? (c.Seed & 1 ? 0.02 : -0.02) : 0;
  const double noise = c.Impairment == TImpairment::EdgeNoise ? 0.1 : 0;
  TUartLineWriter line(framing, c.SamplesPerBit, c.Seed, clockError, noise);
  line.Idle(c.Impairment == TImpairment::LongIdle ? 400 : 12);
  switch (c.Impairment) {
    case TImpairment::OneByteRepeated: {
      const uint16_t byteValues[] = {0x55, 0x00, uint16_t(values - 1), value()};
      // The two lowest bits of the seed choose the value and the next bit chooses the spacing.
      // Seed 6 gives 6 % 4 = 2, all data bits set, and (6 >> 2) & 1 = 1, no idle between words.
      // Eight seeds in a row cover all combinations.
      const uint16_t repeated = byteValues[c.Seed % 4];
      const bool backToBack = (c.Seed >> 2) & 1;
      for (int32_t i = 0; i < 2 * kWordsAStretch; ++i) {
        line.Word(repeated);
        if (!backToBack) line.Idle(gap(2));
      }
      break;
    }
    case TImpairment::RateChange: {
      for (int32_t i = 0; i < kWordsAStretch; ++i) {
        line.Word(value(), wrongParity());
        line.Idle(gap(3));
      }
      // The first change that leaves the new rate 2 to 400 samples a bit.
      for (size_t k = 0; k < std::size(kRateChanges); ++k) {
        const double ratio = kRateChanges[(c.Seed + k) % std::size(kRateChanges)];
        // At 2 samples a bit a ratio of 12 would leave 0.17 and is skipped, while 0.5 leaves 4 and
        // is taken. The ratio 0.5 fits every density from 2 to 100, so for those the search always
        // finds a change.
        if (c.SamplesPerBit / ratio < 2 || c.SamplesPerBit / ratio > 400) continue;
        line.Idle(gap(20));
        line.ChangeRate(c.SamplesPerBit / ratio);
        break;
      }
      for (int32_t i = 0; i < 2 * kWordsAStretch; ++i) {
        line.Word(value(), wrongParity());
        line.Idle(gap(3));
      }
      break;
    }
    default:
      // Clean, clock error and edge noise share this path and differ only in the arguments given
      // to the writer. Long idle puts a pause of 100 to 400 after every sixth word; glitches need
      // idle room, so every fourth word is followed by 6 to 12.
      for (int32_t i = 0; i < kWordsAStretch; ++i) {
        line.Word(value(), wrongParity());
        if (c.Impairment == TImpairment::LongIdle && i % 6 == 5)
          line.Idle(100 + gap(300));
        else if (c.Impairment == TImpairment::Glitches && i % 4 == 3)
          line.Idle(6 + gap(6));
        else
          line.Idle(gap(3));
      }
  }
  line.Idle(12);
  // Called after all words and pauses are written, so that the idle stretches of the whole line,
  // the closing one too, already exist.
  if (c.Impairment == TImpairment::Glitches) line.GlitchIdle(5);
  return line.Written();
}

// The values index kLineReadNames and the counters in TReadCounts, so a new outcome needs its name
// at the same position and a higher kLineReadings.
enum class TLineRead { Whole, Part, NoRateSaid, AmbiguousSaid, RateChangeSaid, WrongWord, NothingSaid };
constexpr int32_t kLineReadings = 7;
const char* const kLineReadNames[] = {"whole", "part", "norate", "ambig", "change", "wrong", "silent"};

// What the decoder said it could not tell.
TLineRead SaidOf(const TWorkerSerialDecoder& w) {
  // The order decides which column a line gets when several statements hold: ambiguity first, then
  // a change of rate, then no rate found.
  if (!w.AmbiguousBaudrates().empty()) return TLineRead::AmbiguousSaid;
  if (!w.BaudrateChanges().empty()) return TLineRead::RateChangeSaid;
  return w.BaudrateNotFound() ? TLineRead::NoRateSaid : TLineRead::NothingSaid;
}

struct TReadLine {
  TLineRead Read;
  std::string Detail;  // the first wrong word
};

// Reads a written line like DecodeLine, but more strictly: a right word that carries any doubt
// flag is not good. With rateGiven the decoder is told the rate and detection is not under test.
TReadLine ReadWrittenLine(const TWrittenCase& c, bool rateGiven) {
  const TWrittenLine written = WriteLine(c);
  const auto worker = NewData<TWorkerSerialDecoder>();
  worker->SetLevels(1.65, 0.5, !c.Framing->Line.IdleLow);
  worker->SetAutoBaudrateSnapValues(StandardBaudrates());
  worker->SetDataBitCount(uint8_t(c.Framing->Line.DataBits));
  worker->SetParityKind(c.Framing->Parity);
  worker->SetStopBitKind(c.Framing->Stop);
  if (rateGiven) worker->SetBaudrate(c.Rate);
  // The list of true words is passed empty because the comparison below uses written.Words.
  const std::vector<TUartElement> read =
      UartElements(worker->Process(UartLineSignal(TUartCapture{written.Samples, {}}, 1 / (c.Rate * c.SamplesPerBit))));
  int32_t good = 0, words = 0;
  for (const TUartElement& e : read) {
    if (e.Flags & kNoWord) continue;
    ++words;
    const TWrittenWord* sent = nullptr;
    // The tolerance uses the word's own samples per bit, since after a change of rate the words of
    // one line differ in bit length.
    for (const TWrittenWord& t : written.Words)
      if (std::abs(double(e.Begin - t.StartSample)) <= t.SamplesPerBit / 2 + 1) sent = &t;
    const bool parityError = e.Flags & UART_ERR_PARITY;
    const bool right = sent && (e.Data & 0x1FF) == sent->Value && parityError == sent->ParityError;
    // A parity error flags a word unless one was sent.
    const bool flagged = (e.Flags & (kWordFlags & ~UART_ERR_PARITY)) || (parityError && !(sent && sent->ParityError));
    if (right && !flagged) ++good;
    if (!right && !flagged) {
      char detail[80];
      std::snprintf(detail, sizeof detail, "0x%X at sample %lld, sent %s", unsigned(e.Data & 0x1FF),
                    static_cast<long long>(e.Begin), sent ? std::to_string(sent->Value).c_str() : "none");
      return {TLineRead::WrongWord, detail};
    }
  }
  if (good == int32_t(written.Words.size())) return {TLineRead::Whole, {}};
  const TLineRead said = SaidOf(*worker);
  if (words == 0) return {said, {}};
  // If only the 24 words before a change are read and the change is reported, the line counts as
  // RateChangeSaid. Other incomplete lines are Part, even if ambiguity was reported.
  return {said == TLineRead::RateChangeSaid ? said : TLineRead::Part, {}};
}

struct TReadCounts {
  std::array<int32_t, kLineReadings> Of{};
  void Add(TLineRead r) { ++Of[size_t(r)]; }
};

void PrintReadCounts(const std::map<std::string, TReadCounts>& rows) {
  std::printf("%-16s", "");
  for (const char* name : kLineReadNames) std::printf(" %6s", name);
  std::printf("\n");
  // The map prints rows in string order: framing names come first because of their two leading
  // spaces, then "all", then the impairments.
  for (const auto& [row, counts] : rows) {
    std::printf("%-16s", row.c_str());
    for (const int32_t n : counts.Of) std::printf(" %6d", n);
    std::printf("\n");
  }
}

// Every impairment at every rate and density, with AFramingsEach framings each (rotated through
// the table when fewer than all).
void ReadWrittenTable(size_t AFramingsEach, bool ARateGiven) {
  std::map<std::string, TReadCounts> rows;
  TReadCounts all;
  uint32_t seed = 1;
  // Goes up by one for each pair of rate and density and is never reset, so with one framing each
  // the 12 framings take turns across the whole table.
  size_t turn = 0;
  for (size_t i = 0; i < std::size(kImpairments); ++i) {
    const TImpairment impairment = kImpairments[i];
    // Clean comes first in kImpairments, so skipping the rest leaves its seeds and framings
    // unchanged: for the same number of framings each, the lines read with the rate given are
    // those also read with the rate detected.
    if (ARateGiven && impairment != TImpairment::Clean) continue;
    for (const double rate : kTableRates)
      for (const double samplesPerBit : kWrittenSamplesPerBit)
        for (size_t f = 0, first = turn++; f < AFramingsEach; ++f) {
          const TWrittenFraming& framing = kWrittenFramings[(first + f) % kWrittenFramingCount];
          const TWrittenCase c{rate, samplesPerBit, &framing, impairment, seed++};
          const TReadLine read = ReadWrittenLine(c, ARateGiven);
          const TLineRead expectedAtWorst = ARateGiven ? TLineRead::Whole : TLineRead::WrongWord;
          if (ARateGiven)
            EXPECT_EQ(read.Read, expectedAtWorst)
                << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name << ", seed " << c.Seed;
          else
            EXPECT_NE(read.Read, TLineRead::WrongWord)
                << kImpairmentNames[i] << ", " << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name
                << ", seed " << c.Seed << ": " << read.Detail;
          EXPECT_NE(read.Read, TLineRead::NothingSaid)
              << kImpairmentNames[i] << ", " << rate << " Bd, " << samplesPerBit << " samples a bit, " << framing.Name
              << ", seed " << c.Seed;
          rows[kImpairmentNames[i]].Add(read.Read);
          rows[std::string("  ") + framing.Name].Add(read.Read);
          all.Add(read.Read);
        }
  }
  rows["all"] = all;
  PrintReadCounts(rows);
}

}  // namespace

TEST(DetectedRateTable, WrittenLinesAreReadOrSayWhatTheDecoderCouldNotTell) { ReadWrittenTable(1, false); }

TEST(DetectedRateTable, WrittenCleanLinesReadWholeAtTheRateGiven) { ReadWrittenTable(1, true); }

// Every framing of every line of the table: a sweep too long for every run, for the record.
TEST(DetectedRateTable, DISABLED_EveryFramingOfTheWrittenLines) { ReadWrittenTable(kWrittenFramingCount, false); }

namespace {

// Returns a reference into the static table, so its address may be kept in a TWrittenCase. An
// unknown name gives the first row, 8N1, so names must be spelled exactly as in the table.
const TWrittenFraming& WrittenFramingNamed(const std::string& AName) {
  const auto f = std::find_if(std::begin(kWrittenFramings), std::end(kWrittenFramings),
                              [&](const TWrittenFraming& w) { return AName == w.Name; });
  return f != std::end(kWrittenFramings) ? *f : kWrittenFramings[0];
}

// One line pinned by its values. The seeds are those of the sweep over all 12 framings: 9033 is 2
// impairments * 352 * 12, plus 3 rates * 16 * 12, plus 9. Seed and framing are stored together, so
// later changes to the tables do not move these lines.
struct TSweepLine {
  TImpairment Impairment;
  double Rate;
  double SamplesPerBit;
  const char* Framing;
  uint32_t Seed;
};

// Lines of the sweep that a grid a few percent off their rate read at about two samples a bit,
// every change within a sample of one of its boundaries, their damaged words shown as good.
const TSweepLine kLinesAGridOffHidTheFaultsOf[] = {
    {TImpairment::EdgeNoise, 1800, 2, "9N1", 9033},
    {TImpairment::EdgeNoise, 4800, 2, "8N1.5", 9413},
    {TImpairment::EdgeNoise, 19200, 2, "8N1", 9993},
    {TImpairment::EdgeNoise, 57600, 2, "8N1.5", 10753},
    {TImpairment::EdgeNoise, 62500, 2, "9N1", 10949},
    {TImpairment::EdgeNoise, 62500, 2, "8N1.5", 10953},
    {TImpairment::EdgeNoise, 76800, 2, "7E1", 11146},
    {TImpairment::EdgeNoise, 115200, 2, "7E1", 11334},
    {TImpairment::EdgeNoise, 1000000, 2, "7E1", 12486},
    // One byte over and over, framed at a multiple of its rate at under two samples a bit.
    {TImpairment::OneByteRepeated, 600, 5, "7E1", 21403},
    {TImpairment::OneByteRepeated, 14400, 2.5, "5N1.5", 22492},
    {TImpairment::OneByteRepeated, 115200, 7, "7E1.5 idle low", 24115},
};

}  // namespace

// Replays the pinned lines with the rate detected. Reading only part of a line or reporting no
// rate is accepted; an unflagged wrong word or silence is not.
TEST(DetectedRateTable, AGridOffTheRateAtTwoSamplesABitHidesNoDamagedWord) {
  for (const TSweepLine& l : kLinesAGridOffHidTheFaultsOf) {
    const TWrittenCase c{l.Rate, l.SamplesPerBit, &WrittenFramingNamed(l.Framing), l.Impairment, l.Seed};
    const TReadLine read = ReadWrittenLine(c, false);
    EXPECT_NE(read.Read, TLineRead::WrongWord)
        << l.Rate << " Bd, " << l.Framing << ", seed " << l.Seed << ": " << read.Detail;
    EXPECT_NE(read.Read, TLineRead::NothingSaid) << l.Rate << " Bd, " << l.Framing << ", seed " << l.Seed;
  }
}
