/*
 * Translates the program's texts from gettext .po files and picks the language to ask for. Two
 * process-wide slots hold the state: the design translator, which every DesignText and
 * SetDesignText call consults, and the toolkit's QTranslator. SetTranslationFile empties the first
 * slot, translates the resource strings, then fills it with a new TTranslator.
 * TranslateUnitFromFile translates one unit and, for "LCLStrConsts", also installs a toolkit
 * translator into the application. ReleaseTranslation empties both slots. Keys, roles and language
 * codes use the ASCII-only case helpers, so non-ASCII letters never change case.
 */
#include "app/uTranslationKit.h"

#include "app/uStartFiles.h"

#include "platform/qt/uFileNames.h"
#include "platform/qt/uSystemLanguage.h"
#include "platform/uPlatformFiles.h"
#include "platform/uResourceStrings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QWidget>


namespace {

// A function-local static is built at first use, so the slot exists whatever order static
// initialisers run in; what it still holds is destroyed at program exit.
std::unique_ptr<TAbstractTranslator>& DesignTranslatorSlot()
{
    static std::unique_ptr<TAbstractTranslator> Slot;
    return Slot;
}

std::unique_ptr<TToolkitTranslator>& ToolkitTranslatorSlot()
{
    static std::unique_ptr<TToolkitTranslator> Slot;
    return Slot;
}

// An empty UnitName takes every resource string; otherwise only those whose unit name equals the
// lowercased UnitName exactly.
void TranslateResourceStrings(const QString& UnitName, const QString& PoFileName)
{
    if (PoFileName.isEmpty() || !IsRegularFile(QStringToFileName(PoFileName)))
        return;
    try {
        const TPoCatalog Catalog(PoFileName);
        const std::string Unit = LowerCaseAscii(UnitName).toStdString();
        ForEachResourceString([&](TResourceString& S) {
            if (!Unit.empty() && S.UnitName() != Unit)
                return;
            // Translate looks up by identifier, then by the "message" role and the English
            // default, then by the default without a context.
            const QString T = Catalog.Translate(QString::fromStdString(S.Identifier()),
                                                QString::fromStdString(S.DefaultText()), ResourceStringRole());
            // Translate hands back the English default when nothing usable is found, so the result
            // is empty only for an empty default; the string is then left as it is.
            if (!T.isEmpty())
                S.SetText(T.toStdString());
        });
    } catch (...) {
        // A broken file leaves the texts it has not reached in English.
    }
}


} // namespace

// ---- ASCII helpers ------------------------------------------------------

namespace {

// Moves the letters From..From+25 to To..To+25 and leaves everything else.
QString ShiftAsciiLetters(const QString& S, char16_t From, char16_t To)
{
    // Example: with From 'a' and To 'A', "é a" becomes "é A": 0x61 - 0x61 + 0x41 is 'A', and 'é'
    // is outside the 26 letters.
    QString R = S;
    for (QChar& C : R)
        if (C.unicode() >= From && C.unicode() < From + 26)
            C = QChar(static_cast<char16_t>(C.unicode() - From + To));
    return R;
}

} // namespace

QString UpperCaseAscii(const QString& S)
{
    return ShiftAsciiLetters(S, u'a', u'A');
}

QString LowerCaseAscii(const QString& S)
{
    return ShiftAsciiLetters(S, u'A', u'a');
}

QString TrimControls(const QString& S)
{
    qsizetype First = 0;
    qsizetype Last = S.size();
    // Code points 0 to 32 count as blanks, so NUL, tab, CR, LF and space all go; an all-blank
    // string gives the empty string.
    while (First < Last && S.at(First).unicode() <= 32)
        ++First;
    while (Last > First && S.at(Last - 1).unicode() <= 32)
        --Last;
    return S.mid(First, Last - First);
}

bool SameTextAscii(const QString& A, const QString& B)
{
    // The sizes are compared first as a cheap rejection; ASCII case folding never changes a
    // length.
    return A.size() == B.size() && LowerCaseAscii(A) == LowerCaseAscii(B);
}

