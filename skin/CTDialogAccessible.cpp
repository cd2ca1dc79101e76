// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTDialogAccessible.h"

#include "container/CWndInfo.h"
#include "skin/CAccessibleName.h"
#include "skin/CTDialog.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTStatic.h"
#include "skin/CToolTipWnd.h"

// Takes a CTDialog only, which is what lets Dialog() cast widget() back with static_cast.
CTDialogAccessible::CTDialogAccessible(CTDialog* dialog)
    : QAccessibleWidget(dialog, QAccessible::Dialog)
{
}

CTDialog* CTDialogAccessible::Dialog() const
{
    return static_cast<CTDialog*>(widget());
}

QAccessible::Role CTDialogAccessible::role() const
{
    // Error dialogs report themselves as alerts, so a screen reader announces them as they open;
    // every other CTDialog is a plain dialog.
    return qobject_cast<const CTErrorDialog*>(Dialog()) ? QAccessible::AlertMessage : QAccessible::Dialog;
}

QString CTDialogAccessible::text(QAccessible::Text t) const
{
    const CTDialog* dialog = Dialog();
    const auto* message = qobject_cast<const CTErrorDialog*>(dialog);
    // The name is the first non-empty source in this order: an explicit accessible name, an error
    // dialog's title, the window title without its mnemonic, the skin record's title, and for the
    // help overlay its help tip.
    if (t == QAccessible::Name) {
        if (!dialog->accessibleName().isEmpty())
            return dialog->accessibleName();
        if (message && !message->TitleText().empty())
            return QString::fromStdString(message->TitleText());
        if (!dialog->windowTitle().isEmpty())
            return CAccessibleName::WithoutMnemonic(dialog->windowTitle());
        if (dialog->Info() && !dialog->Info()->m_strTitle.empty())
            return QString::fromStdString(dialog->Info()->m_strTitle);
        // The help overlay has no record: it is what the Help button shows.
        if (qobject_cast<const CTHelpDialog*>(dialog))
            return CToolTipWnd::LevelText(dialog->File(), "TIP_KX_HELP", 1);
        return {};
    }
    if (t == QAccessible::Description) {
        // What the box shows: the message with its file name and details.
        if (message && message->MessageLabel())
            return QString::fromStdString(message->MessageLabel()->Text()).simplified();
        // Without a message label, before OnInitDialog makes it or when its record failed, the
        // stored message is used; other dialogs give their accessible description.
        if (message)
            return QString::fromStdString(message->MessageText()).simplified();
        return dialog->accessibleDescription();
    }
    return QAccessibleWidget::text(t);
}
