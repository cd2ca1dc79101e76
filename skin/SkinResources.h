// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Looking up the skin's pictures and fonts by name. Every lookup makes a
// new object the caller owns; a missing, blank or unreadable name gives
// null.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <string>

class CKXDib;
class CKXFont;
class CWndInfo;
class CXRFile;

std::unique_ptr<CKXDib> LoadSkinBitmap(CXRFile* file, const std::string& name);
// The picture drawn for a screen of that device pixel ratio: its size times
// scale in device pixels, with that scale. Made from the container's
// double-size drawing (NAME@2x) where there is one, else enlarged from the
// plain picture; scale 1 is the plain picture.
std::unique_ptr<CKXDib> LoadSkinBitmap(CXRFile* file, const std::string& name, double scale);
// The name of a picture's double-size drawing in the container.
std::string DoubleSizeName(const std::string& name);
std::unique_ptr<CKXFont> LoadSkinFont(CXRFile* file, const std::string& name);
std::unique_ptr<CWndInfo> LoadSkinRecord(CXRFile* file, const std::string& name);
// A text of the container; the fallback when the file, the entry or its
// words are missing.
QString LoadSkinText(CXRFile* file, const char* key, const char* fallback);

// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The disabled look made from a normal picture: red, green and blue become
// their average, alpha stays. False for an empty or non-32-bit picture.
bool MakeGreyPicture(CKXDib& picture);

// Where a window of that size placed at point stays inside screen: moved
// left or up when it would leave it, right or down when it would start off
// it (a window larger than the screen starts at its top-left corner).
QPoint KeepOnScreen(QPoint point, QSize size, const QRect& screen);
