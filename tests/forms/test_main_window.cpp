// The main window as a user meets it: its components, shortcuts, menus,
// hash rows, message list and status bar, driven with keys and clicks.
#include "main_window_support.h"

#include "forms/fAbout.h"
#include "forms/fLogViewer.h"
#include "forms/uForms.h"
#include "pseudo_translation.h"
#include "support/design_texts.h"
#include "support/recorded_opener.h"
#include "support/resident_memory.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace maintest;

namespace {

// Returns the center of a status bar panel in the bar's own coordinates. This keeps clicks and
// mouse moves inside that panel whatever its width or layout direction.
QPoint PanelCenter(const TFormMain& F, int Panel) { return TMainParts(F).StatusBar->PanelRect(Panel).center(); }

} // namespace

// Each design-time component is looked up by object name with findChild. A renamed or dropped
// component fails with its name printed after the expectation.
TEST(MainWindow, EveryComponentCarriesItsName)
{
    TMainWindowFixture M;
    const char* const Names[] = {
        "MainToolBar", "TB_AddFiles", "TB_AddFolder", "TB_HashText", "TB_ViewLog", "TB_SaveLog", "TB_Skip",
        "TB_Cancel", "Panel_DragAndDrop", "Panel_HoldControl", "EditFile", "SB_Rehash", "GroupBoxFileInfo",
        "LabelFileSize", "EditFileSize", "LabelAttributes", "EditAttributes", "LabelFileTimeCreated",
        "EditFileTimeCreated", "LabelFileTimeModified", "EditFileTimeModified", "ProgressBar", "Panel_Messages",
        "Bevel_Border", "ListBox_Messages", "StatusBar", "TimerSpeed", "MainMenu", "MI_FileMenu", "MI_AddFiles",
        "MI_AddFolders", "MI_HashText", "MI_Settings", "MI_Exit", "MI_LogMenu", "MI_ViewLog", "MI_SaveLog",
        "MI_ClearLog", "MI_ToggleMessages", "MI_CopyMessages1", "MI_ClearMessages1", "MI_OptionsMenu", "MI_Skip",
        "MI_Cancel", "MI_SelectAll", "MI_SelectNone", "MI_CompareToNextFile", "MI_CompareNextTwoFiles",
        "MI_ExportToClipboard", "MI_Language", "MI_HelpMenu", "MI_Help", "MI_Forum", "MI_History", "MI_Copyrights",
        "MI_About", "PopupMenu_HashTypes", "MI_SelectAll2", "MI_SelectNone2", "PopupMenu_Messages",
        "MI_CopyMessages2", "MI_ClearMessages2"};
    for (const char* N : Names)
        EXPECT_NE(M.Form->findChild<QObject*>(QString::fromLatin1(N)), nullptr) << N;
    // Each hash row has five widgets, each named by its kind followed by the row label. For
    // example "SB_Copy" plus "MD5" gives "SB_CopyMD5". Ten rows of five kinds make fifty lookups.
    for (const char* Row : {"CRC32", "MD2", "MD4", "MD5", "SHA1", "SHA256", "SHA512", "RMD128", "RMD160", "ED2K"})
        for (const char* Kind : {"CheckBox", "Edit", "SB_Copy", "SB_Compare", "SB_Select"})
            EXPECT_NE(M.Form->findChild<QObject*>(QString::fromLatin1(Kind) + QString::fromLatin1(Row)), nullptr)
                << Kind << Row;
    // The list is counted and then its names are put in a set. A set size equal to the list size
    // shows there are 24 actions and no two share a name, because a duplicate would shrink the
    // set.
    const QList<QAction*> Actions = M.Ui.Actions();
    EXPECT_EQ(Actions.size(), 24);
    QSet<QString> ActionNames;
    for (QAction* A : Actions) {
        ASSERT_NE(A, nullptr);
        EXPECT_TRUE(A->objectName().startsWith("Action"));
        ActionNames.insert(A->objectName());
    }
    EXPECT_EQ(ActionNames.size(), 24);
    // The check box caption is the short row label, while each button's tip carries its own
    // spelling of the type in brackets after the hint.
    EXPECT_EQ(M.Ui.HashRow(htRIPEMD160).CheckBox->text(), "RMD160");
    EXPECT_EQ(M.Ui.HashRow(htMD5).CopyButton->statusTip(), "Copy to clipboard (MD5)");
    EXPECT_EQ(M.Ui.HashRow(htRIPEMD128).CompareButton->statusTip(), "Compare hash (RipeMD128)");
    EXPECT_EQ(M.Ui.TB_SaveLog->statusTip(), "Save Log");
    EXPECT_EQ(M.Form->windowTitle(), "Sorvik");
}

