/*
 * Tests that the translation template matches what the program asks for and that the shipped
 * translations are complete and applied. The template's required contents are gathered by
 * installing a recording translator while every window is built, then adding the source literals
 * and resource strings. Other tests round-trip texts through the file format, find design-text
 * calls in sources, give one text in several roles a separate entry per role, and check what a
 * German or Hebrew start-up shows. Every case that applies a language does so inside the scope of
 * a TTranslationGuard.
 */
#include "app/uLanguages.h"
#include "app/uTranslationKit.h"
#include "engine/uFileStreams.h"
#include "platform/uResourceStrings.h"
#include "support/text_direction.h"
#include "support/translation_guard.h"
#include "uLanguageTemplate.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

namespace {

QString Str(const char* S) { return QString::fromUtf8(S); }

// The folder is fixed by a build-time macro joined through string-literal concatenation, so the
// tests read the Languages folder beside the built program.
QString LanguagesDir() { return Str(SORVIK_APP_DIR "/Languages"); }
QString TemplateFile() { return LanguagesDir() + Str("/sorvik.pot"); }

// The program's translations shipped beside it (not the toolkit's).
QStringList ShippedTranslations()
{
    // ListPoFiles fills the list in place. ListedWithNamesAndFlags compares this count with the
    // scanned languages, so a translation file that is not listed as a language shows up as a size
    // mismatch.
    QStringList Files;
    ListPoFiles(LanguagesDir(), Files);
    return Files;
}

// The entry of MsgId in Context: a text that plays several roles has one
// entry for each.
const TPoEntry* FindEntry(const TPoCatalog& C, const QString& MsgId, const QString& Context)
{
    // Linear scan that returns the first entry matching both msgid and context. An empty Context
    // matches only entries without one, and nullptr comes back when nothing matches.
    for (const TPoEntry& E : C.Entries())
        if (E.MsgId == MsgId && E.Context == Context)
            return &E;
    return nullptr;
}

const TPoEntry* FindByIdentifier(const TPoCatalog& C, const QString& Identifier)
{
    // Matching is exact. The template stores identifiers in lower case (see
    // TextsSurviveTheFileFormat), so callers pass lower-case identifiers.
    for (const TPoEntry& E : C.Entries())
        if (E.Identifiers.contains(Identifier))
            return &E;
    return nullptr;
}

// The languages as start-up applies them for a command line argument such
// as "--LANG=de".
void ApplyArgument(TLanguages& L, const char* Argument)
{
    // The sources hold only this one argument, and the folder searched is the shipped Languages
    // folder.
    TLanguageSources Sources;
    Sources.Arguments = QStringList{Str(Argument)};
    L.Apply(LanguagesDir(), QString(), QString(), Sources);
}

} // namespace

TEST(LanguageTemplate, CoversEveryProgramAndDesignText)
{
    ASSERT_TRUE(QFile::exists(TemplateFile())) << TemplateFile().toStdString();
    const TPoCatalog Template(TemplateFile());

    // What the program asks for now, gathered anew in this process.
    TLanguageTemplate Now;
    // While the recording translator is installed, every design text requested during window
    // building is added to Now with its reference. It is removed afterwards so that later windows
    // are not recorded.
    SetDesignTranslator(std::make_unique<TRecordingTranslator>(&Now));
    EXPECT_EQ(BuildEveryWindow(), 8); // the main window and the seven others
    SetDesignTranslator(nullptr);
    // Adds the texts passed as literals to design-text calls in the sources, found as in
    // DesignTextLiteralsInTheSources.
    Now.AddSourceLiterals(Str(SORVIK_SOURCE_DIR "/src"));
    Now.AddResourceStrings();
    ASSERT_FALSE(Now.Entries().isEmpty());

    int Resource = 0;
    // Every resource string must have a template entry under its identifier, with its default text
    // as the msgid. The object-pascal-format flag must be set exactly when that text has format
    // placeholders.
    ForEachResourceString([&](TResourceString& S) {
        ++Resource;
        const QString Id = QString::fromStdString(S.Identifier());
        const TPoEntry* E = FindByIdentifier(Template, Id);
        ASSERT_NE(E, nullptr) << S.Identifier();
        EXPECT_EQ(E->MsgId, QString::fromStdString(S.DefaultText())) << S.Identifier();
        EXPECT_EQ(E->Flags.contains(Str("object-pascal-format")),
                  !FormatPlaceholders(S.DefaultText()).empty()) << S.Identifier();
    });
    // Guards against the loop above passing vacuously when no resource strings are registered.
    EXPECT_GT(Resource, 0);

    // Each gathered text must be in the template under the same msgid and context, listing every
    // place that uses it.
    for (const TTemplateEntry& N : Now.Entries()) {
        const TPoEntry* E = FindEntry(Template, N.MsgId, N.Context);
        ASSERT_NE(E, nullptr) << N.MsgId.toStdString();
        for (const QString& Ref : N.References)
            EXPECT_TRUE(E->Identifiers.contains(Ref)) << Ref.toStdString();
    }
    // Nothing stale either: the template is exactly what the program asks for.
    EXPECT_EQ(Template.Entries().size(), Now.Entries().size() + 1); // + the header

    // Every design key and identifier finds its entry the way a translation
    // is looked up (by identifier: the text given matches no msgid).
    for (const TTemplateEntry& N : Now.Entries())
        for (const QString& Ref : N.References)
            EXPECT_EQ(Template.Translate(UpperCaseAscii(Ref), Str("?") + N.MsgId), N.MsgId)
                << Ref.toStdString();
}

