/*
 * Holds the fixed tables of the standard measurements and the lookups over them: caption, image,
 * stored code, the set for each domain and the steps each measurement depends on. Apart from
 * kByStoredCode and the domain sets, the tables are indexed by the measurement's ordinal, so a new
 * measurement needs an entry at the same position in each of them. Stored codes are a separate
 * numbering, translated in both directions through kByStoredCode, which keeps saved numbers
 * independent of the ordinals.
 */
#include "graph/values/std_measurements.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/values/std_measurement_bits.h"

namespace {

// The entries follow the ordinals. The zeros at 2, 5 and 10 belong to the three differences, whose
// captions StdMeasurementCaption assembles from two others, so these zeros are not looked up as
// text.
constexpr uint32_t kCaptionIDs[kStdMeasurementCount] = {KXID_LEFT,
                                                        KXID_RIGHT,
                                                        0,
                                                        KXID_TOP,
                                                        KXID_BOTTOM,
                                                        0,
                                                        KXID_SLOPE,
                                                        KXID_MOMENTARY,
                                                        KXID_MAXIMUM,
                                                        KXID_MINIMUM,
                                                        0,
                                                        KXID_RMS,
                                                        KXID_MEAN,
                                                        KXID_VARIANCE,
                                                        KXID_STANDARD_DEVIATION,
                                                        KXID_FREQUENCY,
                                                        KXID_PERIOD,
                                                        KXID_DUTY_CYCLE,
                                                        KXID_INVERTED_DUTY_CYCLE,
                                                        KXID_POSITIVE_PULSE_WIDTH,
                                                        KXID_NEGATIVE_PULSE_WIDTH,
                                                        KXID_THD,
                                                        KXID_CREST_FACTOR,
                                                        KXID_RISE_TIME,
                                                        KXID_FALL_TIME,
                                                        KXID_SLEW_RATE,
                                                        KXID_POWER_100393,
                                                        KXID_DBM,
                                                        KXID_PERIOD_COUNT,
                                                        KXID_PULSE_COUNT,
                                                        KXID_NEGATIVE_PULSE_COUNT,
                                                        KXID_RISING_EDGE_COUNT,
                                                        KXID_FALLING_EDGE_COUNT};

// Indexed by stored code.
constexpr TStdMeasurement kByStoredCode[kStdMeasurementCount] = {smMin,
                                                                 smMax,
                                                                 smMaxMinMin,
                                                                 smRMS,
                                                                 smMean,
                                                                 smVariance,
                                                                 smStdDev,
                                                                 smFrequency,
                                                                 smLeft,
                                                                 smRight,
                                                                 smTHD,
                                                                 smRightMinLeft,
                                                                 smCrest,
                                                                 smRiseTime,
                                                                 smFallTime,
                                                                 smDBm,
                                                                 smSlope,
                                                                 smDutyCycle,
                                                                 smDutyCycleInverted,
                                                                 smPeriodCount,
                                                                 smPulseCount,
                                                                 smPulseCountNegative,
                                                                 smTop,
                                                                 smBottom,
                                                                 smTopMinBottom,
                                                                 smPower,
                                                                 smPeriod,
                                                                 smEdgeCountRising,
                                                                 smEdgeCountFalling,
                                                                 smSlewRate,
                                                                 smPulseWidthPositive,
                                                                 smPulseWidthNegative,
                                                                 smMomentary};

// The entries follow the ordinals, not the order of the images: the numbers 217 to 249 each occur
// once, but mixed. Ordinal 0 has image 219 and ordinal 22 has 217.
constexpr int32_t kImageIndex[kStdMeasurementCount] = {219, 220, 221, 223, 218, 224, 222, 235, 231, 234, 232,
                                                       243, 233, 248, 246, 230, 236, 225, 226, 242, 241, 247,
                                                       217, 244, 229, 245, 238, 249, 237, 239, 240, 228, 227};

// The extremes step: selected by the bit of either smMax or smMin.
constexpr uint64_t kExtremes = Bit(smMin);

}  // namespace

// One bit for each ordinal. The first set holds all 33 measurements except bit 21, smTHD. The
// third, 0x17BF, has bits 0 to 5, 7 to 10 and 12, which leaves out smSlope, smRMS and everything
// after smMean; the second is the same set plus smTHD. A new measurement is offered in a domain
// only once its bit is added here.
const std::array<TStdMeasurements, 3> StdMeasurementsOfDomain = {0x1FFDFFFFF, 0x2017BF, 0x17BF};

