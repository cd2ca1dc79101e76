// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool dialog-demo: composes the message box in each style, a menu, a
// tooltip, the splash and the help overlay over a room-like background and
// saves each as a PNG, so the dialog art can be looked at without a display.
// The skin comes from a container, or from the dialogs' manifest fragment,
// whose SVGs are rendered here and compiled with xrfc.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CKXMenu.h"
#include "skin/CSplashWnd.h"
#include "skin/CTAbout.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTHelpDialog.h"
#include "skin/CTMessageTarget.h"
#include "skin/CToolTipWnd.h"
#include "skin/CUiPrompts.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"

namespace {

// A stand-in for the Head room: a skin root showing a room-like picture.
class CHeadRoom : public QWidget, public CTMessageTarget {
    Q_OBJECT
public:
    // Paints an 800x600 ARGB picture (a dark vertical gradient, four outlined rounded panels and a
    // bold title) and copies its pixels into a 32-bit bitmap of the same size, which is the form
    // the skin windows ask for.
    CHeadRoom()
    {
        resize(800, 600);
        QImage picture(800, 600, QImage::Format_ARGB32);
        QPainter p(&picture);
        QLinearGradient back(0, 0, 0, 600);
        back.setColorAt(0, QColor(0x1b, 0x22, 0x31));
        back.setColorAt(1, QColor(0x34, 0x40, 0x56));
        p.fillRect(picture.rect(), back);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x3d, 0x4a, 0x60));
        p.setBrush(QColor(0x27, 0x30, 0x3f));
        // Three columns span the top band from y 48 to 448 (x 12–262, 276–576, 590–788), and one
        // wide strip runs below from y 462 to 588. Each rectangle is moved in by half a pixel so
        // the one-pixel antialiased outline falls on whole pixels.
        for (const QRect& r : { QRect(12, 48, 250, 400), QRect(276, 48, 300, 400), QRect(590, 48, 198, 400),
                                QRect(12, 462, 776, 126) })
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(QColor(0xe8, 0xed, 0xf4));
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(15);
        title.setBold(true);
        p.setFont(title);
        p.drawText(16, 30, QStringLiteral("Head room"));
        // The painter has to be ended before the image is mirrored and copied, so that every
        // drawing step is in the pixels that are read.
        p.end();
        m_bitmap.Create(800, 600, 32);
        // The rows are flipped top to bottom before the copy, so the bitmap receives the bottom
        // row first; Picture converts the bitmap back to a QImage.
        const QImage flipped = picture.mirrored(false, true);
        // The byte count comes from the bitmap, and the copy only works if both layouts match: at
        // 32 bits, 800 pixels make 3200-byte rows on each side.
        std::memcpy(m_bitmap.GetBits(), flipped.constBits(), size_t(m_bitmap.GetImageSize()));
    }
    // Reporting WM_T_ISROOT makes this widget the skin root, and OnTGetBitmap supplies its
    // background.
    int OnTIsRoot() override { return WM_T_ISROOT; }
    // Hands out a pointer to the member bitmap, so the pointer is only good while the room exists.
    int OnTGetBitmap(const CKXDib** out) override
    {
        *out = &m_bitmap;
        return kDone;
    }
    QImage Picture() const { return CDibPainter::ToQImage(m_bitmap, false); }

private:
    CKXDib m_bitmap;
};

