// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the analysis blocks' inputs and outputs for the numpy and scipy comparison: every
// array as raw little-endian doubles in its own file, described by one JSON index.

#include "analysis/tests/oracles/oracle_case_folder.h"
#include "analysis/filters/filter_iir_block.h"
#include "analysis/filters/ideal_filter_block.h"
#include "analysis/spectra/psd_block.h"
#include "arrays/lib_korvex_m.h"
#include "processing/fourier/windows.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <QJsonObject>

#include <cstdio>
#include <random>

namespace {

// The generator is seeded anew on each call, so the same n and seed repeat the same samples within
// a run. Each sample is a constant 0.3 plus a slow unit sine plus unit noise, which gives the
// blocks a mean, a tone and a broad spectrum to work on.
std::vector<double> OracleNoise(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> white(0, 1);
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = 0.3 + std::sin(0.01 * double(i)) + white(random);
  return x;
}

// Keep the returned pointer alive until the connected block's Data() has been read. With
// preSamples left at 0 the record has no samples before the trigger.
ComPtr<TBufferSource> OracleSource(const std::vector<double>& x, double rate, int64_t preSamples = 0) {
  auto s = Float64Source(x, -5, 5);
  s->SetSampleFrequency(rate);
  s->SetPreSamples(preSamples);
  return s;
}

// Indexed directly by the response value, as the next table is by the algorithm value, so the
// order here must follow the enumerations.
const char* const kResponseNames[] = {"lowpass", "highpass", "bandpass", "bandstop"};
const char* const kAlgorithmNames[] = {"butter", "cheby1", "cheby2", "notch", "peak"};

// Sets up one filter, runs noise through it and adds one index entry. With responses set, the
// entry also gets the frequency responses and the zeros, poles and gain.
void IirCase(TOracleCaseFolder& out, TFilterIIRAlgorithm algorithm, TFilterIIRResponse response, int order, double fs,
             double f1, double centre, double bandwidth, bool responses) {
  // The name is also the stem of the case's files, so two cases with equal names would overwrite
  // each other. Order 4 Butterworth low-pass at 1000 Hz gives "iir_butter_lowpass_4_1000".
  const QString name =
      QString("iir_%1_%2_%3_%4").arg(kAlgorithmNames[algorithm], kResponseNames[response]).arg(order).arg(fs);
  ComPtr<TIOFilterIIR> filter(NewObject<TIOFilterIIR>(nullptr));
  filter->SetSampleRate(fs);
  filter->SetResponse(response);
  filter->SetAlgorithm(algorithm);
  filter->SetOrder(order);
  filter->SetCutoffFrequency(f1);
  filter->SetCenterFrequency(centre);
  filter->SetBandwidth(bandwidth);
  filter->SetPassbandRipple(0.5);
  filter->SetStopbandAttenuation(40);
  // The seed depends on order and response alone: order 4 with response 2 gives 30. Filters that
  // differ just in algorithm or sample rate therefore see the same noise.
  const std::vector<double> x = OracleNoise(order >= 50 ? 4000 : 1500, uint32_t(order * 7 + response));
  const auto source = OracleSource(x, fs);
  filter->ConnectSource(source.get());
  // The three frequencies are read back from the filter, so the index holds what the filter
  // reports, not what was asked for. The ripple and attenuation are repeated as literals and must
  // change together with the setters above.
  QJsonObject entry{{"kind", "iir"},
                    {"name", name},
                    {"algorithm", kAlgorithmNames[algorithm]},
                    {"btype", kResponseNames[response]},
                    {"order", order},
                    {"fs", fs},
                    {"cutoff", filter->GetCutoffFrequency()},
                    {"centre", filter->GetCenterFrequency()},
                    {"bandwidth", filter->GetBandwidth()},
                    {"rp", 0.5},
                    {"rs", 40.0},
                    {"x", out.Write(name + "_x", x)},
                    {"y", out.Write(name + "_y", filter->Data())}};
  if (responses) {
    for (bool logarithmic : {false, true}) {
      const QString spacing = logarithmic ? "log" : "lin";
      for (bool degrees : {false, true}) {
        TIOFilterIIR_FreqZ freqz;
        if (!filter->GetFreqZ(300, logarithmic, degrees, freqz))
          throw std::runtime_error("no response " + name.toStdString());
        // Logarithmic spacing in radians gives "log_rad", hence the entries "w_log_rad",
        // "m_log_rad" and "p_log_rad". The four combinations stay apart in one entry.
        const QString key = spacing + (degrees ? "_deg" : "_rad");
        entry["w_" + key] = out.Write(name + "_w_" + key, freqz.w);
        entry["m_" + key] = out.Write(name + "_m_" + key, freqz.m);
        entry["p_" + key] = out.Write(name + "_p_" + key, freqz.p);
      }
    }
    TIOFilterIIR_ZPK zpk;
    if (!filter->GetZPK(zpk)) throw std::runtime_error("no poles " + name.toStdString());
    // The files hold plain doubles, so each complex value becomes two neighbours: 1+2i and 1-2i
    // are stored as 1, 2, 1, -2. A reader finds half as many roots as doubles.
    const auto flat = [](const std::vector<TFilterIIRComplex>& values) {
      std::vector<double> pairs;
      for (const TFilterIIRComplex& v : values) pairs.insert(pairs.end(), {v.re, v.im});
      return pairs;
    };
    entry["z"] = out.Write(name + "_z", flat(zpk.z));
    entry["p"] = out.Write(name + "_p", flat(zpk.p));
    entry["k"] = zpk.k;
  }
  out.Add(entry);
}

// The frequencies scale with the sample rate: at 1000 Hz the cutoff is 100, the centre 200 and the
// bandwidth 100. Of the orders 1, 4 and 8, just 4 also stores responses and poles.
void IirCases(TOracleCaseFolder& out) {
  for (double fs : {1e3, 48e3, 1e9}) {
    for (int algorithm = FilterIIRAlgorithm_Butterworth; algorithm <= FilterIIRAlgorithm_Chebyshev2; ++algorithm)
      for (int response = 0; response < 4; ++response)
        for (int order : {1, 4, 8})
          IirCase(out, TFilterIIRAlgorithm(algorithm), response, order, fs, fs / 10, fs / 5, fs / 10, order == 4);
    IirCase(out, FilterIIRAlgorithm_Notch, KORVEX_M_FILTERTYPE_BAND_STOP, 2, fs, 0, fs / 5, fs / 50, true);
    IirCase(out, FilterIIRAlgorithm_Peak, KORVEX_M_FILTERTYPE_BAND_PASS, 2, fs, 0, fs / 5, fs / 50, true);
  }
  // Order 50 runs at one rate, without responses or poles, and IirCase gives it the longer input
  // of 4000 samples.
  for (int algorithm = FilterIIRAlgorithm_Butterworth; algorithm <= FilterIIRAlgorithm_Chebyshev2; ++algorithm)
    for (int response = 0; response < 4; ++response)
      IirCase(out, TFilterIIRAlgorithm(algorithm), response, 50, 48e3, 48e3 / 10, 48e3 / 10, 48e3 / 50, false);
}

void IdealCases(TOracleCaseFolder& out) {
  struct Setting {
    TFilterIIRResponse response;
    double cutoff, centre, bandwidth;
  };
  // Low-pass and high-pass rows leave centre and bandwidth at 0, band rows leave the cutoff at 0.
  // The same numbers go to the filter and to the index.
  const Setting settings[] = {{KORVEX_M_FILTERTYPE_LOW_PASS, 123.4, 0, 0},
                              {KORVEX_M_FILTERTYPE_HIGH_PASS, 250.5, 0, 0},
                              {KORVEX_M_FILTERTYPE_BAND_PASS, 0, 200, 60.2},
                              {KORVEX_M_FILTERTYPE_BAND_STOP, 0, 300.7, 100}};
  for (bool fftw : {false, true}) {
    // A nonzero result means the option could not be switched on. The pass is then skipped without
    // an error, so the index may lack the "fftw" cases.
    if (fftw && korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1) != 0) continue;
    // Even and odd lengths, a power of two and a large prime take the transform through different
    // factorizations.
    for (size_t n : {size_t(1000), size_t(1001), size_t(1) << 20, size_t(1000003)}) {
      const bool large = n > 2000;
      const std::vector<double> x = OracleNoise(n, uint32_t(n));
      for (const Setting& s : settings) {
        // Long records run the band-pass alone, as 2^20 doubles already fill 8 MiB per file. One
        // pass thus writes 4 + 4 + 1 + 1 = 10 cases.
        if (large && s.response != KORVEX_M_FILTERTYPE_BAND_PASS) continue;
        const QString name =
            QString("ideal_%1_%2_%3").arg(fftw ? "fftw" : "builtin").arg(n).arg(kResponseNames[s.response]);
        ComPtr<TIOIdealFilter> filter(NewObject<TIOIdealFilter>(nullptr));
        filter->SetResponse(s.response);
        filter->SetCutoffFrequency(s.cutoff);
        filter->SetCenterFrequency(s.centre);
        filter->SetBandwidth(s.bandwidth);
        const auto source = OracleSource(x, 1000);
        filter->ConnectSource(source.get());
        out.Add({{"kind", "ideal"},
                 {"name", name},
                 {"btype", kResponseNames[s.response]},
                 {"fs", 1000.0},
                 {"cutoff", s.cutoff},
                 {"centre", s.centre},
                 {"bandwidth", s.bandwidth},
                 {"x", out.Write(name + "_x", x)},
                 {"y", out.Write(name + "_y", filter->Data())}});
      }
    }
  }
  // The option belongs to the library, not to a filter, so it is reset here before the spectra
  // that main writes next.
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
}

