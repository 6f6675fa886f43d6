#pragma once
// The main window's smaller commands and services, joined to the window: the placement switch,
// reference switches, dropped files, notification bars and the standalone-instruments monitor
// with its lock.

class TLMSMainForm;
class TStandaloneMonitorLock;

// Installs the window hooks these commands serve (once per process, before the window).
void InstallMainCommands();
// Joins the commands to a new window.
void InstallMainCommandHandlers(TLMSMainForm& form);

// The window's monitor lock, on the monitor file of the auto-files folder; held until the
// window goes.
TStandaloneMonitorLock& StandaloneMonitorLock(TLMSMainForm& form);
// The window that takes the lock provides the monitor loaded from its file and saves it at
// closing (part of InstallMainCommands).
void InstallStandaloneMonitorHooks();
