// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool xrf check: opens every entry of a resource container the way the
// program will (unpacks it, reads its text or object record, decodes
// bitmaps and sounds, follows the names a skin record refers to) and lists
// each entry that fails. vtptool xrf png: saves one bitmap entry as PNG.

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "media/CWaveImage.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

namespace {

// Inventory kinds as stored in each entry; CheckEntry treats any kind that is neither of these as
// a sound.
constexpr uint32_t kObjectKind = 2;
constexpr uint32_t kTextKind = 3;

// Strict UTF-8, as the text tables are written.
bool IsUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        // more is the count of continuation bytes the lead byte announces: 0 for ASCII, 1 to 3 for
        // 110xxxxx, 1110xxxx and 11110xxx leads, -1 for any other byte; e.g. C3 A9 gives more 1,
        // and A9 passes the 10xxxxxx test below.
        const int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // A multi-byte sequence must fit before the end: at i = size-1 with more 1, i+more equals
        // size and the text is cut short; the added 1 for ASCII keeps a single byte at the end
        // from failing.
        if (more < 0 || i + more >= s.size() + (more == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += size_t(more) + 1;
    }
    return true;
}

// What is wrong with one entry; empty when it opens.
std::string CheckEntry(CXRFile& file, const std::string& name, const CXRInvEntry& entry, const std::set<std::string>& names)
{
    // Text entries must load, be non-empty and be UTF-8.
    if (entry.m_kind == kTextKind) {
        std::string text;
        if (int rc = file.LoadText(name, text); rc != CXRFile::Ok)
            return "text unreadable (code " + std::to_string(rc) + ")";
        if (text.empty())
            return "empty text";
        return IsUtf8(text) ? std::string() : "text is not UTF-8";
    }
    if (entry.m_kind != kObjectKind) {
        // Sounds must be stored unpacked; any packer other than 0 fails before decoding is tried.
        if (entry.m_packer != 0)
            return "sound packed with packer " + std::to_string(entry.m_packer) + "; the player needs it stored";
        CWaveImage wave;
        std::string error;
        if (!CWaveImage::LoadEntry(file, name, wave, error))
            return "sound: " + error;
        // A sound that decodes but has zero frames still counts as a failure.
        return wave.Frames() ? std::string() : "sound without samples";
    }
    CXRFile::Item item;
    if (int rc = file.LoadObject(name, item); rc != CXRFile::Ok)
        return "object unreadable (code " + std::to_string(rc) + ")";
    const auto* object = std::get_if<std::shared_ptr<CSerialObject>>(&item);
    // Covers both a text found where an object was expected and a null pointer.
    if (!object || !*object)
        return "no object";
    // Bitmaps, windows and fonts are told apart by dynamic cast, tried in this order; the first
    // match decides the check.
    if (auto dib = std::dynamic_pointer_cast<CKXDibObject>(*object)) {
        const CKXDib& d = dib->Dib();
        if (d.GetWidth() <= 0 || d.GetHeight() <= 0 || !d.GetBits())
            return "empty bitmap";
        return std::string();
    }
    if (auto wnd = std::dynamic_pointer_cast<CWndInfo>(*object)) {
        if (wnd->m_nWidth < 0 || wnd->m_nHeight < 0)
            return "negative size";
        std::string missing;
        // Image and sound names are both looked up in the full set of entry names; an empty name
        // is skipped, and every missing name is gathered into one message, joined by commas.
        for (const auto* list : { &wnd->m_listImages, &wnd->m_listSounds }) {
            for (const std::string& ref : *list) {
                if (!ref.empty() && !names.count(ref))
                    missing += (missing.empty() ? "" : ", ") + ref;
            }
        }
        return missing.empty() ? std::string() : "refers to missing entries: " + missing;
    }
    if (auto font = std::dynamic_pointer_cast<CKXFont>(*object))
        return font->FaceName().empty() ? "font without a face name" : std::string();
    return std::string(); // another registered class: reading it was the check
}

} // namespace

int RunXrfCheck(const std::string& path)
{
    CXRFile file;
    if (int rc = file.Open(path); rc != CXRFile::Ok) {
        std::fprintf(stderr, "vtptool xrf: opening the container failed: %s: it is missing, unreadable or no "
                     "container (result %d)\n", path.c_str(), rc);
        return rc;
    }
    auto entries = file.Entries();
    // Entries are checked in name order, so failures print sorted; names holds all of them before
    // any check, so a skin record may refer to an entry that sorts after it.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::set<std::string> names;
    for (const auto& e : entries)
        names.insert(e.first);
    int failed = 0;
    for (const auto& [name, entry] : entries) {
        const std::string problem = CheckEntry(file, name, entry, names);
        if (!problem.empty()) {
            std::printf("%s: %s\n", name.c_str(), problem.c_str());
            ++failed;
        }
    }
    std::printf("%zu entries, %d failed\n", entries.size(), failed);
    // Exit 1 when at least one entry failed, else 0; a container that cannot open exits with the
    // result Open gave instead.
    return failed ? 1 : 0;
}

int RunXrfPng(const std::string& path, const std::string& name, const std::string& out)
{
    CXRFile file;
    if (int rc = file.Open(path); rc != CXRFile::Ok) {
        std::fprintf(stderr, "vtptool xrf: opening the container failed: %s: it is missing, unreadable or no "
                     "container (result %d)\n", path.c_str(), rc);
        return rc;
    }
    std::shared_ptr<CKXDibObject> dib;
    if (int rc = file.LoadObjectOf<CKXDibObject>(name, dib); rc != CXRFile::Ok) {
        std::fprintf(stderr, "vtptool xrf: reading the bitmap failed: %s: the entry \"%s\" is missing or no bitmap "
                     "(result %d)\n", path.c_str(), name.c_str(), rc);
        return rc;
    }
    const CKXDib& d = dib->Dib();
    // Only 32-bit bitmaps are written, so each row is width*4 bytes and is copied whole into an
    // ARGB32 scan line.
    if (d.GetBitsPerPixel() != 32) {
        std::fprintf(stderr, "vtptool xrf: \"%s\" has %d bits per pixel; png writes 32-bit bitmaps\n", name.c_str(), d.GetBitsPerPixel());
        return CXRFile::WrongKind;
    }
    QImage image(d.GetWidth(), d.GetHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < d.GetHeight(); ++y)
        std::memcpy(image.scanLine(y), d.GetRow(d.GetHeight() - 1 - y), size_t(d.GetWidth()) * 4);
    QByteArray png;
    // The PNG is encoded into memory first, so an encoding failure returns before out is ever
    // written.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Diagnostics::Fail("xrf", "writing the picture failed", "it could not be encoded", ERR_IMAGE_LIBRARY);
    // A nonzero status from WriteBytes goes through Diagnostics::Fail, which names the recorded
    // file failure when there is one.
    if (const int status = CFileTarget::WriteBytes(out, png.constData(), size_t(png.size())))
        return Diagnostics::Fail("xrf", "writing the picture failed", status);
    return 0;
}
