#pragma once
// Measurement templates for the demo oscilloscope of two channels, written by the window's own
// desktop writer: each shows the demo's signals in its own way and carries the toolbar limits
// that hold while it is loaded (its "TINI" settings).

#include <QStringList>

class TLMSMainForm;

// Writes the templates into a folder of their own below folder (both made when missing) and
// returns the files written. The window's workspace and instruments are cleared before each
// template and after the last one.
QStringList WriteDemoTemplates(TLMSMainForm& form, const QString& folder);