TEST(MainWindow, EveryDesignTextGoesThroughTheHelper)
{
    // Declared before the fixture, so the pseudo translation exists while the form is built and is
    // destroyed after it; its Keys are read at the end.
    TPseudoTranslation Pseudo;
    TMainWindowFixture M;
    QStringList LanguageItems;
    for (QAction* A : M.Ui.MI_Language->actions())
        LanguageItems << A->text();
    // Every collected design text must start with U+00BB, apart from the items of the language
    // menu. The place is printed so a failing text can be found.
    for (const auto& [Where, Text] : CollectDesignTexts(M.Form.get())) {
        if (LanguageItems.contains(Text))
            continue; // the language list's own items
        EXPECT_TRUE(Text.startsWith(QChar(0xbb))) << Where.toStdString() << ": " << Text.toStdString();
    }
    // The keys take the form class, the component name and the property, all in upper case, as
    // these two show.
    EXPECT_TRUE(Pseudo.Keys.contains("TFORMMAIN.ACTIONADDFILES.CAPTION"));
    EXPECT_TRUE(Pseudo.Keys.contains("TFORMMAIN.PANEL_HOLDCONTROL.CAPTION"));
    // The row suffix follows the translated hint.
    EXPECT_TRUE(M.Ui.HashRow(htMD5).CopyButton->statusTip().endsWith(QChar(0xab) + QString(" (MD5)")));
}

