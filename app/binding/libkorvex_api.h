#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one table through which the application calls libkorvex-hw. Every entry points at the
// library's own function; tests replace single entries where the library has no answer yet
// and put them back with TLibKorvexApiOverride. A library function the application needs gets
// an entry here: tests/check_library_table.py fails on any call around the table.

#include <libkorvex-hw.h>

// clang-format off
#define LIBKORVEX_API_FUNCTIONS(X)                         \
  X(get_version)                                           \
  X(get_last_status)                                       \
  X(get_last_status_str)                                   \
  X(init)                                                  \
  X(fini)                                                  \
  X(get_config)                                            \
  X(object_close)                                          \
  X(object_io)                                             \
  X(object_set_event_callback)                             \
  X(devicelist_get_count)                                  \
  X(devicelist_get_item_by_index)                          \
  X(devicelistitem_get_types)                              \
  X(devicelist_get_item_by_serial_number)                  \
  X(devicelistitem_open_device)                            \
  X(devicelist_create_combined_device)                     \
  X(device_has_wireless_trigger_module)                    \
  X(devicelist_remove_unused_devices)                      \
  X(devicelistitem_get_serial_number)                      \
  X(devicelistitem_opened_by)                              \
  X(devicelistitem_get_name)                               \
  X(devicelistitem_get_name_short)                         \
  X(devicelistitem_get_contained_serial_numbers)           \
  X(devicelistitemcombined_get_name)                       \
  X(devicelistitemcombined_get_name_short)                 \
  X(devicelistitemcombined_get_name_shortest)              \
  X(devicelistitemcombined_get_product_id)                 \
  X(devicelistitemcombined_get_oscilloscope_channel_count) \
  X(devicelistitemcombined_get_calibration_date)           \
  X(device_get_ip_address)                                 \
  X(device_get_name)                                       \
  X(device_get_name_short)                                 \
  X(device_get_name_shortest)                              \
  X(device_get_serial_number)                              \
  X(oscilloscope_channel_get_bandwidths)                   \
  X(oscilloscope_channel_get_ranges_ex)                    \
  X(oscilloscope_get_resolutions)                          \
  X(oscilloscope_get_clock_source_frequencies_ex)          \
  X(oscilloscope_get_clock_output_frequencies_ex)          \
  X(oscilloscope_set_presamples_valid)                     \
  X(device_has_battery)                                    \
  X(device_has_battery_ex)                                 \
  X(device_get_battery_charge)                             \
  X(device_get_battery_charge_ex)                          \
  X(device_get_battery_time_to_empty)                      \
  X(device_get_battery_time_to_empty_ex)                   \
  X(device_get_battery_time_to_full)                       \
  X(device_get_battery_time_to_full_ex)                    \
  X(device_is_battery_charging)                            \
  X(device_is_battery_charging_ex)                         \
  X(device_is_battery_charger_connected)                   \
  X(device_is_battery_charger_connected_ex)                \
  X(device_is_battery_broken)                              \
  X(device_is_battery_broken_ex)                           \
  X(device_trigger_output_get_id)                          \
  X(device_trigger_output_get_enabled)                     \
  X(device_trigger_output_set_enabled)                     \
  X(device_trigger_output_get_event)                       \
  X(device_trigger_output_set_event)                       \
  X(device_trigger_output_get_events)                      \
  X(network_servers_add)                                   \
  X(network_servers_remove)                                \
  X(network_servers_get_by_url)                            \
  X(server_connect)                                        \
  X(server_disconnect)                                     \
  X(server_remove)                                         \
  X(server_get_status)                                     \
  X(server_get_last_error)                                 \
  X(server_get_name)                                       \
  X(server_get_url)                                        \
  X(server_get_description)                                \
  X(server_get_version)                                    \
  X(server_get_ip_address)                                 \
  X(server_get_ip_port)                                    \
  X(oscilloscope_get_data)                                 \
  X(oscilloscope_get_data_raw)                             \
  X(oscilloscope_channel_get_data_raw_type)                \
  X(oscilloscope_set_sample_rate)                          \
  X(oscilloscope_channel_trigger_set_level)                \
  LIBKORVEX_API_INSTRUMENT_LIST_FUNCTIONS(X)               \
  LIBKORVEX_API_OSCILLOSCOPE_FUNCTIONS(X)                  \
  LIBKORVEX_API_OSCILLOSCOPE_CHANNEL_FUNCTIONS(X)          \
  LIBKORVEX_API_DEMO_CHANNEL_FUNCTIONS(X)                  \
  LIBKORVEX_API_GENERATOR_FUNCTIONS(X)
