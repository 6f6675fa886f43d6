/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-nw: the network library under the hardware library's network
 * instruments. It keeps TCP connections to instrument servers, carries
 * messages on them and listens for the servers' discovery announcements.
 *
 * Threads. The library runs two threads of its own from the first init to
 * the last fini: one does all socket work, the other makes every callback
 * (connect completions, connection events, discovery records), one at a
 * time. A blocking request made from inside a callback therefore never waits
 * on itself: its reply is matched on the socket thread.
 *
 * Wire framing (this project's own; a server must speak it). Every message is
 * a 20-byte header followed by its payload; numbers are little-endian:
 *   bytes 0..3   magic "KXNW"
 *   byte  4      framing version, 1
 *   byte  5      flags: bit 0 error reply, bit 1 empty reply (then length 0);
 *                other bits 0
 *   bytes 6..7   error code of an error reply, else 0
 *   bytes 8..11  command code
 *   bytes 12..15 request id: nonzero on a request; a reply repeats its
 *                request's id; 0 on a notification
 *   bytes 16..19 payload length, at most KORVEX_NW_MAX_PAYLOAD
 * A header that breaks these rules, a connection that ends inside a frame,
 * or a frame whose payload cannot be allocated closes the connection
 * (event 1).
 *
 * Discovery announcements (this project's own): one UDP datagram to port
 * KORVEX_NW_DISCOVERY_PORT, numbers little-endian:
 *   bytes 0..3 magic "KXDA", byte 4 version 1, bytes 5..8 kind,
 *   bytes 9..10 TCP port, then the service name and the host, each as one
 *   length byte and that many bytes; an empty host means the sender's
 *   address. A datagram of any other size or shape is ignored. */
#ifndef LIBKORVEX_NW_H
#define LIBKORVEX_NW_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KORVEX_NW_MAX_PAYLOAD (256u * 1024u * 1024u)
/* The environment variable KORVEX_NW_DISCOVERY_PORT, when it names a port,
 * replaces it; tests running side by side use that. */
#define KORVEX_NW_DISCOVERY_PORT 28616u
/* A connect attempt that has not completed by then fails with timeout. */
#define KORVEX_NW_CONNECT_TIME_LIMIT_SECONDS 10

/* Received messages that no request awaits wait for the event callback; a
 * connection holding this many of them, or this many payload bytes, reads no
 * further frame until its callback has taken some (see
 * korvex_nw_set_undelivered_limits). */
#define KORVEX_NW_DEFAULT_UNDELIVERED_BYTES (64ull * 1024u * 1024u)
#define KORVEX_NW_DEFAULT_UNDELIVERED_MESSAGES 16384u

/* Version record shared in layout by every korvex library. */
typedef struct korvex_nw_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_nw_version;

/* 0 success; negative failure. */
typedef int32_t korvex_nw_status;
#define KORVEX_NW_OK 0
#define KORVEX_NW_ERROR_UNKNOWN (-1)
#define KORVEX_NW_ERROR_INVALID_HANDLE (-2)
#define KORVEX_NW_ERROR_NULLPTR (-3)
#define KORVEX_NW_ERROR_CALLBACK_NOT_SET (-4)
#define KORVEX_NW_ERROR_TIMEOUT (-5)
#define KORVEX_NW_ERROR_NAME_NOT_RESOLVED (-6)
#define KORVEX_NW_ERROR_ASYNC_CONNECT_FAILED (-7)
#define KORVEX_NW_ERROR_STRING_LENGTH (-8)
#define KORVEX_NW_ERROR_CONNECTION_REFUSED (-9)
#define KORVEX_NW_ERROR_TLS (-10)
#define KORVEX_NW_ERROR_NOT_SUPPORTED (-11)
#define KORVEX_NW_ERROR_UNSUCCESSFUL (-12)
#define KORVEX_NW_ERROR_CONNECTION_ALREADY_STARTED (-13)
#define KORVEX_NW_ERROR_CONNECTION_NOT_STARTED (-14)
#define KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED (-15)
#define KORVEX_NW_ERROR_ADDRESS_IN_USE (-16)
#define KORVEX_NW_ERROR_HOST_NOT_FOUND (-17)
#define KORVEX_NW_ERROR_OPERATION_ABORTED (-18)
#define KORVEX_NW_ERROR_INVALID_ARGUMENT (-19)

/* Connection events. */
#define KORVEX_NW_EVENT_MESSAGE 0u /* the receiver owns and deletes the message */
#define KORVEX_NW_EVENT_CLOSED 1u  /* closed by the peer or lost; the last event */

typedef struct korvex_nw_connection korvex_nw_connection;
typedef struct korvex_nw_message korvex_nw_message;
typedef struct korvex_nw_discovery_client korvex_nw_discovery_client;

typedef struct korvex_nw_discovery_client_callback_data {
  const char* service; /* valid during the callback */
  const char* host;    /* valid during the callback */
  uint16_t port;
  uint32_t kind;
} korvex_nw_discovery_client_callback_data;

typedef void (*korvex_nw_connect_callback)(void* user_data, korvex_nw_status status);
typedef void (*korvex_nw_connection_event_callback)(uint32_t event, korvex_nw_message* message, void* user_data);
typedef void (*korvex_nw_discovery_client_callback)(void* user_data,
                                                    const korvex_nw_discovery_client_callback_data* record);

/* Counted: the first init starts the library's threads, the matching last
 * fini closes every connection and discovery client and stops them; a fini
 * without an init is ignored. Calls other than these, the version and the
 * status texts answer KORVEX_NW_ERROR_UNSUCCESSFUL while the library is not
 * running. An init whose threads cannot start answers
 * KORVEX_NW_ERROR_UNSUCCESSFUL and takes no use: no fini belongs to it. */
KORVEX_EXPORT korvex_nw_status korvex_nw_init(void);
KORVEX_EXPORT void korvex_nw_fini(void);
KORVEX_EXPORT bool korvex_nw_is_initialized(void);
/* Needs no init; the record is static and never changes. */
KORVEX_EXPORT const korvex_nw_version* korvex_nw_get_version(void);
/* Per connection, for every connection of the process; both nonzero, else
 * KORVEX_NW_ERROR_INVALID_ARGUMENT. Needs no init. A single frame is always
 * read whole, so a connection holds at most one frame beyond the limits. */
KORVEX_EXPORT korvex_nw_status korvex_nw_set_undelivered_limits(uint64_t bytes, uint32_t messages);
/* A static text for any status, also for unknown ones. */
KORVEX_EXPORT const char* korvex_nw_get_status_str(korvex_nw_status status);

/* One attempt to connect to "host:port" ("[v6address]:port" for IPv6). On
 * success the new handle is stored at once and the callback follows exactly
 * once on the callback thread, within the connect time limit, also when the
 * handle is deleted first: status 0 means the connection is open. On a
 * failure returned here no callback follows. flags must be 0. The caller
 * deletes the handle in every case. */
KORVEX_EXPORT korvex_nw_status korvex_nw_client_connect_legacy(const char* url, korvex_nw_connect_callback callback,
                                                               void* user_data, korvex_nw_connection** connection,
                                                               uint32_t flags);
/* Null and null clear the callback. Replacing or clearing returns only when
 * no call of the previous callback is running, unless it is called from
 * inside that callback; nothing is called with the old pair afterwards.
 * Messages that arrive while no callback is set are dropped. */
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_set_event_callback(korvex_nw_connection* connection,
                                                                       korvex_nw_connection_event_callback callback,
                                                                       void* user_data);
/* Queues the message and returns; the caller keeps and deletes it. Its reply
 * comes as event 0. */
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_send_message(korvex_nw_connection* connection,
                                                                 const korvex_nw_message* message);
/* Blocks until this request's reply, the timeout in seconds
 * (KORVEX_NW_ERROR_TIMEOUT) or the loss of the connection. The caller owns
 * the reply. A closed connection fails at once. */
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_send_message_and_wait_for_response(korvex_nw_connection* connection,
                                                                                       const korvex_nw_message* request,
                                                                                       korvex_nw_message** reply,
                                                                                       double timeout);
/* Says where the next bytes of an awaited reply's payload go, so that a
 * large payload lands in the caller's memory without a copy. Asked on the
 * socket thread at the payload's start and again each time the bytes it
 * placed have arrived: kept and kept_size are the payload bytes kept in the
 * message so far (valid during the call), remaining the payload bytes still
 * to come (never 0). It returns how many of the next bytes go to
 * *destination, caller memory the library fills, or with *destination left
 * null into the message; a count above remaining is cut to it, and 0 keeps
 * the rest in the message without asking again. It must not block, throw or
 * call the library. */
typedef uint32_t (*korvex_nw_payload_placement_callback)(void* user_data, const void* kept, uint32_t kept_size,
                                                         uint32_t remaining, void** destination);
/* As korvex_nw_connection_send_message_and_wait_for_response, with the
 * reply's payload placed as the callback says; the reply then holds only the
 * kept bytes. The callback is called and caller memory written only until
 * this call returns, whatever its status; the rest of a reply that was being
 * placed then is read and dropped. */
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_send_message_and_wait_for_placed_response(
    korvex_nw_connection* connection, const korvex_nw_message* request, korvex_nw_message** reply, double timeout,
    korvex_nw_payload_placement_callback placement, void* user_data);
/* The text stays valid while the connection handle lives. */
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_get_remote_address(korvex_nw_connection* connection,
                                                                       const char** address);
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_get_remote_port(korvex_nw_connection* connection, uint16_t* port);
/* Closes the connection; allowed from inside its own event callback. */
KORVEX_EXPORT korvex_nw_status korvex_nw_connection_delete(korvex_nw_connection* connection);

/* Messages made here, given to an event callback or returned as a reply are
 * handles: every call below, and sending, answers KORVEX_NW_ERROR_INVALID_HANDLE
 * for a message already deleted or not made by the library.
 * Copies the payload; a null payload needs size 0. */
KORVEX_EXPORT korvex_nw_status korvex_nw_message_new_request(uint32_t command, uint32_t size, const void* data,
                                                             korvex_nw_message** message);
KORVEX_EXPORT korvex_nw_status korvex_nw_message_command(const korvex_nw_message* message, uint32_t* command);
/* Null for an empty payload; valid while the message lives. */
KORVEX_EXPORT korvex_nw_status korvex_nw_message_data(const korvex_nw_message* message, const void** data);
KORVEX_EXPORT korvex_nw_status korvex_nw_message_data_size(const korvex_nw_message* message, uint32_t* size);
KORVEX_EXPORT korvex_nw_status korvex_nw_message_is_error(const korvex_nw_message* message, bool* is_error);
KORVEX_EXPORT korvex_nw_status korvex_nw_message_error_code(const korvex_nw_message* message, uint16_t* code);
KORVEX_EXPORT korvex_nw_status korvex_nw_message_empty(const korvex_nw_message* message, bool* empty);
KORVEX_EXPORT korvex_nw_status korvex_nw_message_delete(korvex_nw_message* message);

/* services: a null-terminated list of service names; only announcements of
 * these are reported. Listens until deleted. */
KORVEX_EXPORT korvex_nw_status korvex_nw_discovery_client_new(const char* const* services,
                                                              korvex_nw_discovery_client** client);
/* Null and null clear; same waiting rule as the connection callback. */
KORVEX_EXPORT korvex_nw_status korvex_nw_discovery_client_set_callback(korvex_nw_discovery_client* client,
                                                                       korvex_nw_discovery_client_callback callback,
                                                                       void* user_data);
KORVEX_EXPORT korvex_nw_status korvex_nw_discovery_client_delete(korvex_nw_discovery_client* client);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_NW_H */
