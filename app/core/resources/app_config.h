#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration keys of section "AppConfig", read once at start-up and cached; one accessor
// per key, named AppConfig followed by the key without its dots. A changed file takes effect at
// the next start.

#include <QString>

#include <cstdint>

// X(accessor suffix, key, default), in reading order.
#define LUMETRA_APP_CONFIG_BOOL_KEYS_GENERAL(X)                                                              \
  X(GeneralQuickSetup, "General.QuickSetup", true)                                                           \
  X(GeneralCrankshaftAngleDialog, "General.CrankshaftAngleDialog", false)                                    \
  X(GeneralDutyCycleDialog, "General.DutyCycleDialog", false)                                                \
  X(GeneralRPMDialog, "General.RPMDialog", false)                                                            \
  X(InstrumentsOscilloscopesResolutionModeAutoAll, "Instruments.Oscilloscopes.ResolutionModeAutoAll", false) \
  X(MainToolbarToolsCrankshaftAngleDialog, "MainToolbar.Tools.CrankshaftAngleDialog", false)                 \
  X(MainToolbarToolsDutyCycleDialog, "MainToolbar.Tools.DutyCycleDialog", false)                             \
  X(MainToolbarToolsRPMDialog, "MainToolbar.Tools.RPMDialog", false)                                         \
  X(GraphCropDataCollectorToViewport, "Graph.CropDataCollectorToViewport", false)

#define LUMETRA_APP_CONFIG_BOOL_KEYS_CURSOR_WINDOW(X)                                                  \
  X(GraphCursorWindowToolbarSelectMeasurements, "Graph.CursorWindow.Toolbar.SelectMeasurements", true) \
  X(GraphCursorWindowToolbarCopyToClipboard, "Graph.CursorWindow.Toolbar.CopyToClipboard", true)       \
  X(GraphCursorWindowToolbarShowBaseInfo, "Graph.CursorWindow.Toolbar.ShowBaseInfo", true)             \
  X(GraphCursorWindowToolbarDBmReferenceResistance, "Graph.CursorWindow.Toolbar.DBmReferenceResistance", true)

