/*
 * Binds three libsndfile functions at run time through one shared table, which both the loading
 * and the renaming function use.
 */
#include "instrumentmanager/actions/sndfile_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kSndfileFileName = "libsndfile.so.1";

// Resolution stops at the first missing name, so true means that all three pointers are filled.
bool ResolveSndfile(const TSharedLibrary& library, TSndfileLibrary& table) {
  return library.Resolve("sf_open", table.open) && library.Resolve("sf_readf_short", table.readf_short) &&
         library.Resolve("sf_close", table.close);
}

TSharedLibraryTable<TSndfileLibrary>& SndfileSharedLibrary() {
  static TSharedLibraryTable<TSndfileLibrary> library(kSndfileFileName, ResolveSndfile);
  return library;
}

}  // namespace

const TSndfileLibrary* LoadSndfileLibrary(QString& error) { return SndfileSharedLibrary().Load(error); }

std::string ReplaceSndfileLibraryFileName(std::string fileName) {
  return SndfileSharedLibrary().ReplaceFileName(std::move(fileName));
}
