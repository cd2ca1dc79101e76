// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/look/CDialogIcons.h"

#include <QFile>

QString CDialogIcons::Path(const char* name, bool disabled)
{
    // For example, "back" gives ":/icons/back.svg", or ":/icons/back-disabled.svg" when disabled
    // is true.
    return QStringLiteral(":/icons/") + QLatin1String(name) + (disabled ? QStringLiteral("-disabled.svg") : QStringLiteral(".svg"));
}

QIcon CDialogIcons::Icon(const char* name)
{
    const QString normal = Path(name);
    // Only the normal drawing is checked; a name without a disabled drawing still gets an icon.
    if (!QFile::exists(normal))
        return {};
    QIcon drawn(normal);
    drawn.addFile(Path(name, true), {}, QIcon::Disabled);
    return drawn;
}
