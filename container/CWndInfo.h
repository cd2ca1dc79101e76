// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Skin record: the rectangle, texts and the names of the bitmaps, fonts and
// sounds one skinned window is created from. What each position of the
// image list means depends on the window class.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CSerialObject.h"

class CWndInfo : public CSerialObject {
public:
    // Record version written; older records carry no sound list.
    static constexpr uint32_t kSchema = 2;

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    std::string m_strText;   // shown by labels
    std::string m_strTitle;  // the window's name
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint32_t m_dwUser1 = 0;  // stored and loaded only
    uint32_t m_dwUser2 = 0;
    std::vector<std::string> m_listImages;
    std::vector<std::string> m_listSounds;  // [0]: the window's action sound
};
