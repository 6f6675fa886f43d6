#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV header and row writers shared by the CSV data file and the disk writer's CSV stream:
// UTF-8 with CR LF line ends, a byte order mark when the stream is at its start.

#include "signals/signal_list_routines.h"
#include "sinks/datafiles/csv_number_texts.h"

#include <QChar>

#include <cstdint>

class TStream;

struct TCSVColumns {
  bool StoreSampleNumber = false;
  bool StoreBase = true;
  QChar ColumnSeparator = QLatin1Char(';');
};

struct TCSVNumbers {
  QChar DecimalSeparator = QLatin1Char('.');
  TCSVFloatFormat Format = ffmtGeneral;
  int32_t Precision = 8;
  int32_t Digits = 0;
};

// Why the sources cannot be columns of numbers (a source whose samples are not numbers in
// memory, such as a decoder's records); empty when they can.
QString WhyNotWritableAsText(const TInterfaceList& sources);
// The nine header lines: title, common time stamp ("2024-03-05 14:07:09.042"), five empty lines,
// column names and units.
// False when writing failed.
bool WriteASCIIHeader(TStream& stream, const TInterfaceList& sources, const TCSVColumns& columns);
// Count rows from sample FirstSample of every source; row r carries the sample number
// FirstSampleNumber + r and the base value BaseStart + that number × BaseDelta. False, when a
// source holds no samples there or writing failed.
bool WriteASCIIData(TStream& stream, const TInterfaceList& sources, int64_t FirstSample, int64_t Count,
                    int64_t FirstSampleNumber, double BaseStart, double BaseDelta, const TCSVColumns& columns,
                    const TCSVNumbers& numbers);
