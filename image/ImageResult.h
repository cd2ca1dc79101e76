// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Results of the image file and scanner layer below CBitmapLoader. Success
// is 1; failures are negative and keep the meaning the error dialog gives
// them when it names a code (ERROR_INVALID_BPS for -27 and so on).

namespace ImageResult {
constexpr int Success = 1;
constexpr int NoMemory = -1;          // shown as "too little memory"
constexpr int FileWrite = -5;         // shown as "write failed"
constexpr int FileRead = -7;          // shown as "read failed"
constexpr int FileFormat = -9;        // shown as "bad file format"
constexpr int FileNotFound = -10;     // shown as "file not found"
constexpr int InvalidParameter = -13; // ERROR_INVALID_PARAMETER
constexpr int NotSupported = -16;     // ERROR_NOT_SUPPORTED
constexpr int InvalidBps = -27;       // ERROR_INVALID_BPS: the format has no such depth
constexpr int Scanner = -79;          // ERROR_TWAIN: the scanner failed or has nothing to give
} // namespace ImageResult
