// SPDX-License-Identifier: MIT
// The two actions of the main window: solve for the side typed as zero, and
// clear the fields. Neither catches anything: an error ends the action where it
// happens, keeps what was written before it, and is reported by the click that
// started it.
#include "unit1/tform1.h"

#include "appcore/checkedmath.h"

#include "numtext/numtext.h"

#include <string>

namespace {

// A field's current text read as a number, stored as a double.
double ReadSide(const TEdit* field)
{
    return checked::StoreDouble(numtext::StrToFloat(field->Text()));
}

// sqrt(x*x + y*y), or sqrt(x*x - y*y) for a leg, in extended precision,
// stored as a double: a negative difference is an invalid operation, a result
// beyond the double range an overflow at the store.
enum class Combine { Sum, Difference };

double RootOfSquares(double x, double y, Combine combine)
{
    const appcore::Extended xx = checked::Mul(appcore::Extended(x), appcore::Extended(x));
    const appcore::Extended yy = checked::Mul(appcore::Extended(y), appcore::Extended(y));
    const appcore::Extended combined = combine == Combine::Sum ? checked::Add(xx, yy) : checked::Sub(xx, yy);
    return checked::StoreDouble(checked::Sqrt(combined));
}

std::string ResultText(const char* prefix, double side)
{
    return prefix + numtext::FloatToStrF(side, numtext::ffNumber, 10, 2);
}

// The result line as one press writes it. When the press ends, also when it
// ends in an error (before the error box opens), a screen reader hears the
// line once if the press wrote it, even with the text it already showed; a
// press that wrote nothing is not heard as if it had.
class ResultWrites {
public:
    ResultWrites(TLabel* line, Announcer* announcer) : m_line(line), m_announcer(announcer) {}
    ResultWrites(const ResultWrites&) = delete;
    ResultWrites& operator=(const ResultWrites&) = delete;
    ~ResultWrites()
    {
        if (m_written)
            m_announcer->announce(m_line->text());
    }

    void write(const std::string& caption)
    {
        m_line->SetCaption(caption);
        m_written = true;
    }

private:
    TLabel* m_line;
    Announcer* m_announcer;
    bool m_written = false;
};

}  // namespace

// The cases run in this order and are not exclusive: each one that finds its
// side zero writes its result, so the result line shows the last one.
void TForm1::Button1Click(QObject* /*Sender*/)
{
    ResultWrites result(Label4, m_resultAnnouncer);
    double a = ReadSide(Edit1);
    double b = ReadSide(Edit2);
    double c = ReadSide(Edit3);

    if (c == 0) {
        a = ReadSide(Edit1);
        b = ReadSide(Edit2);
        c = RootOfSquares(a, b, Combine::Sum);
        result.write(ResultText("Prepona je dlhá: ", c));
    }
    if (b == 0) {
        // The hypotenuse comes from its field again, not from the case above.
        a = ReadSide(Edit1);
        c = ReadSide(Edit3);
        b = RootOfSquares(c, a, Combine::Difference);
        result.write(ResultText("2. Odvesna je dlhá: ", b));
    }
    if (a == 0) {
        b = ReadSide(Edit2);
        c = ReadSide(Edit3);
        a = RootOfSquares(c, b, Combine::Difference);
        result.write(ResultText("1. Odvesna je dlhá: ", a));
    }
}

void TForm1::Button2Click(QObject* /*Sender*/)
{
    Edit1->Clear();
    Edit2->Clear();
    Edit3->Clear();
}
