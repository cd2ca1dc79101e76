// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text table: the texts of one area of the program, one per line, in UTF-8.
//
//   # a comment line; blank lines are skipped
//   KEY<spaces or tabs>The text, to the end of the line.
//
// KEY is letters, digits, "_", "-" or ".", or any characters but quotes in
// double quotes ("Unknown Printer Error"); the text starts at the first
// character after the gap and ends before trailing blanks. Inside a text a
// backslash escapes n (line break), t (tab) and another backslash.

#include <string>
#include <vector>

class CTextTable {
public:
    struct Row {
        int number = 0; // line in the table, from 1
        std::string key;
        std::string text;
    };

    // False with "SOURCE:LINE: message" in error on the first bad line.
    bool Parse(const std::string& bytes, const std::string& source, std::string& error);

    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};
