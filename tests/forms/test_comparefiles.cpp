/*
 * Tests the compare-files window, whose Compare shows the window, fills both file boxes, shows the
 * good or the bad image and writes a report, returning whether the two files' common hash types
 * all matched. The fixture gives each test its own settings scope and window, and hides the window
 * afterwards. Tests that replace the report's resource strings or the application's layout
 * direction restore both before they end. The right-to-left and wrapping tests check the laid-out
 * report: where each line starts, what a copy carries, and where the type list may break.
 */
#include "forms/fCompareFiles.h"
#include "settings_scope.h"
#include "pseudo_translation.h"
#include "support/design_texts.h"
#include "support/text_direction.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QScrollBar>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QString Str(const char* S) { return QString::fromUtf8(S); }

// Puts the hashes in the order listed; an empty list gives a file with no hashes at all, which the
// tests use as a file whose hashing failed.
THashFile File(const char* Name, std::vector<std::pair<THashType, const char*>> Hashes)
{
    THashFile F(Name);
    for (const auto& [T, Text] : Hashes)
        F.Hashes.Put(T, Text);
    return F;
}

class CompareFilesWindow : public ::testing::Test {
protected:
    TSettingsScope Scope;
    TFormCompareFiles Form;

    void TearDown() override { Form.hide(); }
    // As the user reads it: without the wrap points after the list's commas.
    QString Report() const { return Form.Memo_Notes->toPlainText().remove(QChar(0x200B)); }
    // isHidden reports the image's own shown or hidden state, so these work whether or not the
    // window itself is on screen.
    bool Good() const { return !Form.Image_Good->isHidden(); }
    bool Bad() const { return !Form.Image_Bad->isHidden(); }
};

TEST_F(CompareFilesWindow, IsBuiltHiddenWithItsComponentNames)
{
    EXPECT_EQ(Form.objectName(), Str("FormCompareFiles"));
    EXPECT_EQ(Form.windowTitle(), Str("Compare Files"));
    for (const char* Name :
         {"Label_FileA", "Edit_FileA", "Label_FileB", "Edit_FileB", "Image_Good", "Image_Bad", "Label1", "Memo_Notes"})
        EXPECT_NE(Form.findChild<QWidget*>(Str(Name)), nullptr) << Name;
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Form.Edit_FileA->isReadOnly());
    EXPECT_TRUE(Form.Memo_Notes->isReadOnly());
    // The window's minimum size is pinned to its created size, which must be at least 481 by 257.
    EXPECT_EQ(Form.minimumSize(), Form.size()) << "never smaller than at creation";
    EXPECT_GE(Form.width(), 481);
    EXPECT_GE(Form.height(), 257);
}

// A and B have CRC32, MD5 and SHA1 in common, so the total is 3; SHA256 and ED2K are each on one
// side only and are not counted. CRC32 and MD5 differ only in case and count as matching, SHA1
// does not, which gives 2 out of 3 and a false result. Matching lines show A's text, while a
// non-matching type lists A's digest and then B's.
TEST_F(CompareFilesWindow, ReportsMatchingAndDifferingTypes)
{
    const THashFile A = File("/x/a.iso", {{htCRC32, "352441c2"},
                                          {htMD5, "900150983cd24fb0d6963f7d28e17f72"},
                                          {htSHA1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
                                          {htSHA256, "ba7816bf"}});
    const THashFile B = File("/y/b.iso", {{htCRC32, "352441C2"},
                                          {htMD5, "900150983CD24FB0D6963F7D28E17F72"},
                                          {htSHA1, "0000000000000000000000000000000000000000"},
                                          {htED2K, "a448017a"}});
    EXPECT_FALSE(Form.Compare(A, B));
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.Edit_FileA->text(), Str("/x/a.iso"));
    EXPECT_EQ(Form.Edit_FileB->text(), Str("/y/b.iso"));
    EXPECT_TRUE(Bad());
    EXPECT_FALSE(Good());
    EXPECT_EQ(Report(), Str("Result: 2 out of 3 available hashes matched.\n"
                            "\n"
                            "Matching: CRC32,MD5\n"
                            "* CRC32: 352441c2\n"
                            "* MD5: 900150983cd24fb0d6963f7d28e17f72\n"
                            "\n"
                            "Not matching: SHA1\n"
                            "* SHA1: a9993e364706816aba3e25717850c26c9cd0d89d\n"
                            "* SHA1: 0000000000000000000000000000000000000000"));
}

