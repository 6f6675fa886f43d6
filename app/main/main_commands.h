#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's smaller commands and services, joined to the window: the placement switch,
// reference switches, dropped files, notification bars and the standalone-instruments monitor
// with its lock.

#include <QString>

class TLMSMainForm;
class TStandaloneMonitorLock;

// The process-wide parts of these commands: the graphs' sink proxies, the settings window's
// pages, the help and update services and the measuring-mode switch of network instruments
// (once, before the window).
void InstallMainCommands();
// Joins the commands to a new window.
void InstallMainCommandHandlers(TLMSMainForm& form);

// The window's monitor lock, on the monitor file of the auto-files folder; held until the
// window goes.
TStandaloneMonitorLock& StandaloneMonitorLock(TLMSMainForm& form);
// The window that takes the lock provides the monitor loaded from its file and saves it there
// when the program closes.
void LoadStandaloneMonitor(TLMSMainForm& form, const QString& fileName);
void SaveStandaloneMonitor(TLMSMainForm& form, const QString& fileName);

// The rest of a parameter set once its desktop, settings and "l" files are loaded: the warning
// about data that could not be deciphered, then the description, reference and save switches.
void ProcessRemainingSwitches(TLMSMainForm& form);
