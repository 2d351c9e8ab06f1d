// SPDX-License-Identifier: MIT
#include "pngiconengine.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

// Serves an icon by choosing one of the listed file sizes and decoding that file on demand.
// fileSizeFor makes the choice for both actualSize and pixmap, and paint draws what pixmap
// returns, so no decoded image is kept between calls. The constructor sorts the sizes because that
// choice takes the first one large enough.
PngIconEngine::PngIconEngine(QString pattern, QList<int> sizes)
    : m_pattern(std::move(pattern)), m_sizes(std::move(sizes))
{
    std::sort(m_sizes.begin(), m_sizes.end());
}

int PngIconEngine::fileSizeFor(const QSize& size) const
{
    // With sizes 16, 32 and 48, a 20x20 request gets 32 and a 100x100 request falls back to 48; 0
    // means there are no sizes.
    for (int side : m_sizes)
        if (side >= size.width() && side >= size.height())
            return side;
    return m_sizes.isEmpty() ? 0 : m_sizes.back();
}

QSize PngIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // Never larger than asked for, as a pixmap of a file is shrunk to fit.
    const int side = fileSizeFor(size);
    return QSize(side, side).boundedTo(size);
}

QPixmap PngIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const int side = fileSizeFor(size);
    if (side == 0 || size.isEmpty())
        return {};
    QImageReader reader(m_pattern.arg(side), "png");
    reader.setAutoDetectImageFormat(false);
    const QSize fitted = actualSize(size, mode, state);
    // The reader scales only when shrinking: 20x20 from the 32 file is scaled, while 100x100 from
    // the 48 file stays 48x48.
    if (fitted != QSize(side, side))
        reader.setScaledSize(fitted);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    // A failed read leaves a null pixmap, which is returned without styling.
    if (mode != QIcon::Normal && !pixmap.isNull()) {
        // Disabled or selected, as the style draws a plain icon so.
        const QStyleOption option;
        if (QStyle* style = QApplication::style())
            pixmap = style->generatedIconPixmap(mode, pixmap, &option);
    }
    return pixmap;
}

void PngIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // At ratio 2 a 16x16 rect asks for 32x32 pixels; setting the ratio makes them cover 16x16
    // again.
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), drawn);
}

QList<QSize> PngIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (int side : m_sizes)
        sizes.append(QSize(side, side));
    return sizes;
}

QIconEngine* PngIconEngine::clone() const
{
    return new PngIconEngine(m_pattern, m_sizes);
}

bool PngIconEngine::isNull()
{
    return m_sizes.isEmpty();
}

QString PngIconEngine::key() const
{
    return QStringLiteral("PngIconEngine");
}