bool StartsWithText(const QString& S, const QString& Prefix)
{
    // Compares only the first Prefix.size() characters, so "--lang=de" starts with "--LANG=".
    return S.size() >= Prefix.size() && SameTextAscii(S.left(Prefix.size()), Prefix);
}

// ---- design texts -------------------------------------------------------

QString GetTranslationKey(const TDesignProperty& Prop)
{
    // Without a class or a property there is no key, and TranslateFormString leaves the text in
    // English.
    if (Prop.WindowClass.isEmpty() || Prop.Property.isEmpty())
        return {};
    QString Key = Prop.WindowClass;
    if (!Prop.Component.isEmpty())
        Key += QLatin1Char('.') + Prop.Component;
    Key += QLatin1Char('.') + Prop.Property;
    // Example: TFormMain, ActionAddFiles, Caption give "TFORMMAIN.ACTIONADDFILES.CAPTION"; without
    // a component, "TFORMMAIN.CAPTION".
    return UpperCaseAscii(Key);
}

QString DesignTextRole(const TDesignProperty& Prop)
{
    // The part after the last dot, or the whole property when there is no dot (lastIndexOf gives
    // -1, so mid(0) is taken). "Columns[0].Hint" is checked as a hint before the column test.
    const QString Last = Prop.Property.mid(Prop.Property.lastIndexOf(QLatin1Char('.')) + 1);
    if (SameTextAscii(Last, QStringLiteral("Hint")) || SameTextAscii(Last, QStringLiteral("TextHint")))
        return QStringLiteral("hint");
    if (StartsWithText(Prop.Property, QStringLiteral("Columns[")))
        return QStringLiteral("column");
    // Only the window's own Caption is a title; a component's Caption keeps the empty role.
    if (SameTextAscii(Last, QStringLiteral("Title"))
        || (Prop.Component.isEmpty() && SameTextAscii(Prop.Property, QStringLiteral("Caption"))))
        return QStringLiteral("title");
    return {};
}

QString ResourceStringRole() { return QStringLiteral("message"); }

TTranslator::TTranslator(const QString& PoFileName)
    : FPoFile(std::make_unique<TPoCatalog>(PoFileName))
{
}

void TTranslator::TranslateFormString(const TDesignProperty& Prop, QString& Content)
{
    if (!FPoFile)
        return;
    const QString Key = GetTranslationKey(Prop);
    if (Key.isEmpty())
        return;
    // Translate hands Content back when no translation is usable, so an empty result only means
    // empty English.
    const QString T = FPoFile->Translate(Key, Content, DesignTextRole(Prop));
    if (!T.isEmpty())
        Content = T;
}

TAbstractTranslator* DesignTranslator()
{
    return DesignTranslatorSlot().get();
}

void SetDesignTranslator(std::unique_ptr<TAbstractTranslator> Translator)
{
    DesignTranslatorSlot() = std::move(Translator);
}

QString DesignText(const TDesignProperty& Prop, const QString& English)
{
    TAbstractTranslator* T = DesignTranslator();
    // The empty text is passed through without a look-up, as the catalogue never looks it up
    // either.
    if (!T || English.isEmpty())
        return English;
    QString Content = English;
    T->TranslateFormString(Prop, Content);
    return Content;
}

QString DesignText(const QObject* Window, const QObject* Component, const QString& Property,
                   const QString& English)
{
    TDesignProperty Prop;
    if (Window) {
        // The window's class as declared with Q_OBJECT, without a namespace.
        Prop.WindowClass = QString::fromLatin1(Window->metaObject()->className());
        // Example: "Ns::TFormMain" has its last ':' at 3, giving "TFormMain", so the key is the
        // same with or without a namespace.
        const qsizetype Colon = Prop.WindowClass.lastIndexOf(QLatin1Char(':'));
        if (Colon >= 0)
            Prop.WindowClass = Prop.WindowClass.mid(Colon + 1);
    }
    // A window passed as its own component leaves the component part empty, giving
    // "CLASS.PROPERTY".
    if (Component && Component != Window)
        Prop.Component = Component->objectName();
    Prop.Property = Property;
    return DesignText(Prop, English);
}

