// File names that are not valid UTF-8 survive the trip through Qt's text.
#include "platform/qt/uFileNames.h"

#include <gtest/gtest.h>

#ifndef Q_OS_WIN

TEST(FileNames, EveryByteStringComesBackUnchanged)
{
    const std::string Cases[] = {
        "",
        "plain.txt",
        "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80",  // ü € and an emoji: valid UTF-8
        "caf\xE9.txt",                             // Latin-1
        "a\xFF",
        "\x80",
        "\xE2\x82",            // cut short
        "\xE2\x82.txt",
        "\xC0\xAF",            // overlong "/"
        "\xED\xA0\x80",        // an encoded surrogate
        "\xF4\x90\x80\x80",    // past U+10FFFF
        "\xF0\x9F\x98\x80\xFF",
        "\xFF\xF0\x9F\x98\x80",
        "\xED\xB2\x80",        // U+DC80 encoded: invalid, so escaped byte by byte
    };
    for (const std::string& Bytes : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Bytes));
        const QString Text = FileNameToQString(Bytes);
        EXPECT_EQ(QStringToFileName(Text), Bytes);
    }
}

TEST(FileNames, ValidUtf8ReadsAsItsText)
{
    for (const char* Bytes : {"plain.txt", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"})
        EXPECT_EQ(FileNameToQString(Bytes), QString::fromUtf8(Bytes));
    // Only the stray byte stands apart; the text around it stays readable.
    const QString Mixed = FileNameToQString("caf\xE9.txt");
    EXPECT_EQ(Mixed.size(), 8);
    EXPECT_TRUE(Mixed.startsWith("caf"));
    EXPECT_TRUE(Mixed.endsWith(".txt"));
}

TEST(FileNames, TextWithoutBytesBehindItBecomesUtf8)
{
    EXPECT_EQ(QStringToFileName(QString::fromUtf8("\xC3\xBC.txt")), "\xC3\xBC.txt");
    // A lone surrogate outside the escapes (typed or pasted) has no byte to
    // return to: it becomes U+FFFD, as Qt writes it.
    const QString Lone = QString(QChar(char16_t(0xD800))) + "x";
    EXPECT_EQ(QStringToFileName(Lone), "\xEF\xBF\xBDx");
}

#endif

namespace {

int Sign(int Value) { return (Value > 0) - (Value < 0); }

// Names that differ by case, accents, digits, letters whose folding is
// special, letters beyond the 16-bit range, and bytes that are no text.
const std::string SortCases[] = {
    "a", "A", "b", "B", "a1", "a10", "a2", "A10", "10", "9", "",
    "e", "E", "\xC3\xA9", "\xC3\x89", "f",                        // é É
    "\xC3\x9F", "ss", "SS", "\xE1\xBA\x9E",                        // ß ẞ
    "i", "I", "\xC4\xB0", "\xC4\xB1",                              // İ ı
    "\xCF\x83", "\xCF\x82", "\xCE\xA3",                            // σ ς Σ
    "k", "\xE2\x84\xAA",                                           // Kelvin sign
    "\xC7\x85", "\xC7\x84", "\xC7\x86",                            // ǅ Ǆ ǆ
    "\xEF\xAC\x80", "ff",                                          // the ligature ﬀ
    "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x81" "a",   // Deseret 𐐀 𐐨 𐐁a
    "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xEF\xBF\xBF",            // an emoji, U+FFFD, U+FFFF
    "\xFF", "a\xFF", "\xC3", "\xED\xA0\x80", "\xED\xB0\x80x",      // no text: stray, cut, surrogates
};

} // namespace

// A folder's names are sorted as Qt compares them without regard to case,
// so that the window lists a folder's files as it always has.
TEST(FileNames, SortKeysOrderNamesAsQtComparesThemWithoutCase)
{
    for (const std::string& A : SortCases)
        for (const std::string& B : SortCases) {
            const int Expected =
                QString::fromStdString(A).compare(QString::fromStdString(B), Qt::CaseInsensitive);
            EXPECT_EQ(Sign(FileNameSortKey(A).compare(FileNameSortKey(B))), Sign(Expected))
                << ::testing::PrintToString(A) << " against " << ::testing::PrintToString(B);
        }
    EXPECT_EQ(FileNameSortKey("\xC3\x89"), FileNameSortKey("\xC3\xA9"));
    EXPECT_EQ(FileNameSortKey("\xF0\x90\x90\x80"), FileNameSortKey("\xF0\x90\x90\xA8"));
}
