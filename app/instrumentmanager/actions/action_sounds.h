#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sounds of event actions: a sound file queued on the default audio output without waiting,
// or the system's sound; failures to play are ignored, but for a sound library that cannot be
// loaded, which is a warning.

#include <QString>
#include <QStringList>

class TActionSound {
 public:
  virtual ~TActionSound() = default;
  virtual void PlayFile(const QString& fileName) = 0;
  virtual void PlaySystemSound() = 0;
};

TActionSound& ActionSound();

// The ".wav" files in "sounds" below each data folder and in its direct subfolders, sorted.
QStringList SoundFilenames(const QStringList& dataFolders);
// The same for the system's data folders.
QStringList SoundFilenames();
