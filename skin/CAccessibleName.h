// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words assistive technology reads for a skinned control: what a person
// would call it, never the name of the skin record it was made from. In
// order: the control's caption (its record's title, the mnemonic's "&"
// dropped, unless the title is just the record's name), a name the room or
// dialog gave it (from a tip key of the container), the text a label
// shows, the short tip text of its control id, the record's text. The
// description is the tip's sentence.

#include <QString>

#include <string>

class CXRFile;
class QWidget;

class CAccessibleName {
public:
    // The name of control; empty when it has none a person would say.
    static QString Of(const QWidget* control);
    // The longer explanation (the tip's sentence); empty when none.
    static QString DescriptionOf(const QWidget* control);
    // Names control from the texts of a tip key: the key itself (a few
    // words) as the name, KEY_1 (a sentence) as the description. Missing
    // texts leave what control had.
    static void Set(QWidget* control, CXRFile* file, const std::string& tipKey);
    // As Set, and the name wins over the caption: for two controls of one
    // caption that do different things ("Clear hair" of each photo).
    static void SetOverCaption(QWidget* control, CXRFile* file, const std::string& tipKey);
    // Names each unnamed field of window (line and text edits, combo and
    // spin boxes, progress bars) after the label or button with text that
    // stands left of it on its row, else the label just above it; each
    // label names one field. A label made for the field (its buddy) wins.
    static void NameFieldsByLabels(QWidget* window);
    // A caption without its mnemonic marks ("&&" stays one "&").
    static QString WithoutMnemonic(const QString& caption);
    // The skin record a skinned control was made from; empty for others.
    static std::string RecordOf(const QWidget* control);
};
