#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small routines the whole application shares: value helpers, peak interpolation, interface
// identity, setting bits carried between instruments, time, the program's version and files.

#include "core/objects/common_interfaces.h"
#include "core/objects/shared_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

using TWideStringDynArray2D = QList<QStringList>;

// Interface of this area; no caller in the program yet.
TTriState BoolToTriState(bool value);
// Interface of this area; no caller in the program yet.
char LowerCaseAsciiChar(QChar character);
// "A. x" CRLF "B. y" ...; no line break after the last item.
QString LetteredList(const QStringList& items);
QString JoinHint(const QString& shortHint, const QString& longHint);
// The text with every "http://" and "https://" taken out.
QString RemoveURLScheme(const QString& text);
// Interface of this area; no caller in the program yet.
QString MakeFileFilter(const QString& description, const QString& extension);
// Interface of this area; no caller in the program yet.
bool SameBytes(const void* a, const void* b, int64_t count);
// Interface of this area; no caller in the program yet.
bool SameIntArrays(const QList<int32_t>& a, const QList<int32_t>& b);
// Interface of this area; no caller in the program yet.
void FillWords(uint16_t value, uint16_t* buffer, int64_t count);
// Interface of this area; no caller in the program yet.
void SortIntPair(int32_t& a, int32_t& b);
// Interface of this area; no caller in the program yet.
void SortDoublePair(double& a, double& b);
// Saturates at the 64-bit limits; otherwise rounds half to even.
int64_t SaturatedRoundInt64(double x);
// Date values read from files: Days when within 0..3650000, else 0.
double SanitizeDays(double days);
// 10^n for n from 0 to 18; EConvertError "Overflow" otherwise.
// Interface of this area; no caller in the program yet.
int64_t PowerOf10Int64(int32_t n);
// True when either stored value changed (a NaN always counts as changed).
bool UpdateBoundsValues(TBounds& pair, double low, double high);
// The fractional position of a spectral peak around b, from -0.5 to 0.5 (positive toward c).
double PeakInterpolation(double a, double b, double c, bool inDecibels);
QString ChannelItemName(const QString& name, int32_t n);
// Interface of this area; no caller in the program yet.
void AppendWideString(QStringList& array, const QString& text);
// Interface of this area; no caller in the program yet.
void SetLength2D(TWideStringDynArray2D& table, int32_t rows, int32_t columns);
void DoNothing();

// Same object behind two references, compared by their IUnknown identity.
bool SameInterface(IInterface* a, IInterface* b);

// Carries every setting of mask from source to destination and answers the bits that could
// not be carried over (read failed where the destination has it, or the value did not stick).
// Interface of this area; no caller in the program yet.
uint64_t TransferSettingBits(ISettings* source, ISettings* destination, uint64_t mask);
// Interface of this area; no caller in the program yet.
void ResetSettingBits(ISettings* target, uint64_t mask);

// Seconds of a monotonic high-resolution clock, and the wall-clock time in seconds since
// 1899-12-30 derived from it with the offset fixed at start-up.
double GetTimeSeconds();
double NowSeconds();
// "yyyymmdd_hhnnss-zzz" of a time in seconds since 1899-12-30.
QString SecondsToFileStamp(double seconds);

QString ModuleFileName();
// The program's version text ("Unknown" when none was built in) and its parsed value, cached.
QString GetFileVersionStr();
uint64_t GetAppVersion();
// Size of the first file matching a name or wildcard pattern; 0 when none.
// Interface of this area; no caller in the program yet.
int64_t FileSizeByName(const QString& fileName);
// Interface of this area; no caller in the program yet.
int32_t ProcessorCount();
// Starts a program without waiting; a failure to start is ignored.
// Interface of this area; no caller in the program yet.
void RunProcess(const QString& commandLine, const QString& folder);
