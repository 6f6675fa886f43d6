#include "instrumentmanager/actions/sndfile_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kSndfileFileName = "libsndfile.so.1";

TSndfileLibrary g_sndfile{};

bool ResolveSndfile(const TSharedLibrary& library) {
  return library.Resolve("sf_open", g_sndfile.open) && library.Resolve("sf_readf_short", g_sndfile.readf_short) &&
         library.Resolve("sf_close", g_sndfile.close);
}

TSharedLibrary& SndfileSharedLibrary() {
  static TSharedLibrary library(kSndfileFileName, ResolveSndfile);
  return library;
}

}  // namespace

const TSndfileLibrary* LoadSndfileLibrary(QString& error) {
  return SndfileSharedLibrary().Load(error) ? &g_sndfile : nullptr;
}

std::string ReplaceSndfileLibraryFileName(std::string fileName) {
  return SndfileSharedLibrary().ReplaceFileName(std::move(fileName));
}
