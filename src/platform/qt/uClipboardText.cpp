/*
 * Text the program copies reaches other programs with U+FFFD where it holds a lone surrogate,
 * while the program itself still reads its own text. TClipboardGuard watches clipboard changes
 * and, for content the program owns whose text would change, puts a TClipboardText copy in its
 * place. That copy answers a byte request for text/plain with the rewritten UTF-8 and every other
 * request as the source content did.
 */
#include "platform/qt/uClipboardText.h"

#include "platform/qt/uTextDirection.h"

#include <QGuiApplication>

QString TextForOtherPrograms(const QString& Text)
{
    QString Out = Text;
    for (qsizetype I = 0; I < Out.size(); ++I) {
        const char16_t U = Out[I].unicode();
        if (QChar::isHighSurrogate(U) && I + 1 < Out.size() && QChar::isLowSurrogate(Out[I + 1].unicode()))
            ++I;
        else if (QChar::isSurrogate(U))
            Out[I] = QChar::ReplacementCharacter;
    }
    return Out;
}

void CopyReadableText(const QString& Text)
{
    if (QClipboard* Clipboard = QGuiApplication::clipboard())
        Clipboard->setText(WithoutDirectionMarks(Text));
}

TClipboardText::TClipboardText(const QMimeData& Content)
{
    for (const QString& Format : Content.formats()) {
        // setText keeps the QString as it was, lone surrogates included, so pasting inside the
        // program gets back the same text.
        if (Format == QLatin1String("text/plain"))
            setText(Content.text());
        else
            setData(Format, Content.data(Format));
    }
}

QVariant TClipboardText::retrieveData(const QString& MimeType, QMetaType Type) const
{
    // The program reads the text as a string; other programs ask for bytes.
    if (MimeType == QLatin1String("text/plain") && Type.id() == QMetaType::QByteArray)
        return TextForOtherPrograms(text()).toUtf8();
    return QMimeData::retrieveData(MimeType, Type);
}

TClipboardGuard::TClipboardGuard(QObject* Parent) : QObject(Parent)
{
    // Queued: the clipboard is not changed again from inside its own change.
    if (QClipboard* Clipboard = QGuiApplication::clipboard())
        connect(Clipboard, &QClipboard::changed, this, &TClipboardGuard::Changed, Qt::QueuedConnection);
}

void TClipboardGuard::Changed(QClipboard::Mode Mode)
{
    QClipboard* Clipboard = QGuiApplication::clipboard();
    // Content another program owns is not read: asking it costs a round trip.
    const bool Ours = (Mode == QClipboard::Clipboard && Clipboard->ownsClipboard())
                      || (Mode == QClipboard::Selection && Clipboard->ownsSelection());
    const QMimeData* Content = Ours ? Clipboard->mimeData(Mode) : nullptr;
    // Replacing the content fires changed again; the TClipboardText check ends that round instead
    // of copying the copy.
    if (!Content || dynamic_cast<const TClipboardText*>(Content) || !Content->hasText())
        return;
    const QString Text = Content->text();
    // Text without lone surrogates is left alone, so most copies cost no second clipboard change.
    if (TextForOtherPrograms(Text) != Text)
        Clipboard->setMimeData(new TClipboardText(*Content), Mode);
}
