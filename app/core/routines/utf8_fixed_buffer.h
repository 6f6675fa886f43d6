#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of fixed-size records: UTF-8 cut to the buffer less one byte, never inside a character,
// and always ended by a zero byte; the rest of the buffer is zeroed.

#include <QString>

#include <cstddef>

void Utf8ToFixedBuffer(const QString& text, char* buffer, size_t size);
