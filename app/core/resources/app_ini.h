#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The shared application INI store. Every user acquires it, uses it and releases it; the store
// exists while someone holds it and is read again from disk by the first acquisition after that.
// Changes reach the disk only through the store's UpdateFile.

#include "core/resources/mem_ini_file.h"

// Fixes the settings file's path: "<executable name>.ini" in the current working folder when
// such a file exists there, else in $XDG_CONFIG_HOME/Lumetra. Runs once at start-up; the first
// acquisition runs it when nobody did.
void InitializeAppIni();
// Deletes the temporary copy used in place of a missing or read-only file and forgets the path.
void FinalizeAppIni();

TMemIniFile& AcquireAppIni();
void ReleaseAppIni();

// The file the store reads and writes (the temporary copy once one is in use).
QString AppIniFileName();
bool AppIniUsesTemporaryCopy();

// Pairs an acquisition with its release on every path.
class TAppIniAccess {
 public:
  TAppIniAccess() : ini_(AcquireAppIni()) {}
  ~TAppIniAccess() { ReleaseAppIni(); }
  TAppIniAccess(const TAppIniAccess&) = delete;
  TAppIniAccess& operator=(const TAppIniAccess&) = delete;
  TMemIniFile& operator*() const { return ini_; }
  TMemIniFile* operator->() const { return &ini_; }

 private:
  TMemIniFile& ini_;
};

// The application's executable path and its folder (with a trailing separator).
QString ApplicationExePath();
QString ApplicationExeFolder();
