#pragma once
// The one table through which the application calls libkorvex-hw. Every entry points at the
// library's own function; tests replace single entries where the library has no answer yet
// and put them back with TLibKorvexApiOverride.

#include <libkorvex-hw.h>

#define LIBKORVEX_API_FUNCTIONS(X)                                                          \
  X(get_version) X(get_last_status) X(get_last_status_str) X(init) X(fini) X(get_config)     \
  X(object_close) X(object_io) X(object_set_event_callback)                                 \
  X(devicelist_get_count) X(devicelist_get_item_by_index) X(devicelistitem_get_types)         \
  X(devicelist_get_item_by_serial_number) X(devicelistitem_open_device)                     \
  X(devicelist_create_combined_device)                                                      \
  X(device_has_wireless_trigger_module) X(devicelist_remove_unused_devices)                  \
  X(devicelistitem_get_serial_number) X(devicelistitem_opened_by) X(devicelistitem_get_name) \
  X(devicelistitem_get_name_short) X(devicelistitem_get_contained_serial_numbers)            \
  X(devicelistitemcombined_get_name) X(devicelistitemcombined_get_name_short)                \
  X(devicelistitemcombined_get_name_shortest) X(devicelistitemcombined_get_product_id)      \
  X(devicelistitemcombined_get_oscilloscope_channel_count)                                  \
  X(devicelistitemcombined_get_calibration_date)                                            \
  X(device_get_ip_address) X(device_get_name) X(device_get_name_short)                      \
  X(device_get_name_shortest) X(device_get_serial_number)                                   \
  X(oscilloscope_channel_get_bandwidths) X(oscilloscope_channel_get_ranges_ex)              \
  X(oscilloscope_get_resolutions) X(oscilloscope_get_clock_source_frequencies_ex)           \
  X(oscilloscope_get_clock_output_frequencies_ex) X(oscilloscope_set_presamples_valid)      \
  X(device_has_battery) X(device_has_battery_ex) X(device_get_battery_charge)               \
  X(device_get_battery_charge_ex) X(device_get_battery_time_to_empty)                       \
  X(device_get_battery_time_to_empty_ex) X(device_get_battery_time_to_full)                 \
  X(device_get_battery_time_to_full_ex) X(device_is_battery_charging)                       \
  X(device_is_battery_charging_ex) X(device_is_battery_charger_connected)                   \
  X(device_is_battery_charger_connected_ex) X(device_is_battery_broken)                     \
  X(device_is_battery_broken_ex)                                                            \
  X(device_trigger_output_get_id) X(device_trigger_output_get_enabled)                      \
  X(device_trigger_output_set_enabled) X(device_trigger_output_get_event)                   \
  X(device_trigger_output_set_event) X(device_trigger_output_get_events)                    \
  X(network_servers_add) X(network_servers_remove) X(network_servers_get_by_url)            \
  X(server_connect) X(server_disconnect) X(server_remove) X(server_get_status)              \
  X(server_get_last_error) X(server_get_name) X(server_get_url) X(server_get_description)    \
  X(server_get_version) X(server_get_ip_address) X(server_get_ip_port)                      \
  X(oscilloscope_get_data) X(oscilloscope_get_data_raw) X(oscilloscope_channel_get_data_raw_type)            \
  X(oscilloscope_set_sample_rate) X(oscilloscope_channel_trigger_set_level)                  \
  LIBKORVEX_API_GENERATOR_FUNCTIONS(X)

// What a generator asks of the library: its capabilities, the verifiers, the setters in the
// order of an update, and the trigger inputs.
#define LIBKORVEX_API_GENERATOR_FUNCTIONS(X)                                                     \
  X(device_get_product_id) X(device_get_calibration_date) X(devicelist_remove_device)             \
  X(generator_is_controllable) X(generator_has_output_invert) X(generator_get_modes_native)      \
  X(generator_get_burst_count_min_max_ex) X(generator_get_burst_sample_count_min_max_ex)         \
  X(generator_get_signal_types) X(generator_get_frequency_modes_ex)                              \
  X(generator_get_frequency_min_max) X(generator_get_frequency_min_max_ex)                       \
  X(generator_get_amplitude_min) X(generator_get_amplitude_max) X(generator_get_offset_min)      \
  X(generator_get_offset_max) X(generator_has_phase_ex) X(generator_get_data_length_min_max_ex)  \
  X(generator_get_resolution) X(generator_has_edge_time_ex) X(generator_get_output_value_min)    \
  X(generator_get_output_value_max)                                                              \
  X(device_trigger_get_input_count) X(device_trigger_input_get_id)                               \
  X(device_trigger_input_get_kinds) X(device_trigger_get_output_count)                           \
  X(device_trigger_input_set_enabled) X(device_trigger_input_set_kind)                           \
  X(generator_verify_frequency_ex) X(generator_verify_amplitude_ex) X(generator_verify_offset_ex) \
  X(generator_verify_symmetry_ex) X(generator_verify_phase_ex)                                   \
  X(generator_verify_leading_edge_time_ex) X(generator_verify_trailing_edge_time_ex)             \
  X(generator_verify_width_ex) X(generator_verify_data_length_ex)                                \
  X(generator_start) X(generator_stop) X(generator_set_output_enable) X(generator_set_data_ex)   \
  X(generator_set_output_invert) X(generator_set_signal_type) X(generator_set_frequency_mode)    \
  X(generator_set_frequency) X(generator_get_amplitude) X(generator_set_amplitude)               \
  X(generator_set_offset) X(generator_set_symmetry) X(generator_set_phase) X(generator_set_width) \
  X(generator_set_leading_edge_time) X(generator_set_trailing_edge_time) X(generator_set_mode)   \
  X(generator_set_burst_count) X(generator_set_burst_sample_count) X(generator_get_data_length)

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
