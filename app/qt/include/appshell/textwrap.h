// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringView>

#include <functional>

namespace textwrap {

// One line of wrapped text: a range of the text, without the line break and
// without the spaces at which the line was broken.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qreal width = 0;

    bool operator==(const Line&) const = default;
};

// The width of one grapheme cluster (a character with its combining marks,
// or a surrogate pair).
using ClusterWidth = std::function<qreal(QStringView cluster)>;

// Whether a line may break at c: the ordinary spaces and the tab, never the
// no-break spaces that hold a number's digit groups together.
bool IsBreakSpace(QChar c);

// Breaks text into lines no wider than width. Every '\n' ends a line. A line
// breaks at spaces; a word wider than width starts a line of its own and is
// broken between its characters, never inside a surrogate pair or before a
// combining mark. A line holds at least one character, so a character wider
// than width still gets a line. Stops after maxLines lines when maxLines is
// not negative.
//   with every character 1 wide and width 7:
//   Wrap(u"one two three")     -> "one two", "three"
//   Wrap(u"a abcdefghijk b")   -> "a", "abcdefg", "hijk b"
//   Wrap(u"x\n\ny")            -> "x", "", "y"
QList<Line> Wrap(QStringView text, qreal width, const ClusterWidth& clusterWidth, qsizetype maxLines = -1);

}  // namespace textwrap