void SetDesignText(QObject* Window, QObject* Component, const QString& Property,
                   const QString& English)
{
    if (!Component)
        return;
    const QString T = DesignText(Window, Component, Property, English);
    const bool IsWindow = Component == Window;
    // The order counts: menus, group boxes, buttons and labels are QWidgets too, and must get
    // their text or title before the window-title fallback. A QMenu given as its own window falls
    // through to setWindowTitle.
    if (SameTextAscii(Property, QStringLiteral("Caption"))) {
        if (auto* A = qobject_cast<QAction*>(Component))
            A->setText(T);
        else if (auto* M = qobject_cast<QMenu*>(Component); M && !IsWindow)
            M->setTitle(T);
        else if (auto* G = qobject_cast<QGroupBox*>(Component))
            G->setTitle(T);
        else if (auto* B = qobject_cast<QAbstractButton*>(Component))
            B->setText(T);
        else if (auto* L = qobject_cast<QLabel*>(Component))
            L->setText(T);
        else if (auto* W = qobject_cast<QWidget*>(Component))
            W->setWindowTitle(T);
    } else if (SameTextAscii(Property, QStringLiteral("Hint"))) {
        if (auto* A = qobject_cast<QAction*>(Component)) {
            A->setToolTip(T);
            A->setStatusTip(T);
        } else if (auto* W = qobject_cast<QWidget*>(Component)) {
            W->setToolTip(T);
            W->setStatusTip(T);
        }
    } else if (SameTextAscii(Property, QStringLiteral("TextHint"))) {
        // Set by name: objects with a "placeholderText" property take it, and Qt adds a dynamic
        // property to any other object.
        Component->setProperty("placeholderText", T);
    } else if (auto* P = qobject_cast<QPlainTextEdit*>(Component);
               P && SameTextAscii(Property, QStringLiteral("Text"))) {
        P->setPlainText(T);
    } else {
        // "Text" of edits and labels, and any other property by its Qt name.
        QByteArray Name = Property.toLatin1();
        // Only the first letter is lowered, so "Text" becomes "text" and "ReadOnly" becomes
        // "readOnly".
        if (!Name.isEmpty())
            Name[0] = static_cast<char>(QChar::toLower(static_cast<uint>(Name[0])));
        Component->setProperty(Name.constData(), T);
    }
}

// ---- resource strings ---------------------------------------------------

void TranslateProgramStrings(const QString& PoFileName)
{
    // A null unit name makes TranslateResourceStrings take every unit's strings.
    TranslateResourceStrings(QString(), PoFileName);
}

void TranslateUnitStrings(const QString& UnitName, const QString& PoFileName)
{
    // An empty name would translate every unit's strings, so it is refused here.
    if (UnitName.isEmpty())
        return;
    TranslateResourceStrings(UnitName, PoFileName);
}

// ---- the toolkit's texts ------------------------------------------------

TToolkitTranslator::TToolkitTranslator(const QString& PoFileName, QObject* Parent)
    : QTranslator(Parent), FCatalog(PoFileName)
{
}

QString TToolkitTranslator::translate(const char* Context, const char* SourceText,
                                      const char* /*Disambiguation*/, int /*N*/) const
{
    const QString Source = QString::fromUtf8(SourceText);
    // The direction is set by the program itself, never by a translation.
    if (Source == QLatin1String("QT_LAYOUT_DIRECTION"))
        return QString();
    // A null result tells Qt that this translator has nothing for the text.
    return FCatalog.TranslateInContext(QString::fromUtf8(Context), Source);
}

bool TToolkitTranslator::isEmpty() const
{
    // A file that could not be read leaves the catalogue empty, and the translator then reports
    // itself empty.
    return FCatalog.Entries().isEmpty();
}

void SetTranslationFile(const QString& PoFileName)
{
    // The old translator and its catalogue are freed before the new file is read.
    SetDesignTranslator(nullptr);
    TranslateProgramStrings(PoFileName);
    SetDesignTranslator(std::make_unique<TTranslator>(PoFileName));
}

