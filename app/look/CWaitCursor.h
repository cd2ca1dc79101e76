// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wait cursor for the length of a scope: long operations (loading,
// building, exporting, sending) show it however they return.

#include <QApplication>

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
