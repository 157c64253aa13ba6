/*
 * Tests the text-hashing window by driving a real TFormText through QTest and checking the bytes
 * it emits on TextToHash, which TRecordingMain collects. Each fixture test builds a settings
 * scope, the form and the recorder in member order, so the recorder connects to a form that is
 * already constructed. Tests set the memo text and encoding, click or type, then compare the
 * recorded bytes (and, for some, their MD5 from the program's own engine) with fixed hex values.
 * The last test sets the application-wide layout direction around a form of its own and restores
 * it afterwards.
 */
#include "forms/fText.h"
#include "forms/uForms.h"
#include "settings_scope.h"
#include "pseudo_translation.h"
#include "support/design_texts.h"

#include "engine/uSorvik.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

QString Str(const char* S) { return QString::fromUtf8(S); }

// Records what the text window hands to the main window.
class TRecordingMain {
public:
    explicit TRecordingMain(TFormText& Form)
    {
        // The form is the lambda's context object, so the connection goes when the form does; each
        // emission appends one entry in order.
        QObject::connect(&Form, &TFormText::TextToHash, &Form, [this](const QByteArray& Data) { Hashed.push_back(Data); });
    }
    // Tests clear this before an action and then count entries, which proves an action hashed
    // exactly once and not zero or twice.
    std::vector<QByteArray> Hashed;
};

// Init, Update, Final and GetHash must run in this order; the whole array goes in one Update, so
// "abc" gives 900150983cd24fb0d6963f7d28e17f72 as in the case table.
std::string Md5Of(const QByteArray& Data)
{
    TSorvikMD5 Md5;
    Md5.Init();
    Md5.Update(Data.constData(), static_cast<std::size_t>(Data.size()));
    Md5.Final();
    return Md5.GetHash();
}

class TextWindow : public ::testing::Test {
protected:
    TSettingsScope Scope;
    TFormText Form;
    TRecordingMain Main{Form};

