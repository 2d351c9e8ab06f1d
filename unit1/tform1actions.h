// SPDX-License-Identifier: MIT
// The two actions of the main window, written once for every front end: solve
// for the side typed as zero, and clear the fields. A front end shows and
// forwards; what the buttons do is decided here.
#pragma once

#include <string>

namespace unit1 {

// The three fields, by the names the window definition gives them.
enum class Field { Edit1, Edit2, Edit3 };

// What the actions need of the window: the fields' texts, and the result line.
class TForm1Controls {
public:
    // A field's current text as UTF-8, exactly as the field shows it.
    virtual std::string Text(Field field) const = 0;
    // Empties a field.
    virtual void Clear(Field field) = 0;
    // Sets the result line's caption (Label4); the same text again changes
    // nothing on the screen.
    virtual void SetResultCaption(const std::string& caption) = 0;
    // A press has ended, also in an error (before the error box opens), after
    // writing the result line: a screen reader hears the line once, even when
    // the press wrote the text it already showed.
    virtual void AnnounceResult(const std::string& caption) = 0;

protected:
    ~TForm1Controls() = default;
};

// The solve action (Button1Click). The cases run in their order and are not
// exclusive, so the result line shows the last one that ran. Throws
// EConvertError for a text that is no number, EInvalidOp for a leg longer than
// the hypotenuse and EOverflow for a value beyond the double range; what an
// earlier case wrote stays.
//
//   3, 4, 0 -> "Prepona je dlhá: 5,00"      0, 4, 5 -> "1. Odvesna je dlhá: 3,00"
//   3, 0, 5 -> "2. Odvesna je dlhá: 4,00"   3, 4, 5 -> nothing written
// (with ',' as the decimal separator)
void Solve(TForm1Controls& form);

// The clear action (Button2Click): empties Edit1, Edit2 and Edit3 in that
// order; the result line keeps its caption. Cannot fail.
void ClearFields(TForm1Controls& form);

}  // namespace unit1
