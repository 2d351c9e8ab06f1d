// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/textwrap.h"

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

// A read-only view of a plain text of any length, wrapped at its spaces to
// the view's width. It lays out only where the lines break and paints only
// the lines in sight, so a megabyte on one line stays quick. It scrolls when
// the text is taller than the view and takes no keys beyond scrolling, so
// Enter and Escape reach the dialog that holds it. The quoted text of an
// error message is drawn set apart for direction, line by line, so it
// cannot reorder the box's own words.
class ErrorTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ErrorTextView(const QString& text, QWidget* parent = nullptr);

    // Wraps the text for a view no larger than maxSize and fixes the view's
    // size: as narrow as its longest line and as tall as its lines, up to
    // maxSize, scrolling beyond.
    void fitInto(const QSize& maxSize);

    const QString& text() const { return m_text; }
    const QList<textwrap::Line>& lines() const { return m_lines; }
    int lineHeight() const;
    // Where a line is drawn, in the view's coordinates.
    QRect lineRect(qsizetype line) const;
    void scrollToLine(qsizetype line);
    // The line that holds the character at offset.
    qsizetype lineAt(qsizetype offset) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal clusterWidth(QStringView cluster);
    QList<textwrap::Line> wrapTo(qreal width, qsizetype maxLines);
    int leftPadding() const;
    int horizontalPadding() const;

    QString m_text;
    std::vector<float> m_charWidths;  // widths of single UTF-16 characters, < 0 while unknown
    QList<textwrap::Line> m_lines;
    // The quoted text of an error message, drawn set apart for direction.
    qsizetype m_quotedStart = 0;
    qsizetype m_quotedEnd = 0;
};
