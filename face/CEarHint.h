#pragma once
// An ear outline: nine points; 0-3 the corners of the ear's quadrilateral in
// the front photo, 4-8 the pentagon of the ear in the side photo.

#include "face/CHint.h"

class CEarHint : public CHint {
public:
    static constexpr uint32_t kEarColor = 0xff00ff00;

    CEarHint()
        : CHint(kEarColor)
    {
    }

    // The hint record followed by the outline's own schema (2). A stored
    // schema 1 outline is reset once read.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);
};
