/*
 * Builds the calls that throw random handles, texts and flags at the exports for combined devices,
 * network servers and the server behind a list item. Each entry draws its arguments from the
 * shared Arguments object, makes its calls and drops their results, so an entry passes by coming
 * back. Handles that the calls hand out are closed within the same entry. The buffers belong to
 * Arguments and are reused, so a pointer and its length have to be used before the next draw.
 */
#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {
namespace {

// Up to 16 handles, some of them h, or a null array with any count. The count
// never exceeds the array: a caller's array length cannot be checked.
const korvex_hw_handle* memberHandles(korvex_hw_handle h, Arguments& a, uint32_t& count) {
  // Either null with any count or the 16-number array with a count of 0 to 16, so the loop below
  // stays inside it.
  uint32_t* handles = a.numberBuffer(count);
  if (handles != nullptr) {
    // About half the entries are h itself, so the same handle often appears more than once in the
    // list.
    for (uint32_t i = 0; i < count; ++i) handles[i] = a.small() < 4 ? h : a.any();
  }
  return handles;
}

// A URL text, its length sometimes shorter than the text and without a NUL.
const char* url(Arguments& a, uint32_t& length) {
  char* text = a.buffer(length);
  if (text != nullptr) {
    // Letters run from a to h and may fill all 64 bytes, which leaves no room for a NUL; the
    // length alone then ends the text.
    for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + a.small());
    if (a.small() < 2) {
      // The length set next is far beyond the buffer, so this NUL has to be there to end the text.
      // It lands at 0 to 7, and at 0 the text is empty.
      text[a.small()] = '\0';
      length = 0xFFFFFFFFu;
    }
  }
  return text;
}

void serverCalls(korvex_hw_handle h, Arguments& a) {
  korvex_hw_server_connect(h, a.small() < 4);
  korvex_hw_server_disconnect(h, a.small() < 4);
  korvex_hw_server_get_status(h);
  korvex_hw_server_get_last_error(h);
  korvex_hw_server_get_ip_port(h);
  uint32_t n = 0;
  char* b = a.buffer(n);
  korvex_hw_server_get_name(h, b, n);
  // Pointer and length are drawn anew together before each call, because a length drawn for null
  // may be far larger than the buffer.
  b = a.buffer(n);
  korvex_hw_server_get_url(h, b, n);
  b = a.buffer(n);
  korvex_hw_server_get_description(h, b, n);
  b = a.buffer(n);
  korvex_hw_server_get_id(h, b, n);
  b = a.buffer(n);
  korvex_hw_server_get_version(h, b, n);
  b = a.buffer(n);
  korvex_hw_server_get_ip_address(h, b, n);
  // Removal comes last and in one pass out of eight, so the calls above it are made before this
  // pass removes the server.
  if (a.small() == 0) korvex_hw_server_remove(h, a.small() < 4);
}

}  // namespace

std::vector<Call> combinedDeviceAndServerCalls() {
  return {
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t count = 0;
        const korvex_hw_handle* handles = memberHandles(h, a, count);
        korvex_hw_devicelist_create_combined_device(handles, count);
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t count = 0;
        const korvex_hw_handle* handles = memberHandles(h, a, count);
        // The new handle goes straight to close, so no use of it is left behind when creation
        // succeeds.
        korvex_hw_object_close(korvex_hw_devicelist_create_and_open_combined_device(handles, count));
      },
      [](korvex_hw_handle h, Arguments& a) {
        korvex_hw_devicelistitemcombined_get_product_id(h, a.small());
        korvex_hw_devicelistitemcombined_get_calibration_date(h, a.any());
        korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(h, a.small());
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_devicelistitemcombined_get_name(h, a.small(), b, n);
        b = a.buffer(n);
        korvex_hw_devicelistitemcombined_get_name_short(h, a.small(), b, n);
        b = a.buffer(n);
        korvex_hw_devicelistitemcombined_get_name_shortest(h, a.small(), b, n);
      },
      [](korvex_hw_handle, Arguments& a) {
        // These calls take no handle, so the entry ignores the one it is given.
        korvex_hw_network_get_auto_detect_enabled();
        korvex_hw_network_set_auto_detect_enabled(a.small() < 4);
        korvex_hw_network_servers_get_count();
        korvex_hw_object_close(korvex_hw_network_servers_get_by_index(a.small()));
      },
      [](korvex_hw_handle, Arguments& a) {
        uint32_t length = 0;
        const char* text = url(a, length);
        // Starts at zero because half the calls pass no place for the handle, and the close below
        // reads it regardless.
        korvex_hw_handle added = 0;
        korvex_hw_network_servers_add(text, length, a.small() < 4 ? &added : nullptr);
        korvex_hw_object_close(added);
        text = url(a, length);
        korvex_hw_object_close(korvex_hw_network_servers_get_by_url(text, length));
        text = url(a, length);
        korvex_hw_network_servers_remove(text, length, a.small() < 4);
      },
      serverCalls,
      // The same on a live server.
      [](korvex_hw_handle, Arguments& a) {
        // The random calls above may have removed this server in an earlier pass, so it is looked
        // up first and added again when the lookup gives 0.
        korvex_hw_handle server = korvex_hw_network_servers_get_by_url("live:1", 0xFFFFFFFFu);
        if (server == 0) korvex_hw_network_servers_add("live:1", 0xFFFFFFFFu, &server);
        serverCalls(server, a);
        // Closes the handle from the lookup or from the add, whichever supplied it, even when
        // serverCalls has removed the server.
        korvex_hw_object_close(server);
      },
      [](korvex_hw_handle h, Arguments& a) {
        uint32_t n = 0;
        char* b = a.buffer(n);
        korvex_hw_devicelistitem_has_server(h);
        korvex_hw_object_close(korvex_hw_devicelistitem_get_server(h));
        korvex_hw_devicelistitem_get_ip_address(h, b, n);
        korvex_hw_devicelistitem_get_ip_port(h);
      },
  };
}

}  // namespace korvex::hw::testing