// A false result makes every caller stop the demo. On success the path and the pixel size are
// printed to standard output.
bool Save(const QImage& image, const QString& dir, const QString& name)
{
    const QString path = dir + "/" + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "vtptool dialog-demo: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

// The room with a picture laid over it at a point.
QImage Over(const CHeadRoom& room, const QImage& picture, QPoint at)
{
    // The conversion gives the painter an ARGB32 target, so the laid-over picture is blended
    // through its alpha. Any part that falls outside 800x600 is clipped away.
    QImage result = room.Picture().convertToFormat(QImage::Format_ARGB32);
    QPainter p(&result);
    p.drawImage(at, picture);
    return result;
}

// Renders the fragment's SVG pictures to PNGs and compiles it with xrfc.
bool CompileFragment(const QString& fragment, const QString& work, const QString& output)
{
    // Copies the fragment line by line into manifest.txt in the work folder. Each line that names
    // an SVG with a size has that SVG rendered at the size and saved as a PNG, and the line is
    // rewritten to name the PNG. Then xrfc is run on manifest.txt with the output path.
    QFile in(fragment);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "vtptool dialog-demo: cannot read %s\n", qPrintable(fragment));
        return false;
    }
    const QDir folder = QFileInfo(fragment).absoluteDir();
    // For example, "file=art/box.svg width=120 height=40" captures art/box.svg, 120 and 40. The
    // whole match is then replaced, so the line becomes "file=WORK/box.png" and loses its width
    // and height.
    const QRegularExpression svg(QStringLiteral("file=(\\S+\\.svg)\\s+width=(\\d+)\\s+height=(\\d+)"));
    QString manifest;
    while (!in.atEnd()) {
        // readLine keeps the line ending, so appending each line keeps the manifest's line breaks.
        QString line = QString::fromUtf8(in.readLine());
        const QRegularExpressionMatch m = svg.match(line);
        if (m.hasMatch()) {
            QImage image(m.captured(2).toInt(), m.captured(3).toInt(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // SVG paths are resolved against the fragment's own folder, not the current directory.
            QSvgRenderer renderer(folder.filePath(m.captured(1)));
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            const QString png = work + "/" + QFileInfo(m.captured(1)).completeBaseName() + ".png";
            image.save(png, "PNG");
            line.replace(m.capturedStart(), m.capturedLength(), "file=" + png);
        }
        manifest += line;
    }
    QFile out(work + "/manifest.txt");
    // A manifest that cannot be written ends the demo without any message.
    if (!out.open(QIODevice::WriteOnly) || out.write(manifest.toUtf8()) < 0)
        return false;
    out.close();
    const QString tools = QCoreApplication::applicationDirPath();
    // xrfc is looked for first in an xrfc folder beside the executable, then in one a level above
    // it.
    QString xrfc = tools + "/xrfc/xrfc";
    if (!QFileInfo::exists(xrfc))
        xrfc = tools + "/../xrfc/xrfc";
    // QProcess::execute waits for xrfc and returns its exit code, or a negative value if it
    // crashed or never started. Anything but 0 counts as failure.
    const int rc = QProcess::execute(xrfc, { out.fileName(), output });
    if (rc != 0)
        std::fprintf(stderr, "vtptool dialog-demo: %s failed (%d)\n", qPrintable(xrfc), rc);
    return rc == 0;
}

bool MessageBoxes(CXRFile& file, CHeadRoom& room, const QString& dir)
{
    const struct {
        const char* name;
        const char* dialog;
        int style;
        const char* text;
        const char* title;
    } boxes[] = {
        { "msgbox_ok.png", "ErrorDlg", DLG_OK, "ERROR_WRITE_PROTECT", "IDS_TERROR_TITLE" },
        { "msgbox_yesno.png", "LoseChangesDlg", DLG_YES | DLG_NO,
          "The project has changed. Save the changes before you close it?", "Unsaved changes" },
        { "msgbox_yesnocancel.png", "QuitDlg", DLG_YES | DLG_NO | DLG_CANCEL,
          "Save the project before quitting?", "Quit" },
        { "msgbox_yesno_check.png", "SetHintHelpDlg", DLG_YES | DLG_NO | DLG_DONTSHOW,
          "Place the hints now? The hints show the builder where the nose, the ears and the hairline are.",
          "Hints" },
        { "msgbox_ok_check.png", "HelpHelpDlg", DLG_OK | DLG_DONTSHOW,
          "Press F1 in any room to see what its controls do.", "Help" },
    };
    for (const auto& box : boxes) {
        CTErrorDialog dialog(&room, &file, box.dialog, box.style);
        // Stops at the first record that does not load, reporting its load result.
        if (dialog.LoadResult() != CTDialog::kOk) {
            std::fprintf(stderr, "vtptool dialog-demo: record %s failed with %d\n", box.dialog, dialog.LoadResult());
            return false;
        }
        dialog.SetMessage(box.text, box.title);
        // Prepare must run after SetMessage and before Picture. The box is then centred: a 400x200
        // box, for instance, lands at (200, 200).
        dialog.Prepare();
        const QImage picture = dialog.Picture();
        if (!Save(Over(room, picture, QPoint((800 - picture.width()) / 2, (600 - picture.height()) / 2)), dir,
                  box.name))
            return false;
    }
    // A long text: wrapped at two thirds of the screen, the box grown to fit.
    CTErrorDialog dialog(&room, &file, "ErrorDlg", DLG_OK);
    dialog.SetMessage("ERROR_INSUFFICIENT_DISKSPACE", "IDS_TERROR_TITLE");
    dialog.SetDetail("/home/user/Projects/Heads/a very long folder name/and another one/head with a long name.vtp: "
                     "the disk has 2 MB free; the project needs about 6 MB. Delete files you no longer need, or "
                     "save the project on another disk.");
    dialog.Prepare();
    const QImage picture = dialog.Picture();
    return Save(Over(room, picture, QPoint((800 - picture.width()) / 2, (600 - picture.height()) / 2)), dir,
                "msgbox_long.png");
}

bool Menu(CXRFile& file, CHeadRoom& room, const QString& dir)
{
    // Separator entries take id 0 and empty text, and the flags given decide how each of the other
    // entries is shown.
    CKXMenu menu(&file);
    menu.AppendTextEntry(0, 100, "&Open project...");
    menu.AppendTextEntry(0, 101, "&Save project");
    menu.AppendTextEntry(0, 102, "Save project &as...");
    menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, "");
    menu.AppendTextEntry(CKXMenuEntry::kGrayed, 103, "Export &picture...");
    menu.AppendTextEntry(CKXMenuEntry::kPopup, 104, "Export &video");
    menu.AppendTextEntry(CKXMenuEntry::kSeparator, 0, "");
    menu.AppendTextEntry(CKXMenuEntry::kChecked, 105, "Show &tooltips");
    menu.AppendTextEntry(0, 106, "Play &sounds");
    // The menu is given the room's rectangle in global coordinates as its screen, and it opens at
    // the global position of room point (300, 120).
    menu.SetScreenRect(QRect(room.mapToGlobal(QPoint(0, 0)), room.size()));
    const QPoint at = room.mapToGlobal(QPoint(300, 120));
    if (!menu.Open(at.x(), at.y(), &room))
        return false;
    // The Down key is sent synchronously, so the picture is taken after the menu has handled it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &down);
    const QImage picture = menu.Picture();
    // The menu's picture is laid at the same room point where the menu was opened.
    QImage shot = Over(room, picture, QPoint(300, 120));
    menu.hide();
    return Save(shot, dir, "menu.png");
}

