// SPDX-License-Identifier: MIT
#pragma once

#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>

// An icon drawn from one PNG file per size, read each time a size is asked
// for and not kept: the window icon is read when a window takes it (the X
// desktop copies it), and so costs no memory once it is set. The files are
// read as PNG without asking every image plugin of the system to guess their
// format, which would load each of those plugins.
//   PngIconEngine(":/icons/mainicon-%1.png", {16, 32, 48})
class PngIconEngine : public QIconEngine {
public:
    // PATTERN holds %1 for the size in pixels; each icon is square.
    PngIconEngine(QString pattern, QList<int> sizes);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    bool isNull() override;
    QString key() const override;

private:
    // The smallest file at least as large as SIZE, else the largest.
    int fileSizeFor(const QSize& size) const;

    QString m_pattern;
    QList<int> m_sizes;  // ascending
};
