#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of libcurl that the program calls, taken from "libcurl.so.4" when a request first
// needs them: the library and the dozens it brings stay out of every start.

#include <QString>

#include <curl/curl.h>

#include <string>

struct TCurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_mime_init) mime_init;
  decltype(&::curl_mime_addpart) mime_addpart;
  decltype(&::curl_mime_name) mime_name;
  decltype(&::curl_mime_data) mime_data;
  decltype(&::curl_mime_filename) mime_filename;
  decltype(&::curl_mime_free) mime_free;
};

// libcurl with its global state set up (once, before the first request of any thread), or nullptr
// with the reason in `error`: "\"libcurl.so.4\" could not be loaded".
const TCurlLibrary* LoadCurlLibrary(QString& error);

// The file that later loads open, for tests of a missing library; returns the name it replaces.
std::string ReplaceCurlLibraryFileName(std::string fileName);
