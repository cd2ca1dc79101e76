// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A camera (or any FFmpeg input device) giving single frames as 32-bit
// images. Cameras are Video4Linux2 devices; FFmpeg's "lavfi" input with a
// test source stands in for one where there is no camera (tests).

#include <memory>
#include <string>
#include <vector>

class CKXDib;

struct CCaptureDevice {
    std::string format; // FFmpeg input format: "video4linux2", "lavfi"
    std::string url;    // "/dev/video0", "testsrc=size=640x480:rate=25"
    std::string name;   // for people: "USB camera (/dev/video0)"
};

class CCaptureSource {
public:
    CCaptureSource();
    ~CCaptureSource();
    CCaptureSource(const CCaptureSource&) = delete;
    CCaptureSource& operator=(const CCaptureSource&) = delete;

    // The cameras present.
    static std::vector<CCaptureDevice> ListDevices();
    // Whether any camera is present.
    static bool IsDriverAvailable();
    // The live picture's size for a frame size: width and height halved
    // together until they are at most 400 x 300.
    static void LiveSize(int frameWidth, int frameHeight, int& width, int& height);

    bool Open(const CCaptureDevice& device);
    void Close();
    bool IsOpen() const;
    const CCaptureDevice& Device() const { return m_device; }
    // The frame size the device delivers (0 before Open).
    int FrameWidth() const;
    int FrameHeight() const;
    // The next frame, as 32 bits (opaque); waits for the device.
    bool Grab(CKXDib& frame);
    // Why Open or Grab failed.
    const std::string& LastError() const { return m_error; }

private:
    struct State;
    bool Fail(std::string why);

    std::unique_ptr<State> m_state;
    CCaptureDevice m_device;
    std::string m_error;
};
