#pragma once
// The application's main window as the secondary windows see it: the main window registers
// itself, and windows kept in front of it become its transient windows.

class QWidget;

// Null unregisters; a destroyed main window unregisters itself.
void SetApplicationMainForm(QWidget* form);
QWidget* ApplicationMainForm();
