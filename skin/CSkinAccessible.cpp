// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CSkinAccessible.h"

#include <QAccessible>
#include <QComboBox>

#include "skin/CComboAccessible.h"
#include "skin/CKXMenu.h"
#include "skin/CKXMenuAccessible.h"
#include "skin/CTButton.h"
#include "skin/CTButtonAccessible.h"
#include "skin/CTDialog.h"
#include "skin/CTDialogAccessible.h"
#include "skin/CTProgress.h"
#include "skin/CTProgressAccessible.h"
#include "skin/CTSlider.h"
#include "skin/CTSliderAccessible.h"
#include "skin/CTStatic.h"
#include "skin/CTStaticAccessible.h"
#include "skin/CTWnd.h"
#include "skin/CTWndAccessible.h"
#include "skin/CTXYSlider.h"
#include "skin/CTXYSliderAccessible.h"

void CSkinAccessible::Install()
{
    QAccessible::removeFactory(&CSkinAccessible::Factory);
    QAccessible::installFactory(&CSkinAccessible::Factory);
}

QAccessibleInterface* CSkinAccessible::Factory(const QString&, QObject* object)
{
    // Asked for the object's own class first, then each base class: the
    // first answer wins, so one look at the object's type is enough.
    // A combo box says the name it was given (Qt's reads its choice as its name).
    if (auto* combo = qobject_cast<QComboBox*>(object); combo && !combo->isEditable())
        return new CComboAccessible(combo);
    if (auto* menu = qobject_cast<CKXMenu*>(object))
        return new CKXMenuAccessible(menu);
    if (auto* slider = qobject_cast<CTXYSlider*>(object))
        return new CTXYSliderAccessible(slider);
    if (auto* button = qobject_cast<CTButton*>(object))
        return new CTButtonAccessible(button);
    if (auto* slider = qobject_cast<CTSlider*>(object))
        return new CTSliderAccessible(slider);
    if (auto* progress = qobject_cast<CTProgress*>(object))
        return new CTProgressAccessible(progress);
    if (auto* label = qobject_cast<CTStatic*>(object))
        return new CTStaticAccessible(label);
    if (auto* dialog = qobject_cast<CTDialog*>(object))
        return new CTDialogAccessible(dialog);
    if (auto* window = qobject_cast<CTWnd*>(object))
        return new CTWndAccessible(window);
    return nullptr;
}
