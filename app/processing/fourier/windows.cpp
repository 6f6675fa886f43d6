/*
 * Applies a window to a block of samples, gives the factor that makes up for the window's loss of
 * level, and converts window types to and from plain integers and trace names. The windowing
 * itself is done by the korvex library, which is started before each use. The two tables are
 * indexed by the type's value, so their order must follow the enumeration.
 */
#include "processing/fourier/windows.h"

#include "arrays/lib_korvex_m.h"

#include "libkorvex-m.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using TWindowFunction = int32_t (*)(const double*, double*, uint64_t, bool);

// Types wtHanning .. wtBlackmanNuttall in order.
constexpr TWindowFunction kWindowFunctions[] = {
    korvex_m_window_hanning_f64,         korvex_m_window_hamming_f64, korvex_m_window_bartlett_f64,
    korvex_m_window_parzen_f64,          korvex_m_window_welch_f64,   korvex_m_window_blackman_f64,
    korvex_m_window_blackmanharris_f64,  korvex_m_window_flattop_f64, korvex_m_window_nuttall_f64,
    korvex_m_window_blackmannuttall_f64,
};

constexpr const char* kTraceNames[] = {"Rectangle", "Hanning", "Hamming",          "Bartlett",
                                       "Parzen",    "Welch",   "Blackman",         "Blackman-Harris",
                                       "Flat top",  "Nuttall", "Blackman-Nuttall", "Gaussian"};

}  // namespace

void ApplyWindow(const double* Source, double* Dest, uint64_t Count, TWindowType WindowType, bool Normalise,
                 double GaussianAlpha) {
  if (Count == 0) return;
  StartLibKorvexM();
  // A rectangle is a plain copy, whatever Normalise says; memmove allows the buffers to overlap. A
  // type above wtGaussian leaves Dest unwritten.
  if (WindowType == wtRectangle) {
    if (Source != Dest) std::memmove(Dest, Source, Count * sizeof(double));
  } else if (WindowType == wtGaussian) {
    korvex_m_window_gaussian_f64(Source, Dest, Count, GaussianAlpha, Normalise);
  } else if (WindowType < wtGaussian) {
    kWindowFunctions[WindowType - wtHanning](Source, Dest, Count, Normalise);
  }
}

void ApplyWindowInPlace(double* Data, uint64_t Count, TWindowType WindowType, bool Normalise, double GaussianAlpha) {
  ApplyWindow(Data, Data, Count, WindowType, Normalise, GaussianAlpha);
}

// One over the window's mean value: Hamming averages 0.54, giving 1.85. Only Bartlett depends on
// Count: 8 samples give 8 / (4 - 1) = 2.67, tending to 2 for long blocks.
double WindowNormalisationFactor(TWindowType WindowType, uint64_t Count, double GaussianAlpha) {
  switch (WindowType) {
    case wtHanning: return 2;
    case wtHamming: return 1.8518518518518516;
    case wtBartlett: {
      // N / (N/2 - 1) has no value at N = 2 and turns negative below.
      const double n = double(Count);
      return Count > 2 ? n / (n / 2 - 1) : 1;
    }
    case wtParzen: return 2.6666666666666665;
    case wtWelch: return 1.5;
    case wtBlackman: return 2.380952380952381;
    case wtBlackmanHarris: return 2.787456445993031;
    case wtFlatTop: return 4.638671818375588;
    case wtNuttall: return 2.8108205347304986;
    case wtBlackmanNuttall: return 2.7504119429487552;
    case wtGaussian: {
      if (GaussianAlpha == 0) return 1;  // 0/0 otherwise
      StartLibKorvexM();
      // One over the mean of e^(-(alpha x)^2 / 2) for x from -1 to 1; it tends to 1 as alpha nears
      // 0, which matches the early return.
      return std::numbers::sqrt2 * GaussianAlpha /
             (korvex_m_erf_f64(GaussianAlpha * std::numbers::sqrt2 / 2) * std::sqrt(std::numbers::pi));
    }
    default: return 1;
  }
}

TWindowType WindowTypeToFourierWindow(int32_t value) {
  // Integers outside wtHanning .. wtGaussian become wtRectangle, so the cast yields only known
  // types.
  return value >= wtHanning && value <= wtGaussian ? TWindowType(value) : wtRectangle;
}

int32_t FourierWindowToWindowType(TWindowType value) { return int32_t(WindowTypeToFourierWindow(value)); }

const char* WindowTypeTraceName(TWindowType value) {
  // Types past the end of the table are reported as the rectangle.
  return value <= wtGaussian ? kTraceNames[value] : kTraceNames[wtRectangle];
}
