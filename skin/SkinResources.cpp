// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/SkinResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "image/CFilterDib.h"
#include "image/CKXDib.h"
#include "skin/CSkinScale.h"

namespace {

// The container hands out shared objects; the skin wants sole owners, so
// the object is moved out of the container's copy.
template <class T>
std::unique_ptr<T> LoadCopy(CXRFile* file, const std::string& name)
{
    if (!file || name.empty())
        return nullptr;
    std::shared_ptr<T> object;
    // A failed load and a null object both give null.
    if (file->LoadObjectOf<T>(name, object) != CXRFile::Ok || !object)
        return nullptr;
    // The new object is move-constructed from the container's, so the container's copy is left
    // moved-from.
    return std::make_unique<T>(std::move(*object));
}

} // namespace

std::unique_ptr<CKXDib> LoadSkinBitmap(CXRFile* file, const std::string& name)
{
    if (!file || name.empty())
        return nullptr;
    std::shared_ptr<CKXDibObject> holder;
    // An empty picture counts as missing.
    if (file->LoadObjectOf<CKXDibObject>(name, holder) != CXRFile::Ok || !holder || holder->Dib().IsEmpty())
        return nullptr;
    return std::make_unique<CKXDib>(holder->TakeDib());
}

std::string DoubleSizeName(const std::string& name)
{
    return name + "@2x";
}

std::unique_ptr<CKXDib> LoadSkinBitmap(CXRFile* file, const std::string& name, double scale)
{
    // Written as a negation so that a NaN scale also takes the plain path.
    if (!(scale > 1.0))
        return LoadSkinBitmap(file, name);
    // drawnAt records which drawing was found: 2 for the double-size one, 1 for the plain
    // fallback.
    std::unique_ptr<CKXDib> picture = LoadSkinBitmap(file, DoubleSizeName(name));
    double drawnAt = 2.0;
    if (!picture) {
        picture = LoadSkinBitmap(file, name);
        drawnAt = 1.0;
    }
    if (!picture)
        return nullptr;
    // Target device pixels, from the drawing's size and its own scale. A 64-px @2x drawing at
    // scale 1.5 gives 64*1.5/2 = 48; a 32-px plain picture at 1.5 also gives 48.
    const int width = int(std::lround(picture->GetWidth() * scale / drawnAt));
    const int height = int(std::lround(picture->GetHeight() * scale / drawnAt));
    // An exact fit, such as @2x at scale 2, skips resampling.
    if (width != picture->GetWidth() || height != picture->GetHeight()) {
        CKXDib resampled;
        // Each side is at least 1 px. A failed resample gives null instead of a picture at the
        // wrong size.
        if (!CSkinScale::Resample(*picture, std::max(1, width), std::max(1, height), resampled))
            return nullptr;
        *picture = std::move(resampled);
    }
    picture->SetScale(scale);
    return picture;
}

std::unique_ptr<CKXFont> LoadSkinFont(CXRFile* file, const std::string& name)
{
    return LoadCopy<CKXFont>(file, name);
}

QString LoadSkinText(CXRFile* file, const char* key, const char* fallback)
{
    std::string text;
    if (file && file->LoadText(key, text) == CXRFile::Ok && !text.empty())
        return QString::fromStdString(text);
    return QString::fromUtf8(fallback);
}

std::unique_ptr<CWndInfo> LoadSkinRecord(CXRFile* file, const std::string& name)
{
    return LoadCopy<CWndInfo>(file, name);
}

bool MakeGreyPicture(CKXDib& picture)
{
    CFilterDib filter(&picture);
    return filter.Grayscale() != 0;
}

// Example: MulDiv(7, 1, 2) is 3.5 rounded to 4, and MulDiv(-7, 1, 2) is -4.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The 64-bit product cannot overflow for any two ints.
    long long product = (long long)a * b;
    long long divisor = c;
    // Negating both operands keeps the sign of the result and leaves a positive divisor for the
    // rounding below.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const long long q = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    // A result that does not fit answers -1, as a failed division does.
    return q > INT32_MAX || q < INT32_MIN ? -1 : int(q);
}

QPoint KeepOnScreen(QPoint point, QSize size, const QRect& screen)
{
    QPoint p = point;
    // QRect::right() is left + width - 1, hence the +1. On an 800-px screen, a 200-px tip at x 700
    // moves to x 600.
    if (p.x() + size.width() > screen.right() + 1)
        p.setX(screen.right() + 1 - size.width());
    if (p.y() + size.height() > screen.bottom() + 1)
        p.setY(screen.bottom() + 1 - size.height());
    // Applied after the right and bottom checks, so a window larger than the screen ends up at its
    // top-left corner.
    p.setX(std::max(p.x(), screen.left()));
    p.setY(std::max(p.y(), screen.top()));
    return p;
}
