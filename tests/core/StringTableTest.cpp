/*
 * Checks lookup of message texts by number and the filling in of their %1, %2 arguments. The
 * environment variable KOVIS_STRICT_STRINGS decides what an unknown number does: abort the
 * process, or show as "#" and the number.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {
namespace {

TEST(StringTable, HoldsTheNumberedTexts) {
    EXPECT_EQ(LoadString(60468), "HDFファイルオープンエラー");
    EXPECT_EQ(LoadString(128), "KOVIS HDF Viewer ");  // the trailing blank belongs to the caption
    EXPECT_EQ(LoadString(57643), "直前に行った動作を元に戻す\n元に戻す");
    EXPECT_EQ(LoadString(61719), "正の整数を入力してください。");
    EXPECT_FALSE(HasString(1));
    EXPECT_EQ(FindString(1), std::nullopt);
    EXPECT_EQ(FindString(61719), LoadString(61719));
}

TEST(StringTable, NamesEachMessageOnce) {
    EXPECT_EQ(msg::kHdfError, 60468);
    EXPECT_EQ(LoadString(msg::kImageTooLarge), "イメージのサイズが大きすぎます");
    EXPECT_EQ(LoadString(msg::kSaveFailed), "%1 を保存できませんでした。\n%2");
}

// A number the table lacks ends a test run loudly; a user sees the number instead of nothing.
TEST(StringTableDeathTest, UnknownNumberAbortsWhenStrict) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so neither the abort nor the changed environment
    // reaches the tests that follow.
    EXPECT_DEATH(
        {
            setenv("KOVIS_STRICT_STRINGS", "1", 1);
            LoadString(60999);
        },
        "the string table has no number 60999");
}

TEST(StringTable, UnknownNumberShowsTheNumberWhenNotStrict) {
    const char* strict = std::getenv("KOVIS_STRICT_STRINGS");
    // Copied, because the pointer from getenv may no longer be valid once the variable is unset.
    std::string saved = strict ? strict : "";
    unsetenv("KOVIS_STRICT_STRINGS");
    EXPECT_EQ(LoadString(60999), "#60999");
    EXPECT_EQ(FormatString(60999, {"x"}), "#60999");
    if (strict) setenv("KOVIS_STRICT_STRINGS", saved.c_str(), 1);
}

TEST(StringTable, FormatsNumberedArguments) {
    EXPECT_EQ(FormatString(60450, {"符号付き8バイト整数"}), "イメージデータとして対応していない型です[符号付き8バイト整数]");
    EXPECT_EQ(FormatString(61714, {"1", "50"}), "1 から 50 までの整数を入力してください。");
    // Only %1 has an argument here. The doubled percent sign is not reduced to one, as printf
    // would do.
    EXPECT_EQ(FormatMessage("%1%%2%3", {"a"}), "a%%2%3");  // missing arguments stay as written
}

}  // namespace
}  // namespace kovis
