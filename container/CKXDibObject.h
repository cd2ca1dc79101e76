// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bitmap as a container entry: the object record of class "CKXDib"
// (schema 2) whose content is the image record. The image itself is not a
// serialisable object, so the container reads it through this holder;
// callers take the image out with TakeDib.

#include "image/CKXDib.h"
#include "base/CSerialObject.h"

class CKXDibObject : public CSerialObject {
public:
    CKXDibObject() = default;
    explicit CKXDibObject(CKXDib&& dib)
        : m_dib(std::move(dib))
    {
    }

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    // Storing clears the image's modified flag, as every image store does.
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    CKXDib& Dib() { return m_dib; }
    const CKXDib& Dib() const { return m_dib; }
    CKXDib TakeDib() { return std::move(m_dib); }

private:
    mutable CKXDib m_dib;
};
