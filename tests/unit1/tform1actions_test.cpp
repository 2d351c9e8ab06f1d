// SPDX-License-Identifier: MIT
#include "unit1/tform1actions.h"

#include "appcore/exceptions.h"
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using unit1::Field;

// A window of plain data that records what the actions do to it.
class FakeForm : public unit1::TForm1Controls {
public:
    // Indexed by the numeric value of Field, so the fields the actions touch must have the values
    // 0 to 2. Filling it with {a, b, c} relies on that order too.
    std::array<std::string, 3> fields;
    // Starts as a text that no case writes, so a row that still expects it afterwards expects that
    // nothing was written.
    std::string caption = "Výsledok";
    // Keeps each text written, repeats included, while caption holds just the last one. Its size
    // is what tells two writes from one.
    std::vector<std::string> writes;
    std::vector<std::string> announced;
    std::vector<Field> cleared;

    std::string Text(Field field) const override { return fields[static_cast<int>(field)]; }
    void Clear(Field field) override
    {
        fields[static_cast<int>(field)].clear();
        cleared.push_back(field);
    }
    void SetResultCaption(const std::string& text) override
    {
        caption = text;
        writes.push_back(text);
    }
    void AnnounceResult(const std::string& text) override { announced.push_back(text); }
};

// Written means that Solve returned without an exception, even if it wrote nothing, as with 3, 4,
// 5.
enum class Outcome { Written, ConvertError, InvalidOp, Overflow };

struct SolveCase {
    const char* a;
    const char* b;
    const char* c;
    Outcome outcome;
    const char* caption;  // the result line afterwards
    int writes;           // how many cases wrote it
};

// Decimal separator ',' and a no-break space between groups.
constexpr numtext::TFormatSettings kSlovak{U',', U'\u00A0'};

// DefaultFormatSettings is shared by the whole process. Each test installs the Slovak settings
// before it runs and puts the previous ones back afterwards, so tests elsewhere don't depend on
// the order of running.
class Solve : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = numtext::DefaultFormatSettings;
        numtext::DefaultFormatSettings = kSlovak;
    }
    void TearDown() override { numtext::DefaultFormatSettings = m_saved; }

private:
    numtext::TFormatSettings m_saved{};
};

TEST_F(Solve, CasesRunInOrderAndKeepWhatTheyWroteBeforeAnError)
{
    // A field of zero selects the side to compute, and more than one case can run in a press:
    // hypotenuse first, then second leg, then first leg. For 0, 0, 0 all three write, and the
    // first leg's line is the one left. With 3, 4, 5 no field is zero and nothing runs. For 6, 0,
    // 5 the second leg needs the root of 25 - 36 = -11, so the error comes before any write.
    const SolveCase cases[] = {
        {"3", "4", "0", Outcome::Written, "Prepona je dlhá: 5,00", 1},
        {"0", "4", "5", Outcome::Written, "1. Odvesna je dlhá: 3,00", 1},
        {"3", "0", "5", Outcome::Written, "2. Odvesna je dlhá: 4,00", 1},
        {"1", "1", "0", Outcome::Written, "Prepona je dlhá: 1,41", 1},
        {"3", "4", "5", Outcome::Written, "Výsledok", 0},
        // The second-leg case writes 5,00, then b is read again as 0.
        {"0", "0", "5", Outcome::Written, "1. Odvesna je dlhá: 5,00", 2},
        {"0", "0", "0", Outcome::Written, "1. Odvesna je dlhá: 0,00", 3},
        // The hypotenuse case ran; the second-leg case reads c = 0 again.
        {"3", "0", "0", Outcome::InvalidOp, "Prepona je dlhá: 3,00", 1},
        {"0", "4", "0", Outcome::InvalidOp, "Prepona je dlhá: 4,00", 1},
        {"6", "0", "5", Outcome::InvalidOp, "Výsledok", 0},
        {"5", "0", "5", Outcome::Written, "2. Odvesna je dlhá: 0,00", 1},
        {"-3", "-4", "0", Outcome::Written, "Prepona je dlhá: 5,00", 1},
        {"", "4", "5", Outcome::ConvertError, "Výsledok", 0},
        {"3", "x", "0", Outcome::ConvertError, "Výsledok", 0},
        {"2.5", "4", "0", Outcome::ConvertError, "Výsledok", 0},
        // Too small for a double: zero after the store.
        {"1e-400", "4", "5", Outcome::Written, "1. Odvesna je dlhá: 3,00", 1},
        {"1e400", "4", "0", Outcome::Overflow, "Výsledok", 0},
        // Each square fits, the sum's root does not fit a double.
        {"1,5e308", "1,5e308", "0", Outcome::Overflow, "Výsledok", 0},
        {"1234567,891", "0", "1234567,891", Outcome::Written, "2. Odvesna je dlhá: 0,00", 1},
        {"1234567,891", "0", "0", Outcome::InvalidOp, "Prepona je dlhá: 1\u00A0234\u00A0567,89", 1},
    };
    for (const SolveCase& row : cases) {
        SCOPED_TRACE(std::string(row.a) + " | " + row.b + " | " + row.c);
        // A new form for each row, so the recorded writes and the starting caption don't carry
        // over from the row before.
        FakeForm form;
        form.fields = {row.a, row.b, row.c};
        Outcome outcome = Outcome::Written;
        try {
            unit1::Solve(form);
        } catch (const EConvertError&) {
            outcome = Outcome::ConvertError;
        } catch (const EInvalidOp&) {
            outcome = Outcome::InvalidOp;
        } catch (const EOverflow&) {
            outcome = Outcome::Overflow;
        }
        // The form is checked after an exception as well: what was written before the error has to
        // stay. For 3, 0, 0 that is the hypotenuse 3,00, although the press ends in InvalidOp.
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(form.caption, row.caption);
        EXPECT_EQ(static_cast<int>(form.writes.size()), row.writes);
        // Heard once per press that wrote the line, with what it shows at the end.
        if (row.writes == 0)
            EXPECT_TRUE(form.announced.empty());
        else
            EXPECT_EQ(form.announced, std::vector<std::string>{row.caption});
        // Solving never changes a field.
        EXPECT_EQ(form.fields, (std::array<std::string, 3>{row.a, row.b, row.c}));
    }
}

TEST_F(Solve, ConversionErrorQuotesTheFieldsText)
{
    FakeForm form;
    // The first field parses, so the error can only be about the second one, and the quoted text
    // shows which field was at fault.
    form.fields = {"3", "5%", "0"};
    try {
        unit1::Solve(form);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "\"5%\" is an invalid float");
    }
}

TEST(ClearFields, EmptiesTheFieldsInOrderAndLeavesTheResult)
{
    FakeForm form;
    form.fields = {"3", "4", "0"};
    form.caption = "Prepona je dlhá: 5,00";
    unit1::ClearFields(form);
    EXPECT_EQ(form.fields, (std::array<std::string, 3>{"", "", ""}));
    // The emptied fields look the same whatever the order, so the order is checked through the
    // recorded calls.
    EXPECT_EQ(form.cleared, (std::vector<Field>{Field::Edit1, Field::Edit2, Field::Edit3}));
    EXPECT_EQ(form.caption, "Prepona je dlhá: 5,00");
    // An equal caption alone would not reveal that the same text had been written again.
    EXPECT_TRUE(form.writes.empty());
}

}  // namespace