TEST(LanguageTemplate, TextsSurviveTheFileFormat)
{
    // Example: "One\nTwo" has a newline before its end, so it is written as an empty msgid line,
    // then one quoted line per newline-ended piece. "Ends\n" ends at its only newline and stays on
    // one line. The control byte becomes an octal escape.
    const struct {
        const char* Text;
        const char* Quoted;
    } Cases[] = {
        {"Plain", "msgid \"Plain\"\n"},
        {"Say \"hi\" \\ there", "msgid \"Say \\\"hi\\\" \\\\ there\"\n"},
        {"Tab\there", "msgid \"Tab\\there\"\n"},
        {"One\nTwo", "msgid \"\"\n\"One\\n\"\n\"Two\"\n"},
        {"Ends\n", "msgid \"Ends\\n\"\n"},
        {"CR\r\nLF", "msgid \"\"\n\"CR\\r\\n\"\n\"LF\"\n"},
        {"B\x01", "msgid \"B\\001\"\n"},
    };
    TLanguageTemplate T;
    int N = 0;
    for (const auto& C : Cases) {
        EXPECT_EQ(PoQuoted(Str("msgid"), Str(C.Text)), QByteArray(C.Quoted)) << C.Text;
        // Each case text is added under its own identifier, unit.s0 to unit.s6.
        T.Add(Str("unit.s%1").arg(N++), Str(C.Text));
    }
    // This text holds format placeholders, so its entry (index 7) is marked as Pascal-format.
    T.Add(Str("unit.sfmt"), Str("%s of %d files, 100%%"));
    // The same text as unit.s0 adds a reference to entry 0 rather than a new entry. Its identifier
    // is stored lower-cased.
    T.Add(Str("TFormX.Button.Caption"), Str("Plain")); // same text: one entry, two places
    T.Add(Str("unit.sempty"), QString());              // never an entry: it would be a header
    // Seven cases plus the format text give 8 entries. The duplicate adds only a reference, and
    // the empty text adds nothing.
    ASSERT_EQ(T.Entries().size(), 8);
    EXPECT_EQ(T.Entries()[0].References, (QStringList{Str("unit.s0"), Str("tformx.button.caption")}));
    EXPECT_TRUE(T.Entries()[7].PascalFormat);
    EXPECT_FALSE(T.Entries()[0].PascalFormat);

    QTemporaryDir Dir;
    const QString File = Dir.filePath(Str("t.pot"));
    {
        // The QFile's scope closes the file before TPoCatalog reads it back.
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(T.ToPot());
    }
    const TPoCatalog Back(File);
    // 9 is the header entry plus the 8 entries, hence the I + 1 offset below.
    ASSERT_EQ(Back.Entries().size(), 9);
    for (qsizetype I = 0; I < T.Entries().size(); ++I) {
        EXPECT_EQ(Back.Entries()[I + 1].MsgId, T.Entries()[I].MsgId);
        EXPECT_EQ(Back.Entries()[I + 1].Identifiers, T.Entries()[I].References);
    }

    // The external check is optional: without msgfmt the test is skipped after the round trip has
    // already been checked.
    const QString Msgfmt = QStandardPaths::findExecutable(Str("msgfmt"));
    if (Msgfmt.isEmpty())
        GTEST_SKIP() << "msgfmt is not installed";
    QProcess P;
    // -c and --check-format make msgfmt validate the file and the format of flagged entries. The
    // compiled output goes to the temporary folder.
    P.start(Msgfmt, {Str("-c"), Str("--check-format"), Str("-o"), Dir.filePath(Str("t.mo")), File});
    ASSERT_TRUE(P.waitForFinished(30000));
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
}

