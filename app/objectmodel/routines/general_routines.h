#pragma once
// Small routines the whole application shares: value helpers, peak interpolation, interface
// identity, setting bits carried between instruments, time, the program's version and files.

#include "core/objects/common_interfaces.h"
#include "core/objects/shared_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

using TWideStringDynArray2D = QList<QStringList>;

// "A. x" CRLF "B. y" ...; no line break after the last item.
QString LetteredList(const QStringList& items);
QString JoinHint(const QString& shortHint, const QString& longHint);
// The text with every "http://" and "https://" taken out.
QString RemoveURLScheme(const QString& text);
// Saturates at the 64-bit limits; otherwise rounds half to even.
int64_t SaturatedRoundInt64(double x);
// Date values read from files: Days when within 0..3650000, else 0.
double SanitizeDays(double days);
// True when either stored value changed (a NaN always counts as changed).
bool UpdateBoundsValues(TBounds& pair, double low, double high);
// The fractional position of a spectral peak around b, from -0.5 to 0.5 (positive toward c).
double PeakInterpolation(double a, double b, double c, bool inDecibels);
QString ChannelItemName(const QString& name, int32_t n);

// Same object behind two references, compared by their IUnknown identity.
bool SameInterface(IInterface* a, IInterface* b);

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
