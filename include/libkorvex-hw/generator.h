/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-hw: generator signal settings, modes, bursts, arbitrary data, output and run control.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_H
#error "libkorvex-hw/generator.h is a part of libkorvex-hw.h: include <libkorvex-hw.h> instead"
#elif !defined(LIBKORVEX_HW_GENERATOR_H)
#define LIBKORVEX_HW_GENERATOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* Signal types, as single bits. */
#define KORVEX_HW_SIGNALTYPE_SINE 1u
#define KORVEX_HW_SIGNALTYPE_TRIANGLE 2u
#define KORVEX_HW_SIGNALTYPE_SQUARE 4u
#define KORVEX_HW_SIGNALTYPE_DC 8u
#define KORVEX_HW_SIGNALTYPE_NOISE 16u
#define KORVEX_HW_SIGNALTYPE_ARBITRARY 32u
#define KORVEX_HW_SIGNALTYPE_PULSE 64u

/* Frequency modes: the frequency of the signal, or of its samples. */
#define KORVEX_HW_FREQUENCYMODE_SIGNAL 1u
#define KORVEX_HW_FREQUENCYMODE_SAMPLE 2u

/* Generator modes, as single bits. */
#define KORVEX_HW_GENERATORMODE_CONTINUOUS 0x1ull
#define KORVEX_HW_GENERATORMODE_BURST_COUNT 0x2ull
#define KORVEX_HW_GENERATORMODE_GATED_PERIODS 0x4ull
#define KORVEX_HW_GENERATORMODE_GATED 0x8ull
#define KORVEX_HW_GENERATORMODE_GATED_PERIOD_START 0x10ull
#define KORVEX_HW_GENERATORMODE_GATED_PERIOD_FINISH 0x20ull
#define KORVEX_HW_GENERATORMODE_GATED_RUN 0x40ull
#define KORVEX_HW_GENERATORMODE_GATED_RUN_OUTPUT 0x80ull
#define KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT 0x100ull
#define KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT_OUTPUT 0x200ull
#define KORVEX_HW_GENERATORMODE_BURST_SEGMENT_COUNT 0x400ull
#define KORVEX_HW_GENERATORMODE_BURST_SEGMENT_COUNT_OUTPUT 0x800ull

/* The amplitude range index of korvex_hw_generator_verify_amplitude_ex that
 * stands for auto ranging. */
#define KORVEX_HW_GENERATOR_AMPLITUDE_AUTO_RANGING 0xFFFFFFFFu

/* korvex_hw_generator_get_status: 1 stopped; while running 1 << the
 * instrument's state, with 4 added while a burst is active. */
#define KORVEX_HW_GENERATORSTATUS_STOPPED 1u
#define KORVEX_HW_GENERATORSTATUS_BURST_ACTIVE 4u

/* Signal settings of an opened generator. Every signal-type argument is one
 * supported type bit and every frequency-mode argument one mode bit the type
 * offers, else INVALID_VALUE. A setting the signal type lacks gives
 * NOT_SUPPORTED and 0 (0.5 for symmetry). Setters return the value in effect,
 * with VALUE_CLIPPED (request outside the limits) or VALUE_MODIFIED (another
 * adjustment); on a generator that is not controllable a change gives
 * NOT_CONTROLLABLE. Verifiers return what the setter would give, with the same
 * status, and change nothing; their _ex forms take the other settings as
 * arguments. A min/max output pointer may be null; nothing is written on
 * failure. */
