// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moves images between CKXDib and the outside world: reads image files,
// writes still images, and acquires pictures from scanners (SANE). Every
// image that comes in becomes a 32-bit CKXDib.
//
// Results: 0 success, 3 a missing or empty argument, 6 the image or scanner
// layer failed, 8 any other failure, 17 (Load) a file of more than one
// page. Failures are logged to the error log as
// "Exception in CBitmapLoader::<operation>", and GetLastResult holds the
// layer's own code (ImageResult; 1 for success).
//
// Progress goes to an optional sink between the positions start and end
// (start = end: the sink's whole range 0..100). The first half follows
// the reading; the rest advances in quarter steps.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "image/CSaneSource.h"

class CKXDib;
class CProgressSink;

class CBitmapLoader {
public:
    // Profile place of the chosen scanner.
    static constexpr const char* ScanSection = "Current";
    static constexpr const char* ScanDeviceValue = "ScanDevice";

    // Reads the file into target (replaced only on success). Reads what
    // Qt's image readers read (BMP, GIF, JPEG, PNG, TIFF, WebP, PNM ...),
    // and TGA through our own reader.
    int Load(const std::string& path, CKXDib* target, CProgressSink* progress = nullptr, int start = 0, int end = 0);
    // Writes the image in the format of the path's extension (.bmp .gif .jpg
    // .png .tga .tif; .fpx is refused). BMP files get at most 24 bits while
    // the depth limit is set. qualityFactor: 2 best .. 255 smallest (JPEG);
    // values above 255 or below 2 mean 2.
    int SaveAs(const CKXDib* image, const std::string& path, int qualityFactor, CProgressSink* progress = nullptr,
               int start = 0, int end = 0);

    // Lets choose return the index of the scanner to use (negative: keep the
    // current choice) from the devices present, and stores the choice in
    // the profile. 6 when no scanner is present.
    int TwainSelect(const std::function<int(const std::vector<CSaneDevice>&)>& choose);
    // One picture from the scanner: the one set by SetScanDevice, else the
    // profile's choice, else the first present. 6 when the scan fails
    // (jammed, cancelled, no paper ...).
    int TwainLoad(CKXDib* target, CProgressSink* progress = nullptr, int start = 0, int end = 0);
    // 0 when SANE starts and lists at least one device, else 8. Asked once;
    // later calls give the first answer.
    int IsTwainAvailable();

    void SetLimitBitmapDepth(int limit) { m_limitBitmapDepth = limit; }
    int GetLimitBitmapDepth() const { return m_limitBitmapDepth; }
    int GetLastResult() const { return m_lastResult; }
    // Overrides the scanner choice of the profile for this object.
    void SetScanDevice(const std::string& device) { m_scanDevice = device; }
    // Resolution and further device options for TwainLoad.
    CSaneSource::Settings& ScanSettings() { return m_scanSettings; }

private:
    int Fail(const char* operation, int result, int code);

    int m_limitBitmapDepth = 1;
    int m_lastResult = 1;
    int m_twainAvailable = -1; // not asked yet
    std::string m_scanDevice;
    CSaneSource::Settings m_scanSettings;
};
