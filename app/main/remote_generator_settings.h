#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings of an open function generator set by another process: a message of data kind 0x8000
// names the generator by its position among the open generators and carries setting/value pairs
// in the settings' native encoding. All pairs go in under one hold of the settings, so the
// generator and the windows see one change.
//
// The record, little-endian: 4 bytes not read, the generator index (u16), the pair count N
// (u16), then N pairs of a setting mask (u64, its lowest set bit names the setting) and a value
// (i64).

#include "core/objects/interfaces.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

class TInstanceServer;

// Results: 0 every pair was taken; a negative put status of the last refused pair; and the
// 32-bit codes below, sign-extended.
constexpr int64_t kRemoteSettingsNoGenerator = int32_t(0x80070005u);
constexpr int64_t kRemoteSettingsBadRecord = int32_t(0x80070057u);
constexpr int64_t kRemoteSettingsFailed = int32_t(0x8000FFFFu);

// The setting a mask names: the number of its lowest set bit, all bits set when none is.
uint32_t RemoteSettingNumber(uint64_t mask);

// Applies the record to the generator it names in generators (devices or generators, in the
// order GetOpenFunctionGenerators gives). A record shorter than its head or its pairs applies
// nothing.
int64_t ApplyRemoteGeneratorSettings(const QByteArray& record, const std::vector<ComPtr<IInterface>>& generators);

// Answers kind 0x8000 on the server with the generators the provider lists at each message.
using TGeneratorListProvider = std::function<std::vector<ComPtr<IInterface>>()>;
void ServeRemoteGeneratorSettings(TInstanceServer& server, TGeneratorListProvider generators);
