// SPDX-License-Identifier: MIT
// Neither action catches anything: an error ends the action where it happens,
// keeps what was written before it, and is reported by the click that started
// it.
#include "unit1/tform1actions.h"

#include "appcore/checkedmath.h"

#include "numtext/numtext.h"

#include <string>
#include <utility>

namespace unit1 {

namespace {

// A field's current text read as a number, stored as a double.
double ReadSide(const TForm1Controls& form, Field field)
{
    return checked::StoreDouble(numtext::StrToFloat(form.Text(field)));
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

// The result line as one press writes it; announced once when the press ends,
// however it ends, if the press wrote it.
class ResultWrites {
public:
    explicit ResultWrites(TForm1Controls& form) : m_form(form) {}
    ResultWrites(const ResultWrites&) = delete;
    ResultWrites& operator=(const ResultWrites&) = delete;
    ~ResultWrites()
    {
        if (m_written)
            m_form.AnnounceResult(m_caption);
    }

    void write(std::string caption)
    {
        m_form.SetResultCaption(caption);
        m_caption = std::move(caption);
        m_written = true;
    }

private:
    TForm1Controls& m_form;
    std::string m_caption;
    bool m_written = false;
};

}  // namespace

void Solve(TForm1Controls& form)
{
    ResultWrites result(form);
    double a = ReadSide(form, Field::Edit1);
    double b = ReadSide(form, Field::Edit2);
    double c = ReadSide(form, Field::Edit3);

    if (c == 0) {
        a = ReadSide(form, Field::Edit1);
        b = ReadSide(form, Field::Edit2);
        c = RootOfSquares(a, b, Combine::Sum);
        result.write(ResultText("Prepona je dlhá: ", c));
    }
    if (b == 0) {
        // The hypotenuse comes from its field again, not from the case above.
        a = ReadSide(form, Field::Edit1);
        c = ReadSide(form, Field::Edit3);
        b = RootOfSquares(c, a, Combine::Difference);
        result.write(ResultText("2. Odvesna je dlhá: ", b));
    }
    if (a == 0) {
        b = ReadSide(form, Field::Edit2);
        c = ReadSide(form, Field::Edit3);
        a = RootOfSquares(c, b, Combine::Difference);
        result.write(ResultText("1. Odvesna je dlhá: ", a));
    }
}

void ClearFields(TForm1Controls& form)
{
    form.Clear(Field::Edit1);
    form.Clear(Field::Edit2);
    form.Clear(Field::Edit3);
}

}  // namespace unit1