// clang-format on

// What the instrument list and the instruments dialog ask: list items and their updates,
// demo instruments, network servers and a device's presence.
// clang-format off
#define LIBKORVEX_API_INSTRUMENT_LIST_FUNCTIONS(X)   \
  X(devicelist_update)                               \
  X(devicelist_set_usb_hotplug_detect_enabled)       \
  X(devicelist_set_callback_device_added)            \
  X(devicelist_set_callback_device_removed)          \
  X(devicelist_set_callback_device_can_open_changed) \
  X(devicelist_create_demo_device)                   \
  X(devicelist_get_demo_device_info)                 \
  X(devicelistitem_can_open)                         \
  X(devicelistitem_open_oscilloscope)                \
  X(devicelistitem_get_product_id)                   \
  X(devicelistitem_get_calibration_date)             \
  X(devicelistitem_is_demo)                          \
  X(devicelistitem_has_server)                       \
  X(devicelistitem_get_server)                       \
  X(network_set_auto_detect_enabled)                 \
  X(network_servers_get_count)                       \
  X(network_servers_get_by_index)                    \
  X(network_servers_set_callback_added)              \
  X(device_get_ip_port)                              \
  X(object_is_removed)
// clang-format on

// What an oscilloscope asks of the library: its capabilities, the settings of a measurement
// and their verifiers, the measurement's course and the probe connection test.
// clang-format off
#define LIBKORVEX_API_OSCILLOSCOPE_FUNCTIONS(X) \
  X(oscilloscope_get_channel_count)             \
  X(oscilloscope_is_demo)                       \
  X(oscilloscope_get_measure_modes)             \
  X(oscilloscope_is_resolution_enhanced_ex)     \
  X(oscilloscope_get_clock_sources)             \
  X(oscilloscope_get_clock_outputs)             \
  X(oscilloscope_has_probelink)                 \
  X(oscilloscope_has_presamples_valid_ex)       \
  X(oscilloscope_get_record_length_max_ex)      \
  X(oscilloscope_trigger_input_is_available_ex) \
  X(oscilloscope_trigger_input_get_kinds_ex)    \
  X(oscilloscope_set_measure_mode)              \
  X(oscilloscope_set_resolution)                \
  X(oscilloscope_set_record_length)             \
  X(oscilloscope_set_clock_source)              \
  X(oscilloscope_set_clock_source_frequency)    \
  X(oscilloscope_set_clock_output)              \
  X(oscilloscope_set_clock_output_frequency)    \
  X(oscilloscope_set_pre_sample_ratio)          \
  X(oscilloscope_trigger_set_timeout)           \
  X(oscilloscope_trigger_set_delay)             \
  X(oscilloscope_verify_sample_rate_ex)         \
  X(oscilloscope_verify_sample_rates_ex)        \
  X(oscilloscope_verify_record_length_ex)       \
  X(oscilloscope_trigger_verify_timeout_ex)     \
  X(oscilloscope_trigger_verify_delay_ex)       \
  X(oscilloscope_start)                         \
  X(oscilloscope_stop)                          \
  X(oscilloscope_force_trigger)                 \
  X(oscilloscope_is_triggered)                  \
  X(oscilloscope_is_data_ready)                 \
  X(oscilloscope_get_valid_pre_sample_count)    \
  X(oscilloscope_start_probelink_ex)            \
  X(oscilloscope_get_probelink_data)            \
  X(do_adc_spur_compensation)
