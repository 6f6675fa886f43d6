#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded SPI words: the value in hexadecimal, decimal, binary and ASCII.

void CatalogueSPIElementTranslators();
