// SPDX-License-Identifier: MIT
#include "unit1/qt/controls/tlabel.h"

#include "appcore/labelcolour.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    // Nothing may be added around the text: the label's size is the text's
    // size plus one, and Label6's band is exactly that.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

std::string TLabel::Caption() const
{
    return text().toStdString();
}

void TLabel::SetCaption(const std::string& utf8)
{
    const QString caption = QString::fromStdString(utf8);
    if (caption == text())
        return;
    setText(caption);
    adjustToCaption();
}

int TLabel::fontHeight() const
{
    return font().pixelSize();
}

void TLabel::setFontHeight(int pixels)
{
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

void TLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        adjustToCaption();
    }
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Before the first show the window definition is still being applied;
    // the first show sizes the label anyway.
    if (event->type() == QEvent::FontChange && m_shown)
        adjustToCaption();
}

void TLabel::paintEvent(QPaintEvent* event)
{
    const QColor windowText = palette().color(QPalette::WindowText);
    const appcore::Rgb readable = appcore::LabelTextColour({static_cast<unsigned char>(windowText.red()),
                                                            static_cast<unsigned char>(windowText.green()),
                                                            static_cast<unsigned char>(windowText.blue())});
    const QColor textColour(readable.red, readable.green, readable.blue);
    // An opaque label (the instruction line) draws on a background of its own
    // in colours of its own.
    if (autoFillBackground() || textColour == windowText) {
        QLabel::paintEvent(event);
        return;
    }
    // What QLabel draws for a plain caption without frame, margin or indent,
    // in the readable colour.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColour);
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment())) |
                      (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), flags, colours, isEnabled(), text(), QPalette::WindowText);
}

void TLabel::adjustToCaption()
{
    const QString caption = text();
    if (caption.isEmpty()) {
        resize(1, 1);
        return;
    }
    // One line per CR, LF or CR LF. The last line ends at the font's descent:
    // the leading below it is not part of the label.
    QString lines = caption;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetrics metrics(font());
    const int width = metrics.size(Qt::TextExpandTabs, lines).width();
    const int height = metrics.lineSpacing() * int(lines.count(QLatin1Char('\n'))) + metrics.height();
    resize(width + 1, height + 1);
}
