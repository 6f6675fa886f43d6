#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The binding of the math library: it is started with the first kernel that needs it and stopped
// when the application ends; the MinMax overloads forward to its typed exports unchanged.

#include <QString>

#include <cstdint>

// Takes the application's one use of the math library (once; later calls do nothing).
void StartLibKorvexM();
// The Fourier transforms' plans run on FFTW when it can be loaded; the built-in transform stays
// otherwise (the option then answers -1).
void PreferFftwTransforms();
// "major.minor.patch.build" followed directly by the library's extra text.
QString GetLibKorvexMVersion();

// Minimum and maximum of count items; a null AMin or AMax skips that result. The library reads
// the first item even for count 0, so callers handle empty buffers themselves.
int32_t MinMax(const int8_t* AData, uint64_t ACount, int8_t* AMin, int8_t* AMax);
int32_t MinMax(const int16_t* AData, uint64_t ACount, int16_t* AMin, int16_t* AMax);
int32_t MinMax(const int32_t* AData, uint64_t ACount, int32_t* AMin, int32_t* AMax);
int32_t MinMax(const int64_t* AData, uint64_t ACount, int64_t* AMin, int64_t* AMax);
int32_t MinMax(const uint8_t* AData, uint64_t ACount, uint8_t* AMin, uint8_t* AMax);
int32_t MinMax(const uint16_t* AData, uint64_t ACount, uint16_t* AMin, uint16_t* AMax);
int32_t MinMax(const uint32_t* AData, uint64_t ACount, uint32_t* AMin, uint32_t* AMax);
int32_t MinMax(const uint64_t* AData, uint64_t ACount, uint64_t* AMin, uint64_t* AMax);
int32_t MinMax(const float* AData, uint64_t ACount, float* AMin, float* AMax);
int32_t MinMax(const double* AData, uint64_t ACount, double* AMin, double* AMax);
