// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/ErrorCodes.h"

// Codes and the message names the message box shows for them.
TEST(ErrorCodes, NamesOfTheCodesProjectsReport)
{
    // Each pair gives a code and the exact name ErrorCodeName must return; ERR_OPEN_FILE is the
    // one whose name starts with IDS_ rather than ERROR_.
    const std::pair<int, const char*> cases[] = {
        { ERR_FUNCTION_MISSING, "ERROR_FUNCTION_MISSING" },
        { ERR_WRONG_ARGUMENT, "ERROR_WRONG_ARGUMENT" },
        { ERR_INSUFFICIENT_DISKSPACE, "ERROR_INSUFFICIENT_DISKSPACE" },
        { ERR_FILE_WRITE, "ERROR_FILE_WRITE" },
        { ERR_OPEN_FILE, "IDS_OPEN_FILE_ERROR" },
        { ERR_FILE_FORMAT, "ERROR_FILE_FORMAT" },
        { ERR_FILE_NAME, "ERROR_FILE_NAME" },
        { ERR_WRITE_PROTECT, "ERROR_WRITE_PROTECT" },
        { ERR_INSUFFICIENT_FREE_MEMORY, "ERROR_INSUFFICIENT_FREE_MEMORY" },
    };
    // EXPECT_STREQ compares the text, not the pointer, and streaming the code labels any failure
    // with its number.
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(ErrorCodeName(code), name) << code;
    // Zero and 21 are codes this test expects to have no name, so the lookup must return null for
    // them.
    EXPECT_EQ(ErrorCodeName(0), nullptr);
    EXPECT_EQ(ErrorCodeName(21), nullptr);
}
