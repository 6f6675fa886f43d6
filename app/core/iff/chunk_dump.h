#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Human-readable views of chunk files for the chunk-dump tool: the tree of IDs and sizes with
// decoded values, and reading or setting one value by its chunk path.

#include "core/iff/chunk_item.h"

#include <QByteArray>
#include <QString>

class TIFFStream;

// How a value chunk stores its value, as the shared chunk IDs fix it; Unknown for other IDs.
enum class TChunkValueForm { Unknown, Text, Ansi, Word, DWord, LongInt, Int64, Double, WordBool, LongBool, Guid };

TChunkValueForm KnownValueForm(const TFourChars& id);
// The value of a data chunk as text: by the ID's known form, else guessed from its size and bytes.
QString FormatChunkValue(const TFourChars& id, const QByteArray& data);
// The bytes for a value typed as text. Known IDs take their own form; other IDs take a prefix
// ("u16:", "u32:", "i32:", "i64:", "f64:", "text:", "ansi:", "hex:" with pairs of hex digits)
// or keep the size of the chunk they replace (existingSize 2, 4 or 8: an integer). False when
// the text does not fit.
bool ParseChunkValue(const TFourChars& id, const QString& text, int64_t existingSize, QByteArray& data);

// The whole tree, one line per chunk, children indented; trailing unindexed bytes are noted.
QString DumpChunkTree(TIFFStream& iff);
// The value of the data chunk at a chunk path; false when the path names no data chunk.
bool ReadChunkValue(TIFFStream& iff, const QString& chunkPath, QString& value);
// Sets the value of the data chunk at a path, adding the chunk below its parent when only the
// last level is missing and names the next occurrence of its ID. False (with a message) when
// the path or value does not fit; nothing is written then.
bool WriteChunkValue(TIFFStream& iff, const QString& chunkPath, const QString& value, QString& message);
