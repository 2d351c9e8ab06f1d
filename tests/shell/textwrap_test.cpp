// SPDX-License-Identifier: MIT
#include "appshell/textwrap.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

// Lines print as text when a check fails.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Every character is 1 wide, a cluster with its marks too; 'W' is 3 wide.
qreal unitWidth(QStringView cluster)
{
    // Only the first UTF-16 unit is looked at, so a surrogate pair, two units long, also measures
    // 1.
    return cluster.startsWith(u'W') ? 3 : 1;
}

// Turns the start and length of each line from Wrap into text, so that a case can list plain
// strings. The rows that leave maxLines at -1 expect all their lines back.
QStringList wrapped(const QString& text, qreal width, qsizetype maxLines = -1)
{
    QStringList lines;
    // Characters dropped at a break lie between two ranges and so vanish here; a range of length 0
    // still adds an empty line.
    for (const textwrap::Line& line : textwrap::Wrap(text, width, unitWidth, maxLines))
        lines << text.mid(line.start, line.length);
    return lines;
}

struct Row {
    const char* why;
    QString text;
    // Counted in the units of unitWidth, not in pixels.
    qreal width;
    QStringList lines;
};

TEST(Wrap, BreaksAtSpacesAndInsideOnlyTooWideWords)
{
    // In the second row "a" plus the 11 wide word passes 7, so the word starts a new line and is
    // cut after 7; its last 4 and " b" make 6 and share a line.
    const Row rows[] = {
        // the examples of the header
        {"at a space", u"one two three"_qs, 7, {"one two", "three"}},
        {"a word wider than a line", u"a abcdefghijk b"_qs, 7, {"a", "abcdefg", "hijk b"}},
        {"line breaks", u"x\n\ny"_qs, 7, {"x", "", "y"}},

        {"fits exactly", u"abc def"_qs, 7, {"abc def"}},
        {"one character over", u"abc defg"_qs, 7, {"abc", "defg"}},
        {"the spaces of a break are not shown", u"ab   cd"_qs, 4, {"ab", "cd"}},
        {"spaces inside a line stay", u"ab  cd"_qs, 6, {"ab  cd"}},
        {"spaces at the end hang", u"abc   "_qs, 3, {"abc"}},
        {"leading spaces stay", u"  ab cd"_qs, 4, {"  ab", "cd"}},
        {"a tab breaks", u"ab\tcd"_qs, 3, {"ab", "cd"}},
        // a break at the no-break space would give "x ab" and "cd"
        {"no break at a no-break space", u"x ab\u00a0cd"_qs, 5, {"x", u"ab\u00a0cd"_qs}},
        {"no break at a narrow no-break space", u"x 1\u202f234"_qs, 5, {"x", u"1\u202f234"_qs}},
        {"a long word starts a line of its own", u"ab cdefghij"_qs, 4, {"ab", "cdef", "ghij"}},
        {"words go on after a long word's last piece", u"abcdefg hi"_qs, 6, {"abcdef", "g hi"}},
        {"a surrogate pair stays whole",
         u"\U0001F600\U0001F600\U0001F600"_qs,
         2,
         {u"\U0001F600\U0001F600"_qs, u"\U0001F600"_qs}},
        {"a combining mark stays with its letter",
         u"e\u0301e\u0301e\u0301"_qs,
         2,
         {u"e\u0301e\u0301"_qs, u"e\u0301"_qs}},
        {"a character wider than a line gets one", u"WW"_qs, 2, {"W", "W"}},
        {"empty text is one empty line", QString(), 5, {""}},
        {"a final line break ends an empty line", u"ab\n"_qs, 5, {"ab", ""}},
    };
    for (const Row& row : rows) {
        // Names the row in a failure; EXPECT_EQ then lets the later rows run.
        SCOPED_TRACE(row.why);
        EXPECT_EQ(wrapped(row.text, row.width), row.lines);
    }
}

TEST(Wrap, GivesTheWidthOfEachLine)
{
    const QList<textwrap::Line> lines = textwrap::Wrap(u"  one two three W"_qs, 9, unitWidth);
    // Stops here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], (textwrap::Line{0, 9, 9}));   // "  one two"
    // The space at 9 belongs to neither line; 7 characters measure 5 + 1 + 3 = 9, which just fits.
    EXPECT_EQ(lines[1], (textwrap::Line{10, 7, 9}));  // "three W"
}

TEST(Wrap, StopsAfterMaxLines)
{
    EXPECT_EQ(wrapped(u"a b c d"_qs, 1, 2), (QStringList{"a", "b"}));
    // Unlimited, this would be 10,000 lines; only the first 30 characters come back.
    EXPECT_EQ(wrapped(QString(100000, u'7'), 10, 3),
              (QStringList{QString(10, u'7'), QString(10, u'7'), QString(10, u'7')}));
}

}  // namespace
