#pragma once
// The settings of section "Instruments" and "Generator" that the start-up reads.

// "Instruments"/"Do not show instruments dialog at startup", default false.
bool InstrumentsDialogAtStartupSuppressed();
// "Instruments"/"close unused devices", default false.
bool CloseUnusedDevicesSetting();
// "Generator"/"Start after opening", default false.
bool GetGeneratorStartAfterOpening();
