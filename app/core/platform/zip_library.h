#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of libzip that reading a firmware package or a sigrok session calls, taken from
// "libzip.so.4" when an archive is first read: the library and the compression and cryptography
// libraries it brings stay out of every start.

#include <QString>

#include <zip.h>

#include <string>

struct TZipLibrary {
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_open) open;
  decltype(&::zip_discard) discard;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_name_locate) name_locate;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_stat) stat;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fopen) fopen;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
};

// The loaded library, or nullptr with the reason in `error`: "\"libzip.so.4\" could not be loaded".
const TZipLibrary* LoadZipLibrary(QString& error);

// The file that later loads open, for tests of a missing library; returns the name it replaces.
std::string ReplaceZipLibraryFileName(std::string fileName);
