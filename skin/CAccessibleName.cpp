// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CAccessibleName.h"

#include <QWidget>

#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "skin/CTWnd.h"
#include "skin/CToolTipWnd.h"

static const CWndInfo* InfoOf(const QWidget* control)
{
    if (auto* button = dynamic_cast<const CTButton*>(control))
        return button->Info();
    if (auto* window = dynamic_cast<const CTWnd*>(control))
        return window->Info();
    return nullptr;
}

static CXRFile* FileOf(const QWidget* control)
{
    if (auto* button = dynamic_cast<const CTButton*>(control))
        return button->File();
    if (auto* window = dynamic_cast<const CTWnd*>(control))
        return window->File();
    return nullptr;
}

static int IdOf(const QWidget* control)
{
    if (auto* button = dynamic_cast<const CTButton*>(control))
        return button->ControlId();
    if (auto* window = dynamic_cast<const CTWnd*>(control))
        return window->ControlId();
    return 0;
}

std::string CAccessibleName::RecordOf(const QWidget* control)
{
    if (auto* button = dynamic_cast<const CTButton*>(control))
        return button->RecordName();
    if (auto* window = dynamic_cast<const CTWnd*>(control))
        return window->RecordName();
    return {};
}

QString CAccessibleName::WithoutMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&x" marks x; "&&" is one "&".
        if (caption[i] == u'&' && ++i >= caption.size())
            break;
        plain += caption[i];
    }
    return plain;
}

QString CAccessibleName::Of(const QWidget* control)
{
    if (!control)
        return {};
    // The caption a person sees comes first, then a name the room gave.
    const CWndInfo* info = InfoOf(control);
    if (info && !info->m_strTitle.empty() && info->m_strTitle != RecordOf(control))
        return WithoutMnemonic(QString::fromStdString(info->m_strTitle)).trimmed();
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    if (!info)
        return WithoutMnemonic(control->windowTitle());
    // A label says what it shows ("Interface sounds: on").
    if (auto* label = dynamic_cast<const CTStatic*>(control); label && !label->Text().empty())
        return QString::fromStdString(label->Text()).simplified();
    const QString tip = CToolTipWnd::LevelText(FileOf(control), CToolTipWnd::TipKey(IdOf(control)), 1);
    if (!tip.isEmpty())
        return tip;
    return QString::fromStdString(info->m_strText).simplified();
}

QString CAccessibleName::DescriptionOf(const QWidget* control)
{
    if (!control)
        return {};
    if (!control->accessibleDescription().isEmpty())
        return control->accessibleDescription();
    const std::string key = CToolTipWnd::TipKey(IdOf(control));
    return key.empty() ? QString() : CToolTipWnd::LevelText(FileOf(control), key + "_1", 1);
}

void CAccessibleName::Set(QWidget* control, CXRFile* file, const std::string& tipKey)
{
    if (!control || !file || tipKey.empty())
        return;
    std::string text;
    if (file->LoadText(tipKey, text) == CXRFile::Ok && !text.empty())
        control->setAccessibleName(QString::fromStdString(text));
    text.clear();
    if (file->LoadText(tipKey + "_1", text) == CXRFile::Ok && !text.empty())
        control->setAccessibleDescription(QString::fromStdString(text));
}