// With upper case set, the matched digests are shown in upper case even though A holds them in
// lower case. MD2 is only in B, so 2 out of 2 types match.
TEST_F(CompareFilesWindow, AllCommonTypesMatchingInUpperCase)
{
    Scope->UpperCaseHash = true;
    const THashFile A = File("a", {{htMD4, "a448017aaf21d8525fc10ae87aa6729d"}, {htED2K, "a448017a"}});
    const THashFile B = File("b", {{htMD4, "A448017AAF21D8525FC10AE87AA6729D"}, {htED2K, "A448017A"}, {htMD2, "da"}});
    EXPECT_TRUE(Form.Compare(A, B));
    EXPECT_TRUE(Good());
    EXPECT_FALSE(Bad());
    EXPECT_EQ(Report(), Str("Result: 2 out of 2 available hashes matched.\n"
                            "\n"
                            "Matching: MD4,ED2K\n"
                            "* MD4: A448017AAF21D8525FC10AE87AA6729D\n"
                            "* ED2K: A448017A"));
}

TEST_F(CompareFilesWindow, NothingInCommonIsNoMatch)
{
    const std::vector<std::pair<const char*, THashFile>> Others = {
        {"other types", File("b", {{htSHA1, "a9993e36"}})},
        {"failed file", File("b", {})},
    };
    for (const auto& [Name, B] : Others) {
        SCOPED_TRACE(Name);
        // Showing the good result first means the bad image seen afterwards was set by this
        // Compare and is not left over from an earlier one.
        Form.ShowResult(true);
        // With no type in common, the count is 0 out of 0 and Compare returns false rather than
        // true.
        EXPECT_FALSE(Form.Compare(File("a", {{htMD5, "9001"}}), B));
        EXPECT_EQ(Report(), Str("Result: 0 out of 0 available hashes matched."));
        EXPECT_TRUE(Bad());
        EXPECT_FALSE(Good());
    }
}

TEST_F(CompareFilesWindow, EachCompareReplacesTheReport)
{
    EXPECT_FALSE(Form.Compare(File("a", {{htCRC32, "01"}}), File("b", {{htCRC32, "02"}})));
    EXPECT_TRUE(Form.Compare(File("c", {{htCRC32, "03"}}), File("d", {{htCRC32, "03"}})));
    // Only the second comparison's report and file names remain, so nothing from the first is kept
    // or appended.
    EXPECT_EQ(Report(), Str("Result: 1 out of 1 available hashes matched.\n\nMatching: CRC32\n* CRC32: 03"));
    EXPECT_EQ(Form.Edit_FileA->text(), Str("c"));
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
}

// Every line of the report is in reach at the design size: lines longer
// than the view (a SHA512 digest, the list of all ten types) wrap within it,
// and the report scrolls only up and down.
TEST_F(CompareFilesWindow, EveryLineOfTheReportIsWithinTheView)
{
    const std::string Long(128, 'a');
    THashFile A = File("a", {});
    THashFile B = File("b", {});
    // Every type from htFirst to htLast is filled in. All types match except SHA512, whose two
    // 128-character digests ('a' against 'b') are each listed on a line of their own.
    for (int T = htFirst; T <= htLast; ++T) {
        A.Hashes.Put(THashType(T), T == htSHA512 ? Long : std::string(32, 'c'));
        B.Hashes.Put(THashType(T), T == htSHA512 ? std::string(128, 'b') : std::string(32, 'c'));
    }
    EXPECT_FALSE(Form.Compare(A, B));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QPlainTextEdit* Memo = Form.Memo_Notes;
    // Guards the test's premise: if the long digest fit in the view, there would be nothing to
    // wrap.
    ASSERT_GT(Memo->fontMetrics().horizontalAdvance(QString::fromStdString(Long)), Memo->viewport()->width());
    EXPECT_FALSE(Memo->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Memo->verticalScrollBar()->isVisible());
    int Wrapped = 0;
    for (QTextBlock Block = Memo->document()->begin(); Block.isValid(); Block = Block.next()) {
        (void)Memo->document()->documentLayout()->blockBoundingRect(Block); // laid out
        const QTextLayout* Layout = Block.layout();
        for (int L = 0; L < Layout->lineCount(); ++L)
            EXPECT_LE(Layout->lineAt(L).naturalTextWidth(), Memo->viewport()->width())
                << Block.text().toStdString();
        Wrapped += Layout->lineCount() > 1;
    }
    EXPECT_GE(Wrapped, 2) << "the two SHA512 digests";
}

