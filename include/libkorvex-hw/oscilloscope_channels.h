/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-hw: oscilloscope channels, channel triggers and the simulated signals of demo channels.
 * Part of libkorvex-hw.h, which includes it; include that header instead.
 *
 * Every channel function takes the oscilloscope's handle and a channel index
 * counted from 0. A handle that is no oscilloscope gives INVALID_HANDLE, an
 * index at or above the channel count INVALID_CHANNEL; both return 0.
 * Setters return the setting in effect afterwards; VALUE_CLIPPED or
 * VALUE_MODIFIED tell that it differs from the request. Enumerations are
 * single bits of a mask; an argument that names one value must have exactly
 * one known bit set, else INVALID_VALUE. */
#ifndef LIBKORVEX_HW_H
#error "libkorvex-hw/oscilloscope_channels.h is a part of libkorvex-hw.h: include <libkorvex-hw.h> instead"
#elif !defined(LIBKORVEX_HW_OSCILLOSCOPE_CHANNELS_H)
#define LIBKORVEX_HW_OSCILLOSCOPE_CHANNELS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Couplings; the ohm coupling is the only unipolar one (0 ... range). */
#define KORVEX_HW_COUPLING_DCV UINT64_C(1)
#define KORVEX_HW_COUPLING_ACV UINT64_C(2)
#define KORVEX_HW_COUPLING_DCA UINT64_C(4)
#define KORVEX_HW_COUPLING_ACA UINT64_C(8)
#define KORVEX_HW_COUPLING_OHM UINT64_C(16)

/* Trigger kinds of channels (and of trigger inputs). */
#define KORVEX_HW_TRIGGER_KIND_RISING UINT64_C(1)
#define KORVEX_HW_TRIGGER_KIND_FALLING UINT64_C(2)
#define KORVEX_HW_TRIGGER_KIND_INWINDOW UINT64_C(4)
#define KORVEX_HW_TRIGGER_KIND_OUTWINDOW UINT64_C(8)
#define KORVEX_HW_TRIGGER_KIND_EDGE UINT64_C(16)
#define KORVEX_HW_TRIGGER_KIND_ENTERWINDOW UINT64_C(32)
#define KORVEX_HW_TRIGGER_KIND_EXITWINDOW UINT64_C(64)
#define KORVEX_HW_TRIGGER_KIND_PULSEPOSITIVE UINT64_C(128)
#define KORVEX_HW_TRIGGER_KIND_PULSENEGATIVE UINT64_C(256)
#define KORVEX_HW_TRIGGER_KIND_PULSEWIDTHEITHER UINT64_C(512)
#define KORVEX_HW_TRIGGER_KIND_RUNTPULSEPOSITIVE UINT64_C(1024)
#define KORVEX_HW_TRIGGER_KIND_RUNTPULSENEGATIVE UINT64_C(2048)
#define KORVEX_HW_TRIGGER_KIND_RUNTPULSEEITHER UINT64_C(4096)
#define KORVEX_HW_TRIGGER_KIND_PERIODRISING UINT64_C(8192)
#define KORVEX_HW_TRIGGER_KIND_PERIODFALLING UINT64_C(16384)
/* Read back when a channel has no kind selected. */
#define KORVEX_HW_TRIGGER_KIND_NONE UINT64_C(32768)

/* Trigger conditions; they decide how many trigger times apply (0, 1, 1, 2, 2). */
#define KORVEX_HW_TRIGGER_CONDITION_NONE 1u
#define KORVEX_HW_TRIGGER_CONDITION_SHORTER 2u
#define KORVEX_HW_TRIGGER_CONDITION_LONGER 4u
#define KORVEX_HW_TRIGGER_CONDITION_INSIDE 8u
#define KORVEX_HW_TRIGGER_CONDITION_OUTSIDE 16u

/* Trigger levels are fractions of the range (0 bottom, 1 top) or values in
 * the coupling's unit. Hysteresis values are always fractions. */
#define KORVEX_HW_TRIGGER_LEVEL_MODE_RELATIVE 1u
#define KORVEX_HW_TRIGGER_LEVEL_MODE_ABSOLUTE 2u

/* Channel flag arrays of the _ex functions hold one byte per channel (not 0:
 * set); entries past count, or all with a null array, count as clear.
 * measure_mode arguments are one bit: 1 stream, 2 block. */

