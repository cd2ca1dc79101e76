// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CRoomAccessible.h"

#include <string>

#include "app/room/CRoomTabAccessible.h"
#include "app/room/CVTRoom.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "skin/CTWnd.h"
#include "skin/CToolTipWnd.h"
#include "skin/SkinResources.h"

// Per room code: the selector record whose place the tab takes, and the
// tip key of the room's name.
struct RoomWords {
    // Compared with CVTRoom::Code(). A room whose code is not listed gets no tip name and no tab
    // child.
    char code;
    const char* selector;
    const char* tipKey;
};
static constexpr RoomWords kRooms[] = {
    { 'h', "HRSelectButton", "TIP_HEAD_ROOM" },
    { 'l', "LRSelectButton", "TIP_ZIRURUZ_ROOM" },
    { 'p', "SRSelectButton", "TIP_SERVICE_ROOM" },
};

// Searches kRooms in order by the room's code. It returns null for a null room or an unlisted
// code, and callers read that as no tab and no tip name.
static const RoomWords* WordsOf(const CVTRoom* room)
{
    for (const RoomWords& words : kRooms)
        if (room && words.code == room->Code())
            return &words;
    return nullptr;
}

CRoomAccessible::CRoomAccessible(CVTRoom* room)
    : CTWndAccessible(room, QAccessible::Pane)
{
}

CRoomAccessible::~CRoomAccessible()
{
    // Only an interface that Tab() registered is deleted. m_tab stays 0 until the tab is first
    // asked for.
    if (m_tab)
        QAccessible::deleteAccessibleInterface(m_tab);
}

CVTRoom* CRoomAccessible::Room() const
{
    return static_cast<CVTRoom*>(widget());
}

QString CRoomAccessible::text(QAccessible::Text t) const
{
    // The name is the level-1 text of the room's tip key. An empty text, or a room missing from
    // kRooms, falls back to the base class's name.
    if (t == QAccessible::Name) {
        const RoomWords* words = WordsOf(Room());
        const QString name = words ? CToolTipWnd::LevelText(Room()->File(), words->tipKey, 1) : QString();
        if (!name.isEmpty())
            return name;
    }
    return CTWndAccessible::text(t);
}

QAccessibleInterface* CRoomAccessible::Tab() const
{
    // Once registered, the interface is looked up by its stored id rather than built again, so
    // later calls give the same child.
    if (m_tab)
        return QAccessible::accessibleInterface(m_tab);
    const RoomWords* words = WordsOf(Room());
    if (!words)
        return nullptr;
    QRect place;
    std::string name;
    // The selector record gives where the tab lies and its title. Without the record the place
    // stays an empty rect.
    if (std::unique_ptr<CWndInfo> info = LoadSkinRecord(Room()->File(), words->selector)) {
        place = QRect(info->m_nLeft, info->m_nTop, info->m_nWidth, info->m_nHeight);
        name = info->m_strTitle;
    }
    // An empty title falls back to the room's window title, so a missing record still leaves a
    // name whenever the window has a title.
    if (name.empty())
        name = Room()->windowTitle().toStdString();
    // The room's interface is the tab's parent. Registering hands the tab to the accessibility
    // cache, and m_tab keeps only its id.
    auto* tab = new CRoomTabAccessible(Room(), const_cast<CRoomAccessible*>(this), QString::fromStdString(name), place);
    m_tab = QAccessible::registerAccessibleInterface(tab);
    return tab;
}

int CRoomAccessible::childCount() const
{
    // The tab adds one child only for rooms listed in kRooms, in step with child() and
    // indexOfChild().
    return CTWndAccessible::childCount() + (WordsOf(Room()) ? 1 : 0);
}

QAccessibleInterface* CRoomAccessible::child(int index) const
{
    const int controls = CTWndAccessible::childCount();
    // The tab follows the controls. With 5 controls, index 5 is the tab and 0 to 4 go to the base
    // class.
    if (index == controls)
        return Tab();
    return CTWndAccessible::child(index);
}

int CRoomAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The tab is recognised only once it has been made. Before that, every child is left to the
    // base class.
    if (child && m_tab && child == QAccessible::accessibleInterface(m_tab))
        return CTWndAccessible::childCount();
    return CTWndAccessible::indexOfChild(child);
}