TEST(LanguageTemplate, DesignTextLiteralsInTheSources)
{
    // Of the calls below, only 4 yield texts: those whose text is a literal, including the
    // adjacent pair "Two " "parts\n" joined into one. Text from a variable, from tr(), or from an
    // empty literal is not taken, and neither is a call to a differently named function.
    const QByteArray Source = R"cpp(
QString DesignText(const QObject* Window, const QObject* Component, const QString& Property,
                   const QString& English);
void TFormMain::Build()
{
    SetDesignText(this, Label_A, QStringLiteral("Caption"), QStringLiteral("Size, in \"bytes\""));
    QFileDialog D(this, DesignText(this, this, QStringLiteral("OpenDialog.Title"),
                                   QStringLiteral("Add files")));
    D.setNameFilters({DesignText(this, this, Str("Filter0"), Str("All files")) + QStringLiteral(" (*)")});
    SetDesignText(this, Edit, Str("Text"), Caption);
    SetDesignText(this, Edit, Str("TextHint"), tr(Caption));
    SetDesignText(this, Memo, Str("Text"), "Two " "parts\n");
    MySetDesignText(this, Memo, Str("Text"), Str("not ours"));
    SetDesignText(this, Memo, Str("Hint"), Str(""));
}
)cpp";
    // The file path decides the window a text belongs to: src/forms/fMain.cpp gives the TFormMain
    // prefix of the references.
    const auto Found = ScanDesignTextCalls(Str("src/forms/fMain.cpp"), Source);
    ASSERT_EQ(Found.size(), 4);
    EXPECT_EQ(Found[0].Text, Str("Size, in \"bytes\""));
    EXPECT_EQ(Found[0].Reference, QString()); // the component's name is known only at run time
    EXPECT_EQ(Found[1].Text, Str("Add files"));
    // When the component is the window itself, the reference is window class, then the property
    // name.
    EXPECT_EQ(Found[1].Reference, Str("TFormMain.OpenDialog.Title"));
    EXPECT_EQ(Found[2].Text, Str("All files"));
    EXPECT_EQ(Found[2].Reference, Str("TFormMain.Filter0"));
    EXPECT_EQ(Found[3].Text, Str("Two parts\n"));
    // A file whose name does not lead to a window gives no reference.
    EXPECT_EQ(ScanDesignTextCalls(Str("uOther.cpp"), Source)[1].Reference, QString());
    // A window written in several units: each unit's texts belong to the window itself.
    EXPECT_EQ(ScanDesignTextCalls(Str("src/forms/fMainAdding.cpp"), Source)[1].Reference,
              Str("TFormMain.OpenDialog.Title"));
}

