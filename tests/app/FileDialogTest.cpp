// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' filters from the container's tables, and the program's
// look on the plain dialogs the prompts fall back to.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include "app/look/CDialogLook.h"
#include "app/files/FileDialogStart.h"
#include "skin/CPlainPrompts.h"

TEST(FileDialog, FiltersFromTheContainersTables)
{
    const struct {
        const char* table;
        QStringList filters;
    } cases[] = {
        // The table's names show their patterns already: written once.
        { "Vultora projects (*.vtp)|*.vtp||", { "Vultora projects (*.vtp)" } },
        { "JPEG pictures (*.jpg)|*.jpg|PNG pictures (*.png)|*.png||",
            { "JPEG pictures (*.jpg)", "PNG pictures (*.png)" } },
        // Names without patterns get them; ';' separates patterns, and the
        // patterns Qt matches are the table's, not the name's (commas there
        // would be part of a pattern).
        { "AVI videos|*.avi||", { "AVI videos (*.avi)" } },
        { "Images (*.jpg, *.png)|*.jpg;*.jpeg;*.png|All files (*.*)|*.*||",
            { "Images (*.jpg *.jpeg *.png)", "All files (*.*)" } },
        // A table without its closing bars, and empty ones.
        { "Projects (*.vtp)|*.vtp", { "Projects (*.vtp)" } },
        { "", {} },
        { "||", {} },
        { "Name only", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(FileFilters(QString::fromUtf8(c.table)), c.filters);
    }
}

TEST(FileDialog, TitlesFromMenuEntries)
{
    const struct {
        const char* menu;
        const char* title;
    } cases[] = {
        { "&Save project as...", "Save project as" },
        { "Open project\u2026", "Open project" },
        { "Save VRML world", "Save VRML world" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        EXPECT_EQ(DialogTitle(QString::fromUtf8(c.menu)), QString::fromUtf8(c.title));
    }
}

TEST(FileDialog, PlainPromptsDressEveryDialogBeforeShowingIt)
{
    // The look sees each dialog before it is shown (it closes it at once,
    // as nobody answers in a test).
    QStringList dressed;
    CPlainPrompts prompts;
    prompts.SetDialogLook([&](QDialog& dialog) {
        dressed << QString::fromLatin1(dialog.metaObject()->className());
        EXPECT_FALSE(dialog.isVisible());
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    CFileChoice choice;
    choice.filters = QStringList { QStringLiteral("Projects (*.vtp)") };
    EXPECT_TRUE(prompts.OpenFile(nullptr, choice).path.isEmpty());
    EXPECT_TRUE(prompts.SaveFile(nullptr, choice).path.isEmpty());
    CPromptMessage message;
    message.textKey = QStringLiteral("ERROR_FILE_READ");
    message.style = DLG_OK;
    prompts.Message(nullptr, message);
    EXPECT_EQ(dressed, (QStringList { "QFileDialog", "QFileDialog", "QMessageBox" }));
}

// A desktop style that puts pictures on dialog buttons (as the desktops'
// styles do; the test platform's does not).
class ButtonPicturesStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

TEST(FileDialog, DressedFileDialogHasWordsOnButtonsAndRoomForNames)
{
    QApplication::setStyle(new ButtonPicturesStyle);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QList<QDialogButtonBox*> boxes = dialog.findChildren<QDialogButtonBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    const QList<QAbstractButton*> buttons = boxes.front()->buttons();
    ASSERT_FALSE(buttons.isEmpty());
    // The style did give them pictures.
    ASSERT_FALSE(buttons.front()->icon().isNull());
    CDialogLook::Apply(&dialog);
    for (QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_TRUE(button->icon().isNull());
    }
    // The parts found by Qt's own names are there (a Qt that renamed them
    // would leave the places cut off and the sizes and dates elided).
    const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->header()->sectionResizeMode(1), QHeaderView::ResizeToContents);
    EXPECT_EQ(list->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    EXPECT_TRUE(list->header()->stretchLastSection());
    const auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->count(), 2);
}