// clang-format on

// What a channel of an oscilloscope asks: its capabilities, its settings and those of its
// trigger, and the value range of its samples.
// clang-format off
#define LIBKORVEX_API_OSCILLOSCOPE_CHANNEL_FUNCTIONS(X) \
  X(oscilloscope_channel_is_available_ex)               \
  X(oscilloscope_channel_get_couplings)                 \
  X(oscilloscope_channel_get_connector_type)            \
  X(oscilloscope_channel_is_differential)               \
  X(oscilloscope_channel_is_range_max_reachable)        \
  X(oscilloscope_channel_has_probelink)                 \
  X(oscilloscope_channel_has_earthlock)                 \
  X(oscilloscope_channel_get_earthlock_threshold_min)   \
  X(oscilloscope_channel_get_earthlock_threshold_max)   \
  X(oscilloscope_channel_has_trigger_ex)                \
  X(oscilloscope_channel_trigger_is_available_ex)       \
  X(oscilloscope_channel_trigger_get_kinds_ex)          \
  X(oscilloscope_channel_trigger_get_conditions_ex)     \
  X(oscilloscope_channel_trigger_get_level_modes)       \
  X(oscilloscope_channel_set_enabled)                   \
  X(oscilloscope_channel_set_coupling)                  \
  X(oscilloscope_channel_set_range)                     \
  X(oscilloscope_channel_get_range)                     \
  X(oscilloscope_channel_set_auto_ranging)              \
  X(oscilloscope_channel_set_bandwidth)                 \
  X(oscilloscope_channel_set_earthlock_enabled)         \
  X(oscilloscope_channel_set_earthlock_threshold)       \
  X(oscilloscope_channel_verify_earthlock_threshold)    \
  X(oscilloscope_channel_trigger_set_enabled)           \
  X(oscilloscope_channel_trigger_set_kind)              \
  X(oscilloscope_channel_trigger_set_level_mode)        \
  X(oscilloscope_channel_trigger_set_hysteresis)        \
  X(oscilloscope_channel_trigger_set_condition)         \
  X(oscilloscope_channel_trigger_set_time)              \
  X(oscilloscope_channel_trigger_verify_time_ex)        \
  X(oscilloscope_channel_get_data_raw_value_range)      \
  X(oscilloscope_channel_get_data_value_range)
// clang-format on

// The signal a demo instrument's channel makes in place of a measured one.
// clang-format off
#define LIBKORVEX_API_DEMO_CHANNEL_FUNCTIONS(X)  \
  X(oscilloscope_channel_demo_get_signal)        \
  X(oscilloscope_channel_demo_set_signal)        \
  X(oscilloscope_channel_demo_has_amplitude)     \
  X(oscilloscope_channel_demo_get_amplitude)     \
  X(oscilloscope_channel_demo_set_amplitude)     \
  X(oscilloscope_channel_demo_has_frequency)     \
  X(oscilloscope_channel_demo_get_frequency)     \
  X(oscilloscope_channel_demo_set_frequency)     \
  X(oscilloscope_channel_demo_has_offset)        \
  X(oscilloscope_channel_demo_get_offset)        \
  X(oscilloscope_channel_demo_set_offset)        \
  X(oscilloscope_channel_demo_has_symmetry)      \
  X(oscilloscope_channel_demo_get_symmetry)      \
  X(oscilloscope_channel_demo_set_symmetry)      \
  X(oscilloscope_channel_demo_has_phase)         \
  X(oscilloscope_channel_demo_get_phase)         \
  X(oscilloscope_channel_demo_set_phase)         \
  X(oscilloscope_channel_demo_has_noise_enabled) \
  X(oscilloscope_channel_demo_get_noise_enabled) \
  X(oscilloscope_channel_demo_set_noise_enabled)
