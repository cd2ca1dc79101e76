#pragma once
// The nose outline: five points; 0 the top of the nose between the eyes, 1
// and 3 the right and left nostril wings, 2 the bottom of the nose, 4 the tip.

#include "face/CHint.h"

class CNoseHint : public CHint {
public:
    CNoseHint() = default;

    // The hint record followed by the outline's own schema (2). A stored
    // schema 1 outline is reset once read.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);
};
