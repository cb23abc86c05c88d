/*
 * Runs engine::ParseFloatingPoint beside std::from_chars over a table of well-formed, truncated
 * and out-of-range texts, as double and as float, and demands the same outcome from both. The
 * other tests pin BitCast to known IEEE 754 patterns and check that SameBits compares
 * representations, not values. The parsing helper leans on BitCast for its own comparison, so a
 * fault there would show up in the parsing test as well.
 */
#include "engine/Portable.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The web toolchain's own float parsing must read every text as std::from_chars does here: the same
// value, the same end and the same error.
template <class T> void ExpectSameAsStandard(const std::string& text) {
    SCOPED_TRACE("\"" + text + "\"");
    // Both outputs start at 7, so a parser that writes zero on failure is caught: for "-"
    // from_chars leaves its 7 alone, and got must still hold 7 too.
    T expected = T(7);
    T got = T(7);
    const auto a = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto b = engine::ParseFloatingPoint(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(b.ec, a.ec);
    // Ends are compared as offsets into the text. For "1e" the offset is 1, because an exponent
    // without digits is not consumed.
    EXPECT_EQ(b.ptr - text.data(), a.ptr - text.data());
    // A NaN may come back with another sign or payload. Other values must agree bit for bit, so -0
    // read as 0 fails although the two are equal. Widening a float to double is exact, so one
    // 64-bit comparison serves both types.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got));
    else
        EXPECT_EQ(engine::BitCast<std::uint64_t>(static_cast<double>(got)),
                  engine::BitCast<std::uint64_t>(static_cast<double>(expected)));
}

TEST(Portable, FloatingPointParsingMatchesFromChars) {
    for (const std::string text : {"0",
                                   "-0",
                                   "1.5",
                                   "-2.25",
                                   "3.",
                                   ".5",
                                   "1e3",
                                   "1E-3",
                                   "2.5e+2",
                                   "1e",
                                   "1e+",
                                   "7x",
                                   "12.5.3",
                                   "",
                                   "-",
                                   ".",
                                   "+1",
                                   " 1",
                                   "inf",
                                   "-INF",
                                   "infinity",
                                   "infinit",
                                   "nan",
                                   "-nan",
                                   "nan(123)",
                                   "nan(",
                                   "0.1",
                                   "0.30000000000000004",
                                   "123456789012345678901234567890",
                                   "1e400",
                                   "-1e400",
                                   "1e-400",
                                   "3.4028235e38",
                                   "3.5e38",
                                   "1e-50",
                                   "0x1p3",
                                   "00012",
                                   "9.999999e-1"}) {
        ExpectSameAsStandard<double>(text);
        // The float pass is no mere repeat: 3.5e38 and 1e-50 are ordinary doubles but lie beyond
        // float's range.
        ExpectSameAsStandard<float>(text);
    }
}

TEST(Portable, BitCastKeepsTheBits) {
    EXPECT_EQ(engine::BitCast<std::uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(engine::BitCast<std::uint32_t>(-0.0f), 0x80000000u);
    EXPECT_EQ(engine::BitCast<float>(0x40490fdbu), 3.14159274f);
}

TEST(Portable, SameBitsTellsApartWhatEqualityDoesNot) {
    const float nan = engine::BitCast<float>(0x7fc00000u);
    // Two quiet NaNs that differ in the lowest payload bit alone.
    const float otherNan = engine::BitCast<float>(0x7fc00001u);
    struct Case {
        float a, b;
        bool same;
    };
    for (const Case& c : {Case{1.5f, 1.5f, true}, Case{0.0f, -0.0f, false}, Case{nan, nan, true},
                          Case{nan, otherNan, false}, Case{1.0f, std::nextafter(1.0f, 2.0f), false}}) {
        EXPECT_EQ(engine::SameBits(c.a, c.b), c.same) << c.a << " " << c.b;
        // The 7 matches on both sides, so the vector's answer hangs on its second component.
        EXPECT_EQ(engine::SameBits(glm::vec2(7.0f, c.a), glm::vec2(7.0f, c.b)), c.same);
    }
}

} // namespace