bool ToolTip(CXRFile& file, CHeadRoom& room, const QString& dir)
{
    QWidget control(&room);
    // The control is a plain child widget and paints nothing into the room's bitmap, so a button
    // is drawn by hand at the same rectangle further down.
    control.setGeometry(600, 300, 80, 26);
    control.setProperty("controlId", 1);
    control.show();
    CToolTipWnd tips;
    tips.Create(&room, &file);
    tips.SetScreenRect(QRect(room.mapToGlobal(QPoint(0, 0)), room.size()));
    tips.AddTool(&control, {}, 3500, 0, 2);
    // Point (40, 13) is the centre of the 80x26 control. The move is delivered synchronously, so
    // the tip has to be showing as soon as sendEvent returns.
    const QPoint local(40, 13);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(control.mapToGlobal(local)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &move);
    if (!tips.IsShown()) {
        std::fprintf(stderr, "vtptool dialog-demo: the tooltip did not show\n");
        return false;
    }
    // The room with a button under the cursor and the tip beside it.
    QImage shot = room.Picture().convertToFormat(QImage::Format_ARGB32);
    QPainter p(&shot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x4c, 0xc2, 0xa8));
    p.setBrush(QColor(0x3a, 0x4a, 0x66));
    p.drawRoundedRect(QRectF(600.5, 300.5, 79, 25), 6, 6);
    p.setPen(QColor(0xe8, 0xed, 0xf4));
    p.drawText(QRect(600, 300, 80, 26), Qt::AlignCenter, QStringLiteral("OK"));
    // tips.pos() is in global coordinates. Subtracting the room's global origin turns it into room
    // pixels.
    p.drawImage(tips.pos() - room.mapToGlobal(QPoint(0, 0)), tips.Picture());
    p.end();
    tips.Hide();
    return Save(shot, dir, "tooltip.png");
}

} // namespace