TEST(CompareFilesWindowTexts, ATranslatedResultLineCannotReadMissingArguments)
{
    TSettingsScope Scope;
    TFormCompareFiles Form;
    // The translated text asks for four arguments, but the window passes only the two counts. A
    // compared with itself gives 1 and 1, and the two extra %s read as empty, which leaves "1/1  "
    // with two trailing spaces.
    snummatchedhashes.SetText("%d/%d %s %s");
    THashFile A("a");
    A.Hashes.Put(htMD5, "01");
    Form.Compare(A, A);
    snummatchedhashes.Restore();
    Form.hide();
    EXPECT_EQ(Form.Memo_Notes->toPlainText().section(QLatin1Char('\n'), 0, 0), Str("1/1  "));
}

} // namespace

// In a right-to-left window the report opens showing where every line
// begins: each line starts at the right edge, in view, with the type names
// and digests reading left to right; its words are the same as in English.
TEST(CompareFilesRightToLeft, EveryLineStartsAtTheRightInView)
{
    // The direction is set for the whole application, and the last line of this test restores it
    // along with the three texts.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // Hebrew texts, as a Hebrew translation gives them.
    snummatchedhashes.SetText("תוצאה: %d מתוך %d גיבובים זמינים תואמים.");
    smatchinghashes.SetText("תואמים:");
    snotmatchinghashes.SetText("לא תואמים:");
    {
        TSettingsScope Scope;
        TFormCompareFiles Form;
        const THashFile A = File("/x/a.iso", {{htCRC32, "352441c2"}, {htSHA512, "aaaa"}});
        THashFile B = File("/y/b.iso", {{htCRC32, "352441c2"}});
        B.Hashes.Put(htSHA512, std::string(128, 'b')); // wider than the window
        // CRC32 matches and SHA512 differs, giving 1 out of 2 types, and the 128-character digests
        // are wider than the view.
        THashFile A2 = A;
        A2.Hashes.Put(htSHA512, std::string(128, 'a'));
        EXPECT_FALSE(Form.Compare(A2, B));
        QTest::qWait(50);
        QPlainTextEdit* Memo = Form.Memo_Notes;
        // Direction marks are stripped first, so that only the words and their order are compared
        // with the expected report.
        EXPECT_EQ(directiontest::WithoutMarks(Memo->toPlainText()).remove(QChar(0x200F)),
                  Str("תוצאה: 1 מתוך 2 גיבובים זמינים תואמים.\n\nתואמים: CRC32\n* CRC32: 352441c2\n\n"
                      "לא תואמים: SHA512\n* SHA512: ")
                      + QString(128, QLatin1Char('a')) + Str("\n* SHA512: ") + QString(128, QLatin1Char('b')));
        const QRect View = Memo->viewport()->rect();
        int Lines = 0;
        // Blank separator blocks are skipped. Each of the six text blocks must begin in the
        // rightmost quarter of the viewport without passing its right edge. Those six are the
        // result, the matching label, CRC32, the non-matching label and the two SHA512 lines.
        for (QTextBlock Block = Memo->document()->begin(); Block.isValid(); Block = Block.next()) {
            if (Block.text().isEmpty())
                continue;
            QTextCursor C(Block);
            const QRect Start = Memo->cursorRect(C);
            EXPECT_LE(Start.center().x(), View.right()) << Block.text().toStdString();
            EXPECT_GT(Start.center().x(), View.width() * 3 / 4) << Block.text().toStdString();
            ++Lines;
        }
        EXPECT_EQ(Lines, 6);
        Form.hide();
    }
    for (TResourceString* S : {&snummatchedhashes, &smatchinghashes, &snotmatchinghashes})
        S->Restore();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// What is copied from the right-to-left report reads as its text, without
// the marks and wrap points its lines need on the screen.
TEST(CompareFilesRightToLeft, CopiesCarryNoDirectionMarks)
{
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    smatchinghashes.SetText("\xE2\x81\xA8תואמים:\xE2\x81\xA9");
    {
        TSettingsScope Scope;
        TFormCompareFiles Form;
        const THashFile A = File("/x/a.iso", {{htCRC32, "352441c2"}, {htMD5, "0cc175b9c0f1b6a831c399e269772661"}});
        EXPECT_TRUE(Form.Compare(A, A));
        QPlainTextEdit* Memo = Form.Memo_Notes;
        // Guards the premise: the text on screen must contain marks, or a copy without marks would
        // prove nothing.
        ASSERT_NE(Memo->toPlainText(), directiontest::WithoutMarks(Memo->toPlainText())) << "the screen has marks";
        Memo->selectAll();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(Memo, Qt::Key_C, Qt::ControlModifier);
        // Only the matching label was replaced, so the result line stays English, and the copy
        // must hold the Hebrew label with none of the marks seen on screen.
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  Str("Result: 2 out of 2 available hashes matched.\n\nתואמים: CRC32,MD5\n"
                      "* CRC32: 352441c2\n* MD5: 0cc175b9c0f1b6a831c399e269772661"));
        Form.hide();
    }
    smatchinghashes.Restore();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The report wraps between words, in either direction: the list of types
// breaks only after one of its commas, never inside a name; a digest longer
// than a line is the one thing broken anywhere.
TEST(CompareFilesReport, TypeListBreaksOnlyAfterItsCommas)
{
    for (const Qt::LayoutDirection Direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(Direction == Qt::RightToLeft ? "right to left" : "left to right");
        QGuiApplication::setLayoutDirection(Direction);
        const char* Label = Direction == Qt::RightToLeft ? "תואמים:" : "Matching:";
        smatchinghashes.SetText(Label);
        {
            TSettingsScope Scope;
            TFormCompareFiles Form;
            // Letters large enough that the list of all ten types needs two lines.
            QFont Large = Form.Memo_Notes->font();
            Large.setPixelSize(24);
            Form.Memo_Notes->setFont(Large);
            THashFile A("/x/a.iso");
            for (int T = htFirst; T <= htLast; ++T)
                A.Hashes.Put(THashType(T), T == htSHA512 ? std::string(128, 'a') : std::string("0123abcd"));
            EXPECT_TRUE(Form.Compare(A, A));
            QTest::qWait(50);
            QPlainTextEdit* Memo = Form.Memo_Notes;
            // Block 0 is the result line and block 1 is blank, so block 2 is the matching line
            // with its label and type list.
            const QTextBlock Types = Memo->document()->findBlockByNumber(2);
            const QString Text = Types.text();
            ASSERT_EQ(directiontest::WithoutMarks(Text).remove(QChar(0x200B)),
                      Str(Label) + Str(" CRC32,MD2,MD4,MD5,SHA1,SHA256,SHA512,RipeMD128,RipeMD160,ED2K"));
            (void)Memo->document()->documentLayout()->blockBoundingRect(Types); // laid out
            const QTextLayout* Layout = Types.layout();
            ASSERT_GE(Layout->lineCount(), 2) << "the list fits one line: nothing is shown";
            // Each wrapped line after the first must begin right after a zero-width space, which
            // follows a comma, or right after the space that ends the label. Any other start means
            // a type name was broken.
            for (int L = 1; L < Layout->lineCount(); ++L) {
                const int Start = Layout->lineAt(L).textStart();
                const QChar Before = Text.at(Start - 1);
                EXPECT_TRUE(Before == QChar(0x200B) || Before == QLatin1Char(' '))
                    << "a line begins with \"" << Text.mid(Start).toStdString() << "\"";
            }
            Form.hide();
        }
        smatchinghashes.Restore();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
