#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The device list opens a hardware generator by its path ("/LibKorvex/Gen" and the serial
// number) through the creator that the generator's area installs at start-up; the binding
// itself has no generator class.

#include "core/objects/interfaces.h"

#include <QString>

#include <functional>

using TLibKorvexGeneratorCreator = std::function<ComPtr<IInterface>(const QString& path)>;

void SetLibKorvexGeneratorCreator(TLibKorvexGeneratorCreator creator);
// Raises Exception when no creator is installed, and whatever the creator raises.
ComPtr<IInterface> CreateLibKorvexGenerator(const QString& path);
