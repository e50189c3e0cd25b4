/*
 * Pins two tables: what the four lookups answer for a type code, and which code DeriveElementType
 * gives for the traits of a type. Every code derived in the second test has a row in the first,
 * while 20 and 21 are met only by the lookups.
 */
#include <gtest/gtest.h>

#include "core/types/ElementType.h"

namespace kovis {
namespace {

struct ElementRow {
    ElementType code;
    // -1 where no size is given, which includes the 8-byte integers although they have a name.
    int size;
    const char* name;
    // An int because there are three answers: 1, 0, and -1 for an unknown code.
    int needsStretch;
    // Nonzero only for unsigned bytes (1), unsigned 2-byte integers (2) and 4-byte reals (3).
    int valueClass;
};

// The whole table, codes 20 and 21 answering as 4 and 3, and two unknown codes.
const ElementRow kRows[] = {
    {3, 1, "符号なし１バイト整数", 0, 1},     {4, 1, "符号付き１バイト整数", 1, 0},
    {5, 4, "４バイト実数", 1, 3},             {6, 8, "８バイト実数", 1, 0},
    {20, 1, "符号付き１バイト整数", 1, 0},    {21, 1, "符号なし１バイト整数", 0, 1},
    {22, 2, "符号付き２バイト整数", 1, 0},    {23, 2, "符号なし２バイト整数", 1, 2},
    {24, 4, "符号付き４バイト整数", 1, 0},    {25, 4, "符号なし4バイト整数", 1, 0},
    {26, -1, "符号付き8バイト整数", 1, 0},    {27, -1, "符号なし8バイト整数", 1, 0},
    {51, -1, "可変長文字列（0終端）", 0, 0},  {52, -1, "固定長文字列(0埋め）", 0, 0},
    {53, -1, "固定長文字列(空白埋め）", 0, 0}, {0, -1, "", -1, 0},
    {7, -1, "", -1, 0},                        {54, -1, "", -1, 0},
};

TEST(ElementType, LookupsAnswerForEveryCode) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(ElementSize(row.code), row.size);
        EXPECT_EQ(ElementTypeName(row.code), row.name);
        EXPECT_EQ(NeedsStretch(row.code), row.needsStretch);
        EXPECT_EQ(BandValueClass(row.code), row.valueClass);
    }
}

TEST(ElementType, DerivesFromClassSizeSignAndPad) {
    struct Row {
        TypeTraits traits;
        ElementType expected;
    };
    auto integer = [](std::size_t size, bool isSigned) {
        TypeTraits t;
        t.typeClass = TypeClass::Integer;
        t.size = size;
        t.isSigned = isSigned;
        return t;
    };
    auto real = [](std::size_t size) {
        TypeTraits t;
        t.typeClass = TypeClass::Float;
        t.size = size;
        return t;
    };
    auto text = [](StringPad pad) {
        TypeTraits t;
        t.typeClass = TypeClass::String;
        t.pad = pad;
        return t;
    };
    // Sizes without a code of their own fall to the widest one: integers of 3 or 16 bytes give 26
    // or 27 by sign, and reals of 2 or 16 bytes give 6. Another pad or default traits give 4.
    const Row rows[] = {
        {integer(1, false), 3},  {integer(1, true), 4},   {integer(2, false), 23}, {integer(2, true), 22},
        {integer(4, false), 25}, {integer(4, true), 24},  {integer(8, false), 27}, {integer(8, true), 26},
        {integer(3, true), 26},  {integer(16, false), 27}, {real(4), 5},           {real(8), 6},
        {real(2), 6},            {real(16), 6},           {text(StringPad::NullTerm), 51},
        {text(StringPad::NullPad), 52}, {text(StringPad::SpacePad), 53}, {text(StringPad::Other), 4},
        {TypeTraits{}, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(DeriveElementType(row.traits), row.expected);
    }
}

}  // namespace
}  // namespace kovis
