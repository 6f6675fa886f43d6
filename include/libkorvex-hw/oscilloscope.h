/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-hw: oscilloscope acquisition (block and stream measurements, data), trigger, clock and Probelink.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_H
#error "libkorvex-hw/oscilloscope.h is a part of libkorvex-hw.h: include <libkorvex-hw.h> instead"
#elif !defined(LIBKORVEX_HW_OSCILLOSCOPE_H)
#define LIBKORVEX_HW_OSCILLOSCOPE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Every function takes the handle of an opened oscilloscope; another kind of
 * handle gives INVALID_HANDLE. Enumerated settings are single bits of a mask;
 * an argument naming one value must have exactly one bit set, else
 * INVALID_VALUE. Setters return the value in effect afterwards and leave
 * VALUE_CLIPPED or VALUE_MODIFIED when it differs from the request; verify
 * functions return what the setter would give and change nothing. A feature
 * the current configuration lacks gives NOT_SUPPORTED and 0 (false). */

/* Measure modes. */
#define KORVEX_HW_MEASURE_MODE_STREAM 1u
#define KORVEX_HW_MEASURE_MODE_BLOCK 2u

/* Automatic resolution modes. */
#define KORVEX_HW_AUTO_RESOLUTION_MODE_FIXED 1u
#define KORVEX_HW_AUTO_RESOLUTION_MODE_AUTONATIVE 2u
#define KORVEX_HW_AUTO_RESOLUTION_MODE_AUTOALL 4u

/* Clock sources and clock outputs. */
#define KORVEX_HW_CLOCK_SOURCE_EXTERNAL 1u
#define KORVEX_HW_CLOCK_SOURCE_INTERNAL 2u
#define KORVEX_HW_CLOCK_OUTPUT_DISABLED 1u
#define KORVEX_HW_CLOCK_OUTPUT_SAMPLE 2u
#define KORVEX_HW_CLOCK_OUTPUT_FIXED 4u

/* Trigger time-out that waits for a trigger forever. */
#define KORVEX_HW_TIMEOUT_INFINITE (-1.0)

/* Probelink result of one channel; 0 for every other report. */
#define KORVEX_HW_PROBELINK_RESULT_1 1u
#define KORVEX_HW_PROBELINK_RESULT_2 2u

/* Channel-enable arrays of the _ex functions: entry i (non-zero = enabled)
 * stands for channel i; entries beyond channel_count, and all entries of a
 * null array, count as disabled. */

/* Run control. A start needs at least one enabled channel (UNSUCCESSFUL
 * otherwise) and no running measurement (MEASUREMENT_RUNNING). */
