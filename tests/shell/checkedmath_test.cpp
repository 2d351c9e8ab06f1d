// SPDX-License-Identifier: MIT
#include "appcore/checkedmath.h"
#include "appcore/exceptions.h"
#include "appcore/fpmode.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

class CheckedMath : public ::testing::Test {
protected:
    void SetUp() override { appcore::SetFloatingPointMode(); }

    static bool faultFlagsClear()
    {
        return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) == 0;
    }
};

TEST_F(CheckedMath, ModeIsExtendedPrecisionRoundToNearest)
{
    const std::uint16_t controlWord = appcore::CurrentControlWord();
    EXPECT_EQ(controlWord & 0x0300, 0x0300) << "precision control: 64-bit significand";
    EXPECT_EQ(controlWord & 0x0C00, 0x0000) << "rounding control: to nearest";
    EXPECT_EQ(controlWord & 0x1000, 0x1000) << "infinity control";
    // 1 + 2^-63 is exact only with a 64-bit significand.
    EXPECT_NE(checked::Add(1.0L, 0x1p-63L), 1.0L);
    // Ties go to even: 1 + 2^-64 lies halfway between 1 and 1 + 2^-63.
    EXPECT_EQ(checked::Add(1.0L, 0x1p-64L), 1.0L);
}

TEST_F(CheckedMath, ComputesInExtendedPrecision)
{
    EXPECT_EQ(checked::Sqrt(25.0L), 5.0L);
    EXPECT_EQ(checked::Mul(3.0L, 3.0L), 9.0L);
    EXPECT_EQ(checked::Sub(25.0L, 16.0L), 9.0L);
    EXPECT_EQ(checked::Div(1.0L, 4.0L), 0.25L);
    EXPECT_EQ(checked::StoreDouble(0x1.fffffffffffffffep0L), 2.0) << "rounds once to nearest";
}

TEST_F(CheckedMath, SquareRootOfNegativeNumberIsInvalidOperation)
{
    EXPECT_THROW(checked::Sqrt(-1.0L), EInvalidOp);
    EXPECT_TRUE(faultFlagsClear());
    EXPECT_EQ(checked::Sqrt(16.0L), 4.0L) << "the next operation is normal";
}

TEST_F(CheckedMath, FaultsThrowTheirErrorAndLeaveTheFlagsClear)
{
    struct Row {
        const char* what;
        long double (*operation)();
        const char* message;
    };
    const Row rows[] = {
        {"product beyond the extended range", [] { return checked::Mul(std::numeric_limits<long double>::max(), 2.0L); },
         "Floating point overflow"},
        {"sum beyond the extended range", [] { return checked::Add(std::numeric_limits<long double>::max(), std::numeric_limits<long double>::max()); },
         "Floating point overflow"},
        {"store beyond the double range", [] { return static_cast<long double>(checked::StoreDouble(1e400L)); },
         "Floating point overflow"},
        {"zero divided by zero", [] { return checked::Div(0.0L, 0.0L); }, "Invalid floating point operation"},
        {"division by zero", [] { return checked::Div(1.0L, 0.0L); }, "Division by zero"},
        {"infinity minus infinity", [] { return checked::Sub(HUGE_VALL, HUGE_VALL); }, "Invalid floating point operation"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            row.operation();
            ADD_FAILURE() << "no error";
        } catch (const EMathError& error) {
            EXPECT_EQ(error.Message(), row.message);
        } catch (const EInterror& error) {
            EXPECT_EQ(error.Message(), row.message);
        }
        EXPECT_TRUE(faultFlagsClear());
        // Bit 6 is reserved and always reads as set.
        EXPECT_EQ(appcore::CurrentControlWord() & ~0x0040, appcore::LoadedControlWord);
        EXPECT_EQ(checked::Mul(3.0L, 4.0L), 12.0L);
    }
}

TEST_F(CheckedMath, UnderflowIsSilent)
{
    EXPECT_EQ(checked::StoreDouble(1e-400L), 0.0);
    EXPECT_EQ(checked::Mul(0x1p-16000L, 0x1p-16000L), 0.0L);
    const double denormal = checked::StoreDouble(0x1p-1070L);
    EXPECT_EQ(denormal, std::ldexp(1.0, -1070));
    EXPECT_TRUE(faultFlagsClear());
}

TEST_F(CheckedMath, FlagsLeftByOtherCodeAreNotBlamedOnTheNextOperation)
{
    std::feraiseexcept(FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(checked::Add(1.0L, 2.0L), 3.0L);
}

TEST(ErrorClasses, KeepTheirFamilyAndMessage)
{
    EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    EXPECT_STREQ(EDivByZero().what(), "Division by zero");
    EXPECT_STREQ(EConvertError("\"x\" is an invalid float").what(), "\"x\" is an invalid float");

    EXPECT_THROW(throw EInvalidOp(), EMathError);
    EXPECT_THROW(throw EOverflow(), EExternal);
    EXPECT_THROW(throw EDivByZero(), EInterror);
    EXPECT_THROW(throw EConvertError("x"), Exception);
    EXPECT_EQ(dynamic_cast<const EMathError*>(static_cast<const Exception*>(&static_cast<const Exception&>(EDivByZero()))), nullptr)
        << "a division by zero is an integer error, not a math error";
    EXPECT_STREQ(EOverflow().ClassName(), "EOverflow");
    EXPECT_STREQ(EConvertError("x").ClassName(), "EConvertError");
    EXPECT_FALSE(EOverflow().BackTrace().empty()) << "the place that raised it is recorded";
}

}  // namespace