    // Types into the memo as a user would.
    void Type(const QString& Text)
    {
        Form.MemoText->setFocus();
        QTest::keyClicks(Form.MemoText, Text);
    }
    // Tests needing real key focus, geometry or visibility call this first; the hashing tests that
    // only click the button leave the form hidden.
    void ShowForm()
    {
        Form.ShowAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
};

// Tests look controls up by these object names, so a renamed control would fail here first.
TEST_F(TextWindow, IsBuiltWithItsComponentNames)
{
    EXPECT_EQ(Form.objectName(), Str("FormText"));
    EXPECT_EQ(Form.windowTitle(), Str("Hash Text"));
    for (const char* Name :
         {"BitBtnHash", "GroupBoxEncoding", "RB_EncodingUTF8", "RB_EncodingUnicode", "RB_EncodingANSI", "MemoText"})
        EXPECT_NE(Form.findChild<QWidget*>(Str(Name)), nullptr) << Name;
    EXPECT_TRUE(Form.RB_EncodingUTF8->isChecked());
    EXPECT_EQ(Form.MemoText->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(Form.isVisible());
}

struct TEncodingCase {
    const char* Name;
    QString Text;
    TTextEncoding Encoding;
    QByteArray Bytes;
    const char* Md5;
};

TEST_F(TextWindow, HashesTheBytesOfTheChosenEncoding)
{
    // Unicode is UTF-16 little-endian: "abc" becomes 61 00 62 00 63 00. ANSI yields the same bytes
    // as UTF-8, so U+00A0 is c2 a0 in both, and an empty memo hashes zero bytes to the empty-input
    // MD5.
    const std::vector<TEncodingCase> Cases = {
        {"abc UTF-8", Str("abc"), teUTF8, QByteArray::fromHex("616263"), "900150983cd24fb0d6963f7d28e17f72"},
        {"abc Unicode", Str("abc"), teUnicode, QByteArray::fromHex("610062006300"), "ce1473cf80c6b3fda8e3dfc006adc315"},
        {"abc ANSI", Str("abc"), teANSI, QByteArray::fromHex("616263"), "900150983cd24fb0d6963f7d28e17f72"},
        {"no-break space kept", Str("a\u00A0b"), teUTF8, QByteArray::fromHex("61c2a062"), "7570c04097240e0563415b8d354c4607"},
        {"ANSI is UTF-8", Str("a\u00A0b"), teANSI, QByteArray::fromHex("61c2a062"), "7570c04097240e0563415b8d354c4607"},
        {"empty memo", QString(), teUTF8, QByteArray(), "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Form.MemoText->setPlainText(C.Text);
        // Only teUnicode and teANSI pick their own buttons; any other value falls to UTF-8.
        QRadioButton* Button = C.Encoding == teUnicode ? Form.RB_EncodingUnicode
                               : C.Encoding == teANSI  ? Form.RB_EncodingANSI
                                                       : Form.RB_EncodingUTF8;
        Button->setChecked(true);   // hidden: no hash yet
        // Cleared after the radio change, so only the click's emission is counted.
        Main.Hashed.clear();
        QTest::mouseClick(Form.BitBtnHash, Qt::LeftButton);
        ASSERT_EQ(Main.Hashed.size(), 1u);
        // Hex on both sides makes a mismatch readable in the failure output.
        EXPECT_EQ(Main.Hashed[0].toHex(), C.Bytes.toHex());
        EXPECT_EQ(Md5Of(Main.Hashed[0]), C.Md5);
        // The memo shows what was hashed, unchanged for text that survives.
        EXPECT_EQ(Form.MemoText->document()->toRawText(), C.Text);
    }
}

TEST_F(TextWindow, LineBreaksAreHashedAsCrLfWithoutATrailingOne)
{
    ShowForm();
    struct TCase {
        const char* Name;
        std::vector<QString> Lines;   // typed, Enter between them
        Qt::KeyboardModifiers Break;  // Shift+Enter gives a line separator
        QByteArray Bytes;
    };
    // Each Return adds one CR LF, whether it ends a paragraph or, with Shift, inserts a line
    // separator: "x", Return, Return, "y" gives 78 0d0a 0d0a 79, and a Return typed last stays as
    // 610d0a.
    const std::vector<TCase> Cases = {
        {"two paragraphs", {Str("a"), Str("b")}, Qt::NoModifier, QByteArray::fromHex("610d0a62")},
        {"line separator", {Str("a"), Str("b")}, Qt::ShiftModifier, QByteArray::fromHex("610d0a62")},
        {"trailing break typed", {Str("a"), QString()}, Qt::NoModifier, QByteArray::fromHex("610d0a")},
        {"three lines", {Str("x"), QString(), Str("y")}, Qt::NoModifier, QByteArray::fromHex("780d0a0d0a79")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Clearing between cases keeps one case's typing out of the next.
        Form.MemoText->clear();
        Form.MemoText->setFocus();
        for (std::size_t I = 0; I < C.Lines.size(); ++I) {
            if (I > 0)
                QTest::keyClick(Form.MemoText, Qt::Key_Return, C.Break);
            QTest::keyClicks(Form.MemoText, C.Lines[I]);
        }
        Main.Hashed.clear();
        QTest::mouseClick(Form.BitBtnHash, Qt::LeftButton);
        ASSERT_EQ(Main.Hashed.size(), 1u);
        EXPECT_EQ(Main.Hashed[0].toHex(), C.Bytes.toHex());
    }
    // Pins the digest of "a\r\nb", the bytes of the first two cases.
    EXPECT_EQ(Md5Of(QByteArray::fromHex("610d0a62")), "65d5f03c46e62e3f2babbe712d2ce464");
}

TEST_F(TextWindow, CtrlEnterHashesWithoutABreakAndEnterAloneOnlyBreaks)
{
    ShowForm();
    Type(Str("abc"));
    // A plain Return edits only: no hash, and a newline in the memo.
    QTest::keyClick(Form.MemoText, Qt::Key_Return);
    EXPECT_TRUE(Main.Hashed.empty());
    EXPECT_EQ(Form.MemoText->toPlainText(), Str("abc\n"));

    Form.MemoText->setPlainText(Str("abc"));
    // With the cursor at the end, any break Ctrl+Return inserted would show as a trailing newline
    // below.
    Form.MemoText->moveCursor(QTextCursor::End);
    for (Qt::KeyboardModifiers Mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        Main.Hashed.clear();
        QTest::keyClick(Form.MemoText, Qt::Key_Return, Mods);
        ASSERT_EQ(Main.Hashed.size(), 1u);
        EXPECT_EQ(Main.Hashed[0], QByteArray("abc"));
        EXPECT_EQ(Form.MemoText->toPlainText(), Str("abc"));
    }
    Main.Hashed.clear();
    // The keypad Enter with Ctrl hashes as well.
    QTest::keyClick(Form.MemoText, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Main.Hashed.size(), 1u);
}

// The memo fills the window below the 52-pixel band of the button and the
// encodings, as designed.
TEST_F(TextWindow, TheMemoFillsTheWindowBelowTheBand)
{
    ShowForm();
    // The memo spans the full width and runs from y 52 to the bottom edge.
    EXPECT_EQ(Form.MemoText->geometry(), QRect(0, 52, Form.width(), Form.height() - 52));
    EXPECT_LE(Form.BitBtnHash->geometry().bottom(), 52);
    EXPECT_LE(Form.GroupBoxEncoding->geometry().bottom(), 52);
    Form.hide();
}

// Esc is an ordinary key here: the window stays open and the text as typed.
TEST_F(TextWindow, EscLeavesTheWindowOpen)
{
    ShowForm();
    Type(Str("abc"));
    // Esc goes to both the memo and the button, the two places focus can be.
    for (QWidget* Target : {static_cast<QWidget*>(Form.MemoText), static_cast<QWidget*>(Form.BitBtnHash)}) {
        Target->setFocus();
        QTest::keyClick(Target, Qt::Key_Escape);
        EXPECT_TRUE(Form.isVisible()) << Target->objectName().toStdString();
    }
    EXPECT_EQ(Form.MemoText->toPlainText(), Str("abc"));
    EXPECT_TRUE(Main.Hashed.empty());
    Form.hide();
}

TEST_F(TextWindow, EncodingChangeHashesOnceAndOnlyWhileShown)
{
    // Programmatic changes while hidden must stay silent; only after ShowForm do clicks hash.
    Form.MemoText->setPlainText(Str("abc"));
    Form.RB_EncodingUnicode->setChecked(true);
    Form.RB_EncodingUTF8->setChecked(true);
    EXPECT_TRUE(Main.Hashed.empty()) << "hidden window hashed on an encoding change";

    ShowForm();
    QTest::mouseClick(Form.RB_EncodingUnicode, Qt::LeftButton);
    ASSERT_EQ(Main.Hashed.size(), 1u);
    // The switch to Unicode rehashes the current text at once: "abc" as UTF-16LE.
    EXPECT_EQ(Main.Hashed[0].toHex(), QByteArray("610062006300"));
    QTest::mouseClick(Form.RB_EncodingANSI, Qt::LeftButton);
    ASSERT_EQ(Main.Hashed.size(), 2u);
    EXPECT_EQ(Main.Hashed[1], QByteArray("abc"));
    EXPECT_EQ(Form.SelectedEncoding(), teANSI);

    // After closing, an encoding change is silent again and the memo keeps its text.
    Form.close();
    EXPECT_FALSE(Form.isVisible());
    Form.RB_EncodingUTF8->setChecked(true);
    EXPECT_EQ(Main.Hashed.size(), 2u);
    EXPECT_EQ(Form.MemoText->toPlainText(), Str("abc")) << "closing keeps the text";
}

TEST_F(TextWindow, TheMemoShowsWhatWasHashed)
{
    // A lone surrogate (pasted from a broken source) has no bytes of its own:
    // whatever it becomes, the memo must afterwards show exactly that.
    QString Broken = Str("a");
    Broken += QChar(0xD800);
    Broken += Str("b");
    for (QRadioButton* Button : {Form.RB_EncodingUTF8, Form.RB_EncodingUnicode}) {
        SCOPED_TRACE(Button->objectName().toStdString());
        Button->setChecked(true);
        Form.MemoText->setPlainText(Broken);
        Main.Hashed.clear();
        QTest::mouseClick(Form.BitBtnHash, Qt::LeftButton);
        ASSERT_EQ(Main.Hashed.size(), 1u);
        const QString Shown = Form.MemoText->document()->toRawText();
        // The form must have replaced the memo text, since the lone surrogate has no encoding of
        // its own.
        EXPECT_NE(Shown, Broken);
        QByteArray Expected;
        // Expected bytes come from what the memo now shows: UTF-8 via toUtf8, or each UTF-16 unit
        // as low byte then high byte.
        if (Button == Form.RB_EncodingUTF8)
            Expected = Shown.toUtf8();
        else
            for (QChar C : Shown)
                Expected.append(char(C.unicode() & 0xFF)).append(char(C.unicode() >> 8));
        EXPECT_EQ(Main.Hashed[0].toHex(), Expected.toHex());
    }
}

TEST_F(TextWindow, OpensCentredOnTheMainWindowAtEveryOpening)
{
    QMainWindow Anchor;
    Anchor.setGeometry(100, 80, 560, 420);   // inside the offscreen screen
    Anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Anchor));
    ShowForm();
    // A Manhattan distance of at most 1 allows rounding when a centre falls on a half pixel.
    EXPECT_LE((Form.frameGeometry().center() - Anchor.frameGeometry().center()).manhattanLength(), 1)
        << "the frame, at the first opening too";
    // Moving the form, closing it and then moving the anchor checks that the next opening follows
    // the anchor, not the place the form was left.
    Form.move(20, 30);
    Form.close();
    Anchor.move(150, 100);
    Form.ShowAndRaise();
    EXPECT_LE((Form.frameGeometry().center() - Anchor.frameGeometry().center()).manhattanLength(), 1)
        << "on the main window where it is now, not where the user left the window";
}

TEST_F(TextWindow, WithoutAMainWindowNothingBreaks)
{
    // With no receivers left, the click must neither fail nor reach the recorder.
    QObject::disconnect(&Form, &TFormText::TextToHash, nullptr, nullptr);
    Form.MemoText->setPlainText(Str("abc"));
    QTest::mouseClick(Form.BitBtnHash, Qt::LeftButton);
    EXPECT_TRUE(Main.Hashed.empty());
}

} // namespace

// Typed in a right-to-left window, each paragraph sits at its own start:
// Hebrew at the right, Latin at the left; long lines still do not wrap, and
// the text hashed is what was typed.
TEST(TextWindowRightToLeft, ParagraphsAlignByTheirOwnDirection)
{
    // Set before the form is built so the form takes the right-to-left direction; restored after
    // the inner block destroys the form.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    {
        TSettingsScope Scope;
        TFormText Form;
        Form.show();
        const QString Long = QString(300, QLatin1Char('x'));
        for (const QChar C : Str("שלום עולם")) { // typed as a Hebrew keyboard sends it
            // Each character goes as a KeyPress with Key_unknown carrying the text.
            QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(C));
            QApplication::sendEvent(Form.MemoText, &Press);
        }
        QTest::keyClick(Form.MemoText, Qt::Key_Return);
        QTest::keyClicks(Form.MemoText, Str("Hello world"));
        QPlainTextEdit* Memo = Form.MemoText;
        const QTextBlock Hebrew = Memo->document()->firstBlock();
        const QTextBlock Latin = Hebrew.next();
        ASSERT_TRUE(Latin.isValid());
        const int Width = Memo->viewport()->width();
        // The Hebrew paragraph's start lies in the viewport's right quarter, the Latin one's in
        // the left quarter.
        EXPECT_GT(Memo->cursorRect(QTextCursor(Hebrew)).center().x(), Width * 3 / 4);
        EXPECT_LT(Memo->cursorRect(QTextCursor(Latin)).center().x(), Width / 4);

        QTest::keyClick(Form.MemoText, Qt::Key_Return);
        QTest::keyClicks(Form.MemoText, Long);
        // The UTF-8 text joins the three blocks with CR LF and has none after the last.
        EXPECT_EQ(Form.MemoTextUtf8(), Str("שלום עולם\r\nHello world\r\n").toStdString() + Long.toStdString());
        EXPECT_EQ(Memo->document()->blockCount(), 3);
        // The 300-character third block stays one layout line, so no wrapping happened.
        EXPECT_EQ(Latin.next().layout()->lineCount(), 1) << "a long line does not wrap";
        Form.hide();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
