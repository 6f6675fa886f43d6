// SPDX-License-Identifier: GPL-3.0-or-later
// What the frame's own files share: the start-up steps that init runs under
// its mutex and the probe for the IPP build.
#pragma once

namespace korvex::m {

// Sets every option from the processor features and the back ends loaded now.
void derive_options();
// Lets every registered slot family pick its kernels for the current options.
void refresh_slot_families();

// This build calls no IPP function, so the library is only probed for and
// released again; "Use IPP" stays off either way.
void ipp_probe();
void ipp_release();

}  // namespace korvex::m
