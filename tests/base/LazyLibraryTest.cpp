// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries loaded on first use: a missing one is named in the answer,
// which stays the same, and a present one's functions are reached; a call
// into a library that is not there ends the program naming the function.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/CLazyLibrary.h"

TEST(LazyLibrary, AMissingLibraryIsNamedWithWhatNeedsIt)
{
    CLazyLibrary library({"libm.so.6", "libvtplus-no-such-library.so.7"}, "the test needs it");
    std::string why;
    EXPECT_FALSE(library.Load(&why));
    EXPECT_NE(why.find("libvtplus-no-such-library.so.7 cannot be loaded"), std::string::npos) << why;
    EXPECT_NE(why.find("the test needs it"), std::string::npos) << why;
    std::string again;
    EXPECT_FALSE(library.Load(&again));
    EXPECT_EQ(again, why);
    EXPECT_FALSE(library.Load());
}

TEST(LazyLibrary, FunctionsAreFoundInEveryLibraryLoaded)
{
    CLazyLibrary library({"libz.so.1", "libm.so.6"}, "the test needs them");
    std::string why = "as it was";
    ASSERT_TRUE(library.Load(&why));
    EXPECT_EQ(why, "as it was") << "a success leaves the reason alone";
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(library.Resolve("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_NE(library.Resolve("zlibVersion"), nullptr);
}

TEST(LazyLibrary, ModulesAreFoundBesideTheProgram)
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(CLazyLibrary::BesideProgram("../lib/vtplus/libx.so"),
              program.parent_path().string() + "/../lib/vtplus/libx.so");
}

TEST(LazyLibraryDeathTest, CallingWithoutTheLibraryEndsNamingTheFunction)
{
    CLazyLibrary missing({"libvtplus-no-such-library.so.7"}, "the test needs it");
    EXPECT_DEATH(missing.Resolve("vt_absent_function"), "vt_absent_function called, but libvtplus-no-such-library.so.7");
    CLazyLibrary present({"libm.so.6"}, "the test needs it");
    EXPECT_DEATH(present.Resolve("vt_absent_function"), "vt_absent_function called, but the libraries loaded lack it");
}
