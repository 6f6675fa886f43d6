#pragma once
// libzip, loaded when the first sigrok session is opened: a run on any other format starts
// without it and the compression and cipher libraries it brings, which took a third of the
// program's start.

#include <zip.h>

struct TZipLibrary {
  decltype(&zip_open) Open;
  decltype(&zip_discard) Discard;
  decltype(&zip_stat) Stat;
  decltype(&zip_fopen) FileOpen;
  decltype(&zip_fread) FileRead;
  decltype(&zip_fclose) FileClose;
};

// The library's routines, loaded on the first call; nullptr where it is missing or incomplete.
const TZipLibrary* ZipLibrary();
// The file name the library is loaded by, for messages.
const char* ZipLibraryName();
