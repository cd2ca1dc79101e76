// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a front and a side photo of one head, with the nose and ear hints,
// into a face description: a stack of 64-point rings, one row of 128
// triangles per slice, each corner knowing where it lies in both photos.
// AddFeatures adds the nose and ears, BuildTexture paints the 256 x 256
// texture every cell owns a block of, BuildObject fills the 3D object.
//
// Mesh coordinates are front-photo pixels: y the height above the bottom
// row, x the distance from the front centre column (negative to the image's
// left), z the depth from the side centre column scaled by the height ratio
// (positive toward the face). The side photo shows the head facing left.
//
// Calling order: SetImages, SetHints, SetShapeType, BuildShell,
// AddFeatures, BuildTexture, BuildObject. The builder owns nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "face/CHeadSection.h"
#include "face/CNoseBuilder.h"
#include "face/CTexturePlacement.h"
#include "face/SilhouetteProfile.h"
#include "model/CVertex.h"

class C3DObject;
class CEarHint;
class CHeadOutline;
class CFaceDescription;
class CKXDib;
class CNoseHint;
class CProgressSink;

class CFaceBuilder {
public:
    static constexpr int kRingPoints = 64;
    // Every description row begins with the shell's triangles, two per ring cell.
    static constexpr int kShellTriangles = 2 * kRingPoints;
    // The cells whose texture comes from the front photo.
    static constexpr int kFrontSectorFirst = 24;
    static constexpr int kFrontSectorEnd = 40;

    CFaceBuilder();
    virtual ~CFaceBuilder() = default;

    void SetImages(CKXDib* front, CKXDib* side, CKXDib* third);
    // The first ear is built at ring column 16, the second at column 48.
    void SetHints(CNoseHint* nose, CEarHint* firstEar, CEarHint* secondEar);
    // Curve width 1 (thin) and 2 (fat) scale the base shape by 0.8 and 1.15.
    void SetShapeType(int curveWidth);
    float GetShapeFactor() const { return m_shape; }
    float GetHeightRatio() const { return m_ratio; }
    // Whether BuildTexture evens out the lighting of the photos first (in
    // place); the caller passes the user's setting.
    void SetAdjustIllumination(bool adjust) { m_adjustIllumination = adjust; }
    // The side of the square texture BuildTexture paints: 256 for the
    // project (the default), 512 or 1024 for exports that carry more
    // detail; the layout scales with it (every cell owns size / 64 columns).
    void SetTextureSize(int size) { m_textureSize = size >= 64 ? size / 64 * 64 : 256; }

    // Clears the description and adds the head's rings; progress 5 -> 40.
    // 0, with the description untouched, when it or a photo is missing.
    virtual int BuildShell(CFaceDescription* description, CProgressSink* progress);
    // Builds the nose and both ears and merges them in; a hint that is not
    // set skips its feature. 0 for a missing description or photo.
    virtual int AddFeatures(CFaceDescription* description);
    // Paints the texture (created 256 x 256 x 32 unless set otherwise) and rewrites the shell's
    // texture coordinates to point into it; progress 42 -> 65. 0, with the
    // texture untouched, for missing images or a description without rows.
    int BuildTexture(CFaceDescription* description, CKXDib* texture, CProgressSink* progress);
    // Fills the object from the description; progress 65 -> 95. After
    // BuildTexture the corners' texture coordinates are set to where the
    // texture shows them first: shell corners by ring column and row
    // block (the nose's too, by where they lie in their cell; the cells
    // under the nose shrink to a point), ear corners at the texels painted
    // from the photo pixels they lie on.
    void BuildObject(CFaceDescription* description, C3DObject* object, CProgressSink* progress);

    // The colour painted where the photos show mask; it follows the last
    // texel painted and survives between builds.
    static uint32_t RememberedColor();
    static void ResetRememberedColor();

    // Which description row texel row i of a size-high texture paints (each
    // row a block of size / rows texel rows, in order), and how far through
    // that block it lies (along, 0 at the block's first edge, up to 1).
    static void TexelRow(int i, int size, int rows, int& row, float& along);

protected:
    using RingSpec = CHeadSection::Measures;
    using Ring = std::vector<CVertex>;

    // Per-build measurements of both photos.
    bool Measure(bool masked, const CKXDib& front, const CKXDib& side);
    bool PrepareShell(CFaceDescription* description, CKXDib& front, CKXDib& side, CProgressSink* progress);
    virtual void CutHintAreas(CKXDib& front, CKXDib& side) const;
    // Fills the polygon (x, y pairs, photo pixels) in the mask colour,
    // except pixels whose row moved down by keepOffset is hair (alpha above
    // 127) in the keep mask.
    static void CutPolygon(CKXDib& image, const std::vector<float>& xy, const CKXDib* keep = nullptr, int keepOffset = 0);
    // A point of a ring quadrant from start to end bulging toward corner.
    static CVertex CurvePoint(const CVertex& start, const CVertex& end, const CVertex& corner, float shape, float s);
    Ring BuildRing(const RingSpec& spec) const;
    // CShellRows::Heights for this build's photos and nose.
    std::vector<float> ShellHeights(const std::function<bool(float)>& hasHead, const std::vector<int>& ahead,
        const std::vector<int>& behind, float laterTop = -1) const;
    // Over each ear's lower half, the front photo's head extents (left or
    // right per row, the ear's side) come in smoothly to the first row
    // below the ear, where the cut-away ear left a step.
    void EaseUnderEars(std::vector<int>& left, std::vector<int>& right) const;
    void AddBand(CFaceDescription& description, const Ring& upper, const Ring& lower, int slice) const;
    void SetPhotoCoordinates(CVertex& v, int cell, int column) const;
    static void Report(CProgressSink* progress, int percent);


    CKXDib* m_front = nullptr;
    CKXDib* m_side = nullptr;
    CKXDib* m_third = nullptr;
    CNoseHint* m_nose = nullptr;
    // The shell cells the nose covers, hidden when the object is built.
    CNoseBuilder::Cells m_noseCells;
    // The nose's triangles, first after the shell's in the middle row.
    size_t m_noseTriangles = 0;
    CEarHint* m_firstEar = nullptr;
    CEarHint* m_secondEar = nullptr;
    float m_ratio = 0;
    float m_baseShape = 1.75f;
    float m_shape = 1.75f;
    bool m_adjustIllumination = true;
    int m_textureSize = 256;
    // Where BuildTexture painted what, for BuildObject.
    CTexturePlacement m_placement;

    int m_frontHeight = 0, m_sideHeight = 0;
    int m_frontCentre = 0, m_sideCentre = 0;
    // Whether the shell's photos had a ragged mask edge (evened in
    // PrepareShell): only then are the crown's first rows mended to an arc.
    bool m_frontRagged = false, m_sideRagged = false;
    SilhouetteProfile m_frontProfile, m_sideProfile;
};
