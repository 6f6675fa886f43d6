// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated input of one demo oscilloscope channel: the user's signal
// settings, which may change at any time from any thread, and the
// acquisition context the oscilloscope writes at each start. From both it
// synthesises consecutive blocks of raw samples that join without a seam.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "api/data_raw_type.h"

namespace korvex::hw {

// Demo signal kind codes.
enum DemoSignalKind : int32_t {
  hwdsNone = 0,
  hwdsSine = 1,
  hwdsTriangle = 2,
  hwdsSquare = 3,
  hwdsDC = 4,
  hwdsRunt = 5,
  hwdsI2C_SCL = 100,
  hwdsI2C_SDA = 101,
  hwdsUART_9600_8N1 = 200,
  hwdsUART_9600_7E2 = 201,
  hwdsRS232_9600_8N1 = 300,
  hwdsRS232_9600_8O15 = 301,
  hwdsRS485_9600_8N1 = 400,
  hwdsRS485_9600_8N1MD = 401,
  hwdsCAN_250000 = 500,
  hwdsCAN_250000_High = 501,
  hwdsCAN_250000_Low = 502,
  hwdsCANFD_250000 = 600,
  hwdsCANFD_250000_High = 601,
  hwdsCANFD_250000_Low = 602,
  hwdsDMX512 = 700,
  hwdsLIN_19200 = 800,
  hwdsEV_CHARGING = 900,
  hwdsSENT_3MS_Serial = 1000,
  hwdsSENT_20MS_Serial_Pause_LegacyCRC = 1001,
  hwdsFLEXRAY_A_10000000 = 1100,
  hwdsFLEXRAY_A_10000000_HI = 1101,
  hwdsFLEXRAY_A_10000000_LO = 1102,
  hwdsFLEXRAY_B_10000000 = 1103,
  hwdsFLEXRAY_B_10000000_HI = 1104,
  hwdsFLEXRAY_B_10000000_LO = 1105,
};

// Coupling numbers of the acquisition context.
constexpr int32_t kDemoCouplingAcVolt = 1;
constexpr int32_t kDemoCouplingAcAmpere = 3;
constexpr int32_t kDemoCouplingOhm = 4;

class DemoSignalGenerator {
 public:
  // The lowest and highest value a block can hold: raw codes for integer
  // samples, the channel's unit for float samples.
  using Range = std::pair<double, double>;

  DemoSignalGenerator() = default;
  DemoSignalGenerator(const DemoSignalGenerator&) = delete;
  DemoSignalGenerator& operator=(const DemoSignalGenerator&) = delete;
  virtual ~DemoSignalGenerator();

  // Any code is stored as given.
  int32_t getSignalType() const;
  void setSignalType(int32_t kind);
  double getAmplitude() const;
  void setAmplitude(double amplitude);
  double getFrequency() const;
  void setFrequency(double frequency);
  double getOffset() const;
  void setOffset(double offset);
  double getSymmetry() const;
  // A square's symmetry is kept to 5 decimals.
  void setSymmetry(double symmetry);
  double getPhase() const;
  void setPhase(double phase);
  bool getNoiseEnabled() const;
  void setNoiseEnabled(bool enabled);

  // Which settings the stored kind uses; all false for an unknown kind.
  bool hasAmplitude() const;
  bool hasFrequency() const;
  bool hasOffset() const;
  bool hasSymmetry() const;
  bool hasPhase() const;
  bool hasNoiseEnabled() const;

  // Acquisition context, written while no measurement runs.
  void setRange(double minimum, double maximum);
  void setCoupling(int32_t coupling);
  void setRawFormat(DataRawType type, int64_t minimum, int64_t zero, int64_t maximum);
  void setSampleRate(double sampleRate);
  // Places the position at fraction x of the kind's pattern period.
  void setStartPosition(double x);
  uint64_t getPosition() const { return position_; }
  void setPosition(uint64_t position) { position_ = position; }

  // Writes count samples of the raw type from the current position on, adds
  // noise and advances the position. Throws std::runtime_error when a math
  // kernel fails; the position then stays.
  Range generate(void* buffer, uint64_t count);
  // The range of the current signal; nothing is written or moved.
  Range getSignalRange() { return generate(nullptr, 0); }

 private:
  struct Settings {
    int32_t kind = hwdsNone;
    double amplitude = 1.0;
    double frequency = 1000.0;
    double offset = 0.0;
    double symmetry = 0.5;
    double phase = 0.0;
    bool noise = true;
  };

  Settings copySettings() const;
  bool kindUses(uint32_t setting) const;
  template <typename T>
  Range synthesize(T* buffer, uint64_t count, const Settings& s) const;
  template <typename T>
  Range addNoise(T* buffer, uint64_t count, Range range) const;

  mutable std::mutex mutex_;
  Settings settings_;

  uint64_t position_ = 0;
  DataRawType rawType_{0};
  int64_t rawMin_ = 0;
  int64_t rawZero_ = 0;
  int64_t rawMax_ = 0;
  double sampleRate_ = 0;
  int32_t coupling_ = 0;
  double rangeMin_ = 0;
  double rangeMax_ = 0;
};

}  // namespace korvex::hw
