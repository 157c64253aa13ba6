/*
 * Tests TLanguages::Apply on a temporary language folder holding program files named app.<code>.po
 * and toolkit files in its LCLStrConsts subfolder. Each test writes files with the fixture
 * helpers, calls Apply with a stored code and a TLanguageSources whose system language is de_DE
 * with fallback de, then checks which files were loaded through the probe text and the toolkit's
 * Cancel text. Some tests also check the stored codes and the layout direction. Loops call
 * TTranslationGuard::Reset before each case.
 */
#include "app/uLanguages.h"
#include "lang_fixtures.h"
#include "platform/qt/uFileNames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

namespace {

// When no program file is loaded, sProbe.Text() stays "Probe", and several cases expect exactly
// that.
SORVIK_RESOURCESTRING(uTestLang, sProbe, "Probe");

QString Str(const char* S) { return QString::fromUtf8(S); }

// Each file translates the probe text to its own name, so the test sees
// which one was loaded.
QByteArray ProgramFile(const QString& Name)
{
    // The reference utestlang.sprobe and the msgid "Probe" match the resource string declared
    // above, so loading this file changes sProbe's text to the file's own name.
    return PoText({"Language: x\\n"},
                  "#: utestlang.sprobe\nmsgid \"Probe\"\nmsgstr \"" + Name.toUtf8() + "\"\n");
}

QByteArray ToolkitFile(const QString& Name)
{
    // Besides Cancel in the QPlatformTheme context, the file asks for RTL through
    // QT_LAYOUT_DIRECTION, which the first test uses to show that the direction is not taken from
    // the file.
    return PoText({}, "msgctxt \"QPlatformTheme\"\nmsgid \"Cancel\"\nmsgstr \"" + Name.toUtf8()
                          + "\"\n\nmsgid \"QT_LAYOUT_DIRECTION\"\nmsgstr \"RTL\"\n");
}

// Returns the installed toolkit file's name, or plain "Cancel" when no toolkit file was installed.
QString ToolkitCancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

class ApplyLanguage : public ::testing::Test {
protected:
    TTranslationGuard Guard;
    QTemporaryDir Dir;
    TLanguages L;
    TLanguageSources Sources;

    void SetUp() override
    {
        // A fixed system language keeps the results independent of the machine's locale.
        Sources.SystemLanguageId = Str("de_DE");
        Sources.SystemLanguageCode = Str("de");
    }
    void Program(const char* Name) { WriteFile(Dir.filePath(Str(Name)), ProgramFile(Str(Name))); }
    void Toolkit(const char* Name)
    {
        WriteFile(Dir.filePath(Str("LCLStrConsts/") + Str(Name)), ToolkitFile(Str(Name)));
    }
    // BiDi defaults to empty, which the first test shows is stored as AUTO.
    void Apply(const char* Code, const char* BiDi = "")
    {
        L.Apply(Dir.path(), Str(Code), Str(BiDi), Sources);
    }
};

} // namespace

TEST_F(ApplyLanguage, SystemLanguageWithFallbacksForBothFiles)
{
    Program("app.de.po");
    Program("app.de_DE.po");
    Toolkit("lclstrconsts.de.po");
    // Empty means automatic: the system id de_DE picks app.de_DE.po over app.de.po, while the
    // toolkit, which has only a de file, reaches it through the fallback.
    Apply("");
    EXPECT_EQ(L.LanguageCode, Str("AUTOMATIC"));
    EXPECT_EQ(L.BiDiCode, Str("AUTO"));
    EXPECT_EQ(sProbe.Text(), "app.de_DE.po");
    EXPECT_NE(DesignTranslator(), nullptr);
    EXPECT_EQ(ToolkitCancel(), Str("lclstrconsts.de.po"));
    QCoreApplication::processEvents(); // the toolkit reacts to a new translator here
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight); // the file's "RTL" is not taken
}

// A code taken from a file name that is not UTF-8 names that file again.
TEST_F(ApplyLanguage, CodeWithTheBytesOfAFileName)
{
    // Written by its bytes: QFile would write U+FFFD's instead.
    const QByteArray Text = ProgramFile(Str("stray byte"));
    // The name holds a byte that is not UTF-8; FileNameToQString keeps that byte in the code, so
    // Apply finds this file and not the look-alike app.q.po.
    std::ofstream(QStringToFileName(Dir.path()) + "/app.q\xE9.po", std::ios::binary).write(Text.constData(), Text.size());
    WriteFile(Dir.filePath(Str("app.q.po")), ProgramFile(Str("look-alike")));
    L.Apply(Dir.path(), FileNameToQString("q\xE9"), Str(""), Sources);
    EXPECT_EQ(sProbe.Text(), "stray byte");
}

TEST_F(ApplyLanguage, FallbackProgramFileAndToolkitFileFromTheCode)
{
    Program("app.de.po");
    // AUTOMATIC resolves to de_DE, so the toolkit takes its exact de_DE file while the program,
    // lacking one, falls back to app.de.po.
    Toolkit("lclstrconsts.de_DE.po");
    Toolkit("lclstrconsts.de.po");
    Apply("AUTOMATIC");
    EXPECT_EQ(sProbe.Text(), "app.de.po");
    EXPECT_EQ(ToolkitCancel(), Str("lclstrconsts.de_DE.po"));
}

