#pragma once
// A small container for the program's tests: the texts the frame looks up
// and, when asked, a record per room. Made with the resource compiler in a
// scratch folder of this test process.

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "container/CXRFile.h"

namespace apptest {

inline std::string ScratchDir()
{
    static const std::string dir = [] {
        std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/app_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

inline std::string Scratch(const std::string& name)
{
    return ScratchDir() + "/" + name;
}

// A container; with rooms, "HeadRoom" and "ZiruruzRoom" have records and
// pictures ("ServiceRoom" is left out, so its plain frame shows).
inline std::unique_ptr<CXRFile> MakeContainer(bool rooms)
{
    std::string manifest = "text IDS_VT_ERROR stored value=\"Vultora - Error\"\n";
    if (rooms) {
        QImage picture(800, 600, QImage::Format_ARGB32);
        picture.fill(qRgba(40, 80, 120, 255));
        picture.save(QString::fromStdString(Scratch("room.png")), "PNG");
        manifest += "dib RoomBack stored file=room.png\n"
                    "wnd HeadRoom stored text=\"\" title=\"Head\" rect=0,0,800,600 images=RoomBack\n"
                    "wnd ZiruruzRoom stored text=\"\" title=\"Ziruruz\" rect=0,0,800,600 images=RoomBack\n"
                    "wnd HR3DWnd stored text=\"\" title=\"\" rect=20,30,453,331\n";
    }
    const std::string name = rooms ? "rooms" : "plain";
    const std::string manifestPath = Scratch(name + ".txt");
    std::ofstream(manifestPath, std::ios::binary | std::ios::trunc) << manifest;
    const std::string command = std::string(VT_BINARY_DIR) + "/tools/xrfc/xrfc '" + manifestPath + "' '"
        + Scratch(name + ".xrf") + "' > /dev/null";
    const int status = std::system(command.c_str());
    auto file = std::make_unique<CXRFile>();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || file->Open(Scratch(name + ".xrf")) != CXRFile::Ok)
        return nullptr;
    return file;
}

} // namespace apptest
