// SPDX-License-Identifier: MIT
#include "appcore/checkedmath.h"
#include "appcore/exceptions.h"
#include "appcore/extended.h"
#include "appcore/fpmode.h"

#include "extendedbitsprinter.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>

#if defined(_WIN32)
#include <windows.h>
#endif

using appcore::Bits;
using appcore::Extended;
using appcore::FromBits;

namespace {

// Runs the checked arithmetic on 80-bit extended values and compares results bit for bit, so a
// wrong rounding in the last place shows. Most tests go through a fixture that first sets the
// floating-point mode, which belongs to the thread and which the expected bits depend on. Values
// are built from a biased exponent and a 64-bit significand whose top bit is the integer bit.
// Faults are expected as exceptions, after which the processor's flags must be clear and the next
// operation must work as usual. The last test pins the family, message and class name of those
// exceptions.
constexpr Extended kLargest = FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
// The highest exponent with just the integer bit set encodes infinity; one exponent lower with all
// bits set, as in kLargest, is the largest finite value.
constexpr Extended kInfinity = FromBits(0x7FFF, 0x8000000000000000);
constexpr Extended kOne(1);

class CheckedMath : public ::testing::Test {
protected:
    void SetUp() override { appcore::SetFloatingPointMode(); }

    // The checked layer leaves the processor's fault flags clear; WebAssembly
    // has no such flags.
    static void expectFaultFlagsClear()
    {
#if defined(FE_INVALID)
        // fetestexcept returns those of the named flags that are raised, so 0 means none of the
        // three. Inexact and underflow are left out, since ordinary rounding raises the first and
        // underflow is meant to be silent.
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
#endif
    }
};

#if APPCORE_HAS_X87
TEST_F(CheckedMath, ModeIsExtendedPrecisionRoundToNearest)
{
    const std::uint16_t controlWord = appcore::CurrentControlWord();
    // The mask picks bits 8 and 9; both set select 64 bits, while 0x0200 would mean 53.
    EXPECT_EQ(controlWord & 0x0300, 0x0300) << "precision control: 64-bit significand";
    EXPECT_EQ(controlWord & 0x0C00, 0x0000) << "rounding control: to nearest";
    EXPECT_EQ(controlWord & 0x1000, 0x1000) << "infinity control";
}
#endif

TEST_F(CheckedMath, RoundsToA64BitSignificandTiesToEven)
{
    // 1 + 2^-63 is exact only with a 64-bit significand.
    EXPECT_EQ(Bits(checked::Add(kOne, FromBits(0x3FFF - 63, 0x8000000000000000))),
              (appcore::ExtendedBits{0x3FFF, 0x8000000000000001}));
    // Ties go to even: 1 + 2^-64 lies halfway between 1 and 1 + 2^-63, and
    // (1 + 2^-63) + 2^-64 halfway between it and 1 + 2^-62.
    EXPECT_EQ(Bits(checked::Add(kOne, FromBits(0x3FFF - 64, 0x8000000000000000))), Bits(kOne));
    // The last bit of 1 + 2^-63 is odd, so this tie rounds up to ...02, whereas the tie above
    // stays at the even ...00.
    EXPECT_EQ(Bits(checked::Add(FromBits(0x3FFF, 0x8000000000000001), FromBits(0x3FFF - 64, 0x8000000000000000))),
              (appcore::ExtendedBits{0x3FFF, 0x8000000000000002}));
}

// Windows starts a thread made by CreateThread with the x87 at 53 bits, so a
// thread that computes must set the mode first; elsewhere a new thread takes
// its creator's mode.
#if defined(_WIN32)

void runOnNewThread(const std::function<void()>& work)
{
    // A lambda without captures converts to the plain function pointer CreateThread takes, so the
    // work itself travels through the void pointer.
    const auto start = [](void* argument) -> DWORD {
        (*static_cast<const std::function<void()>*>(argument))();
        return 0;
    };
    const HANDLE thread = CreateThread(nullptr, 0, start, const_cast<std::function<void()>*>(&work), 0, nullptr);
    // A failed ASSERT leaves just this helper. The caller goes on, finds its sum still zero and
    // fails there as well.
    ASSERT_NE(thread, nullptr);
    // The work and the variables it captures by reference live on the caller's stack, so the
    // thread must have ended before this function returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

TEST(FloatingPointMode, ANewThreadComputesInExtendedPrecisionOnceItSetsTheMode)
{
    appcore::ExtendedBits sum{};
    runOnNewThread([&sum] {
        // At 53 bits the addend 2^-63 would be lost and the sum would come out as exactly 1.
        appcore::SetFloatingPointMode();
        sum = Bits(checked::Add(kOne, FromBits(0x3FFF - 63, 0x8000000000000000)));
    });
    EXPECT_EQ(sum, (appcore::ExtendedBits{0x3FFF, 0x8000000000000001})) << "1 + 2^-63 needs a 64-bit significand";
}

#endif

TEST_F(CheckedMath, ComputesInExtendedPrecision)
{
    EXPECT_EQ(checked::Sqrt(Extended(25)), Extended(5));
    EXPECT_EQ(checked::Mul(Extended(3), Extended(3)), Extended(9));
    EXPECT_EQ(checked::Sub(Extended(25), Extended(16)), Extended(9));
    EXPECT_EQ(checked::Div(kOne, Extended(4)), Extended(0.25));
    // sqrt(2) to 64 bits, rounded up from ...69.9 and 1/3 rounded down.
    EXPECT_EQ(Bits(checked::Sqrt(Extended(2))), (appcore::ExtendedBits{0x3FFF, 0xB504F333F9DE6484}));
    EXPECT_EQ(Bits(checked::Div(kOne, Extended(3))), (appcore::ExtendedBits{0x3FFD, 0xAAAAAAAAAAAAAAAB}));
    // The value is 2 - 2^-63, and the nearest double is 2.
    EXPECT_EQ(checked::StoreDouble(FromBits(0x3FFF, 0xFFFFFFFFFFFFFFFF)), 2.0) << "rounds once to nearest";
    // The bit 0x400 is worth 2^(10 - 63) = 2^-53, half the step between doubles just above 1.
    EXPECT_EQ(checked::StoreDouble(FromBits(0x3FFF, 0x8000000000000400)), 1.0) << "a tie goes to even";
    // 0xC00 is worth 3 * 2^-53, halfway between 1 + 2^-52, whose last bit is odd, and 1 + 2^-51,
    // whose last bit is even.
    EXPECT_EQ(checked::StoreDouble(FromBits(0x3FFF, 0x8000000000000C00)), 1.0 + 0x1p-51) << "a tie goes to even";
}

TEST_F(CheckedMath, SquareRootOfNegativeNumberIsInvalidOperation)
{
    EXPECT_THROW(checked::Sqrt(Extended(-1)), EInvalidOp);
    expectFaultFlagsClear();
    EXPECT_EQ(checked::Sqrt(Extended(16)), Extended(4)) << "the next operation is normal";
    // -0 compares equal to 0, so the sign bit has to be looked at directly.
    EXPECT_TRUE(appcore::SignBit(checked::Sqrt(-Extended(0)))) << "the root of -0 is -0, no error";
}

TEST_F(CheckedMath, FaultsThrowTheirErrorAndLeaveTheFlagsClear)
{
    struct Row {
        const char* what;
        // The rows hold plain function pointers, so every operation returns Extended and the
        // StoreDouble rows wrap their double to fit.
        Extended (*operation)();
        const char* message;
    };
    // In the store rows, 0x3FFF + 1024 is 2^1024 itself. The one below it has 54 leading ones, one
    // more than a double holds: it lies halfway between the largest double and 2^1024, and the tie
    // goes to the even neighbour, which is out of range.
    const Row rows[] = {
        {"product beyond the extended range", [] { return checked::Mul(kLargest, Extended(2)); },
         "Floating point overflow"},
        {"sum beyond the extended range", [] { return checked::Add(kLargest, kLargest); }, "Floating point overflow"},
        {"store beyond the double range",
         [] { return Extended(checked::StoreDouble(FromBits(0x3FFF + 1024, 0x8000000000000000))); },
         "Floating point overflow"},
        {"store rounding up to 2^1024",
         [] { return Extended(checked::StoreDouble(FromBits(0x3FFF + 1023, 0xFFFFFFFFFFFFFC00))); },
         "Floating point overflow"},
        {"quotient beyond the extended range", [] { return checked::Div(kLargest, Extended(0.5)); },
         "Floating point overflow"},
        {"zero divided by zero", [] { return checked::Div(Extended(0), Extended(0)); },
         "Invalid floating point operation"},
        {"division by zero", [] { return checked::Div(kOne, Extended(0)); }, "Division by zero"},
        {"division by negative zero", [] { return checked::Div(kOne, -Extended(0)); }, "Division by zero"},
        {"infinity minus infinity", [] { return checked::Sub(kInfinity, kInfinity); },
         "Invalid floating point operation"},
        {"zero times infinity", [] { return checked::Mul(Extended(0), kInfinity); },
         "Invalid floating point operation"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            row.operation();
            ADD_FAILURE() << "no error";
        } catch (const EMathError& error) {
            // Two handlers are needed because EDivByZero belongs to EInterror, not to EMathError;
            // an exception of another family escapes the loop and fails the test.
            EXPECT_EQ(error.Message(), row.message);
        } catch (const EInterror& error) {
            EXPECT_EQ(error.Message(), row.message);
        }
        expectFaultFlagsClear();
#if APPCORE_HAS_X87
        // Bit 6 is reserved and always reads as set.
        EXPECT_EQ(appcore::CurrentControlWord() & ~0x0040, appcore::LoadedControlWord);
#endif
        // A plain product after each fault shows that the error does not spill over into later
        // work.
        EXPECT_EQ(checked::Mul(Extended(3), Extended(4)), Extended(12));
    }
}

TEST_F(CheckedMath, UnderflowIsSilent)
{
    // The smallest double denormal is 2^-1074, about 4.9e-324, so 1e-400 is stored as zero without
    // an error.
    EXPECT_EQ(checked::StoreDouble(FromBits(0x3ACE, 0x95FE7E07C91EFAFA)), 0.0) << "1e-400";
    // 2^-16000 squared is 2^-32000, far below the smallest extended denormal, 2^-16445.
    EXPECT_EQ(
        Bits(checked::Mul(FromBits(0x3FFF - 16000, 0x8000000000000000), FromBits(0x3FFF - 16000, 0x8000000000000000))),
        Bits(Extended(0)));
    // 2^-16400 is a denormal with the bit 2^(16445 - 16400) set; squared and
    // divided it keeps the precision it has left.
    EXPECT_EQ(
        Bits(checked::Mul(FromBits(0x3FFF - 8200, 0x8000000000000000), FromBits(0x3FFF - 8200, 0x8000000000000000))),
        (appcore::ExtendedBits{0, 0x0000200000000000}));
    // The dividend is the smallest normal number, 2^-16382. Exponent field 0 has the same scale as
    // 1, so the quotient's bits are 0x8000000000000000 / 3 = 0x2AAA...AAA.AAA, rounded up to
    // ...AAB.
    EXPECT_EQ(Bits(checked::Div(FromBits(1, 0x8000000000000000), Extended(3))),
              (appcore::ExtendedBits{0, 0x2AAAAAAAAAAAAAAB}));
    // 2^-1070 is 16 times the smallest double denormal, so the store is exact.
    const double denormal = checked::StoreDouble(FromBits(0x3FFF - 1070, 0x8000000000000000));
    EXPECT_EQ(denormal, std::ldexp(1.0, -1070));
    expectFaultFlagsClear();
}

#if defined(FE_INVALID)
TEST_F(CheckedMath, FlagsLeftByOtherCodeAreNotBlamedOnTheNextOperation)
{
    // These flags are sticky: an addition that just looked at them afterwards would throw for 1 +
    // 2.
    std::feraiseexcept(FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(checked::Add(kOne, Extended(2)), Extended(3));
}
#endif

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
    // Going through a reference to Exception hides the static type, so dynamic_cast has to decide
    // at run time. The temporary lives until the end of the full expression, which keeps its
    // address valid for the cast.
    EXPECT_EQ(
        dynamic_cast<const EMathError*>(static_cast<const Exception*>(&static_cast<const Exception&>(EDivByZero()))),
        nullptr)
        << "a division by zero is an integer error, not a math error";
    EXPECT_STREQ(EOverflow().ClassName(), "EOverflow");
    EXPECT_STREQ(EConvertError("x").ClassName(), "EConvertError");
#if defined(__EMSCRIPTEN__)
    EXPECT_TRUE(EOverflow().BackTrace().empty()) << "WebAssembly cannot read its call stack";
#else
    // The object is constructed but not thrown here, so the trace must already be taken on
    // construction.
    EXPECT_FALSE(EOverflow().BackTrace().empty()) << "the place that raised it is recorded";
#endif
}

}  // namespace