#define LUMETRA_APP_CONFIG_MEASUREMENT(X, name) \
  X(GraphCursorWindowToolbarMeasurement##name, "Graph.CursorWindow.Toolbar.Measurement." #name, true)
// clang-format off
#define LUMETRA_APP_CONFIG_BOOL_KEYS_MEASUREMENTS(X)    \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Left)               \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Right)              \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, RightMinLeft)       \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Top)                \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Bottom)             \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, TopMinBottom)       \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Slope)              \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Momentary)          \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Max)                \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Min)                \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, MaxMinMin)          \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, RMS)                \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Mean)               \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Variance)           \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, StdDev)             \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Frequency)          \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Period)             \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, DutyCycle)          \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, DutyCycleInverted)  \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, PulseWidthPositive) \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, PulseWidthNegative) \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, THD)                \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Crest)              \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, RiseTime)           \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, FallTime)           \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, SlewRate)           \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, Power)              \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, DBm)                \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, PeriodCount)        \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, PulseCount)         \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, PulseCountNegative) \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, EdgeCountRising)    \
  LUMETRA_APP_CONFIG_MEASUREMENT(X, EdgeCountFalling)
// clang-format on

// The probe accessories are named by their model designations without the maker's prefix.
#define LUMETRA_APP_CONFIG_BOOL_KEYS_REST(X)                                                      \
  X(GraphCursorWindowBaseSample, "Graph.CursorWindow.Base.Sample", false)                         \
  X(GraphViewportMouseWheelZoom, "Graph.Viewport.MouseWheelZoom", true)                           \
  X(GraphViewportRightMouseButtonPan, "Graph.Viewport.RightMouseButtonPan", true)                 \
  X(GraphLineShowAdvancedPeakDetection, "Graph.Line.ShowAdvancedPeakDetection", false)            \
  X(GraphToolbarPhaseCursors, "Graph.Toolbar.PhaseCursors", false)                                \
  X(ProbeSettingX10, "ProbeSetting.X10", true)                                                    \
  X(ProbeSettingX100, "ProbeSetting.X100", true)                                                  \
  X(ProbeSettingVP10A, "ProbeSetting.VP10A", true)                                                \
  X(ProbeSettingVP10B, "ProbeSetting.VP10B", true)                                                \
  X(ProbeSettingVP10C, "ProbeSetting.VP10C", true)                                                \
  X(ProbeSettingVP100D, "ProbeSetting.VP100D", true)                                              \
  X(ProbeSettingDA10, "ProbeSetting.DA10", true)                                                  \
  X(ProbeSettingDA25, "ProbeSetting.DA25", true)                                                  \
  X(ProbeSettingDP200, "ProbeSetting.DP200", true)                                                \
  X(ProbeSettingCC80, "ProbeSetting.CC80", true)                                                  \
  X(ProbeSettingCC400, "ProbeSetting.CC400", true)                                                \
  X(ProbeSettingCC600, "ProbeSetting.CC600", true)                                                \
  X(ProbeSettingPS520, "ProbeSetting.PS520", false)                                               \
  X(ProbeSettingRA01, "ProbeSetting.RA01", true)                                                  \
  X(ObjectTreePopupMenuCreateAll, "ObjectTree.PopupMenu.CreateAll", false)                        \
  X(ObjectTreePopupMenuSourcesUseCategories, "ObjectTree.PopupMenu.Sources.UseCategories", false) \
  X(ObjectTreePopupMenuIOsUseCategories, "ObjectTree.PopupMenu.IOs.UseCategories", true)          \
  X(ObjectTreePopupMenuIOsLowPassFilter, "ObjectTree.PopupMenu.IOs.LowPassFilter", false)         \
  X(ObjectTreePopupMenuIOsValueExtractors, "ObjectTree.PopupMenu.IOs.ValueExtractors", false)     \
  X(ObjectTreePopupMenuSinksUseCategories, "ObjectTree.PopupMenu.Sinks.UseCategories", false)     \
  X(ObjectTreePopupMenuSinksI2CDecoder, "ObjectTree.PopupMenu.Sinks.I2CDecoder", false)           \
  X(ObjectTreePopupMenuSinksSerialDecoder, "ObjectTree.PopupMenu.Sinks.SerialDecoder", false)     \
  X(IOCrankshaftAnglePressureInput, "IO.CrankshaftAngle.PressureInput", false)

#define LUMETRA_DECLARE_APP_CONFIG_BOOL(name, key, defaultValue) bool AppConfig##name();
LUMETRA_APP_CONFIG_BOOL_KEYS_GENERAL(LUMETRA_DECLARE_APP_CONFIG_BOOL)
LUMETRA_APP_CONFIG_BOOL_KEYS_CURSOR_WINDOW(LUMETRA_DECLARE_APP_CONFIG_BOOL)
LUMETRA_APP_CONFIG_BOOL_KEYS_MEASUREMENTS(LUMETRA_DECLARE_APP_CONFIG_BOOL)
LUMETRA_APP_CONFIG_BOOL_KEYS_REST(LUMETRA_DECLARE_APP_CONFIG_BOOL)
#undef LUMETRA_DECLARE_APP_CONFIG_BOOL

QString AppConfigFactoryInstrumentInfoWritePath();
// 0 no interpolation, 1 linear interpolation; any other stored value reads as 1.
int32_t AppConfigGraphDrawStyleDefault();

// The largest record length of time-based settings (a measurement time that fixes neither the
// sample frequency nor the record length) for an instrument whose longest record is
// instrumentMax: instrumentMax stepped down onto a whole multiple of its power of ten below it
// (524288 gives 500000, 50000 gives 40000; INT64_MAX means no limit and stays), and at most the
// setting "Instrument"/"SpecialTimeBaseDataSizeMax" (64-bit; decimal or hexadecimal after "0x" or
// "$"; default 100000), read from the shared INI store at every call.
int64_t GetSpecialTimeBaseDataSizeMax(int64_t instrumentMax);
// That setting alone.
int64_t SpecialTimeBaseDataSizeMax();

// Reads every key from the shared INI store; runs once at start-up, after the store's own start-up.
void InitializeAppConfig();
// Clears the cached text; the next access reads the keys again.
void FinalizeAppConfig();
