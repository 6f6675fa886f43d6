#pragma once
// Files dropped on the main window: settings files, measurement templates, object files, legacy
// data files and recording indexes are loaded one by one as the Load command would; other files
// are passed over without a message. Keys that could not be deciphered meanwhile are reported
// once at the end.

#include <QStringList>

#include <cstdint>

class TLMSMainForm;

// Whether a dropped file is one the window loads.
bool IsDroppableFile(const QString& fileName);

void LoadDroppedFiles(TLMSMainForm& form, const QStringList& files);

// The warning about data that could not be deciphered: the text firstText, then a line per kind
// of the mask; nothing for an empty mask.
void ShowDataProtectionWarning(uint32_t firstText, uint32_t failedKinds);

// Lets the window take dropped files.
void AcceptDroppedFiles(TLMSMainForm& form);
