#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's main window as the secondary windows see it: the main window registers
// itself, and windows kept in front of it become its transient windows.

class QWidget;

// Null unregisters; a destroyed main window unregisters itself.
void SetApplicationMainForm(QWidget* form);
QWidget* ApplicationMainForm();
// The part of the main window where secondary windows open when they have no place of their own
// (its graph area); null unregisters, a destroyed one unregisters itself.
void SetApplicationWorkArea(QWidget* area);
QWidget* ApplicationWorkArea();

// Makes a top-level window a transient window of the main window while alwaysOnTop holds, so it
// stays in front of it; off, the window keeps a z-order of its own.
void ApplyAlwaysOnTop(QWidget* window, bool alwaysOnTop);