// One English text in two roles is two entries, each with its role as its
// context, so that each is translated for its place: a menu's "File" may
// take a shortcut letter that a column header would show as "&".
TEST(LanguageTemplate, TextsOfDifferentRolesAreTranslatedForTheirPlace)
{
    // Six adds give 5 entries. The second plain "Copy" joins entry 2, and "X" is used in only one
    // role, so its "title" context is dropped.
    TLanguageTemplate T;
    T.Add(Str("tformx.mi_file.caption"), Str("File"));
    T.Add(Str("tformx.list.columns[0].caption"), Str("File"), Str("column"));
    T.Add(Str("tformx.mi_copy.caption"), Str("Copy"));
    T.Add(Str("tformx.sb_copy.hint"), Str("Copy"), Str("hint"));
    T.Add(Str("tformx.mi_copy2.caption"), Str("Copy"));
    T.Add(Str("tformx.caption"), Str("X"), Str("title"));
    ASSERT_EQ(T.Entries().size(), 5);
    EXPECT_EQ(T.Entries()[0].Context, QString());
    EXPECT_EQ(T.Entries()[1].Context, Str("column"));
    EXPECT_EQ(T.Entries()[2].References, (QStringList{Str("tformx.mi_copy.caption"), Str("tformx.mi_copy2.caption")}));
    EXPECT_EQ(T.Entries()[3].Context, Str("hint"));
    EXPECT_EQ(T.Entries()[4].Context, QString()) << "a text in one role needs no context";
    // In the written template, the context line comes right before the msgid it qualifies.
    EXPECT_TRUE(T.ToPot().contains("\nmsgctxt \"column\"\nmsgid \"File\"\n"));

    // The program's own template: the File menu and the log's file column.
    const TPoCatalog Template(TemplateFile());
    // In the program's template, the File menu and the log viewer's column share English text but
    // not context. The add-files action's caption and hint are separate entries.
    const TPoEntry* Menu = FindByIdentifier(Template, Str("tformmain.mi_filemenu.caption"));
    const TPoEntry* Column = FindByIdentifier(Template, Str("tformlogviewer.listview.columns[1].caption"));
    ASSERT_TRUE(Menu && Column);
    EXPECT_EQ(Menu->MsgId, Column->MsgId);
    EXPECT_NE(Menu->Context, Column->Context);
    const TPoEntry* Action = FindByIdentifier(Template, Str("tformmain.actionaddfiles.caption"));
    const TPoEntry* Hint = FindByIdentifier(Template, Str("tformmain.actionaddfiles.hint"));
    ASSERT_TRUE(Action && Hint);
    EXPECT_NE(Action, Hint);

    // A translation that gives menus shortcut letters, its entries found by
    // text and context alone.
    TTranslationGuard Reset;
    QTemporaryDir Dir;
    const QString File = Dir.filePath(Str("sorvik.ja.po"));
    {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // The header entry declares UTF-8. The plain "File" and "Add Files" translations carry the
        // shortcut markers (&F) and (&A), and their contextual twins have none.
        F.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                "msgid \"File\"\nmsgstr \"\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB(&F)\"\n\n"
                "msgctxt \"column\"\nmsgid \"File\"\nmsgstr \"\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\"\n\n"
                "msgid \"Add Files\"\nmsgstr \"\xE8\xBF\xBD\xE5\x8A\xA0(&A)\"\n\n"
                "msgctxt \"hint\"\nmsgid \"Add Files\"\nmsgstr \"\xE8\xBF\xBD\xE5\x8A\xA0\"\n");
    }
    SetTranslationFile(File);
    int Checked = 0;
    // The checks run in the callback given to BuildEveryWindow, searching every top-level widget.
    BuildEveryWindow([&] {
        for (QWidget* W : QApplication::topLevelWidgets()) {
            // The menu title and the action's text take the plain, marked translations, while the
            // tooltip takes the "hint" translation without a marker.
            if (auto* M = W->findChild<QMenu*>(Str("MI_FileMenu"))) {
                EXPECT_EQ(M->title(), Str("\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB(&F)"));
                auto* A = W->findChild<QAction*>(Str("ActionAddFiles"));
                ASSERT_NE(A, nullptr);
                EXPECT_EQ(A->text(), Str("\xE8\xBF\xBD\xE5\x8A\xA0(&A)"));
                EXPECT_EQ(A->toolTip(), Str("\xE8\xBF\xBD\xE5\x8A\xA0"));
                ++Checked;
            }
            if (auto* V = W->findChild<QTableView*>(Str("ListView"))) {
                // Header section 1 takes the "column" translation, without the marker.
                EXPECT_EQ(V->model()->headerData(1, Qt::Horizontal).toString(),
                          Str("\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"));
                ++Checked;
            }
        }
    });
    // Checked counts every menu window and every list-view window found, so 2 means each was seen
    // exactly once.
    EXPECT_EQ(Checked, 2);
}