// Each mask names the steps to run for one measurement, and the masks of several are combined with
// OR. Indirect needs are written out in full, because nothing here follows them: smStdDev lists
// smVariance and also the smMean that smVariance needs, which gives bits 12, 13 and 14, or 0x7000.
// Most entries include their own bit. The exceptions are smMomentary, which needs only the right
// value, and smMax and smMin, which carry each other's bit; that is enough, as either one selects
// the extremes step.
const std::array<uint64_t, kStdMeasurementCount> StdMeasurementPrerequisites = {
    Bit(smLeft),
    Bit(smRight),
    Bit(smRightMinLeft) | Bit(smLeft) | Bit(smRight),
    Bit(smTop),
    Bit(smBottom),
    Bit(smTopMinBottom) | Bit(smTop) | Bit(smBottom),
    Bit(smSlope) | Bit(smLeft) | Bit(smRight),
    Bit(smRight),
    Bit(smMin),  // smMax
    Bit(smMax),  // smMin
    Bit(smMaxMinMin) | kExtremes,
    Bit(smRMS),
    Bit(smMean),
    Bit(smVariance) | Bit(smMean),
    Bit(smStdDev) | Bit(smMean) | Bit(smVariance),
    Bit(smFrequency) | kExtremes,
    Bit(smPeriod) | kExtremes | Bit(smFrequency),
    Bit(smDutyCycle) | kExtremes,
    Bit(smDutyCycleInverted) | kExtremes,
    Bit(smPulseWidthPositive) | kExtremes,
    Bit(smPulseWidthNegative) | kExtremes,
    Bit(smTHD) | kExtremes,
    Bit(smCrest) | kExtremes | Bit(smRMS),
    Bit(smRiseTime) | kExtremes,
    Bit(smFallTime) | kExtremes,
    Bit(smSlewRate) | kExtremes | Bit(smRiseTime) | Bit(smFallTime),
    Bit(smPower) | Bit(smRMS),
    Bit(smDBm) | Bit(smRMS) | Bit(smPower),
    Bit(smPeriodCount) | kExtremes,
    Bit(smPulseCount) | kExtremes,
    Bit(smPulseCountNegative) | kExtremes,
    Bit(smEdgeCountRising) | kExtremes,
    Bit(smEdgeCountFalling) | kExtremes,
};

// The differences call the function again for their two parts, so they follow the translated
// texts: with the captions Right and Left, smRightMinLeft reads "Right - Left". The recursion ends
// after one level, since the parts are plain table entries. A value past the table gives an empty
// string.
QString StdMeasurementCaption(TStdMeasurement value) {
  switch (value) {
    case smRightMinLeft: return StdMeasurementCaption(smRight) + " - " + StdMeasurementCaption(smLeft);
    case smTopMinBottom: return StdMeasurementCaption(smTop) + " - " + StdMeasurementCaption(smBottom);
    case smMaxMinMin: return StdMeasurementCaption(smMax) + " - " + StdMeasurementCaption(smMin);
    default: return value < kStdMeasurementCount ? UIString(kCaptionIDs[value]) : QString();
  }
}

// Searches the table backwards, from measurement to position: smMin gives 0 and smLeft gives 8. As
// each measurement occurs once in the table, the result is unique and StdMeasurementFromStoredCode
// turns it back into the same measurement. Positions in kByStoredCode must therefore stay fixed,
// or codes saved earlier would change their meaning.
int32_t StdMeasurementToStoredCode(int32_t ordinal) {
  for (int32_t code = 0; code < kStdMeasurementCount; ++code)
    if (kByStoredCode[code] == ordinal) return code;
  // An ordinal that is not in the table is stored as 4, the code of smMean, which matches the
  // fallback for reading.
  return 4;
}

// A negative code or one of 33 and above becomes smMean, so a damaged or unknown number still
// yields a valid measurement that can index the other tables.
TStdMeasurement StdMeasurementFromStoredCode(int32_t code) {
  return code >= 0 && code < kStdMeasurementCount ? kByStoredCode[code] : smMean;
}

// A value past the table gives -1, which is no valid image index, so callers that may pass such a
// value have to check for it.
int32_t StdMeasurementImageIndex(TStdMeasurement value) {
  return value < kStdMeasurementCount ? kImageIndex[value] : -1;
}