KORVEX_EXPORT bool korvex_hw_oscilloscope_start(korvex_hw_handle handle);
/* UNSUCCESSFUL when no measurement runs. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_stop(korvex_hw_handle handle);
/* Triggers a waiting block measurement at once. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_force_trigger(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_running(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_triggered(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_force_triggered(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_timeout_triggered(korvex_hw_handle handle);
/* True while a measured record waits to be read (event
 * KORVEX_HW_EVENT_DATA_READY announces each). */
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_data_ready(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_data_overflow(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_valid_pre_sample_count(korvex_hw_handle handle);

/* Data reads. Each call that finds a waiting record uses it up, whatever it
 * copies. buffers holds one pointer per channel in channel order (a null entry
 * skips that channel), each with room for sample_count values: 32-bit floats
 * for get_data, the channel's raw sample type for get_data_raw. channel_count
 * is clipped to the oscilloscope's channels and, for an array made by
 * korvex_hw_pointerarray_new, to that array's size. Returns the samples
 * written per channel: 0 (nothing waiting included) gives UNSUCCESSFUL, fewer
 * than sample_count VALUE_CLIPPED. Pre-samples of a block record that the
 * instrument did not measure read as 0 (raw: the raw zero value). */
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data(korvex_hw_handle handle, float** buffers, uint16_t channel_count,
                                                       uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw(korvex_hw_handle handle, void** buffers,
                                                           uint16_t channel_count, uint64_t start_index,
                                                           uint64_t sample_count);
/* The same with the buffers of channels 1 to N as arguments. */
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_1ch(korvex_hw_handle handle, float* ch1, uint64_t start_index,
                                                           uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_2ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                           uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_3ch(korvex_hw_handle handle, float* ch1, float* ch2, float* ch3,
                                                           uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_4ch(korvex_hw_handle handle, float* ch1, float* ch2, float* ch3,
                                                           float* ch4, uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_5ch(korvex_hw_handle handle, float* ch1, float* ch2, float* ch3,
                                                           float* ch4, float* ch5, uint64_t start_index,
                                                           uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_6ch(korvex_hw_handle handle, float* ch1, float* ch2, float* ch3,
                                                           float* ch4, float* ch5, float* ch6, uint64_t start_index,
                                                           uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_7ch(korvex_hw_handle handle, float* ch1, float* ch2, float* ch3,
                                                           float* ch4, float* ch5, float* ch6, float* ch7,
                                                           uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_8ch(korvex_hw_handle handle, float* ch1, float* ch2, float* ch3,
                                                           float* ch4, float* ch5, float* ch6, float* ch7, float* ch8,
                                                           uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_1ch(korvex_hw_handle handle, void* ch1, uint64_t start_index,
                                                               uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_2ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                               uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_3ch(korvex_hw_handle handle, void* ch1, void* ch2, void* ch3,
                                                               uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_4ch(korvex_hw_handle handle, void* ch1, void* ch2, void* ch3,
                                                               void* ch4, uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_5ch(korvex_hw_handle handle, void* ch1, void* ch2, void* ch3,
                                                               void* ch4, void* ch5, uint64_t start_index,
                                                               uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_6ch(korvex_hw_handle handle, void* ch1, void* ch2, void* ch3,
                                                               void* ch4, void* ch5, void* ch6, uint64_t start_index,
                                                               uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_7ch(korvex_hw_handle handle, void* ch1, void* ch2, void* ch3,
                                                               void* ch4, void* ch5, void* ch6, void* ch7,
                                                               uint64_t start_index, uint64_t sample_count);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_8ch(korvex_hw_handle handle, void* ch1, void* ch2, void* ch3,
                                                               void* ch4, void* ch5, void* ch6, void* ch7, void* ch8,
                                                               uint64_t start_index, uint64_t sample_count);

/* Measure mode. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_measure_modes(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_measure_mode(korvex_hw_handle handle);
/* INVALID_VALUE for a bad bit or a mode the oscilloscope lacks. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_measure_mode(korvex_hw_handle handle, uint32_t measure_mode);

/* Resolution in bits. get_resolutions copies up to length entries when list
 * is not null and returns their number, so (NULL, 0) asks for it. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_resolutions(korvex_hw_handle handle, uint8_t* list, uint32_t length);
KORVEX_EXPORT uint8_t korvex_hw_oscilloscope_get_resolution(korvex_hw_handle handle);
/* Switches the automatic resolution off; INVALID_VALUE for a resolution not listed. */
KORVEX_EXPORT uint8_t korvex_hw_oscilloscope_set_resolution(korvex_hw_handle handle, uint8_t resolution);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_resolution_enhanced(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_resolution_enhanced_ex(korvex_hw_handle handle, uint8_t resolution);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_auto_resolution_modes(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_auto_resolution_mode(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_auto_resolution_mode(korvex_hw_handle handle,
                                                                       uint32_t auto_resolution_mode);

/* Sample rate in samples per second. */
KORVEX_EXPORT double korvex_hw_oscilloscope_get_sample_rate_max(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_oscilloscope_get_sample_rate(korvex_hw_handle handle);
/* INVALID_VALUE for a rate not above 0; VALUE_CLIPPED above the maximum. */
KORVEX_EXPORT double korvex_hw_oscilloscope_set_sample_rate(korvex_hw_handle handle, double sample_rate);
KORVEX_EXPORT double korvex_hw_oscilloscope_verify_sample_rate(korvex_hw_handle handle, double sample_rate);
KORVEX_EXPORT double korvex_hw_oscilloscope_verify_sample_rate_ex(korvex_hw_handle handle, double sample_rate,
                                                                  uint32_t measure_mode, uint8_t resolution,
                                                                  const bool* channel_enabled, uint16_t channel_count);
/* Replaces each of the count rates in place by the rate it would give. */
KORVEX_EXPORT void korvex_hw_oscilloscope_verify_sample_rates_ex(korvex_hw_handle handle, double* sample_rates,
                                                                 uint32_t count, uint32_t measure_mode,
                                                                 uint32_t auto_resolution_mode, uint8_t resolution,
                                                                 const bool* channel_enabled, uint16_t channel_count);

/* Record length in samples per channel. */
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_record_length_max(korvex_hw_handle handle);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_record_length_max_ex(korvex_hw_handle handle, uint32_t measure_mode,
                                                                       uint8_t resolution);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_record_length(korvex_hw_handle handle);
/* INVALID_VALUE for 0; VALUE_CLIPPED above the maximum of the measure mode. */
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_set_record_length(korvex_hw_handle handle, uint64_t record_length);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_verify_record_length(korvex_hw_handle handle, uint64_t record_length);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_verify_record_length_ex(korvex_hw_handle handle, uint64_t record_length,
                                                                      uint32_t measure_mode, uint8_t resolution,
                                                                      const bool* channel_enabled,
                                                                      uint16_t channel_count);

/* Share of the record before the trigger, 0 to 1 (block mode). */
KORVEX_EXPORT double korvex_hw_oscilloscope_get_pre_sample_ratio(korvex_hw_handle handle);
/* A ratio outside 0 to 1 is refused with INVALID_VALUE. */
KORVEX_EXPORT double korvex_hw_oscilloscope_set_pre_sample_ratio(korvex_hw_handle handle, double pre_sample_ratio);

/* Segments of a block measurement. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_segment_count_max(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_segment_count_max_ex(korvex_hw_handle handle, uint32_t measure_mode);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_segment_count(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_segment_count(korvex_hw_handle handle, uint32_t segment_count);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_verify_segment_count(korvex_hw_handle handle, uint32_t segment_count);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_verify_segment_count_ex(korvex_hw_handle handle, uint32_t segment_count,
                                                                      uint32_t measure_mode, uint64_t record_length,
                                                                      const bool* channel_enabled,
                                                                      uint16_t channel_count);

/* Measure all pre-samples before a trigger is accepted (block mode). */
KORVEX_EXPORT bool korvex_hw_oscilloscope_has_presamples_valid(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_has_presamples_valid_ex(korvex_hw_handle handle, uint32_t measure_mode);
KORVEX_EXPORT bool korvex_hw_oscilloscope_get_presamples_valid(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_set_presamples_valid(korvex_hw_handle handle, bool presamples_valid);

/* Trigger: an oscilloscope has one in block mode only. Delay in seconds after
 * the trigger, never negative; time-out in seconds, KORVEX_HW_TIMEOUT_INFINITE
 * to wait forever, 0 to trigger at once. Time-outs beyond the instrument's own
 * limit are kept in steps of 0.01 s up to 365 days and timed by the library. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_has_trigger(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_has_trigger_ex(korvex_hw_handle handle, uint32_t measure_mode);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_timeout(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_set_timeout(korvex_hw_handle handle, double timeout);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_timeout(korvex_hw_handle handle, double timeout);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_timeout_ex(korvex_hw_handle handle, double timeout,
                                                                      uint32_t measure_mode, double sample_rate);
KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_has_delay(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_has_delay_ex(korvex_hw_handle handle, uint32_t measure_mode);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_delay(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_delay_max(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_delay_max_ex(korvex_hw_handle handle, uint32_t measure_mode,
                                                                     double sample_rate);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_set_delay(korvex_hw_handle handle, double delay);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_delay(korvex_hw_handle handle, double delay);
KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_delay_ex(korvex_hw_handle handle, double delay,
                                                                    uint32_t measure_mode, double sample_rate);

/* Clock source and clock output. Only the external source and the fixed
 * output have frequency lists (ascending, Hz); setting a frequency selects the
 * nearest entry. The list getters copy up to length entries when list is not
 * null and return their number. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_sources(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_source(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_clock_source(korvex_hw_handle handle, uint32_t clock_source);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_source_frequencies(korvex_hw_handle handle, double* list,
                                                                           uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_source_frequencies_ex(korvex_hw_handle handle,
                                                                              uint32_t clock_source, double* list,
                                                                              uint32_t length);
KORVEX_EXPORT double korvex_hw_oscilloscope_get_clock_source_frequency(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_oscilloscope_set_clock_source_frequency(korvex_hw_handle handle, double frequency);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_outputs(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_output(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_clock_output(korvex_hw_handle handle, uint32_t clock_output);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_output_frequencies(korvex_hw_handle handle, double* list,
                                                                           uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_output_frequencies_ex(korvex_hw_handle handle,
                                                                              uint32_t clock_output, double* list,
                                                                              uint32_t length);
KORVEX_EXPORT double korvex_hw_oscilloscope_get_clock_output_frequency(korvex_hw_handle handle);
KORVEX_EXPORT double korvex_hw_oscilloscope_set_clock_output_frequency(korvex_hw_handle handle, double frequency);

/* Probelink: a test measurement with a probe signal that yields one result per
 * channel (event KORVEX_HW_EVENT_PROBELINK_COMPLETED); it adds no readable
 * record. Each result is fetched once. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_has_probelink(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_oscilloscope_start_probelink(korvex_hw_handle handle);
/* Tests exactly the flagged channels that support it. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_start_probelink_ex(korvex_hw_handle handle, const bool* channel_enabled,
                                                             uint16_t channel_count);
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_probelink_completed(korvex_hw_handle handle);
/* Writes up to channel_count results; returns their number. */
KORVEX_EXPORT uint16_t korvex_hw_oscilloscope_get_probelink_data(korvex_hw_handle handle, uint8_t* buffer,
                                                                 uint16_t channel_count);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_OSCILLOSCOPE_H */
