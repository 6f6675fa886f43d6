/*
 * Keeps one table of SQLite function pointers for the whole process, filled from the shared
 * library by a successful load. LoadSqliteLibrary has to succeed before a function from Sqlite()
 * is called, because Sqlite() hands out the table without loading anything. Both reach the same
 * function-local static, so a load through one shows in the other.
 */
#include "core/platform/sqlite_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kSqliteFileName = "libsqlite3.so.0";

bool ResolveSqlite(const TSharedLibrary& library, TSqliteLibrary& s) {
  // The chain stops at the first name the library lacks; the false result makes
  // TSharedLibrary::Load close the library and report an error.
  return library.Resolve("sqlite3_bind_double", s.bind_double) && library.Resolve("sqlite3_bind_int64", s.bind_int64) &&
         library.Resolve("sqlite3_bind_parameter_index", s.bind_parameter_index) &&
         library.Resolve("sqlite3_bind_text", s.bind_text) && library.Resolve("sqlite3_busy_timeout", s.busy_timeout) &&
         library.Resolve("sqlite3_changes", s.changes) && library.Resolve("sqlite3_clear_bindings", s.clear_bindings) &&
         library.Resolve("sqlite3_close", s.close) && library.Resolve("sqlite3_close_v2", s.close_v2) &&
         library.Resolve("sqlite3_column_bytes", s.column_bytes) &&
         library.Resolve("sqlite3_column_double", s.column_double) &&
         library.Resolve("sqlite3_column_int64", s.column_int64) &&
         library.Resolve("sqlite3_column_text", s.column_text) &&
         library.Resolve("sqlite3_column_type", s.column_type) && library.Resolve("sqlite3_errmsg", s.errmsg) &&
         library.Resolve("sqlite3_exec", s.exec) && library.Resolve("sqlite3_finalize", s.finalize) &&
         library.Resolve("sqlite3_open_v2", s.open_v2) && library.Resolve("sqlite3_prepare_v2", s.prepare_v2) &&
         library.Resolve("sqlite3_reset", s.reset) && library.Resolve("sqlite3_sql", s.sql) &&
         library.Resolve("sqlite3_step", s.step);
}

TSharedLibraryTable<TSqliteLibrary>& SqliteSharedLibrary() {
  static TSharedLibraryTable<TSqliteLibrary> library(kSqliteFileName, ResolveSqlite);
  return library;
}

}  // namespace

const TSqliteLibrary* LoadSqliteLibrary(QString& error) { return SqliteSharedLibrary().Load(error); }

const TSqliteLibrary& Sqlite() { return SqliteSharedLibrary().Table(); }

// The open handle is forgotten, not closed: the next LoadSqliteLibrary opens the new name, while
// pointers already taken stay callable.
std::string ReplaceSqliteLibraryFileName(std::string fileName) {
  return SqliteSharedLibrary().ReplaceFileName(std::move(fileName));
}
