// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CAppAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/hints/CHintView.h"
#include "app/photos/CPhotoView.h"
#include "app/room/CRoomAccessible.h"
#include "app/room/CStatusLine.h"
#include "app/shell/CVTMainWnd.h"
#include "app/room/CVTRoom.h"
#include "render/qt/C3DWindow.h"
#include "skin/CSkinAccessible.h"

void CAppAccessible::Install()
{
    // The skin's factory is installed first. Removing this factory before installing it puts it
    // back at the latest position, so it is asked before the skin's even if it was already
    // installed.
    CSkinAccessible::Install();
    // Asked before the skin's: the last factory installed is asked first.
    QAccessible::removeFactory(&CAppAccessible::Factory);
    QAccessible::installFactory(&CAppAccessible::Factory);
}

// The casts are tried in order and the first match wins; the class name is not used. Rooms get
// their own interface, while the other windows get a plain QAccessibleWidget with a role that fits
// their content. Returning nullptr leaves any other object to the factories installed earlier and
// to Qt's defaults.
QAccessibleInterface* CAppAccessible::Factory(const QString&, QObject* object)
{
    if (auto* room = qobject_cast<CVTRoom*>(object))
        return new CRoomAccessible(room);
    if (auto* main = qobject_cast<CVTMainWnd*>(object))
        return new QAccessibleWidget(main, QAccessible::Window);
    if (auto* view = qobject_cast<C3DWindow*>(object))
        return new QAccessibleWidget(view, QAccessible::Graphic);
    if (auto* photo = qobject_cast<CPhotoView*>(object))
        return new QAccessibleWidget(photo, QAccessible::Graphic);
    if (auto* hints = qobject_cast<CHintView*>(object))
        return new QAccessibleWidget(hints, QAccessible::Graphic);
    if (auto* status = qobject_cast<CStatusLine*>(object))
        return new QAccessibleWidget(status, QAccessible::StatusBar);
    return nullptr;
}