KORVEX_EXPORT uint16_t korvex_hw_oscilloscope_get_channel_count(korvex_hw_handle handle);

KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_available(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_available_ex(korvex_hw_handle handle, uint16_t channel,
                                                                  uint32_t measure_mode, double sample_rate,
                                                                  uint8_t resolution, const bool* channel_enabled,
                                                                  uint16_t channel_count);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_get_enabled(korvex_hw_handle handle, uint16_t channel);
/* NOT_AVAILABLE when the channel cannot be switched on with the present settings. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_set_enabled(korvex_hw_handle handle, uint16_t channel, bool enable);
/* Auto ranging exists in block mode only; a manual range switches it off. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_get_auto_ranging(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_set_auto_ranging(korvex_hw_handle handle, uint16_t channel,
                                                                   bool enable);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_couplings(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_coupling(korvex_hw_handle handle, uint16_t channel);
/* Within volts or within amperes the range value stays; into another unit
 * the channel takes the new coupling's largest range. */
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_set_coupling(korvex_hw_handle handle, uint16_t channel,
                                                                   uint64_t coupling);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_range(korvex_hw_handle handle, uint16_t channel);
/* Selects the smallest listed range not below the request. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_set_range(korvex_hw_handle handle, uint16_t channel, double range);
/* List getters copy min(length, count) entries when list is not null and
 * return the full count, so (NULL, 0) asks for it. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_ranges(korvex_hw_handle handle, uint16_t channel,
                                                                 double* list, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_ranges_ex(korvex_hw_handle handle, uint16_t channel,
                                                                    uint64_t coupling, double* list, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_bandwidths(korvex_hw_handle handle, uint16_t channel,
                                                                     double* list, uint32_t length);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_bandwidth(korvex_hw_handle handle, uint16_t channel);
/* Selects the nearest listed limit; exactly half way takes the higher one. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_set_bandwidth(korvex_hw_handle handle, uint16_t channel,
                                                                  double bandwidth);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_impedance(korvex_hw_handle handle, uint16_t channel);
/* 1 a BNC socket, 2 and 4 banana sockets; NOT_SUPPORTED and 0 when unknown. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_connector_type(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_differential(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_isolated(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_probelink(korvex_hw_handle handle, uint16_t channel);

/* Earthlock grounding; its settings cannot change while a measurement runs
 * (UNSUCCESSFUL), nor when the instrument refuses them (UNSUCCESSFUL). */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_earthlock(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_get_earthlock_enabled(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_set_earthlock_enabled(korvex_hw_handle handle, uint16_t channel,
                                                                        bool enable);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_earthlock_threshold(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_earthlock_threshold_min(korvex_hw_handle handle,
                                                                                uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_earthlock_threshold_max(korvex_hw_handle handle,
                                                                                uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_set_earthlock_threshold(korvex_hw_handle handle, uint16_t channel,
                                                                            double threshold);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_verify_earthlock_threshold(korvex_hw_handle handle,
                                                                               uint16_t channel, double threshold);

/* The value range of the last started measurement: -range ... range, or
 * 0 ... range for ohms; 0 ... 0 before the first start. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_data_value_min(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_data_value_max(korvex_hw_handle handle, uint16_t channel);
/* Writes through each pointer that is not null. */
KORVEX_EXPORT void korvex_hw_oscilloscope_channel_get_data_value_range(korvex_hw_handle handle, uint16_t channel,
                                                                       double* min, double* max);
/* Raw sample values, widened to 64 bits. */
KORVEX_EXPORT int64_t korvex_hw_oscilloscope_channel_get_data_raw_value_min(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_data_raw_value_zero(korvex_hw_handle handle,
                                                                              uint16_t channel);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_data_raw_value_max(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT void korvex_hw_oscilloscope_channel_get_data_raw_value_range(korvex_hw_handle handle, uint16_t channel,
                                                                           int64_t* min, uint64_t* zero, uint64_t* max);
/* False when the largest raw value stands one step below the full range. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_range_max_reachable(korvex_hw_handle handle, uint16_t channel);
/* The raw sample type as its bit: int8 1, int16 2, ... uint16 32, float32 256, float64 512. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_data_raw_type(korvex_hw_handle handle, uint16_t channel);

/* Channel triggers exist in block mode only: in stream mode, and on a channel
 * without trigger kinds, the trigger settings give NOT_SUPPORTED and 0. A
 * level, hysteresis or time index at or above the count of the current kind
 * or condition gives INVALID_INDEX. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_trigger(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_trigger_ex(korvex_hw_handle handle, uint16_t channel,
                                                                 uint32_t measure_mode);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_is_available(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_is_available_ex(
    korvex_hw_handle handle, uint16_t channel, uint32_t measure_mode, double sample_rate, uint8_t resolution,
    const bool* channel_enabled, const bool* channel_trigger_enabled, uint16_t channel_count);
/* Whether this channel's trigger fired in the last measurement. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_is_triggered(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_get_enabled(korvex_hw_handle handle, uint16_t channel);
/* NOT_AVAILABLE when the trigger cannot be switched with the present settings. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_set_enabled(korvex_hw_handle handle, uint16_t channel,
                                                                      bool enable);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_get_kinds(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_get_kinds_ex(korvex_hw_handle handle, uint16_t channel,
                                                                           uint32_t measure_mode);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_get_kind(korvex_hw_handle handle, uint16_t channel);
/* A kind the channel lacks gives INVALID_VALUE and keeps the kind in effect.
 * A condition the new kind does not allow moves to one it does. */
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_set_kind(korvex_hw_handle handle, uint16_t channel,
                                                                       uint64_t kind);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_conditions(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(korvex_hw_handle handle,
                                                                                uint16_t channel, uint32_t measure_mode,
                                                                                uint64_t kind);
/* NOT_SUPPORTED when the current kind takes no condition. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_condition(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_set_condition(korvex_hw_handle handle, uint16_t channel,
                                                                            uint32_t condition);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_level_modes(korvex_hw_handle handle,
                                                                              uint16_t channel);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_level_mode(korvex_hw_handle handle, uint16_t channel);
/* The stored fractions stay; they read in the new mode's terms afterwards. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_set_level_mode(korvex_hw_handle handle, uint16_t channel,
                                                                             uint32_t level_mode);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_level_count(korvex_hw_handle handle,
                                                                              uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_get_level(korvex_hw_handle handle, uint16_t channel,
                                                                      uint32_t index);
/* With auto ranging on, an absolute level beyond the range raises the range.
 * NaN, for a level or a hysteresis, gives INVALID_VALUE and keeps the value in
 * effect. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_set_level(korvex_hw_handle handle, uint16_t channel,
                                                                      uint32_t index, double level);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_hysteresis_count(korvex_hw_handle handle,
                                                                                   uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_get_hysteresis(korvex_hw_handle handle, uint16_t channel,
                                                                           uint32_t index);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_set_hysteresis(korvex_hw_handle handle, uint16_t channel,
                                                                           uint32_t index, double hysteresis);
/* Trigger times in seconds; a time not above 0 gives INVALID_VALUE. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_time_count(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_get_time(korvex_hw_handle handle, uint16_t channel,
                                                                     uint32_t index);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_set_time(korvex_hw_handle handle, uint16_t channel,
                                                                     uint32_t index, double time);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_verify_time(korvex_hw_handle handle, uint16_t channel,
                                                                        uint32_t index, double time);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_verify_time_ex(korvex_hw_handle handle, uint16_t channel,
                                                                           uint32_t index, double time,
                                                                           uint32_t measure_mode, double sample_rate,
                                                                           uint64_t kind, uint32_t condition);

/* Demo oscilloscopes measure a simulated signal per channel. Other
 * oscilloscopes give NOT_SUPPORTED to the channel functions below. */
#define KORVEX_HW_DEMO_SIGNAL_NONE 0u
#define KORVEX_HW_DEMO_SIGNAL_SINE 1u
#define KORVEX_HW_DEMO_SIGNAL_TRIANGLE 2u
#define KORVEX_HW_DEMO_SIGNAL_SQUARE 3u
#define KORVEX_HW_DEMO_SIGNAL_DC 4u
#define KORVEX_HW_DEMO_SIGNAL_RUNT 5u
#define KORVEX_HW_DEMO_SIGNAL_I2C_SCL 100u
#define KORVEX_HW_DEMO_SIGNAL_I2C_SDA 101u
#define KORVEX_HW_DEMO_SIGNAL_UART_9600_8N1 200u
#define KORVEX_HW_DEMO_SIGNAL_UART_9600_7E2 201u
#define KORVEX_HW_DEMO_SIGNAL_RS232_9600_8N1 300u
#define KORVEX_HW_DEMO_SIGNAL_RS232_9600_8O15 301u
#define KORVEX_HW_DEMO_SIGNAL_RS485_9600_8N1 400u
#define KORVEX_HW_DEMO_SIGNAL_RS485_9600_8N1MD 401u
#define KORVEX_HW_DEMO_SIGNAL_CAN_250000 500u
#define KORVEX_HW_DEMO_SIGNAL_CAN_250000_HIGH 501u
#define KORVEX_HW_DEMO_SIGNAL_CAN_250000_LOW 502u
#define KORVEX_HW_DEMO_SIGNAL_CANFD_250000 600u
#define KORVEX_HW_DEMO_SIGNAL_CANFD_250000_HIGH 601u
#define KORVEX_HW_DEMO_SIGNAL_CANFD_250000_LOW 602u
#define KORVEX_HW_DEMO_SIGNAL_DMX512 700u
#define KORVEX_HW_DEMO_SIGNAL_LIN_19200 800u
#define KORVEX_HW_DEMO_SIGNAL_EV_CHARGING 900u
#define KORVEX_HW_DEMO_SIGNAL_SENT_3MS_SERIAL 1000u
#define KORVEX_HW_DEMO_SIGNAL_SENT_20MS_SERIAL_PAUSE_LEGACYCRC 1001u
#define KORVEX_HW_DEMO_SIGNAL_FLEXRAY_A_10000000 1100u
#define KORVEX_HW_DEMO_SIGNAL_FLEXRAY_A_10000000_HI 1101u
#define KORVEX_HW_DEMO_SIGNAL_FLEXRAY_A_10000000_LO 1102u
#define KORVEX_HW_DEMO_SIGNAL_FLEXRAY_B_10000000 1103u
#define KORVEX_HW_DEMO_SIGNAL_FLEXRAY_B_10000000_HI 1104u
#define KORVEX_HW_DEMO_SIGNAL_FLEXRAY_B_10000000_LO 1105u

/* False with SUCCESS for an oscilloscope that is not a demo one. */
KORVEX_EXPORT bool korvex_hw_oscilloscope_is_demo(korvex_hw_handle handle);
/* Any signal code is stored. A value outside a setter's domain gives
 * INVALID_VALUE and returns the stored value, which stays; a property the
 * current signal lacks gives NOT_SUPPORTED and returns 0, the stored value
 * staying too. Getters read the stored value whatever
 * the signal; it applies again when a signal with that property is chosen.
 * Amplitude, frequency and offset must be finite. */
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_demo_get_signal(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_demo_set_signal(korvex_hw_handle handle, uint16_t channel,
                                                                      uint32_t signal);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_amplitude(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_amplitude(korvex_hw_handle handle, uint16_t channel);
/* At least 0. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_amplitude(korvex_hw_handle handle, uint16_t channel,
                                                                       double amplitude);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_frequency(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_frequency(korvex_hw_handle handle, uint16_t channel);
/* Above 0. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_frequency(korvex_hw_handle handle, uint16_t channel,
                                                                       double frequency);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_offset(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_offset(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_offset(korvex_hw_handle handle, uint16_t channel,
                                                                    double offset);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_symmetry(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_symmetry(korvex_hw_handle handle, uint16_t channel);
/* 0 ... 1; a square's symmetry is kept to 5 decimals (VALUE_MODIFIED). */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_symmetry(korvex_hw_handle handle, uint16_t channel,
                                                                      double symmetry);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_phase(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_phase(korvex_hw_handle handle, uint16_t channel);
/* 0 ... 1. */
KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_phase(korvex_hw_handle handle, uint16_t channel,
                                                                   double phase);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_noise_enabled(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_get_noise_enabled(korvex_hw_handle handle, uint16_t channel);
KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_set_noise_enabled(korvex_hw_handle handle, uint16_t channel,
                                                                         bool enable);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_OSCILLOSCOPE_CHANNELS_H */
