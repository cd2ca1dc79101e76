// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line every program prints under its version, as GNU programs do; the
// about box says the same in the container's texts.

inline constexpr char kLicenceLine[] = "Free software under the GNU GPL, version 3 or later";
