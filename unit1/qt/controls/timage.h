// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include <future>

// A picture drawn at its natural size from the control's top-left corner,
// sharp at every pixel ratio of the screen. The window definition names the
// picture's resource at its natural size, "name.png"; beside it lies the same
// picture at twice that size, "name@2x.png". The control shows
//   ratio 1: name.png as it is,
//   ratio 2: name@2x.png as it is,
//   any other ratio above 1: name@2x.png resampled to the screen's pixels,
// and picks again when its window moves to a screen with another ratio.
// The picture for the ratio of the screen the window is on when the picture
// is set is read at once on a thread of its own, while the rest of the window
// is built, and shown at the first show; at ratio 1 the larger file is never
// decoded.
class TImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit TImage(QWidget* parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString& resource);

    // The ratio the shown pixmap was made for; 0 before the first show.
    qreal shownRatio() const { return m_shownRatio; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startReading(qreal ratio);
    void showForRatio(qreal ratio);

    QString m_picture;
    qreal m_shownRatio = 0;
    std::future<QImage> m_reading;  // the picture for m_readingRatio, being read
    qreal m_readingRatio = 0;
};
