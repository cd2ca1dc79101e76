// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's accessibility for the skin's classes: the factory that hands
// assistive technology an interface for each skinned button, two-axis
// control, slider, progress bar, label, dialog and background window, in
// place of the unnamed "client" Qt would give a widget it does not know.

class QAccessibleInterface;
class QObject;
class QString;

class CSkinAccessible {
public:
    // Installs the factory (again is harmless).
    static void Install();
    // The interface for object, or null when it is not one of the skin's.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
};