TEST(ShippedLanguages, ListedWithNamesAndFlags)
{
    TLanguages L;
    // Flag images are looked up in the Flags subfolder of the Languages folder.
    L.Scan(LanguagesDir(), LanguagesDir() + Str("/Flags"));
    TLanguageInfo De, He;
    ASSERT_TRUE(L.FindLanguage(Str("de"), De));
    ASSERT_TRUE(L.FindLanguage(Str("he"), He));
    // The caption is the English name, " - ", then the language's own name.
    EXPECT_EQ(TLanguages::LanguageCaption(De), Str("German - Deutsch"));
    EXPECT_EQ(TLanguages::LanguageCaption(He), Str("Hebrew - עברית"));
    EXPECT_EQ(LanguageDirection(He.Code), Qt::RightToLeft);
    for (const TLanguageInfo* I : {&De, &He}) {
        EXPECT_FALSE(I->Translators.isEmpty()) << I->Code.toStdString();
        const QImage Flag(I->FlagFileName);
        ASSERT_FALSE(Flag.isNull()) << I->FlagFileName.toStdString();
        // Every flag image must be 11 pixels high.
        EXPECT_EQ(Flag.height(), 11);
    }
    EXPECT_EQ(L.Items.size(), ShippedTranslations().size());
}

TEST(ShippedLanguages, EveryTextTranslated)
{
    const TPoCatalog Template(TemplateFile());
    const QStringList Files = ShippedTranslations();
    // At least two translations are expected, as German and Hebrew are tested elsewhere.
    ASSERT_GE(Files.size(), 2);
    for (const QString& File : Files) {
        const TPoCatalog Po(File);
        int Missing = 0;
        for (const TPoEntry& T : Template.Entries()) {
            // The header entry has an empty msgid and needs no translation.
            if (T.MsgId.isEmpty())
                continue;
            const TPoEntry* E = FindEntry(Po, T.MsgId, T.Context);
            // A translation counts only if it exists for the same context, is non-empty, is not
            // marked fuzzy, and has the English text's placeholders.
            const bool Ok = E && !E->MsgStr.isEmpty() && !E->Flags.contains(Str("fuzzy"))
                            && SamePlaceholders(T.MsgId.toStdString(), E->MsgStr.toStdString());
            // At most ten failures are reported per file to keep the output short, but Missing
            // keeps counting every gap.
            if (!Ok && ++Missing <= 10)
                ADD_FAILURE() << QFileInfo(File).fileName().toStdString() << ": no translation of \""
                              << T.MsgId.toStdString() << "\"";
        }
        EXPECT_EQ(Missing, 0) << QFileInfo(File).fileName().toStdString()
                              << ": run scripts/update-translations and translate the new texts";
    }
}

TEST(ShippedLanguages, StartingInEachLanguage)
{
    const struct {
        const char* Argument;
        Qt::LayoutDirection Direction;
        const char* Cancel; // the toolkit's own button text
    } Cases[] = {
        {"--LANG=de", Qt::LeftToRight, "Abbrechen"},
        {"--LANG=he", Qt::RightToLeft, "ביטול"},
    };
    for (const auto& C : Cases) {
        TTranslationGuard Reset;
        TLanguages L;
        ApplyArgument(L, C.Argument);
        // The language sets the direction both for the application and for a newly made widget.
        EXPECT_EQ(QGuiApplication::layoutDirection(), C.Direction) << C.Argument;
        QWidget W;
        EXPECT_EQ(W.layoutDirection(), C.Direction) << C.Argument;
        QDialogButtonBox Buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The Cancel button's text comes from the toolkit's own translation, not from the
        // program's files.
        EXPECT_EQ(Buttons.button(QDialogButtonBox::Cancel)->text(), Str(C.Cancel)) << C.Argument;

        // Every program text now reads as its translation.
        QString File;
        // mid(7) drops "--LANG=" (7 characters), leaving the code, such as "de".
        ASSERT_TRUE(FindFirstPoFile(LanguagesDir(), Str(C.Argument).mid(7), File));
        const TPoCatalog Po(File);
        ForEachResourceString([&](TResourceString& S) {
            // The expected text is the translation found by identifier, or the default text when
            // the file has none.
            const QString Expected = Po.Translate(QString::fromStdString(S.Identifier()),
                                                  QString::fromStdString(S.DefaultText()));
            EXPECT_EQ(QString::fromStdString(S.Text()), Expected) << S.Identifier();
        });
        // Applying a language also installs a translator for design texts.
        EXPECT_NE(DesignTranslator(), nullptr);
    }
}

