// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's accessibility for the program's own windows, over the skin's: the
// rooms (with the current room's tab), the main window, the 3D view, the
// photo and hint views and the status line, each with a role and the name
// its owner gave it (CAccessibleName::Set), instead of an unnamed client.

class QAccessibleInterface;
class QObject;
class QString;

class CAppAccessible {
public:
    // Installs the skin's factory and this one over it (again is harmless).
    static void Install();
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
};
