// SPDX-License-Identifier: GPL-3.0-or-later
// FFmpeg loaded on first use: a program linked with the tree's libraries
// starts without any of FFmpeg's, and once loaded the calls reach the real
// libraries.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "video/CAvLibrary.h"

namespace {

const char* const kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

bool IsInProcess(const char* library)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Which libraries were there before main: what the linker put into the test
// program, which links the same libraries the programs do. Static objects
// are made after every linked library has been loaded.
std::string LoadedBeforeMain()
{
    std::string loaded;
    for (const char* library : kLibraries)
        if (IsInProcess(library))
            loaded += std::string(loaded.empty() ? "" : ", ") + library;
    return loaded;
}
const std::string kLoadedBeforeMain = LoadedBeforeMain();

} // namespace

TEST(AvLibrary, NothingOfFfmpegIsLinked)
{
    EXPECT_EQ(kLoadedBeforeMain, "") << "linked, FFmpeg would load with every start";
}

TEST(AvLibrary, LoadBringsEveryLibraryAndTheCallsReachThem)
{
    std::string why = "untouched";
    ASSERT_TRUE(CAvLibrary::Load(&why));
    EXPECT_EQ(why, "untouched") << "a success leaves the reason alone";
    for (const char* library : kLibraries)
        EXPECT_TRUE(IsInProcess(library)) << library;
    EXPECT_TRUE(CAvLibrary::Load()) << "a second call gives the same answer";

    // A call through the forwarder gives what the library's own function does.
    void* codec = dlopen(kLibraries[3], RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(codec, nullptr);
    using FindEncoder = const AVCodec* (*)(const char*);
    const auto find = reinterpret_cast<FindEncoder>(dlsym(codec, "avcodec_find_encoder_by_name"));
    ASSERT_NE(find, nullptr);
    EXPECT_NE(find("mjpeg"), nullptr);
    EXPECT_EQ(avcodec_find_encoder_by_name("mjpeg"), find("mjpeg"));
    EXPECT_EQ(avcodec_find_encoder_by_name("no such encoder"), nullptr);
    dlclose(codec);
}
