// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the journey keeps what it makes: the run's profile and outputs, and
// the screenshots of each step, both in the build tree.

#include <QString>

// Each journey program keeps its own folder, so two can run side by side.
#ifndef VT_JOURNEY_NAME
#define VT_JOURNEY_NAME "journey"
#endif

namespace journey {

inline QString BuildDir() { return QStringLiteral(VT_BINARY_DIR); }
inline QString RunDir() { return BuildDir() + QStringLiteral("/tests/" VT_JOURNEY_NAME "/run"); }
inline QString ShotDir() { return BuildDir() + QStringLiteral("/tests/" VT_JOURNEY_NAME "/shots"); }
inline QString Out(const QString& name) { return RunDir() + QStringLiteral("/out/") + name; }
inline QString Program() { return BuildDir() + QStringLiteral("/app/VTPlus"); }
inline QString Vtptool() { return BuildDir() + QStringLiteral("/tools/vtptool"); }
inline QString TestData(const QString& name) { return QStringLiteral(VT_TEST_DATA_DIR "/") + name; }

} // namespace journey
