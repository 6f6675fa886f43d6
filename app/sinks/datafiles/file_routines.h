#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Target-name checks of the save routines: names without characters a file name may not hold,
// existing folders, and the question before overwriting (numbered names included).

#include "objectmodel/items/type_info.h"

#include <QString>

#include <cstdint>

enum TFileNameOption : uint8_t { fnoNumber, fnoDateTime };
PTypeInfo TypeInfoFileNameOption();
// Stored as a number: bit 0 fnoNumber, bit 1 fnoDateTime.
using TFileNameOptions = uint8_t;
constexpr TFileNameOptions FileNameOptionBit(TFileNameOption o) { return TFileNameOptions(1u << o); }
TFileNameOptions FileNameOptionsFromInt(int32_t value);
int32_t FileNameOptionsToInt(TFileNameOptions options);

// Control characters and \ / : * ? " < > | (refused on the platforms the files travel to)
// replaced by replacement.
QString ReplaceInvalidFileNameChars(const QString& Text, QChar Replacement);
// False for an empty name, a name part with refused characters (an error message when
// ShowErrors) or a folder that does not exist (an error message in any case).
bool ValidateTargetFileName(const QString& FileName, bool ShowErrors);
// BaseName + Extension exists, or (unless fnoDateTime) BaseName + one of "_0123456789" + any
// text + Extension does.
bool NumberedFileExists(const QString& BaseName, const QString& Extension, TFileNameOptions Options);
// The first such file, as NumberedFileExists finds it; empty when there is none.
QString FirstNumberedFile(const QString& BaseName, const QString& Extension, TFileNameOptions Options);
// True means "go on": the name is valid and either nothing would be overwritten or the user
// agreed. Extension includes the dot.
bool ConfirmOverwrite(const QString& FileName, const QString& Extension, TFileNameOptions Options, bool ShowErrors,
                      const QString& Prefix);
