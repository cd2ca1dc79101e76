// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CAccessibleName.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <set>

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

// The file the control's texts are loaded from, or null for a widget that is neither a CTButton
// nor a CTWnd.
static CXRFile* FileOf(const QWidget* control)
{
    if (auto* button = dynamic_cast<const CTButton*>(control))
        return button->File();
    if (auto* window = dynamic_cast<const CTWnd*>(control))
        return window->File();
    return nullptr;
}

// The control id that the tip key is built from, or 0 for a widget that is not skinned.
static int IdOf(const QWidget* control)
{
    if (auto* button = dynamic_cast<const CTButton*>(control))
        return button->ControlId();
    if (auto* window = dynamic_cast<const CTWnd*>(control))
        return window->ControlId();
    return 0;
}

// CTButton is tested before CTWnd, as in the three helpers above, so a widget of both types would
// answer as a button.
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
    // Returns the record info of a skinned button or window. Any other widget gives null, which Of
    // takes to mean a plain Qt widget.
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
    // Only a name given through SetOverCaption beats the caption. Without the property, a
    // non-empty caption wins over the accessible name.
    if (control->property("accessibleNameOverCaption").toBool() && !control->accessibleName().isEmpty())
        return control->accessibleName();
    // The caption a person sees comes first, then a name the room gave.
    const CWndInfo* info = InfoOf(control);
    // A title equal to the record's name counts as no caption. For example, the title "btnPlay" on
    // the record "btnPlay" falls through, so an internal name is never read out.
    if (info && !info->m_strTitle.empty() && info->m_strTitle != RecordOf(control))
        return WithoutMnemonic(QString::fromStdString(info->m_strTitle)).trimmed();
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    // A widget that is not skinned has no later source, so it falls back to its window title.
    if (!info)
        return WithoutMnemonic(control->windowTitle());
    // A label says what it shows ("Interface sounds: on").
    if (auto* label = dynamic_cast<const CTStatic*>(control); label && !label->Text().empty())
        return QString::fromStdString(label->Text()).simplified();
    // These are the last fallbacks for a skinned control: the level-1 tip text for its id, then
    // the record's own text with its whitespace collapsed.
    const QString tip = CToolTipWnd::LevelText(FileOf(control), CToolTipWnd::TipKey(IdOf(control)), 1);
    if (!tip.isEmpty())
        return tip;
    return QString::fromStdString(info->m_strText).simplified();
}

QString CAccessibleName::DescriptionOf(const QWidget* control)
{
    if (!control)
        return {};
    // A description that was already set, for example by Set, wins. Otherwise the tip key with
    // "_1" appended, the same key Set uses, is looked up. An empty key gives an empty description.
    if (!control->accessibleDescription().isEmpty())
        return control->accessibleDescription();
    const std::string key = CToolTipWnd::TipKey(IdOf(control));
    return key.empty() ? QString() : CToolTipWnd::LevelText(FileOf(control), key + "_1", 1);
}

void CAccessibleName::SetOverCaption(QWidget* control, CXRFile* file, const std::string& tipKey)
{
    // Set runs first. The property is raised even when Set found no text, and Of still needs a
    // non-empty name before letting the property win.
    Set(control, file, tipKey);
    if (control)
        control->setProperty("accessibleNameOverCaption", true);
}

void CAccessibleName::Set(QWidget* control, CXRFile* file, const std::string& tipKey)
{
    // A null control, a null file or an empty key changes nothing.
    if (!control || !file || tipKey.empty())
        return;
    std::string text;
    // Each text is applied only when it loads and is not empty, so a missing KEY_1 leaves the old
    // description even if the name changes.
    if (file->LoadText(tipKey, text) == CXRFile::Ok && !text.empty())
        control->setAccessibleName(QString::fromStdString(text));
    // The buffer is cleared so that a second load that fails without writing text cannot pass the
    // name's text off as the description.
    text.clear();
    if (file->LoadText(tipKey + "_1", text) == CXRFile::Ok && !text.empty())
        control->setAccessibleDescription(QString::fromStdString(text));
}

static bool IsField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w);
}

// What a label or a button says, as a name: "&To...:" reads "To".
static QString LabelWords(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    text = CAccessibleName::WithoutMnemonic(text).simplified();
    // Every trailing colon, full stop or "…" (U+2026) is chopped in turn, so "Open…:" loses both
    // marks. The final trim removes any space left in front of them.
    while (text.endsWith(u':') || text.endsWith(u'.') || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

void CAccessibleName::NameFieldsByLabels(QWidget* window)
{
    if (!window)
        return;
    const auto rectOf = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    std::vector<QWidget*> fields, labels;
    std::set<const QWidget*> used;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A line edit inside a spin box or combo box is skipped, so only the outer control gets
        // named. Labels and buttons left with no words cannot name anything and are left out.
        if (IsField(w) && !w->parentWidget()->inherits("QAbstractSpinBox") && !w->parentWidget()->inherits("QComboBox"))
            fields.push_back(w);
        else if ((qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) && !LabelWords(w).isEmpty())
            labels.push_back(w);
    }
    // Buddies first: a label made for its field.
    for (QWidget* w : labels) {
        auto* label = qobject_cast<QLabel*>(w);
        // A buddy that already has a name keeps it, and its label stays free for the row search.
        if (label && label->buddy() && label->buddy()->accessibleName().isEmpty()) {
            label->buddy()->setAccessibleName(LabelWords(label));
            used.insert(label);
        }
    }
    // Then the row: the nearest label or button left of the field.
    const auto pick = [&](QWidget* field, bool sameRow) -> QWidget* {
        const QRect f = rectOf(field);
        QWidget* best = nullptr;
        // The starting gaps limit the search. A label on the same row must be under 200 px to the
        // left of the field, and a label above must be under 14 px over it.
        int bestGap = sameRow ? 200 : 14;
        for (QWidget* w : labels) {
            if (used.count(w))
                continue;
            const QRect l = rectOf(w);
            // On the same row, the centres must be within half the field's height (at least 6 px)
            // and the label must end left of the field. For example, a 20-px field accepts centres
            // up to 10 px apart. Above means the label ends over the field's top and overlaps it
            // sideways.
            const bool row = std::abs(l.center().y() - f.center().y()) <= std::max(6, f.height() / 2) && l.right() < f.left();
            const bool above = l.bottom() < f.top() && l.left() < f.right() && l.right() > f.left();
            if (sameRow ? !row : !above)
                continue;
            const int gap = sameRow ? f.left() - l.right() : f.top() - l.bottom();
            if (gap < bestGap) {
                bestGap = gap;
                best = w;
            }
        }
        return best;
    };
    // Every field tries its row before any field looks above, so a label beside one field is taken
    // there first. Fields go in findChildren order, so the earlier field wins a contested label.
    for (bool sameRow : { true, false }) {
        for (QWidget* field : fields) {
            // Names set by buddies or by the first pass are kept.
            if (!field->accessibleName().isEmpty())
                continue;
            if (QWidget* label = pick(field, sameRow)) {
                field->setAccessibleName(LabelWords(label));
                used.insert(label);
            }
        }
    }
}