KORVEX_EXPORT bool korvex_hw_generator_is_controllable(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_generator_get_signal_types(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_generator_get_signal_type(korvex_hw_handle handle);
/* Returns the signal type in effect. */
KORVEX_EXPORT uint32_t korvex_hw_generator_set_signal_type(korvex_hw_handle handle, uint32_t signal_type);

KORVEX_EXPORT bool korvex_hw_generator_has_amplitude(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_amplitude_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT double korvex_hw_generator_get_amplitude(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_amplitude_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_amplitude_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_amplitude_min_max_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                                double* min, double* max);
KORVEX_EXPORT double korvex_hw_generator_set_amplitude(korvex_hw_handle handle, double amplitude);
KORVEX_EXPORT double korvex_hw_generator_verify_amplitude(korvex_hw_handle handle, double amplitude);
/* range_index KORVEX_HW_GENERATOR_AMPLITUDE_AUTO_RANGING verifies with auto ranging. */
KORVEX_EXPORT double korvex_hw_generator_verify_amplitude_ex(korvex_hw_handle handle, double amplitude,
                                                             uint32_t signal_type, uint32_t range_index, double offset,
                                                             bool output_invert);
/* The maximum of the amplitude range in use; NOT_SUPPORTED without ranges. */
KORVEX_EXPORT double korvex_hw_generator_get_amplitude_range(korvex_hw_handle handle);
/* Copies up to length range maxima; returns the number of ranges. */
KORVEX_EXPORT uint32_t korvex_hw_generator_get_amplitude_ranges(korvex_hw_handle handle, double* list, uint32_t length);
/* Selects the first range reaching range (else the last) and ends auto ranging. */
KORVEX_EXPORT double korvex_hw_generator_set_amplitude_range(korvex_hw_handle handle, double range);
KORVEX_EXPORT bool korvex_hw_generator_get_amplitude_auto_ranging(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_set_amplitude_auto_ranging(korvex_hw_handle handle, bool enable);

KORVEX_EXPORT bool korvex_hw_generator_has_frequency(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_frequency_ex(korvex_hw_handle handle, uint32_t frequency_mode,
                                                        uint32_t signal_type);
KORVEX_EXPORT uint32_t korvex_hw_generator_get_frequency_mode(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_generator_get_frequency_modes(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_generator_get_frequency_modes_ex(korvex_hw_handle handle, uint32_t signal_type);
/* Returns the frequency mode in effect, 0 when the signal type has none. */
KORVEX_EXPORT uint32_t korvex_hw_generator_set_frequency_mode(korvex_hw_handle handle, uint32_t frequency_mode);
KORVEX_EXPORT double korvex_hw_generator_get_frequency(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_frequency_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_frequency_max(korvex_hw_handle handle);
/* Limits of the current signal type in the given frequency mode. */
KORVEX_EXPORT void korvex_hw_generator_get_frequency_min_max(korvex_hw_handle handle, uint32_t frequency_mode,
                                                             double* min, double* max);
KORVEX_EXPORT void korvex_hw_generator_get_frequency_min_max_ex(korvex_hw_handle handle, uint32_t frequency_mode,
                                                                uint32_t signal_type, double* min, double* max);
KORVEX_EXPORT double korvex_hw_generator_set_frequency(korvex_hw_handle handle, double frequency);
KORVEX_EXPORT double korvex_hw_generator_verify_frequency(korvex_hw_handle handle, double frequency);
KORVEX_EXPORT double korvex_hw_generator_verify_frequency_ex(korvex_hw_handle handle, double frequency,
                                                             uint32_t frequency_mode, uint32_t signal_type,
                                                             uint64_t data_length, double width);

KORVEX_EXPORT bool korvex_hw_generator_has_offset(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_offset_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT double korvex_hw_generator_get_offset(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_offset_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_offset_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_offset_min_max_ex(korvex_hw_handle handle, uint32_t signal_type, double* min,
                                                             double* max);
KORVEX_EXPORT double korvex_hw_generator_set_offset(korvex_hw_handle handle, double offset);
KORVEX_EXPORT double korvex_hw_generator_verify_offset(korvex_hw_handle handle, double offset);
KORVEX_EXPORT double korvex_hw_generator_verify_offset_ex(korvex_hw_handle handle, double offset, uint32_t signal_type,
                                                          double amplitude, bool output_invert);

KORVEX_EXPORT bool korvex_hw_generator_has_phase(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_phase_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT double korvex_hw_generator_get_phase(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_phase_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_phase_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_phase_min_max_ex(korvex_hw_handle handle, uint32_t signal_type, double* min,
                                                            double* max);
KORVEX_EXPORT double korvex_hw_generator_set_phase(korvex_hw_handle handle, double phase);
KORVEX_EXPORT double korvex_hw_generator_verify_phase(korvex_hw_handle handle, double phase);
KORVEX_EXPORT double korvex_hw_generator_verify_phase_ex(korvex_hw_handle handle, double phase, uint32_t signal_type);

KORVEX_EXPORT bool korvex_hw_generator_has_symmetry(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_symmetry_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT double korvex_hw_generator_get_symmetry(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_symmetry_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_symmetry_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_symmetry_min_max_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                               double* min, double* max);
KORVEX_EXPORT double korvex_hw_generator_set_symmetry(korvex_hw_handle handle, double symmetry);
KORVEX_EXPORT double korvex_hw_generator_verify_symmetry(korvex_hw_handle handle, double symmetry);
KORVEX_EXPORT double korvex_hw_generator_verify_symmetry_ex(korvex_hw_handle handle, double symmetry,
                                                            uint32_t signal_type);

/* Pulse width and edge times exist for the pulse signal type. */
KORVEX_EXPORT bool korvex_hw_generator_has_width(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_width_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT double korvex_hw_generator_get_width(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_width_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_width_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_width_min_max_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                            double frequency, double* min, double* max);
KORVEX_EXPORT double korvex_hw_generator_set_width(korvex_hw_handle handle, double width);
KORVEX_EXPORT double korvex_hw_generator_verify_width(korvex_hw_handle handle, double width);
KORVEX_EXPORT double korvex_hw_generator_verify_width_ex(korvex_hw_handle handle, double width, uint32_t signal_type,
                                                         double frequency);

KORVEX_EXPORT bool korvex_hw_generator_has_edge_time(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_edge_time_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT double korvex_hw_generator_get_leading_edge_time(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_leading_edge_time_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_leading_edge_time_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_leading_edge_time_min_max_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                                        double frequency, double symmetry, double width,
                                                                        double trailing_edge_time, double* min,
                                                                        double* max);
KORVEX_EXPORT double korvex_hw_generator_set_leading_edge_time(korvex_hw_handle handle, double leading_edge_time);
KORVEX_EXPORT double korvex_hw_generator_verify_leading_edge_time(korvex_hw_handle handle, double leading_edge_time);
KORVEX_EXPORT double korvex_hw_generator_verify_leading_edge_time_ex(korvex_hw_handle handle, double leading_edge_time,
                                                                     uint32_t signal_type, double frequency,
                                                                     double symmetry, double width,
                                                                     double trailing_edge_time);
KORVEX_EXPORT double korvex_hw_generator_get_trailing_edge_time(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_trailing_edge_time_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_trailing_edge_time_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_trailing_edge_time_min_max_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                                         double frequency, double symmetry,
                                                                         double width, double leading_edge_time,
                                                                         double* min, double* max);
KORVEX_EXPORT double korvex_hw_generator_set_trailing_edge_time(korvex_hw_handle handle, double trailing_edge_time);
KORVEX_EXPORT double korvex_hw_generator_verify_trailing_edge_time(korvex_hw_handle handle, double trailing_edge_time);
KORVEX_EXPORT double korvex_hw_generator_verify_trailing_edge_time_ex(korvex_hw_handle handle,
                                                                      double trailing_edge_time, uint32_t signal_type,
                                                                      double frequency, double symmetry, double width,
                                                                      double leading_edge_time);

/* Modes: the modes allowed now depend on the signal type and frequency mode.
 * Burst settings exist in their own modes only (else NOT_SUPPORTED), are only
 * stored and take effect at the next start; a count of 0 is INVALID_VALUE. */
KORVEX_EXPORT uint64_t korvex_hw_generator_get_modes(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_modes_native(korvex_hw_handle handle);
/* The frequency mode is ignored for a signal type without frequency modes. */
KORVEX_EXPORT uint64_t korvex_hw_generator_get_modes_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                        uint32_t frequency_mode);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_mode(korvex_hw_handle handle);
/* Returns the mode in effect; a mode not allowed now gives INVALID_VALUE. */
KORVEX_EXPORT uint64_t korvex_hw_generator_set_mode(korvex_hw_handle handle, uint64_t generator_mode);

KORVEX_EXPORT bool korvex_hw_generator_is_burst_active(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_count(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_count_min(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_count_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_burst_count_min_max_ex(korvex_hw_handle handle, uint64_t generator_mode,
                                                                  uint64_t* min, uint64_t* max);
KORVEX_EXPORT uint64_t korvex_hw_generator_set_burst_count(korvex_hw_handle handle, uint64_t burst_count);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_sample_count(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_sample_count_min(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_sample_count_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_burst_sample_count_min_max_ex(korvex_hw_handle handle,
                                                                         uint64_t generator_mode, uint64_t* min,
                                                                         uint64_t* max);
KORVEX_EXPORT uint64_t korvex_hw_generator_set_burst_sample_count(korvex_hw_handle handle, uint64_t burst_sample_count);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_segment_count(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_segment_count_min(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_segment_count_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_burst_segment_count_min_max_ex(korvex_hw_handle handle,
                                                                          uint64_t generator_mode, uint32_t signal_type,
                                                                          uint32_t frequency_mode, double frequency,
                                                                          uint64_t data_length, uint64_t* min,
                                                                          uint64_t* max);
KORVEX_EXPORT uint64_t korvex_hw_generator_set_burst_segment_count(korvex_hw_handle handle,
                                                                   uint64_t burst_segment_count);
KORVEX_EXPORT uint64_t korvex_hw_generator_verify_burst_segment_count(korvex_hw_handle handle,
                                                                      uint64_t burst_segment_count);
KORVEX_EXPORT uint64_t korvex_hw_generator_verify_burst_segment_count_ex(korvex_hw_handle handle,
                                                                         uint64_t burst_segment_count,
                                                                         uint64_t generator_mode, uint32_t signal_type,
                                                                         uint32_t frequency_mode, double frequency,
                                                                         uint64_t data_length);

/* The arbitrary waveform, played by the arbitrary signal type. samples is null
 * exactly when count is 0 (else INVALID_VALUE); no samples load a silent
 * waveform of the shortest length. Float samples are scaled so that the
 * largest magnitude reaches full scale. A waveform the instrument plays at
 * another length is resampled (VALUE_MODIFIED); more samples than the longest
 * waveform give UNSUCCESSFUL. */
KORVEX_EXPORT bool korvex_hw_generator_has_data(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_has_data_ex(korvex_hw_handle handle, uint32_t signal_type);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_length(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_length_min(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_length_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_data_length_min_max_ex(korvex_hw_handle handle, uint32_t signal_type,
                                                                  uint64_t* min, uint64_t* max);
KORVEX_EXPORT uint64_t korvex_hw_generator_verify_data_length(korvex_hw_handle handle, uint64_t data_length);
KORVEX_EXPORT uint64_t korvex_hw_generator_verify_data_length_ex(korvex_hw_handle handle, uint64_t data_length,
                                                                 uint32_t signal_type);
KORVEX_EXPORT void korvex_hw_generator_set_data(korvex_hw_handle handle, const float* samples, uint64_t count);
KORVEX_EXPORT void korvex_hw_generator_set_data_ex(korvex_hw_handle handle, const float* samples, uint64_t count,
                                                   uint32_t signal_type);
/* Samples of the generator's raw type (korvex_hw_generator_get_data_raw_type). */
KORVEX_EXPORT void korvex_hw_generator_set_data_raw(korvex_hw_handle handle, const void* samples, uint64_t count);
KORVEX_EXPORT void korvex_hw_generator_set_data_raw_ex(korvex_hw_handle handle, const void* samples, uint64_t count,
                                                       uint32_t signal_type);
/* The raw sample type as a bit: 1 << (ordinal - 1), ordinals 1 to 10 being
 * int8, int16, int32, int64, uint8, uint16, uint32, uint64, float32, float64. */
KORVEX_EXPORT uint32_t korvex_hw_generator_get_data_raw_type(korvex_hw_handle handle);
KORVEX_EXPORT int64_t korvex_hw_generator_get_data_raw_value_min(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_raw_value_zero(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_raw_value_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_data_raw_value_range(korvex_hw_handle handle, int64_t* min, uint64_t* zero,
                                                                uint64_t* max);

/* Output and run control. A change refused by an instrument that is not
 * controllable gives NOT_CONTROLLABLE, one that failed UNSUCCESSFUL. */
KORVEX_EXPORT bool korvex_hw_generator_get_output_enable(korvex_hw_handle handle);
/* Returns the flag in effect. */
KORVEX_EXPORT bool korvex_hw_generator_set_output_enable(korvex_hw_handle handle, bool enable);
KORVEX_EXPORT bool korvex_hw_generator_has_output_invert(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_get_output_invert(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_set_output_invert(korvex_hw_handle handle, bool invert);
/* A gated or counted-sample/segment mode needs an enabled trigger input,
 * else NO_TRIGGER_ENABLED. */
KORVEX_EXPORT bool korvex_hw_generator_start(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_stop(korvex_hw_handle handle);
/* 0 with NOT_SUPPORTED when the instrument reports no state. */
KORVEX_EXPORT uint32_t korvex_hw_generator_get_status(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_is_running(korvex_hw_handle handle);
/* Fixed characteristics of the output; one the instrument does not report
 * (resolution 0, impedance 0 or less, no connector type) gives NOT_SUPPORTED.
 * The connector type is a bit: 1, 2 or 4. */
KORVEX_EXPORT double korvex_hw_generator_get_output_value_min(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_output_value_max(korvex_hw_handle handle);
KORVEX_EXPORT void korvex_hw_generator_get_output_value_min_max(korvex_hw_handle handle, double* min, double* max);
KORVEX_EXPORT uint8_t korvex_hw_generator_get_resolution(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_generator_get_impedance(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_generator_get_connector_type(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_generator_is_differential(korvex_hw_handle handle);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_GENERATOR_H */
