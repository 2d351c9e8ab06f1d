// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>

// A picture drawn at its natural size from the control's top-left corner,
// sharp at every pixel ratio of the screen. The window definition names the
// picture's resource at its natural size, "name.png"; beside it lies the same
// picture at twice that size, "name@2x.png". The control shows
//   ratio 1: name.png as it is,
//   ratio 2: name@2x.png as it is,
//   any other ratio above 1: name@2x.png resampled to the screen's pixels,
// and picks again when its window moves to a screen with another ratio.
// The picture is read at the first show, for the screen the window is shown
// on (at ratio 1 the larger file is never decoded). It is read on the thread
// that shows it: a thread of its own would save about a millisecond of the
// first paint and cost a thread's memory for the rest of the run.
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
    void showForRatio(qreal ratio);

    QString m_picture;
    qreal m_shownRatio = 0;
};
