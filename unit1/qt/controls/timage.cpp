// SPDX-License-Identifier: MIT
#include "unit1/qt/controls/timage.h"

#include <QByteArray>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

QString doubleSizeName(const QString& resource)
{
    const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
    if (dot <= resource.lastIndexOf(QLatin1Char('/')))
        return resource + QLatin1String("@2x");
    return resource.left(dot) + QLatin1String("@2x") + resource.mid(dot);
}

// Reads a picture with the decoder its suffix names. Left to guess, the
// reader would load every installed image format plugin (and the libraries
// they need) to ask each of them about the file, which costs more at start-up
// than decoding the small picture itself.
QImage readPicture(const QString& path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(path, format);
    if (!format.isEmpty())
        reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The picture for a screen of the given ratio, with that ratio set, so that
// it covers the same logical size as the natural picture.
QImage pictureFor(const QString& resource, qreal ratio)
{
    if (ratio <= 1)
        return readPicture(resource);
    QImage image = readPicture(doubleSizeName(resource));
    if (image.isNull())
        return readPicture(resource);  // no larger picture: the natural one, enlarged
    if (ratio != 2) {
        // Resampled once here, rather than by the painter on every paint
        // without smoothing.
        const QSize natural = image.size() / 2;
        const QSize device(qRound(natural.width() * ratio), qRound(natural.height() * ratio));
        image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
    setMargin(0);
    setIndent(0);
    setFrameShape(QFrame::NoFrame);
}

void TImage::setPicture(const QString& resource)
{
    m_picture = resource;
    m_shownRatio = 0;
    if (isVisible())
        showForRatio(devicePixelRatioF());
}

bool TImage::event(QEvent* event)
{
    // Sent to every widget of a window that moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal && m_shownRatio != 0)
        showForRatio(devicePixelRatioF());
    return QLabel::event(event);
}

void TImage::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    showForRatio(devicePixelRatioF());
}

void TImage::paintEvent(QPaintEvent* event)
{
    // The ratio can change without a change of screen (the screen's own
    // scale changed); the paint is the last moment to notice.
    if (m_shownRatio != 0 && devicePixelRatioF() != m_shownRatio)
        showForRatio(devicePixelRatioF());
    QLabel::paintEvent(event);
}

void TImage::showForRatio(qreal ratio)
{
    if (ratio == m_shownRatio || m_picture.isEmpty())
        return;
    m_shownRatio = ratio;
    setPixmap(QPixmap::fromImage(pictureFor(m_picture, ratio)));
}
