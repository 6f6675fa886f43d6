#include "generator/sweep_limits.h"

int32_t SweepSamplesPerPeriodMin = 5;
int32_t SweepSamplesPerPeriodMax = 1000;
int32_t SweepDataLengthLimit = 5000000;