// The stored code's case does not matter, for the toolkit's file as for
// the program's.
TEST_F(ApplyLanguage, ToolkitFileFoundWhateverTheCaseOfTheCode)
{
    Program("app.he.po");
    Toolkit("lclstrconsts.he.po");
    // An upper-case file name paired with a mixed-case code: file-name matching ignores case as
    // well.
    Toolkit("LCLSTRCONSTS.PT_br.PO");
    const struct {
        const char* Code;
        const char* Program;
        const char* Toolkit;
    } Cases[] = {
        {"he", "app.he.po", "lclstrconsts.he.po"},
        {"HE", "app.he.po", "lclstrconsts.he.po"},
        {"He", "app.he.po", "lclstrconsts.he.po"},
        {"pt_BR", "Probe", "LCLSTRCONSTS.PT_br.PO"},
        {"hex", "Probe", "Cancel"},
    };
    for (const auto& C : Cases) {
        TTranslationGuard::Reset();
        Apply(C.Code);
        EXPECT_EQ(sProbe.Text(), C.Program) << C.Code;
        EXPECT_EQ(ToolkitCancel(), Str(C.Toolkit)) << C.Code;
    }
}

TEST_F(ApplyLanguage, StoredCodeWinsOverTheCommandLine)
{
    Program("app.fr.po");
    Program("app.de.po");
    // Ignored, because a stored code other than automatic is given.
    Sources.Arguments = QStringList{"--LANG=de"};
    Apply("fr");
    EXPECT_EQ(sProbe.Text(), "app.fr.po");
}

TEST_F(ApplyLanguage, CommandLineAndEnvironmentWhenAutomatic)
{
    Program("app.pt.po");
    Program("app.es.po");
    Sources.Arguments = QStringList{"--lang=pt_BR"};
    // Lower-case "automatic" still counts as automatic; pt_BR from the command line has no file,
    // so its fallback pt is loaded.
    Apply("automatic");
    EXPECT_EQ(sProbe.Text(), "app.pt.po");

    TTranslationGuard::Reset();
    Sources.Arguments.clear();
    // With no argument, LANG is used and its fallback es finds app.es.po.
    Sources.LangVariable = Str("es_ES.UTF-8");
    Apply("");
    EXPECT_EQ(sProbe.Text(), "app.es.po");
}

TEST_F(ApplyLanguage, DefaultAndMissingFilesLoadNothing)
{
    Program("app.de.po");
    Toolkit("lclstrconsts.de.po");
    // "default" loads nothing and "xx" has no file; "*" and the path-like codes are refused;
    // de_AT_x has no file of its own, but its language part de does.
    for (const char* Code : {"default", "de_AT_x", "xx", "*", "../de", "de/../de"}) {
        TTranslationGuard::Reset();
        Apply(Code);
        EXPECT_EQ(sProbe.Text(), Code == Str("de_AT_x") ? "app.de.po" : "Probe") << Code;
    }
    TTranslationGuard::Reset();
    Program("app.fr_FR.po");
    Apply("fr"); // no "_": no fallback search, and "fr" is not "fr_FR"
    EXPECT_EQ(sProbe.Text(), "Probe");
    // No translator is installed when nothing was loaded.
    EXPECT_EQ(DesignTranslator(), nullptr);
    EXPECT_EQ(ToolkitCancel(), Str("Cancel"));
}

TEST_F(ApplyLanguage, TextDirection)
{
    const struct {
        const char* Code;
        const char* BiDi;
        Qt::LayoutDirection Expected;
    } Cases[] = {
        {"ar", "", Qt::RightToLeft},          // no Arabic file: direction still follows
        {"he_IL", "auto", Qt::RightToLeft},
        {"de", "", Qt::LeftToRight},
        {"DEFAULT", "rtl", Qt::RightToLeft},
        {"ar", "LTR", Qt::LeftToRight},
        {"ar", "xyz", Qt::LeftToRight},       // unknown: the toolkit's left to right
        {"DEFAULT", "", Qt::LeftToRight},
    };
    for (const auto& C : Cases) {
        // The direction is first set to the opposite of the expected one, so each case proves that
        // Apply changed it.
        QGuiApplication::setLayoutDirection(C.Expected == Qt::LeftToRight ? Qt::RightToLeft
                                                                          : Qt::LeftToRight);
        Apply(C.Code, C.BiDi);
        EXPECT_EQ(QGuiApplication::layoutDirection(), C.Expected) << C.Code << " " << C.BiDi;
    }
    // The last case's empty BiDi is stored as AUTO.
    EXPECT_EQ(L.BiDiCode, Str("AUTO"));
}

TEST_F(ApplyLanguage, DetectedRightToLeftFromTheEnvironment)
{
    // Right to left follows from the language detected in LANG, with no language file present.
    Sources.LangVariable = Str("ar_EG.UTF-8");
    Apply("");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}
