#include <gtest/gtest.h>

#include "core/strings/StringTable.h"

namespace kovis {
namespace {

TEST(StringTable, HoldsTheNumberedTexts) {
    EXPECT_EQ(LoadString(60468), "HDFファイルオープンエラー");
    EXPECT_EQ(LoadString(128), "KOVIS HDF Viewer ");  // the trailing blank belongs to the caption
    EXPECT_EQ(LoadString(57643), "直前に行った動作を元に戻す\n元に戻す");
    EXPECT_EQ(LoadString(61719), "正の整数を入力してください。");
    EXPECT_EQ(LoadString(1), "");
    EXPECT_FALSE(HasString(1));
}

TEST(StringTable, FormatsNumberedArguments) {
    EXPECT_EQ(FormatString(60450, {"符号付き8バイト整数"}), "イメージデータとして対応していない型です[符号付き8バイト整数]");
    EXPECT_EQ(FormatString(61714, {"1", "50"}), "1 から 50 までの整数を入力してください。");
    EXPECT_EQ(FormatMessage("%1%%2%3", {"a"}), "a%%2%3");  // missing arguments stay as written
}

}  // namespace
}  // namespace kovis
