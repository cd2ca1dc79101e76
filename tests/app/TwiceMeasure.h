// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a picture of twice the pixels stands to the 1x picture of the same
// thing. At the 1x picture's edges (a pixel that differs clearly from its
// right or lower neighbour) a pixel enlargement has flat 2 x 2 blocks; a
// drawing at twice the pixels has blocks that are not one colour. The same
// drawing gives 2 x 2 averages close to the 1x pixels.

#include <QImage>

#include <cmath>
#include <cstdlib>

namespace apptest {

struct TwiceMeasure {
    int edges = 0;              // edge pixels of the 1x picture
    double drawnShare = 0;      // of their 2 x 2 blocks, the share not flat
    double meanDifference = 255; // block average against the 1x pixel, 0..255
};

inline TwiceMeasure MeasureTwice(const QImage& twiceIn, const QImage& onceIn)
{
    const QImage twice = twiceIn.convertToFormat(QImage::Format_ARGB32);
    const QImage once = onceIn.convertToFormat(QImage::Format_ARGB32);
    TwiceMeasure m;
    if (once.isNull() || twice.size() != once.size() * 2)
        return m;
    const auto differs = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                   + std::abs(qAlpha(a) - qAlpha(b))
            > 48;
    };
    int drawn = 0;
    double difference = 0;
    for (int y = 0; y < once.height(); ++y) {
        for (int x = 0; x < once.width(); ++x) {
            const QRgb block[4] = { twice.pixel(2 * x, 2 * y), twice.pixel(2 * x + 1, 2 * y),
                                    twice.pixel(2 * x, 2 * y + 1), twice.pixel(2 * x + 1, 2 * y + 1) };
            const QRgb one = once.pixel(x, y);
            double sum[4] = {};
            for (const QRgb p : block) {
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
                sum[3] += qAlpha(p);
            }
            difference += (std::abs(sum[0] / 4 - qRed(one)) + std::abs(sum[1] / 4 - qGreen(one))
                           + std::abs(sum[2] / 4 - qBlue(one)) + std::abs(sum[3] / 4 - qAlpha(one)))
                / 4;
            const bool edge = (x + 1 < once.width() && differs(one, once.pixel(x + 1, y)))
                || (y + 1 < once.height() && differs(one, once.pixel(x, y + 1)));
            if (!edge)
                continue;
            ++m.edges;
            drawn += !(block[1] == block[0] && block[2] == block[0] && block[3] == block[0]);
        }
    }
    m.drawnShare = m.edges ? double(drawn) / m.edges : 0;
    m.meanDifference = difference / double(once.width() * once.height());
    return m;
}

} // namespace apptest
