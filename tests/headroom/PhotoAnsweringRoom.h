// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Head room whose photo dialog is answered by the test without a modal
// loop: the dialog is made for real, its File button asks the prompts in
// force for the file (a test scripts the answer), and the dialog is
// answered OK when a photo came in, Cancel otherwise.

#include <QAbstractButton>
#include <QDialog>

#include "app/head/CHeadRoom.h"
#include "app/shell/CRoomTable.h"
#include "app/shell/CVTMainWnd.h"

class PhotoAnsweringRoom : public CHeadRoom {
public:
    using CHeadRoom::CHeadRoom;
    int photoDialogs = 0;
    QString photoTitle;

    // The window makes this room wherever it would make the Head room.
    static void Install(CVTMainWnd& wnd)
    {
        wnd.SetRoomMaker([](const CRoomKind& kind, const CRoomContext& context) -> std::unique_ptr<CVTRoom> {
            if (kind.name == std::string("HeadRoom"))
                return std::make_unique<PhotoAnsweringRoom>(context);
            return kind.make(context);
        });
    }

protected:
    CTGetImageDialog::Sources PhotoSources() override { return {}; }
    int RunPhotoDialog(CTGetImageDialog& dialog) override
    {
        ++photoDialogs;
        photoTitle = dialog.windowTitle();
        dialog.Control(CTGetImageDialog::IdFile)->click();
        CKXDib photo;
        return dialog.Result(photo) && !photo.IsEmpty() ? QDialog::Accepted : QDialog::Rejected;
    }
};