TEST(MainWindow, ShortcutsSelectAndExport)
{
    TMainWindowFixture M;
    TRecordedOpener Opener;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    // Ctrl+Minus clears the selection. Both the check boxes and the worker's HashTypes read zero,
    // so the change reaches the worker without waiting for a hash to start.
    QTest::keyClick(M.Form.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(M.Ui.CheckedHashTypes(), 0u);
    EXPECT_EQ(M.Access().Worker().HashTypes.load(), 0u);
    // Ctrl+Equal checks every row again, matching AllHashTypes().
    QTest::keyClick(M.Form.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(M.Ui.CheckedHashTypes(), AllHashTypes());
    // The clipboard is cleared first so leftover text can't pass the check. With no file loaded
    // the export starts with an empty size before "(0 bytes)", and its lines end in CR LF.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(M.Form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("\r\nFile size:  (0 bytes)\r\n"));
    // F1 goes through the recorded opener, which keeps each address it is asked to open in Opened.
    // Exactly one entry, the help address, must be there.
    QTest::keyClick(M.Form.get(), Qt::Key_F1);
    ASSERT_EQ(Opener.Opened.size(), 1u);
    EXPECT_EQ(Opener.Opened[0].toString().toStdString(), HelpWebAddress);
    {
        // The about box the main window is connected to.
        const struct { TFormAbout* Form; } About{FormAbout};
        QTest::keyClick(M.Form.get(), Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(About.Form->isVisible());
    }
    // The count is still one after Shift+F1, so showing the about box opened no address.
    EXPECT_EQ(Opener.Opened.size(), 1u) << "Shift+F1 is About, not Help";
}

TEST(MainWindow, MenusRunTheirActions)
{
    TMainWindowFixture M;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    // ClickItem pops the menu up, waits until it is exposed and clicks the center of the item's
    // geometry, so the action runs from a real mouse click. The one-millisecond wait lets queued
    // events run. An ASSERT inside the lambda returns only from the lambda.
    auto ClickItem = [](QMenu* Menu, const char* Name) {
        auto* Item = Menu->findChild<QAction*>(QString::fromLatin1(Name));
        ASSERT_NE(Item, nullptr) << Name;
        Menu->popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
        QTest::qWait(1);
    };
    ClickItem(M.Ui.MI_OptionsMenu, "MI_SelectNone");
    EXPECT_EQ(M.Ui.CheckedHashTypes(), 0u);
    ClickItem(M.Ui.PopupMenu_HashTypes, "MI_SelectAll2");
    EXPECT_EQ(M.Ui.CheckedHashTypes(), AllHashTypes());
    // A checkable item must toggle exactly once per click. If a click toggled it twice, it would
    // still read unchecked here; the second click must then turn it back off.
    ClickItem(M.Ui.MI_OptionsMenu, "MI_CompareToNextFile");
    EXPECT_TRUE(M.Ui.ActionCompareToNextFile->isChecked()) << "toggled once";
    auto* Mark = M.Ui.MI_OptionsMenu->findChild<QAction*>("MI_CompareToNextFile");
    EXPECT_TRUE(Mark->isChecked()) << "the menu shows the check mark";
    ClickItem(M.Ui.MI_OptionsMenu, "MI_CompareToNextFile");
    EXPECT_FALSE(M.Ui.ActionCompareToNextFile->isChecked());
    // Skip and Cancel are disabled while the worker is idle, in the menu too.
    M.Ui.MI_OptionsMenu->popup(QPoint(10, 10));
    EXPECT_FALSE(M.Ui.MI_OptionsMenu->findChild<QAction*>("MI_Skip")->isEnabled());
    EXPECT_FALSE(M.Ui.MI_OptionsMenu->findChild<QAction*>("MI_Cancel")->isEnabled());
    M.Ui.MI_OptionsMenu->hide();
    // Exit closes the window, asking it first.
    M.Ui.HashRow(htSHA1).SelectButton->click();
    M.Ui.MI_FileMenu->findChild<QAction*>("MI_Exit")->trigger();
    EXPECT_FALSE(M.Form->isVisible());
    EXPECT_EQ(Settings->HashTypes, HashTypeBit(htSHA1));
}

TEST(MainWindow, SelectButtonLeavesItsRowTheOnlyOneChecked)
{
    TMainWindowFixture M;
    M.Form->show();
    // A click on a row's select button leaves only that row's bit set, both in the check boxes and
    // in the worker.
    QTest::mouseClick(M.Ui.HashRow(htMD5).SelectButton, Qt::LeftButton);
    EXPECT_EQ(M.Ui.CheckedHashTypes(), HashTypeBit(htMD5));
    EXPECT_EQ(M.Access().Worker().HashTypes.load(), HashTypeBit(htMD5));
}

TEST(MainWindow, SettingsNamingNoTypeCheckNoRow)
{
    // None of the three entries checks a row: an unknown name, an empty entry and a lower-case
    // sha1.
    TMainWindowFixture M(StringToHashTypes("Whirlpool,,sha1"));
    EXPECT_EQ(M.Ui.CheckedHashTypes(), 0u);
}

TEST(MainWindow, MessagesOpenThePanelAndCopyAndClear)
{
    TMainWindowFixture M;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    EXPECT_FALSE(M.Access().MessagesVisible()) << "closed at the first show";
    // The compact height at the first show is also the minimum height. Closing the panel must
    // bring the window back to it.
    const int Compact = M.Form->height();
    EXPECT_EQ(M.Form->minimumHeight(), Compact);
    // AddMessage adds a stamped line at a level, and AddMessageLine adds a continuation under it.
    // The first message opens the panel, and the continuation is stored with level mlNone and
    // plain text.
    M.Access().AddMessage(mlWarning, "first");
    M.Access().AddMessageLine("a.bin");
    EXPECT_TRUE(M.Access().MessagesVisible());
    M.Access().AddMessage(mlError, "second");
    M.Access().AddMessageLine("b.bin");
    // The image of status panel 1 changes with the messages and goes back to 12 once they are
    // cleared.
    EXPECT_EQ(M.Access().StatusImage(1), 14);
    EXPECT_EQ(M.Ui.ListBox_Messages->item(0)->data(Qt::UserRole + 1).toInt(), mlWarning);
    EXPECT_EQ(M.Ui.ListBox_Messages->item(1)->data(Qt::UserRole + 1).toInt(), mlNone);
    EXPECT_EQ(M.Ui.ListBox_Messages->item(1)->text(), "a.bin") << "no stamp on a continuation line";
    M.Ui.ActionCopyMessages->trigger();
    // Four lines, each ending in CR LF, split into five parts with an empty last one. The first
    // line ends with the text after its bracketed stamp.
    const QStringList Lines = QGuiApplication::clipboard()->text().split("\r\n");
    ASSERT_EQ(Lines.size(), 5);
    EXPECT_TRUE(Lines[0].endsWith("] first"));
    EXPECT_EQ(Lines[3], "b.bin");
    EXPECT_EQ(Lines[4], "");

    // Hiding the panel brings the window back to the compact height; showing it again does not
    // lose the list.
    M.Ui.ActionToggleMessages->trigger();
    EXPECT_FALSE(M.Access().MessagesVisible());
    EXPECT_EQ(M.Form->height(), Compact);
    M.Ui.ActionToggleMessages->trigger();
    EXPECT_TRUE(M.Access().MessagesVisible());

    // Clearing empties the list, closes the panel and reports in the status text. A copy
    // afterwards puts an empty string on the clipboard.
    M.Ui.ActionClearMessages->trigger();
    EXPECT_EQ(M.Ui.ListBox_Messages->count(), 0);
    EXPECT_EQ(M.Access().StatusImage(1), 12);
    EXPECT_FALSE(M.Access().MessagesVisible());
    EXPECT_EQ(M.Ui.StatusText(), "Messages cleared");
    M.Ui.ActionCopyMessages->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

// Copy Messages carries the lines as the user reads them: the direction
// marks that a Hebrew translation puts around a name (U+2068, U+2069) stay
// on the screen and do not reach other programs.
TEST(MainWindowMessages, CopiedLinesCarryNoDirectionMarks)
{
    TMainWindowFixture M;
    // The list item keeps the marked line exactly as given. The copy must equal the same text with
    // every mark removed, including the marks around the first message.
    const QString Marked = QString::fromUtf8("[EFOpenError] לא ניתן לפתוח את הקובץ \"\xE2\x81\xA8/x/a.bin\xE2\x81\xA9\": "
                                             "\xE2\x81\xA8\xE2\x80\x8FNo such file\xE2\x81\xA9");
    M.Access().AddMessage(mlError, QString::fromUtf8("\xE2\x80\xAB") + "An error has occurred." + QChar(0x202C));
    M.Access().AddMessageLine(Marked);
    ASSERT_EQ(M.Ui.ListBox_Messages->item(1)->text(), Marked) << "the screen keeps them";
    M.Ui.ActionCopyMessages->trigger();
    const QStringList Lines = QGuiApplication::clipboard()->text().split("\r\n");
    // Two lines plus the empty part after the last CR LF.
    ASSERT_EQ(Lines.size(), 3);
    EXPECT_TRUE(Lines[0].endsWith("] An error has occurred.")) << Lines[0].toStdString();
    EXPECT_EQ(Lines[1], QString::fromUtf8("[EFOpenError] לא ניתן לפתוח את הקובץ \"/x/a.bin\": No such file"));
}

// 200,000 lines are many small blocks; once they are cleared the process
// kept their pages (167 MB stayed resident) while Clear Log gave its back.
TEST(MainWindow, ClearMessagesHandsTheListsMemoryBack)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is asked to hand memory back";
#else
    // A negative reading means the resident size can't be read on this system.
    if (ResidentKiB() < 0)
        GTEST_SKIP() << "no /proc/self/status";
    TTempFolder Folder;
    QStringList Missing;
    // Paths to 100,000 files that don't exist in an empty temporary folder. AddPaths reports each
    // one with two message lines, which gives the 200,000 items checked below.
    for (int I = 0; I < 100000; ++I)
        Missing.append(Q((Folder.Path() / ("gone-" + std::to_string(I) + ".iso")).string()));
    TMainWindowFixture M;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    const long Before = ResidentKiB();
    M.Access().AddPaths(Missing);
    ASSERT_EQ(M.Ui.ListBox_Messages->count(), 200000);
    // The short wait lets pending events run before the full reading is taken.
    QTest::qWait(50);
    const long Full = ResidentKiB();
    // Growth below 32 MiB (32 × 1024 KiB) would make the later comparison meaningless.
    ASSERT_GT(Full - Before, 32 * 1024) << "the lines took less memory than this test needs to see";
    M.Ui.ActionClearMessages->trigger();
    EXPECT_EQ(M.Ui.ListBox_Messages->count(), 0);
    const long Cleared = ResidentKiB();
    // After clearing, less than a quarter of the growth may stay resident. For example, Before
    // 100,000 KiB and Full 300,000 KiB allow Cleared up to 149,999 KiB.
    EXPECT_LT(Cleared - Before, (Full - Before) / 4)
        << "before: " << Before << " KiB, with the lines: " << Full << " KiB, cleared: " << Cleared << " KiB";
#endif
}

TEST(MainWindow, AMaximizedWindowListsMessagesWithoutOpeningThePanel)
{
    TMainWindowFixture M;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    // Once maximized, a new message still lands in the list, but neither the message nor the
    // toggle changes the window height.
    M.Form->showMaximized();
    QTest::qWait(10);
    const int Height = M.Form->height();
    M.Access().AddMessage(mlWarning, "listed");
    EXPECT_EQ(M.Ui.ListBox_Messages->count(), 1);
    EXPECT_EQ(M.Form->height(), Height);
    M.Ui.ActionToggleMessages->trigger();
    EXPECT_EQ(M.Form->height(), Height);
}

TEST(MainWindow, StatusBarClicksAndHints)
{
    TMainWindowFixture M;
    // The log viewer the main window is connected to.
    const struct { TFormLogViewer* Form; } Viewer{FormLogViewer};
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    TStatusPanels* Bar = M.Ui.StatusBar;
    // Clicks at panel centers: panel 1 toggles the messages, panel 3 leaves the log viewer hidden,
    // and panels 2 and 0 show it. The viewer is hidden in between so that panel 0 is tested on its
    // own.
    QTest::mouseClick(Bar, Qt::LeftButton, {}, PanelCenter(*M.Form, 1));
    EXPECT_TRUE(M.Access().MessagesVisible()) << "panel 1 opens the messages";
    QTest::mouseClick(Bar, Qt::LeftButton, {}, PanelCenter(*M.Form, 1));
    EXPECT_FALSE(M.Access().MessagesVisible()) << "and closes them again";
    QTest::mouseClick(Bar, Qt::LeftButton, {}, PanelCenter(*M.Form, 3));
    EXPECT_FALSE(Viewer.Form->isVisible());
    QTest::mouseClick(Bar, Qt::LeftButton, {}, PanelCenter(*M.Form, 2));
    EXPECT_TRUE(Viewer.Form->isVisible()) << "panel 2 shows the log viewer";
    Viewer.Form->hide();
    QTest::mouseClick(Bar, Qt::LeftButton, {}, PanelCenter(*M.Form, 0));
    EXPECT_TRUE(Viewer.Form->isVisible());

    // Hovering a clickable panel puts its hint in the status text and shows a pointing hand. Panel
    // 4 has no hint, clears the text and brings back the arrow.
    QTest::mouseMove(Bar, PanelCenter(*M.Form, 0));
    EXPECT_EQ(M.Ui.StatusText(), "View Log");
    EXPECT_EQ(Bar->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(Bar, PanelCenter(*M.Form, 1));
    EXPECT_EQ(M.Ui.StatusText(), "Toggle Messages");
    QTest::mouseMove(Bar, PanelCenter(*M.Form, 4));
    EXPECT_EQ(M.Ui.StatusText(), "");
    EXPECT_EQ(Bar->cursor().shape(), Qt::ArrowCursor);
}

TEST(MainWindow, HintsGoToTheLastPanelAndTooltipsNeverShow)
{
    TMainWindowFixture M;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    // A status tip sent to the button becomes the status text. Sending the same tip again is
    // ignored, so text set in between stays.
    QStatusTipEvent Tip("Add Files");
    QCoreApplication::sendEvent(M.Ui.TB_AddFiles, &Tip);
    EXPECT_EQ(M.Ui.StatusText(), "Add Files");
    M.Access().SetStatusText("Finished");
    QStatusTipEvent Same("Add Files");
    QCoreApplication::sendEvent(M.Ui.TB_AddFiles, &Same);
    EXPECT_EQ(M.Ui.StatusText(), "Finished") << "the same hint again changes nothing";
    // sendEvent returns true for the tooltip event, which the test takes as the event being
    // handled so no tooltip shows.
    QHelpEvent Help(QEvent::ToolTip, QPoint(2, 2), M.Ui.TB_AddFiles->mapToGlobal(QPoint(2, 2)));
    EXPECT_TRUE(QApplication::sendEvent(M.Ui.TB_AddFiles, &Help)) << "eaten";
}

TEST(MainWindow, FileCounts)
{
    TMainWindowFixture M;
    // The worker stays out of the queue for this test.
    M.Access().Worker().Terminate();
    M.Access().Worker().WaitFor();
    M.Access().UpdateFileCounts();
    // With nothing queued or listed, panel 2 is empty. Two queued and none listed reads "0 (2)". A
    // thousand listed and none queued reads "1,000", with a group separator and no brackets.
    EXPECT_EQ(M.Ui.StatusBar->PanelText(2), "");
    FileQueue->Push("x");
    FileQueue->Push("y");
    M.Access().UpdateFileCounts();
    EXPECT_EQ(M.Ui.StatusBar->PanelText(2), "0 (2)");
    FileQueue->Clear();
    for (int I = 0; I < 1000; ++I)
        M.Access().FileList().Add(std::make_shared<THashFile>("f"));
    M.Access().UpdateFileCounts();
    EXPECT_EQ(M.Ui.StatusBar->PanelText(2), "1,000");
}

TEST(MainWindow, TheWindowKeepsItsMinimumSize)
{
    TMainWindowFixture M;
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    const QSize Min = M.Form->minimumSize();
    // The minimum width must be at least 449. A resize to 100 by 100 must be held at the minimum
    // in both directions.
    EXPECT_GE(Min.width(), 449);
    M.Form->resize(100, 100);
    EXPECT_GE(M.Form->width(), Min.width());
    EXPECT_GE(M.Form->height(), Min.height());
}

TEST(MainWindow, RightToLeftTheStatusPanelsRunFromTheRight)
{
    TMainWindowFixture M;
    // Right to left, panel 0 touches the right edge and panel 5 the left edge. The points 45 and
    // 15 pixels from the right fall in panels 1 and 0.
    M.Form->setLayoutDirection(Qt::RightToLeft);
    M.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(M.Form.get()));
    TStatusPanels* Bar = M.Ui.StatusBar;
    EXPECT_EQ(Bar->PanelRect(0).right(), Bar->width() - 1);
    EXPECT_EQ(Bar->PanelRect(5).left(), 0);
    QTest::mouseClick(Bar, Qt::LeftButton, {}, QPoint(Bar->width() - 45, Bar->height() / 2));
    EXPECT_TRUE(M.Access().MessagesVisible()) << "the second panel from the right toggles the messages";
    QTest::mouseMove(Bar, QPoint(Bar->width() - 15, Bar->height() / 2));
    EXPECT_EQ(M.Ui.StatusText(), "View Log");
}
