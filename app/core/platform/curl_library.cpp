/*
 * Opens libcurl at run time and hands out a table of its functions. LoadCurlLibrary asks one table
 * shared by the whole process, with ResolveCurl as the step that fills it; that step succeeds only
 * if each function is found and the global set-up works. Replacing the file name goes to the same
 * shared table.
 */
#include "core/platform/curl_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kCurlFileName = "libcurl.so.4";

bool ResolveCurl(const TSharedLibrary& library, TCurlLibrary& c) {
  // The chain stops at the first missing name, so after a failure c may be partly filled and must
  // not be used.
  const bool resolved =
      library.Resolve("curl_easy_init", c.easy_init) && library.Resolve("curl_easy_setopt", c.easy_setopt) &&
      library.Resolve("curl_easy_perform", c.easy_perform) && library.Resolve("curl_easy_getinfo", c.easy_getinfo) &&
      library.Resolve("curl_easy_strerror", c.easy_strerror) && library.Resolve("curl_easy_cleanup", c.easy_cleanup) &&
      library.Resolve("curl_slist_append", c.slist_append) &&
      library.Resolve("curl_slist_free_all", c.slist_free_all) && library.Resolve("curl_mime_init", c.mime_init) &&
      library.Resolve("curl_mime_addpart", c.mime_addpart) && library.Resolve("curl_mime_name", c.mime_name) &&
      library.Resolve("curl_mime_data", c.mime_data) && library.Resolve("curl_mime_filename", c.mime_filename) &&
      library.Resolve("curl_mime_free", c.mime_free);
  if (!resolved) return false;
  // The library's global state, which curl_easy_init would otherwise set up unguarded on whichever
  // thread comes first; the load's lock makes this the only call.
  using TGlobalInit = decltype(&::curl_global_init);
  TGlobalInit globalInit = nullptr;
  // The lookup comes first, so a null pointer is never called.
  return library.Resolve("curl_global_init", globalInit) && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

TSharedLibraryTable<TCurlLibrary>& CurlSharedLibrary() {
  // Built on the first call; C++ guards this against several threads arriving at once.
  static TSharedLibraryTable<TCurlLibrary> library(kCurlFileName, ResolveCurl);
  return library;
}

}  // namespace

const TCurlLibrary* LoadCurlLibrary(QString& error) { return CurlSharedLibrary().Load(error); }

std::string ReplaceCurlLibraryFileName(std::string fileName) {
  return CurlSharedLibrary().ReplaceFileName(std::move(fileName));
}
