/*
 * Builds the list once, on the first call, and returns a reference to that same ascending list
 * every time.
 */
#include "decoders/uart/standard_baudrates.h"

const std::vector<double>& StandardBaudrates() {
  // The double 50000.0 keeps the fraction, giving about 16666.67.
  static const std::vector<double> rates{75,     110,   150,   300,         600,    1200,   1800,   2400,
                                         4800,   9600,  14400, 50000.0 / 3, 19200,  31250,  38400,  56000,
                                         57600,  62500, 76800, 115200,      128000, 230400, 250000, 460800,
                                         921600, 1e6,   1.5e6, 2e6,         3e6};
  return rates;
}
