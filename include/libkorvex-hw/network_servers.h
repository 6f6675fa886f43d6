/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-hw: network instrument servers.
 * Part of libkorvex-hw.h, which includes it; include that header instead.
 * A connected server lists each of its instruments as a device-list item;
 * opening one makes a connection of its own. Servers speak the framing and
 * announcements written down in libkorvex-nw.h. */
#ifndef LIBKORVEX_HW_H
#error "libkorvex-hw/network_servers.h is a part of libkorvex-hw.h: include <libkorvex-hw.h> instead"
#elif !defined(LIBKORVEX_HW_NETWORK_SERVERS_H)
#define LIBKORVEX_HW_NETWORK_SERVERS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Server status and last error. */
#define KORVEX_HW_SERVER_STATUS_DISCONNECTED 0u
#define KORVEX_HW_SERVER_STATUS_CONNECTING 1u
#define KORVEX_HW_SERVER_STATUS_CONNECTED 2u
#define KORVEX_HW_SERVER_STATUS_DISCONNECTING 3u
#define KORVEX_HW_SERVER_ERROR_NONE 0u
#define KORVEX_HW_SERVER_ERROR_CONNECTION_FAILED 1u

/* URLs are read up to their first NUL or length bytes, whichever comes first
 * (0xFFFFFFFF for a NUL-terminated text); a null URL is the empty one. */

/* Automatic discovery: servers that announce themselves are added and
 * connected. Setting answers the new setting; a discovery client that cannot
 * be made gives false with UNSUCCESSFUL. While it is on, the device-list
 * update waits up to 11 s for servers still connecting. */
KORVEX_EXPORT bool korvex_hw_network_get_auto_detect_enabled(void);
KORVEX_EXPORT bool korvex_hw_network_set_auto_detect_enabled(bool enable);

/* The server list, in order of addition; URLs compare byte for byte. Every
 * handle handed out carries one use to be closed. Unknown index or URL:
 * INVALID_INDEX. */
KORVEX_EXPORT uint32_t korvex_hw_network_servers_get_count(void);
KORVEX_EXPORT korvex_hw_handle korvex_hw_network_servers_get_by_index(uint32_t index);
KORVEX_EXPORT korvex_hw_handle korvex_hw_network_servers_get_by_url(const char* url, uint32_t length);
/* Adds a server, not connected; false with UNSUCCESSFUL for an empty URL or
 * one already listed. The handle is written only when handle is not null. */
KORVEX_EXPORT bool korvex_hw_network_servers_add(const char* url, uint32_t length, korvex_hw_handle* handle);
/* False with UNSUCCESSFUL when no server has the URL, or it is in use and
 * force is false. */
KORVEX_EXPORT bool korvex_hw_network_servers_remove(const char* url, uint32_t length, bool force);

/* A server handle, or the handle of an item of a network server, which stands
 * for its server; anything else (also an unlisted handle) is INVALID_HANDLE.
 * connect, disconnect and remove report a refusal by their false result.
 * connect: only a disconnected server starts an attempt; asynchronous answers
 * at once, synchronous once the server listed its instruments (false, last
 * error 1, when it failed or the server did not list them within 30 s).
 * disconnect and remove without force refuse while an instrument is open. */
KORVEX_EXPORT bool korvex_hw_server_connect(korvex_hw_handle handle, bool asynchronous);
KORVEX_EXPORT bool korvex_hw_server_disconnect(korvex_hw_handle handle, bool force);
KORVEX_EXPORT bool korvex_hw_server_remove(korvex_hw_handle handle, bool force);
KORVEX_EXPORT uint32_t korvex_hw_server_get_status(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_server_get_last_error(korvex_hw_handle handle);
/* An empty name or URL gives NOT_SUPPORTED; an empty description does not. */
KORVEX_EXPORT uint32_t korvex_hw_server_get_name(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_server_get_url(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_server_get_description(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_server_get_id(korvex_hw_handle handle, char* buffer, uint32_t length);
/* "0.0.0.0" until the server has told its version. */
KORVEX_EXPORT uint32_t korvex_hw_server_get_version(korvex_hw_handle handle, char* buffer, uint32_t length);
/* Of the server's connection: without one NOT_SUPPORTED (address), 0 (port). */
KORVEX_EXPORT uint32_t korvex_hw_server_get_ip_address(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint16_t korvex_hw_server_get_ip_port(korvex_hw_handle handle);

/* The network side of device-list items; items of no server give false
 * (has_server, SUCCESS) or NOT_SUPPORTED. */
KORVEX_EXPORT bool korvex_hw_devicelistitem_has_server(korvex_hw_handle handle);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_get_server(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_ip_address(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint16_t korvex_hw_devicelistitem_get_ip_port(korvex_hw_handle handle);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_NETWORK_SERVERS_H */
