#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of SQLite that the J1939 parameter database, the command queue and the stand-alone
// status database call, taken from "libsqlite3.so.0" when the first of them opens: a start that
// opens none does not load the library.

#include <QString>

#include <sqlite3.h>

#include <string>

struct TSqliteLibrary {
  decltype(&::sqlite3_bind_double) bind_double;
  decltype(&::sqlite3_bind_int64) bind_int64;
  decltype(&::sqlite3_bind_parameter_index) bind_parameter_index;
  decltype(&::sqlite3_bind_text) bind_text;
  decltype(&::sqlite3_busy_timeout) busy_timeout;
  decltype(&::sqlite3_changes) changes;
  decltype(&::sqlite3_clear_bindings) clear_bindings;
  decltype(&::sqlite3_close) close;
  decltype(&::sqlite3_close_v2) close_v2;
  decltype(&::sqlite3_column_bytes) column_bytes;
  decltype(&::sqlite3_column_double) column_double;
  decltype(&::sqlite3_column_int64) column_int64;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_column_type) column_type;
  decltype(&::sqlite3_errmsg) errmsg;
  decltype(&::sqlite3_exec) exec;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_prepare_v2) prepare_v2;
  decltype(&::sqlite3_reset) reset;
  decltype(&::sqlite3_sql) sql;
  decltype(&::sqlite3_step) step;
};

// The loaded library, or nullptr with the reason in `error`: "\"libsqlite3.so.0\" could not be
// loaded".
const TSqliteLibrary* LoadSqliteLibrary(QString& error);
// The library for a database that was opened through it; its functions are null before the first
// successful LoadSqliteLibrary, so only what holds an open database or statement calls them.
const TSqliteLibrary& Sqlite();

// The file that later loads open, for tests of a missing library; returns the name it replaces.
std::string ReplaceSqliteLibraryFileName(std::string fileName);
