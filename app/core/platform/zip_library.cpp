/*
 * Loads libzip at run time and hands out a table of its functions. Both public functions go
 * through one shared table object, so a replaced file name affects the loads that follow.
 */
#include "core/platform/zip_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kZipFileName = "libzip.so.4";

// Stops at the first symbol that is not found and then reports failure, so a partly filled table
// never counts as loaded. A member added to TZipLibrary needs its line here, or its pointer is
// never resolved.
bool ResolveZip(const TSharedLibrary& library, TZipLibrary& z) {
  return library.Resolve("zip_error_init", z.error_init) && library.Resolve("zip_error_fini", z.error_fini) &&
         library.Resolve("zip_source_buffer_create", z.source_buffer_create) &&
         library.Resolve("zip_source_free", z.source_free) &&
         library.Resolve("zip_open_from_source", z.open_from_source) && library.Resolve("zip_open", z.open) &&
         library.Resolve("zip_discard", z.discard) && library.Resolve("zip_get_num_entries", z.get_num_entries) &&
         library.Resolve("zip_name_locate", z.name_locate) && library.Resolve("zip_stat_init", z.stat_init) &&
         library.Resolve("zip_stat_index", z.stat_index) && library.Resolve("zip_stat", z.stat) &&
         library.Resolve("zip_fopen_index", z.fopen_index) && library.Resolve("zip_fopen", z.fopen) &&
         library.Resolve("zip_fread", z.fread) && library.Resolve("zip_fclose", z.fclose);
}

TSharedLibraryTable<TZipLibrary>& ZipSharedLibrary() {
  // Constructed at the first call, and C++ makes that construction happen once even with several
  // threads.
  static TSharedLibraryTable<TZipLibrary> library(kZipFileName, ResolveZip);
  return library;
}

}  // namespace

const TZipLibrary* LoadZipLibrary(QString& error) { return ZipSharedLibrary().Load(error); }

std::string ReplaceZipLibraryFileName(std::string fileName) {
  return ZipSharedLibrary().ReplaceFileName(std::move(fileName));
}
