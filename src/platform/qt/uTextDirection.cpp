/*
 * Wraps pieces of right-to-left text in Unicode isolates and takes such marks out again for
 * copying. Isolated adds marks only in a right-to-left layout and only around non-empty text.
 * LeftToRightRuns splits text at right-to-left letters and isolates each other stretch, trimmed to
 * its letters and digits. WithoutDirectionMarks removes these marks, the embeddings, overrides and
 * plain direction marks, and TReadableTextEdit applies it to what is copied.
 */
#include "platform/qt/uTextDirection.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextOption>

namespace {

constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;

QString Isolated(const QString& Text, char16_t Opening, Qt::LayoutDirection Direction)
{
    if (Direction != Qt::RightToLeft || Text.isEmpty())
        return Text;
    // In a right-to-left layout, "a/b" becomes U+2066, "a/b", then U+2069; empty text gets no
    // pair.
    return QChar(Opening) + Text + QChar(PopDirectionalIsolate);
}

bool IsRightToLeftLetter(QChar C)
{
    const QChar::Direction D = C.direction();
    // Only strong right-to-left letters split a text; digits and neutral signs stay in the
    // left-to-right stretch between them.
    return D == QChar::DirR || D == QChar::DirAL;
}

} // namespace

QString LeftToRightUnit(const QString& Text, Qt::LayoutDirection Direction)
{
    return Isolated(Text, LeftToRightIsolate, Direction);
}

QString LeftToRightRuns(const QString& Text, Qt::LayoutDirection Direction)
{
    if (Direction != Qt::RightToLeft)
        return Text;
    QString Out;
    for (qsizetype I = 0; I < Text.size();) {
        if (IsRightToLeftLetter(Text[I])) {
            Out += Text[I++];
            continue;
        }
        qsizetype End = I;
        while (End < Text.size() && !IsRightToLeftLetter(Text[End]))
            ++End;
        // The stretch " 3 bytes, " between two Hebrew words keeps " " before the isolate, isolates
        // "3 bytes" and keeps ", " after it. A stretch of only blanks or signs ends with First
        // equal to Last, so its middle is empty and gets no marks.
        qsizetype First = I, Last = End;
        while (First < Last && !Text[First].isLetterOrNumber())
            ++First;
        while (Last > First && !Text[Last - 1].isLetterOrNumber())
            --Last;
        Out += Text.mid(I, First - I) + LeftToRightUnit(Text.mid(First, Last - First), Direction)
               + Text.mid(Last, End - Last);
        I = End;
    }
    return Out;
}

QString OwnDirectionUnit(const QString& Text, Qt::LayoutDirection Direction)
{
    return Isolated(Text, FirstStrongIsolate, Direction);
}

void ParagraphsInTheirOwnDirection(QPlainTextEdit* Edit)
{
    if (!Edit)
        return;
    QTextDocument* Document = Edit->document();
    if (Edit->isRightToLeft() && Edit->lineWrapMode() == QPlainTextEdit::NoWrap)
        Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth); // a width to place lines in
    QTextOption Option = Document->defaultTextOption();
    // The edit's wrap mode gives the layout a width; this option still keeps each line unbroken.
    if (Edit->isRightToLeft())
        Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Qt::LayoutDirectionAuto);
    // Qt right-aligns a right-to-left line under "justify" and leaves a
    // left-to-right one, the last line of its paragraph, at the left.
    Option.setAlignment(Qt::AlignJustify);
    Document->setDefaultTextOption(Option);
}

QString WithoutDirectionMarks(const QString& Text)
{
    QString R = Text;
    R.removeIf([](QChar C) {
        const char16_t U = C.unicode();
        // U+061C is the Arabic letter mark and U+200E and U+200F are the plain marks. U+202A to
        // U+202E are embeddings and overrides, and U+2066 to U+2069 are isolates. U+200B is not
        // among them.
        return U == 0x061C || U == 0x200E || U == 0x200F || (U >= 0x202A && U <= 0x202E)
               || (U >= 0x2066 && U <= 0x2069);
    });
    return R;
}

QMimeData* TReadableTextEdit::createMimeDataFromSelection() const
{
    // Only plain text is set, so the selection is not offered in rich formats.
    auto* Data = new QMimeData;
    // Zero-width spaces are wrap points put in for the screen as well.
    Data->setText(WithoutDirectionMarks(textCursor().selection().toPlainText()).remove(QChar(0x200B)));
    return Data;
}