void TranslateUnitFromFile(const QString& UnitName, const QString& PoFileName)
{
    TranslateUnitStrings(UnitName, PoFileName);
    // The unit name is matched ignoring ASCII case; any other unit gets its strings translated and
    // nothing more.
    if (!SameTextAscii(UnitName, QStringLiteral("LCLStrConsts")) || PoFileName.isEmpty()
        || !IsRegularFile(QStringToFileName(PoFileName)))
        return;
    auto& Slot = ToolkitTranslatorSlot();
    // Replacing the slot destroys the previous translator, and QTranslator's destructor removes it
    // from the application.
    Slot = std::make_unique<TToolkitTranslator>(PoFileName);
    // Without a QCoreApplication, nothing is installed; the translator stays in the slot.
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(Slot.get());
}

void ReleaseTranslation()
{
    SetDesignTranslator(nullptr);
    auto& Slot = ToolkitTranslatorSlot();
    // The translator is taken out of the application before it is destroyed.
    if (Slot && QCoreApplication::instance())
        QCoreApplication::removeTranslator(Slot.get());
    Slot.reset();
}

// ---- the requested language ---------------------------------------------

TLanguageSources TLanguageSources::FromProcess(const QStringList& Arguments)
{
    TLanguageSources S;
    S.Arguments = Arguments;
    S.LangVariable = qEnvironmentVariable("LANG");
    QuerySystemLanguage(S.SystemLanguageId, S.SystemLanguageCode);
    return S;
}

QString LocaleLanguageAndCountry(const QString& Value)
{
    qsizetype Cut = Value.size();
    for (QChar C : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype At = Value.indexOf(C);
        if (At >= 0 && At < Cut)
            Cut = At;
    }
    return Value.left(Cut);
}

bool IsValidLanguageCode(const QString& Code)
{
    // An empty code counts as invalid, which the callers use to mean "not given".
    if (Code.isEmpty() || Code.contains(QLatin1String("..")))
        return false;
    for (QChar C : Code) {
        const char16_t U = C.unicode();
        // Beyond ASCII: letters and digits, and the stand-ins for the bytes
        // of a file name that is not UTF-8 (see uFileNames); none of them
        // separates folders or matches as a wildcard.
        const bool Ok = (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9')
                        || U == '_' || U == '-' || U == '.' || U == '@'
                        || (U >= 0x80 && (C.isLetterOrNumber() || C.isSurrogate()));
        if (!Ok)
            return false;
    }
    return true;
}

bool GetRequestedLanguage(const TLanguageSources& Sources, QString& Lang, QString& FallbackLang)
{
    Lang.clear();
    FallbackLang.clear();

    const QStringList& Args = Sources.Arguments;
    // Every argument is scanned, so the last one wins; "--LANG" as the final argument, with no
    // value, is ignored. mid(7) skips the seven characters of "--LANG=".
    for (qsizetype I = 0; I < Args.size(); ++I) {
        if (StartsWithText(Args[I], QStringLiteral("--LANG="))) {
            Lang = Args[I].mid(7);
        } else if (SameTextAscii(Args[I], QStringLiteral("--LANG")) && I + 1 < Args.size()) {
            Lang = Args[I + 1];
            ++I;
        }
    }
    // A bad code from the arguments is not an error: LANG is tried next.
    if (!IsValidLanguageCode(Lang))
        Lang.clear();

    if (Lang.isEmpty()) {
        // Example: LANG="C.UTF-8" gives "C", which is cleared below, so the system's language is
        // used.
        Lang = LocaleLanguageAndCountry(Sources.LangVariable);
        // "C" and "POSIX" name no language: the system decides.
        if (Lang == QLatin1String("C") || Lang == QLatin1String("POSIX") || !IsValidLanguageCode(Lang))
            Lang.clear();
    }

    if (Lang.isEmpty()) {
        Lang = Sources.SystemLanguageId;
        // FallbackLang comes only from the system; with a language from the arguments or LANG it
        // stays empty.
        FallbackLang = Sources.SystemLanguageCode;
        if (!IsValidLanguageCode(Lang))
            Lang.clear();
        if (!IsValidLanguageCode(FallbackLang))
            FallbackLang.clear();
    }
    return !Lang.isEmpty() || !FallbackLang.isEmpty();
}