// The file layer's errors are texts like any other: in the template, and a
// German or Hebrew user reads them in their language, class name first.
TEST(ShippedLanguages, FileLayerErrorsTranslated)
{
    // The file layer's messages checked below, by identifier.
    const char* const Ids[] = {"rtlconsts.sfopenerrorex", "rtlconsts.sfcreateerrorex", "rtlconsts.sreaderror",
                               "rtlconsts.swriteerror", "rtlconsts.snotaregularfile"};
    const TPoCatalog Template(TemplateFile());
    for (const char* Id : Ids) {
        // Set once any template entry lists the identifier.
        bool InTemplate = false;
        for (const TPoEntry& E : Template.Entries())
            InTemplate = InTemplate || E.Identifiers.contains(Str(Id));
        EXPECT_TRUE(InTemplate) << Id;
    }

    QTemporaryDir Dir;
    // The parent folder does not exist, so both opening and creating this path fail.
    const std::string Missing = Dir.filePath(Str("missing/x.txt")).toStdString();
    const std::string Fifo = Dir.filePath(Str("fifo")).toStdString();
    // A FIFO exists but is not a regular file, so TFileReader refuses it with its own reason.
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const struct {
        const char* Argument;
        const char* Open;   // the start of the open error's text
        const char* Create; // the start of the create error's text
        const char* Read;
        const char* NotRegular; // the reason a FIFO is not opened
    } Cases[] = {
        {"--LANG=de", "Datei „", "Datei „", "Fehler beim Lesen aus dem Datenstrom", "Keine reguläre Datei"},
        {"--LANG=he", "לא ניתן לפתוח את הקובץ", "לא ניתן ליצור את הקובץ", "שגיאה בקריאה מהזרם", "אינו קובץ רגיל"},
    };
    for (const auto& C : Cases) {
        TTranslationGuard Reset;
        TLanguages L;
        ApplyArgument(L, C.Argument);

        // Describe gives the class name in brackets, then the translated message with the path,
        // and no English wording.
        try {
            TFileReader Reader(Missing);
            ADD_FAILURE() << "opened " << Missing;
        } catch (const EFOpenError& E) {
            const QString Text = QString::fromStdString(E.Describe());
            EXPECT_TRUE(Text.startsWith(Str("[EFOpenError] ") + Str(C.Open))) << Text.toStdString();
            EXPECT_TRUE(Text.contains(QString::fromStdString(Missing))) << Text.toStdString();
            EXPECT_FALSE(Text.contains(Str("Unable"))) << Text.toStdString();
        }
        try {
            TFileReader Reader(Fifo);
            ADD_FAILURE() << "opened " << Fifo;
        } catch (const EFOpenError& E) {
            // The FIFO's message is compared after directiontest::WithoutMarks, and must end with
            // the translated not-regular reason.
            const QString Text = directiontest::WithoutMarks(QString::fromStdString(E.Describe()));
            EXPECT_TRUE(Text.startsWith(Str("[EFOpenError] ") + Str(C.Open))) << Text.toStdString();
            EXPECT_TRUE(Text.endsWith(Str(C.NotRegular))) << Text.toStdString();
        }
        try {
            // The writer callback writes nothing, since creation fails first.
            SaveFileReplacing(Missing, [](std::ostream&) {});
            ADD_FAILURE() << "saved " << Missing;
        } catch (const EFCreateError& E) {
            const QString Text = QString::fromStdString(E.Describe());
            EXPECT_TRUE(Text.startsWith(Str("[EFCreateError] ") + Str(C.Create))) << Text.toStdString();
            EXPECT_TRUE(Text.contains(QString::fromStdString(Missing))) << Text.toStdString();
        }
        // The read error must match the expected text exactly, while the write error only has to
        // differ from its English default.
        EXPECT_EQ(QString::fromStdString(SReadError.Text()), Str(C.Read)) << C.Argument;
        EXPECT_NE(SWriteError.Text(), SWriteError.DefaultText()) << C.Argument;
    }
}