// Takes an output folder and an optional source. The source is either a container or, when it does
// not end in ".xrf" (case-sensitive), a manifest fragment that is compiled first.
int RunDialogDemo(const CommandArgs& words)
{
    CommandLine line("dialog-demo");
    if (!line.Parse(words, 1, 2))
        return kUsageExit;
    const CommandArgs& args = line.Operands();
    // The offscreen platform is used by default, so the demo runs without a display. A platform
    // set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication holds on to argc and argv, so they are locals that live as long as app.
    int argc = 1;
    char name[] = "vtptool";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);

    const QString dir = QString::fromStdString(args[0]);
    QDir().mkpath(dir);
    // The default fragment path is relative to the current directory.
    QString source = args.size() > 1 ? QString::fromStdString(args[1]) : QStringLiteral("resources/dialogs/manifest.txt");
    // work is declared before file, so the compiled container is destroyed only after the
    // container object has closed it.
    QTemporaryDir work;
    if (!source.endsWith(".xrf")) {
        const QString compiled = work.filePath("dialogs.xrf");
        if (!CompileFragment(source, work.path(), compiled))
            return 1;
        source = compiled;
    }
    CXRFile file;
    // The container's own result code becomes the exit status.
    if (int rc = file.Open(source.toStdString()); rc != CXRFile::Ok) {
        std::fprintf(stderr, "vtptool dialog-demo: cannot open %s (container result %d)\n", qPrintable(source), rc);
        return rc;
    }

    CHeadRoom room;
    room.show();
    // The chain stops at the first step that fails, and later pictures are not made.
    if (!MessageBoxes(file, room, dir) || !Menu(file, room, dir) || !ToolTip(file, room, dir))
        return 1;

    CSplashWnd::EnableSplash(true);
    // Current() is only read after ShowSplash has succeeded. The splash is switched off again
    // afterwards.
    if (!CSplashWnd::ShowSplash(&file, "Splash", &room) || !Save(CSplashWnd::Current()->Picture(), dir, "splash.png"))
        return 1;
    CSplashWnd::EnableSplash(false);

    CTAbout about(&room, &file);
    about.Prepare();
    const QImage aboutPicture = about.Picture();
    if (!Save(Over(room, aboutPicture, QPoint((800 - aboutPicture.width()) / 2, (600 - aboutPicture.height()) / 2)),
              dir, "about.png"))
        return 1;

    CTHelpDialog help(&room, &file);
    help.Prepare();
    // A help overlay that has no markers counts as a failure, just like a failed save.
    if (help.MarkerCount() == 0 || !Save(help.Picture(), dir, "help.png"))
        return 1;
    return 0;
}

#include "CommandDialogDemo.moc"
