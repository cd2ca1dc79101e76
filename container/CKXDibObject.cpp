// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CKXDibObject.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

const CClassInfo& CKXDibObject::ClassInfo()
{
    // The factory makes an empty holder that the archive reader fills through Load.
    static const CClassInfo info { "CKXDib", 2, false, [] { return std::unique_ptr<CSerialObject>(new CKXDibObject); } };
    return info;
}

void CKXDibObject::Store(CArchiveWriter& ar) const
{
    // m_dib is mutable so that this const Store can run the image's store, which changes the
    // image.
    m_dib.Store(ar);
}

void CKXDibObject::Load(CArchiveReader& ar, uint16_t)
{
    m_dib.Load(ar);
}
