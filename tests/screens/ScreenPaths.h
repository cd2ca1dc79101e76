// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the screenshots go: one folder per scale (x1, x2) in the build
// tree, or VT_SHOT_DIR when set; and the run's own profile.

#include <QString>
#include <QtGlobal>

namespace screens {

inline QString Scale()
{
    const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR");
    return factor.isEmpty() ? QStringLiteral("1") : factor;
}
inline QString RunDir() { return QStringLiteral(VT_BINARY_DIR "/tests/screens/run-x") + Scale(); }
inline QString ShotDir()
{
    const QString chosen = qEnvironmentVariable("VT_SHOT_DIR");
    return chosen.isEmpty() ? QStringLiteral(VT_BINARY_DIR "/tests/screens/x") + Scale() : chosen;
}

} // namespace screens