// clang-format on

// What a generator asks of the library: its capabilities, the verifiers, the setters in the
// order of an update, and the trigger inputs.
// clang-format off
#define LIBKORVEX_API_GENERATOR_FUNCTIONS(X)     \
  X(device_get_product_id)                       \
  X(device_get_calibration_date)                 \
  X(devicelist_remove_device)                    \
  X(generator_is_controllable)                   \
  X(generator_has_output_invert)                 \
  X(generator_get_modes_native)                  \
  X(generator_get_burst_count_min_max_ex)        \
  X(generator_get_burst_sample_count_min_max_ex) \
  X(generator_get_signal_types)                  \
  X(generator_get_frequency_modes_ex)            \
  X(generator_get_frequency_min_max)             \
  X(generator_get_frequency_min_max_ex)          \
  X(generator_get_amplitude_min)                 \
  X(generator_get_amplitude_max)                 \
  X(generator_get_offset_min)                    \
  X(generator_get_offset_max)                    \
  X(generator_has_phase_ex)                      \
  X(generator_get_data_length_min_max_ex)        \
  X(generator_get_resolution)                    \
  X(generator_has_edge_time_ex)                  \
  X(generator_get_output_value_min)              \
  X(generator_get_output_value_max)              \
  X(device_trigger_get_input_count)              \
  X(device_trigger_input_get_id)                 \
  X(device_trigger_input_get_kinds)              \
  X(device_trigger_get_output_count)             \
  X(device_trigger_input_set_enabled)            \
  X(device_trigger_input_set_kind)               \
  X(generator_verify_frequency_ex)               \
  X(generator_verify_amplitude_ex)               \
  X(generator_verify_offset_ex)                  \
  X(generator_verify_symmetry_ex)                \
  X(generator_verify_phase_ex)                   \
  X(generator_verify_leading_edge_time_ex)       \
  X(generator_verify_trailing_edge_time_ex)      \
  X(generator_verify_width_ex)                   \
  X(generator_verify_data_length_ex)             \
  X(generator_start)                             \
  X(generator_stop)                              \
  X(generator_set_output_enable)                 \
  X(generator_set_data_ex)                       \
  X(generator_set_output_invert)                 \
  X(generator_set_signal_type)                   \
  X(generator_set_frequency_mode)                \
  X(generator_set_frequency)                     \
  X(generator_get_amplitude)                     \
  X(generator_set_amplitude)                     \
  X(generator_set_offset)                        \
  X(generator_set_symmetry)                      \
  X(generator_set_phase)                         \
  X(generator_set_width)                         \
  X(generator_set_leading_edge_time)             \
  X(generator_set_trailing_edge_time)            \
  X(generator_set_mode)                          \
  X(generator_set_burst_count)                   \
  X(generator_set_burst_sample_count)            \
  X(generator_get_data_length)
// clang-format on

struct TLibKorvexApi {
#define LIBKORVEX_API_ENTRY(name) decltype(&korvex_hw_##name) name = &korvex_hw_##name;
  LIBKORVEX_API_FUNCTIONS(LIBKORVEX_API_ENTRY)
#undef LIBKORVEX_API_ENTRY
};

TLibKorvexApi& LibKorvex();

// Replaces one entry for its lifetime.
template <class F>
class TLibKorvexApiOverride {
 public:
  TLibKorvexApiOverride(F& entry, F replacement) : entry_(entry), saved_(entry) { entry_ = replacement; }
  ~TLibKorvexApiOverride() { entry_ = saved_; }
  TLibKorvexApiOverride(const TLibKorvexApiOverride&) = delete;
  TLibKorvexApiOverride& operator=(const TLibKorvexApiOverride&) = delete;

 private:
  F& entry_;
  F saved_;
};
