// SPDX-License-Identifier: MIT
#include "appshell/textwrap.h"

namespace textwrap {

namespace {

// Where the grapheme cluster that starts at i ends. A plain character is a
// cluster of its own unless marks or joiners follow it; this stays cheap on a
// megabyte of digits.
qsizetype clusterEnd(QStringView text, qsizetype i)
{
    const qsizetype end = text.size();
    if (text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate())
        ++i;
    ++i;
    while (i < end) {
        const QChar c = text[i];
        if (c.unicode() < 0x300)
            break;  // no mark or joiner comes before the combining diacritics
        char32_t code = c.unicode();
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            units = 2;
        }
        const QChar::Category category = QChar::category(code);
        const bool joins = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                           category == QChar::Mark_Enclosing || code == 0x200D  // zero-width joiner
                           || (code >= 0xFE00 && code <= 0xFE0F);               // variation selectors
        if (!joins)
            break;
        i += units;
        if (code == 0x200D && i < end) {  // the joiner binds the next character too
            if (text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate())
                ++i;
            ++i;
        }
    }
    return i;
}

class Wrapper {
public:
    Wrapper(QStringView text, qreal width, const ClusterWidth& clusterWidth, qsizetype maxLines)
        : m_text(text), m_width(width), m_clusterWidth(clusterWidth), m_maxLines(maxLines)
    {
    }

    QList<Line> run()
    {
        qsizetype paragraphStart = 0;
        while (!full()) {
            qsizetype paragraphEnd = m_text.indexOf(QLatin1Char('\n'), paragraphStart);
            if (paragraphEnd < 0)
                paragraphEnd = m_text.size();
            wrapParagraph(paragraphStart, paragraphEnd);
            if (paragraphEnd == m_text.size())
                break;
            paragraphStart = paragraphEnd + 1;
        }
        return std::move(m_lines);
    }

private:
    bool full() const { return m_maxLines >= 0 && m_lines.size() >= m_maxLines; }

    void emitLine(qsizetype start, qsizetype end, qreal width)
    {
        if (!full())
            m_lines.append({start, end - start, width});
    }

    qreal widthOf(qsizetype start, qsizetype end) const { return m_clusterWidth(m_text.sliced(start, end - start)); }

    void wrapParagraph(qsizetype begin, qsizetype end)
    {
        qsizetype lineStart = begin;
        qsizetype lineEnd = begin;  // after the last word on the line
        qreal lineWidth = 0;
        bool hasWord = false;
        qsizetype i = begin;
        while (i < end && !full()) {
            qreal spaceWidth = 0;
            while (i < end && IsBreakSpace(m_text[i])) {
                spaceWidth += widthOf(i, i + 1);
                ++i;
            }
            if (i == end)
                break;  // spaces at the end of a paragraph hang
            const qsizetype wordStart = i;
            qreal wordWidth = 0;
            while (i < end && !IsBreakSpace(m_text[i]) && wordWidth <= m_width) {
                const qsizetype next = clusterEnd(m_text.first(end), i);
                wordWidth += widthOf(i, next);
                i = next;
            }
            // A word wider than a line is measured again as it is broken.
            while (i < end && !IsBreakSpace(m_text[i]))
                ++i;
            if (hasWord) {
                if (lineWidth + spaceWidth + wordWidth <= m_width) {
                    lineWidth += spaceWidth + wordWidth;
                    lineEnd = i;
                    continue;
                }
                emitLine(lineStart, lineEnd, lineWidth);
                lineStart = wordStart;
                lineWidth = 0;
            } else {
                // Only the paragraph's leading spaces come before its first word.
                lineWidth = spaceWidth;
            }
            hasWord = true;
            if (lineWidth + wordWidth <= m_width) {
                lineWidth += wordWidth;
            } else {
                breakWord(wordStart, i, lineStart, lineWidth);
            }
            lineEnd = i;
        }
        emitLine(lineStart, hasWord ? lineEnd : lineStart, hasWord ? lineWidth : 0);
    }

    // Fills lines from the word [from, to) that is too wide for one line; the
    // last piece stays open in lineStart and lineWidth.
    void breakWord(qsizetype from, qsizetype to, qsizetype& lineStart, qreal& lineWidth)
    {
        qsizetype i = from;
        while (i < to && !full()) {
            const qsizetype next = clusterEnd(m_text.first(to), i);
            const qreal w = widthOf(i, next);
            if (i > lineStart && lineWidth + w > m_width) {
                emitLine(lineStart, i, lineWidth);
                lineStart = i;
                lineWidth = 0;
            }
            lineWidth += w;
            i = next;
        }
    }

    QStringView m_text;
    qreal m_width;
    const ClusterWidth& m_clusterWidth;
    qsizetype m_maxLines;
    QList<Line> m_lines;
};

}  // namespace

bool IsBreakSpace(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
        return true;
    case 0x00A0:  // no-break space
    case 0x2007:  // figure space
    case 0x202F:  // narrow no-break space
        return false;
    default:
        // Below 0x80 only the space itself is one; skip the table for digits
        // and letters.
        return c.unicode() >= 0x80 && c.category() == QChar::Separator_Space;
    }
}

QList<Line> Wrap(QStringView text, qreal width, const ClusterWidth& clusterWidth, qsizetype maxLines)
{
    return Wrapper(text, width, clusterWidth, maxLines).run();
}

}  // namespace textwrap
