// SPDX-License-Identifier: MIT
#include "errortextview.h"

#include "appcore/errortext.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// What a screen reader reads: the whole text, line by line as it is shown.
class AccessibleErrorText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleErrorText(ErrorTextView* view) : QAccessibleWidget(view, QAccessible::StaticText) {}

    // Qt reaches the text methods below only through this cast; without it a screen reader would
    // get the name and nothing finer.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // A reader that asks only for the widget's name still gets the whole message.
        if (t == QAccessible::Name)
            return view()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return m_cursor; }
    void setCursorPosition(int position) override
    {
        // The position after the last character is allowed. The line that holds the cursor is
        // brought into view, so the window follows the reading.
        m_cursor = std::clamp(position, 0, characterCount());
        view()->scrollToLine(view()->lineAt(m_cursor));
    }
    QString text(int startOffset, int endOffset) const override
    {
        const QString& all = view()->text();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        // The end is clamped against the clamped start, so a reversed range is empty: in 10
        // characters, 8 to 3 becomes 8 to 8.
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(view()->text().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        return lineText(view()->lineAt(offset), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        // On the first line this asks for line -1, which lineText answers with an empty text and
        // both offsets -1.
        return lineText(view()->lineAt(offset) - 1, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        return lineText(view()->lineAt(offset) + 1, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        const ErrorTextView* v = view();
        const qsizetype line = v->lineAt(offset);
        if (line < 0)
            return {};
        const QRect rect = v->lineRect(line);
        const textwrap::Line& l = v->lines()[line];
        const QFontMetricsF metrics(v->font());
        // An offset among the spaces dropped at a line's end is held to that end, where the
        // rectangle is 1 wide.
        const qsizetype before = std::clamp<qsizetype>(offset - l.start, 0, l.length);
        const int x = rect.x() + qRound(metrics.horizontalAdvance(v->text().mid(l.start, before)));
        const int w = offset < l.start + l.length ? qRound(metrics.horizontalAdvance(v->text().mid(offset, 1))) : 1;
        return QRect(v->viewport()->mapToGlobal(QPoint(x, rect.y())), QSize(w, rect.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const ErrorTextView* v = view();
        const QPoint local = v->viewport()->mapFromGlobal(point);
        for (qsizetype line = 0; line < v->lines().size(); ++line) {
            const QRect rect = v->lineRect(line);
            if (local.y() < rect.top() || local.y() > rect.bottom())
                continue;
            const textwrap::Line& l = v->lines()[line];
            const QFontMetricsF metrics(v->font());
            for (qsizetype i = 0; i < l.length; ++i) {
                // Takes the first character whose right edge lies beyond the point. With
                // characters 10 wide and the line starting at x 4, a point at x 25 passes the
                // edges 14 and 24 and stops at 34, the third character.
                if (rect.x() + metrics.horizontalAdvance(v->text().mid(l.start, i + 1)) > local.x())
                    return int(l.start + i);
            }
            // Right of the text, the answer is the position after the line's last shown character.
            return int(l.start + l.length);
        }
        return -1;
    }
    void scrollToSubstring(int startIndex, int) override { view()->scrollToLine(view()->lineAt(startIndex)); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    ErrorTextView* view() const { return static_cast<ErrorTextView*>(widget()); }

    // A shown line with the spaces and the line break that end it.
    QString lineText(qsizetype line, int* startOffset, int* endOffset) const
    {
        const QList<textwrap::Line>& lines = view()->lines();
        // Callers pass the neighbours of a line unchecked, so both ends are tested here.
        if (line < 0 || line >= lines.size()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = int(lines[line].start);
        *endOffset = line + 1 < lines.size() ? int(lines[line + 1].start) : characterCount();
        // Running to the next line's start leaves no gap between lines: "one two three" broken
        // after "two" gives "one two " for offsets 0 to 8.
        return text(*startOffset, *endOffset);
    }

    // Kept for the screen reader alone; the view paints no cursor.
    int m_cursor = 0;
};

QAccessibleInterface* accessibleErrorText(const QString& className, QObject* object)
{
    // The name must stay equal to the widget's class name, because the cast below relies on it.
    // Null lets Qt try its other factories.
    if (className == QLatin1String("ErrorTextView") && object && object->isWidgetType())
        return new AccessibleErrorText(static_cast<ErrorTextView*>(object));
    return nullptr;
}

}  // namespace

// m_charWidths has one entry for each UTF-16 unit, and -1 marks a width not measured yet.
ErrorTextView::ErrorTextView(const QString& text, QWidget* parent)
    : QAbstractScrollArea(parent), m_text(text), m_charWidths(0x10000, -1.0F)
{
    // The factory serves the whole process, so the first view installs it once for later ones.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleErrorText);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);

    // Drawn as measured: the wrapping sums the widths of single characters.
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    // Wrap ends a line only at '\n'. The swap is one for one and comes before the quoted range is
    // computed, so offsets stay valid.
    m_text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Where the quoted text lies, in this text's units.
    const std::string utf8 = m_text.toStdString();
    if (const std::optional<appcore::TextRange> quoted = appcore::QuotedText(utf8)) {
        // QuotedText counts UTF-8 bytes, while m_text counts UTF-16 units, so the part before the
        // quotation is decoded and its units counted: a "č" and a space are 3 bytes but 2 units.
        m_quotedStart = QString::fromUtf8(utf8.data(), qsizetype(quoted->start)).size();
        m_quotedEnd = m_quotedStart +
                      QString::fromUtf8(utf8.data() + quoted->start, qsizetype(quoted->end - quoted->start)).size();
    }
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int ErrorTextView::lineHeight() const
{
    return QFontMetrics(font()).lineSpacing();
}

int ErrorTextView::leftPadding() const
{
    // Half an average character, rounded up: a width of 7 gives 4.
    return (QFontMetrics(font()).averageCharWidth() + 1) / 2;
}

int ErrorTextView::horizontalPadding() const
{
    // On the right, room for a line drawn a little wider than measured,
    // where the font kerns or joins what was measured character by character.
    return leftPadding() + QFontMetrics(font()).averageCharWidth();
}

qreal ErrorTextView::clusterWidth(QStringView cluster)
{
    if (cluster.size() == 1) {
        QChar c = cluster[0];
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');  // shown as a space
        float& known = m_charWidths[c.unicode()];
        // Measured on first use and kept, so the font must be in place before the first wrapping.
        // Longer clusters are measured each time.
        if (known < 0)
            known = float(QFontMetricsF(font()).horizontalAdvance(QString(c)));
        return known;
    }
    return QFontMetricsF(font()).horizontalAdvance(cluster.toString());
}

QList<textwrap::Line> ErrorTextView::wrapTo(qreal width, qsizetype maxLines)
{
    return textwrap::Wrap(
        m_text, width, [this](QStringView cluster) { return clusterWidth(cluster); }, maxLines);
}

// Wraps the text and fixes the widget's size within the given width. It first tries a plain label
// without a frame; if the text needs too many lines, it adds a frame and a scroll bar and wraps
// again in the width left. The scroll range is set last, from the final lines.
void ErrorTextView::fitInto(const QSize& maxSize)
{
    const int lh = lineHeight();
    const int pad = horizontalPadding();
    // At least one line is kept, even when the height is less than a line.
    const qsizetype maxLines = std::max(1, maxSize.height() / lh);

    // Without scrolling, when the text fits.
    m_lines = wrapTo(maxSize.width() - pad, maxLines + 1);
    // One line more than fits was requested, which shows an overflow without wrapping a long text
    // to its end. With height 100 and lines of 20, a sixth line means scrolling.
    const bool scrolls = m_lines.size() > maxLines;
    int chrome = pad;
    if (scrolls) {
        setFrameShape(QFrame::StyledPanel);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The frame shape is set before this, because frameWidth() depends on it.
        chrome += 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        m_lines = wrapTo(maxSize.width() - chrome, -1);
    } else {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setBackgroundRole(QPalette::Window);
        viewport()->setForegroundRole(QPalette::WindowText);
        setFocusPolicy(Qt::NoFocus);  // nothing to scroll
    }
    qreal widest = 0;
    for (const textwrap::Line& line : m_lines)
        widest = std::max(widest, line.width);
    const int width = std::min(maxSize.width(), int(std::ceil(widest)) + chrome);
    const int height = scrolls ? int(maxLines) * lh + 2 * frameWidth() : int(m_lines.size()) * lh;
    setFixedSize(width, height);

    QScrollBar* bar = verticalScrollBar();
    const int shown = height - 2 * frameWidth();
    // With 12 lines of 20 and 100 shown, the bar runs from 0 to 140; when everything fits, the
    // range is 0 to 0.
    bar->setRange(0, std::max(0, int(m_lines.size()) * lh - shown));
    bar->setPageStep(shown);
    bar->setSingleStep(lh);
}

QRect ErrorTextView::lineRect(qsizetype line) const
{
    const int lh = lineHeight();
    // In viewport coordinates, so a line scrolled out above has a negative top.
    return QRect(leftPadding(), int(line) * lh - verticalScrollBar()->value(),
                 viewport()->width() - horizontalPadding(), lh);
}

void ErrorTextView::scrollToLine(qsizetype line)
{
    const QRect rect = lineRect(line);
    // A line already wholly in view does not move the text; otherwise it becomes the top line, as
    // far as the bar's range allows.
    if (rect.top() < 0 || rect.bottom() >= viewport()->height())
        verticalScrollBar()->setValue(int(line) * lineHeight());
}

qsizetype ErrorTextView::lineAt(qsizetype offset) const
{
    if (m_lines.isEmpty() || offset < 0 || offset > m_text.size())
        return -1;
    const auto after = std::upper_bound(m_lines.cbegin(), m_lines.cend(), offset,
                                        [](qsizetype o, const textwrap::Line& l) { return o < l.start; });
    return std::max<qsizetype>(0, after - m_lines.cbegin() - 1);
}

void ErrorTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setLayoutDirection(Qt::LeftToRight);  // the program's words read left to right
    painter.setPen(viewport()->palette().color(viewport()->foregroundRole()));
    const int lh = lineHeight();
    const int ascent = QFontMetrics(font()).ascent();
    const int top = verticalScrollBar()->value();
    const QRect dirty = event->rect();
    const qsizetype first = std::max(0, (top + dirty.top()) / lh);
    const qsizetype last = std::min<qsizetype>(m_lines.size() - 1, (top + dirty.bottom()) / lh);
    for (qsizetype i = first; i <= last; ++i) {
        const textwrap::Line& line = m_lines[i];
        QString shown = m_text.mid(line.start, line.length);
        shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // The quoted text's part of the line, set apart for direction.
        const qsizetype from = std::clamp(m_quotedStart, line.start, line.start + line.length) - line.start;
        const qsizetype to = std::clamp(m_quotedEnd, line.start, line.start + line.length) - line.start;
        // Both ends were clamped into the line, so a line without quoted text has them equal. For
        // a line from 8 to 13 and a quotation from 4 to 10, units 0 to 2 are isolated. Each line
        // is drawn by itself and so needs its own isolation.
        if (from < to)
            shown.replace(
                from, to - from,
                QString::fromStdString(appcore::IsolatedForDirection(shown.mid(from, to - from).toStdString())));
        // drawText at a point takes the baseline, hence the ascent added to the line's top.
        painter.drawText(QPointF(leftPadding(), qreal(i) * lh - top + ascent), shown);
    }
}

void ErrorTextView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        bar->setValue(bar->minimum());
    } else if (event->key() == Qt::Key_End && event->modifiers() == Qt::NoModifier) {
        bar->setValue(bar->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);  // scrolls, or leaves the key to the dialog
    }
}