void PsdCases(TOracleCaseFolder& out) {
  // Indexed by the data range, so the names must stand in the order of the enumeration that the
  // loop below walks.
  const char* const rangeNames[] = {"all", "post", "pre"};
  for (size_t n : {size_t(1000), size_t(1001)})
    for (TWindowType window : {wtRectangle, wtHanning, wtFlatTop, wtBlackmanHarris})
      for (int range = mdrAllSamples; range <= mdrPreSamplesOnly; ++range)
        for (bool limit : {false, true}) {
          if (limit && window != wtRectangle) continue;
          const QString name =
              QString("psd_%1_%2_%3_%4").arg(n).arg(WindowTypeTraceName(window), rangeNames[range]).arg(limit);
          const std::vector<double> x = OracleNoise(n, uint32_t(n + range));
          const int64_t pre = 300;
          ComPtr<TIOPSD> psd(NewObject<TIOPSD>(nullptr));
          psd->SetWindowType(window);
          psd->SetMeasurementDataRange(TMeasurementDataRange(range));
          psd->SetLimitTo2Powers(limit);
          const auto source = OracleSource(x, 2500, pre);
          psd->ConnectSource(source.get());
          // Repeats the choice of samples expected from the block. With n = 1001 and 300 samples
          // before the trigger, the post range starts at 300 and counts 701; the power-of-two
          // limit cuts that to 512 and leaves the start alone.
          int64_t start = range == mdrPostSamplesOnly ? pre : 0;
          int64_t count = range == mdrAllSamples ? int64_t(n) : range == mdrPostSamplesOnly ? int64_t(n) - pre : pre;
          if (limit) count = int64_t(std::bit_floor(uint64_t(count)));
          // The library's own window, as the block applies it.
          std::vector<double> w(size_t(count), 1.0);
          // Applied to a row of ones, the window leaves its own factors in w. Its length must be
          // the limited count, not n.
          ApplyWindowInPlace(w.data(), uint64_t(count), window, window != wtRectangle, 0);
          // x is the whole record, so a reader needs start and count to cut out the part that w
          // and y belong to.
          out.Add({{"kind", "psd"},
                   {"name", name},
                   {"fs", 2500.0},
                   {"start", double(start)},
                   {"count", double(count)},
                   {"x", out.Write(name + "_x", x)},
                   {"w", out.Write(name + "_w", w)},
                   {"y", out.Write(name + "_y", psd->Data())}});
        }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    // The library is started before the first block is created. An exception from a case skips
    // Finish, so the run ends with 1 and writes no index, though array files may already be in the
    // folder.
    StartLibKorvexM();
    TOracleCaseFolder out(QString::fromLocal8Bit(argv[1]));
    IirCases(out);
    IdealCases(out);
    PsdCases(out);
    return out.Finish() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
