// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the library's statuses.
#include "libkorvex-nw.h"

// Maps a status to a fixed English text. Each result is a string literal, so it stays valid for
// the whole run, may be read from several threads at once, and must not be freed or changed by the
// caller. The result is never null.
extern "C" KORVEX_EXPORT const char* korvex_nw_get_status_str(korvex_nw_status status) {
  switch (status) {
    case KORVEX_NW_OK: return "Success";
    case KORVEX_NW_ERROR_UNKNOWN: return "Unknown error";
    case KORVEX_NW_ERROR_INVALID_HANDLE: return "Invalid handle";
    case KORVEX_NW_ERROR_NULLPTR: return "NULL pointer";
    case KORVEX_NW_ERROR_CALLBACK_NOT_SET: return "Callback not set";
    case KORVEX_NW_ERROR_TIMEOUT: return "Timeout";
    case KORVEX_NW_ERROR_NAME_NOT_RESOLVED: return "Name not resolved";
    case KORVEX_NW_ERROR_ASYNC_CONNECT_FAILED: return "Asynchronous connect failed";
    case KORVEX_NW_ERROR_STRING_LENGTH: return "String length";
    case KORVEX_NW_ERROR_CONNECTION_REFUSED: return "Connection refused";
    case KORVEX_NW_ERROR_TLS: return "TLS error";
    case KORVEX_NW_ERROR_NOT_SUPPORTED: return "Not supported";
    case KORVEX_NW_ERROR_UNSUCCESSFUL: return "Unsuccessful";
    case KORVEX_NW_ERROR_CONNECTION_ALREADY_STARTED: return "Connection already started";
    case KORVEX_NW_ERROR_CONNECTION_NOT_STARTED: return "Connection not started";
    case KORVEX_NW_ERROR_CONNECTION_ALREADY_STOPPED: return "Connection already stopped";
    case KORVEX_NW_ERROR_ADDRESS_IN_USE: return "Address already in use";
    case KORVEX_NW_ERROR_HOST_NOT_FOUND: return "Host not found (authoritative)";
    case KORVEX_NW_ERROR_OPERATION_ABORTED: return "Operation aborted";
    case KORVEX_NW_ERROR_INVALID_ARGUMENT: return "Invalid argument";
    // Catches values that have no case above, such as an integer cast to the enum by a C caller.
    // KORVEX_NW_ERROR_UNKNOWN is a listed status and gives "Unknown error" instead. A status newly
    // added to the enum also ends up here until it gets its own case.
    default: return "Unknown status";
  }
}
