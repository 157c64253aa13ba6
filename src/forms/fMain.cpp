// The main window: its life from creation to close, the hash rows, the
// settings it follows and the update handlers of its actions.
#include "forms/fMain.h"

#include "app/uLanguages.h"
#include "app/uSettings.h"
#include "app/uSorvikPaths.h"
#include "app/uTranslationKit.h"
#include "forms/fMainPrivate.h"
#include "forms/uFormBase.h"
#include "forms/uFormPlacement.h"
#include "platform/qt/uWindowFrame.h"
#include "forms/uFormStyle.h"
#include "forms/uHintRouter.h"
#include "forms/uStatusPanels.h"
#include "platform/qt/uFileNames.h"
#include "platform/qt/uFolderSearcher.h"
#include "platform/qt/uPlatformShell.h"
#include "platform/qt/uQtMessageWindow.h"
#include "platform/uPlatformFiles.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QToolButton>

#include <algorithm>

using namespace fmain;

SORVIK_RESOURCESTRING(fmain, sstatusworking, "Working...");
SORVIK_RESOURCESTRING(fmain, sstatusfinished, "Finished");
SORVIK_RESOURCESTRING(fmain, sstatuscancelled, "Cancelled");
SORVIK_RESOURCESTRING(fmain, sstatuserror, "Error");
SORVIK_RESOURCESTRING(fmain, serroroccurred, "An error has occurred.");
SORVIK_RESOURCESTRING(fmain, sfilecancelled, "File cancelled");
SORVIK_RESOURCESTRING(fmain, shashesoffilesdontmatch, "Hashes of files do not match");
SORVIK_RESOURCESTRING(fmain, sstatusmessagescleared, "Messages cleared");
SORVIK_RESOURCESTRING(fmain, sfilenotfound, "File not found");
SORVIK_RESOURCESTRING(fmain, sfoldernotread, "Folder could not be read");
SORVIK_RESOURCESTRING(fmain, shashcoppied, "copied");
SORVIK_RESOURCESTRING(fmain, sstatuslogcleared, "Log cleared");
SORVIK_RESOURCESTRING(fmain, slogfilesaved, "Log file saved");
SORVIK_RESOURCESTRING(fmain, sfailedtosavelog, "Failed to save the log:");
SORVIK_RESOURCESTRING(fmain, stexthashed, "Text hashed");

namespace {

// The main window as its height sees it.
class TFormMainHeightWindow final : public TMainWindowHeight::TWindow {
public:
    TFormMainHeightWindow(QMainWindow& Form, const QWidget& Bar, const QWidget& Panel)
        : FForm(Form), FBar(&Bar), FPanel(&Panel)
    {
    }
    int Width() const override { return FForm.width(); }
    int Height() const override { return FForm.height(); }
    int MinimumHeight() const override { return FForm.minimumHeight(); }
    TState State() const override
    {
        if (FForm.windowState() & Qt::WindowMinimized)
            return Minimized;
        return PlatformShownNormal(FForm) ? Normal : Enlarged;
    }
    int NormalWidth() const override
    {
        const TFormLocationTracker* Tracker = Settings ? Settings->MainFormLocation.get() : nullptr;
        return Tracker && Tracker->Form() == &FForm ? Tracker->NormalBounds().width()
                                                      : FForm.normalGeometry().width();
    }
    int BarHeight() const override { return FBar->height(); }
    int PanelHeight() const override
    {
        Activate();
        return FPanel->height();
    }
    void Resize(int Height) override
    {
        FForm.resize(FForm.width(), Height);
        Activate();
    }
    void SetMinimumHeight(int Height) override { FForm.setMinimumHeight(Height); }
    void Later(std::function<void()> Step) override
    {
        QMetaObject::invokeMethod(&FForm, std::move(Step), Qt::QueuedConnection);
    }

private:
    QMainWindow& FForm;
    const QWidget* FBar;
    const QWidget* FPanel;

    // The bar's rows and the panel as they are at the window's width now.
    void Activate() const
    {
        if (QLayout* L = FForm.layout())
            L->activate();
        if (auto* L = FForm.centralWidget() ? FForm.centralWidget()->layout() : nullptr)
            L->activate();
    }
};

} // namespace

TFormMain::TFormMain(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreateComponents();
    FHeightWindow = std::make_unique<TFormMainHeightWindow>(*this, *MainToolBar, *Panel_Messages);
    FHeight = std::make_unique<TMainWindowHeight>(*FHeightWindow);
    FormCreate();
}

TFormMain::~TFormMain()
{
    EndBackgroundWork(std::chrono::steady_clock::now() + BackgroundWorkWait);
    FSearcher.reset();
    DestroyWorker();
    if (Settings && Settings->MainFormLocation && Settings->MainFormLocation->Form() == this)
        Settings->MainFormLocation->Attach(nullptr);
}

void TFormMain::FormCreate()
{
    FCurrentFileProps = TFileProperties{};
    auto* Hints = new THintRouter(StatusBar, this);
    connect(Hints, &THintRouter::HintChanged, this, &TFormMain::SetApplicationHint);
    connect(Hints, &THintRouter::WindowVisibilityChanged, this, &TFormMain::FormVisibleChanged);
    LockMinWidth();
    if (Settings && Settings->MainFormLocation)
        Settings->MainFormLocation->Attach(this);
    BuildHashRows();
    ResetSpeedSample();
    SetProgress(-1);
    SetSpeed(-1);
    InitFileControls();
    LoadHashTypeChecks();
    CreateWorker();
    CreateSearcher();
    UpdateWorkerHashTypes();
    UpdateFileCounts();
    connect(&Languages, &TLanguages::LanguageSelected, this,
            [this](const QString& Code) { RunGuarded([&] { LanguageSelected(Code); }); });
    connect(&Languages, &TLanguages::HowToTranslateRequested, this,
            [this] { RunGuarded([this] { HowToTranslate(); }); });
    const std::string LanguagesFolder = GetLanguagesFolder();
    Languages.Scan(FileNameToQString(LanguagesFolder),
                   FileNameToQString(IncludeTrailingPathDelimiter(LanguagesFolder) + "Flags"));
    Languages.BuildMenu(MI_Language);

    // Update handlers run whenever the program is about to wait for input.
    if (auto* D = QAbstractEventDispatcher::instance())
        connect(D, &QAbstractEventDispatcher::aboutToBlock, this, &TFormMain::UpdateActions);
    TimerSpeed->start();
    UpdateActions();
}

void TFormMain::LockMinWidth()
{
    setMinimumWidth(std::max(width(), minimumSizeHint().width()));
}

void TFormMain::BuildHashRows()
{
    for (int T = htFirst; T <= htLast; ++T) {
        const THashRow& R = HashRows[static_cast<std::size_t>(T)];
        const QString Name = QStringLiteral(" (") + Q(HashTypeToName(static_cast<THashType>(T))) + QLatin1Char(')');
        R.CopyButton->setStatusTip(R.CopyButton->statusTip() + Name);
        R.CompareButton->setStatusTip(R.CompareButton->statusTip() + Name);
        R.CopyButton->setToolTip(R.CopyButton->statusTip());
        R.CompareButton->setToolTip(R.CompareButton->statusTip());
    }
}

THashTypes TFormMain::GetCheckedHashTypes() const
{
    THashTypes Types = 0;
    for (int T = htFirst; T <= htLast; ++T)
        if (HashRows[static_cast<std::size_t>(T)].CheckBox->isChecked())
            IncludeHashType(Types, static_cast<THashType>(T));
    return Types;
}

void TFormMain::SetCheckedHashTypes(THashTypes Types)
{
    for (int T = htFirst; T <= htLast; ++T)
        HashRows[static_cast<std::size_t>(T)].CheckBox->setChecked(HasHashType(Types, static_cast<THashType>(T)));
    UpdateWorkerHashTypes();
}

void TFormMain::SetAllHashTypeChecks(bool Checked)
{
    for (int T = htFirst; T <= htLast; ++T)
        HashRows[static_cast<std::size_t>(T)].CheckBox->setChecked(Checked);
    UpdateWorkerHashTypes();
}

void TFormMain::LoadHashTypeChecks()
{
    SetCheckedHashTypes(Settings ? Settings->HashTypes : 0);
    ApplySettings(true);
}

void TFormMain::StoreHashTypeChecks()
{
    if (Settings)
        Settings->HashTypes = GetCheckedHashTypes();
}

void TFormMain::UpdateWorkerHashTypes()
{
    if (FWorker)
        FWorker->HashTypes.store(GetCheckedHashTypes(), std::memory_order_relaxed);
}

void TFormMain::HandleHashTypeChange() { UpdateWorkerHashTypes(); }

void TFormMain::HandleHashSelectClick(QObject* Sender)
{
    for (int T = htFirst; T <= htLast; ++T) {
        const THashRow& R = HashRows[static_cast<std::size_t>(T)];
        R.CheckBox->setChecked(R.SelectButton == Sender);
    }
}

void TFormMain::ActionSelectAllExecute() { SetAllHashTypeChecks(true); }
void TFormMain::ActionSelectNoneExecute() { SetAllHashTypeChecks(false); }

void TFormMain::ApplySettings(bool Initial)
{
    if (!Settings)
        return;
    SetStayOnTop(Settings->StayOnTop);
    MainToolBar->setToolButtonStyle(Settings->ToolbarCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    if (!Initial) {
        ApplyHashCase(Settings->UpperCaseHash);
        emit HashCaseChanged(Settings->UpperCaseHash);
    }
}

void TFormMain::SetAnsweringWindows(TFormSaveLog* SaveLog, TFormCompareFiles* CompareFiles)
{
    FSaveLog = SaveLog;
    FCompareFiles = CompareFiles;
}

void TFormMain::SetStayOnTop(bool Value) { SetFormStyle(*this, Value ? fsSystemStayOnTop : fsNormal); }

void TFormMain::FormVisibleChanged(QWidget* Form)
{
    if (Form == this || !Form->isVisible())
        return;
    // The program's own windows; menus, pop-ups and the toolkit's boxes
    // keep the style the toolkit gives them.
    if (qobject_cast<TSorvikForm*>(Form))
        StyleOpeningForm(*Form, *this);
}

void TFormMain::ApplyHashCase(bool Upper)
{
    ShowPendingFileInfo();
    for (int T = htFirst; T <= htLast; ++T) {
        QLineEdit* E = HashRows[static_cast<std::size_t>(T)].Edit;
        E->setText(Q(CaseHash(E->text().toStdString(), Upper)));
        E->setCursorPosition(0);
    }
}

void TFormMain::ClearHashEdits()
{
    for (int T = htFirst; T <= htLast; ++T)
        HashRows[static_cast<std::size_t>(T)].Edit->clear();
}

bool TFormMain::IsWorkerBusy() const { return FWorker && FWorker->Busy(); }

void TFormMain::CreateWorker()
{
    FFileList = std::make_unique<THashFileList>();
    FWorker = std::make_unique<TSorvikThread>();
    FMessageWindow = std::make_unique<TQtMessageWindow>(this, WM_WORKER_NOTIFY, weProgress, weFileStarted);
    FWorker->WindowHandle.Attach(FMessageWindow.get());
    FWorker->Queue = FileQueue.get();
    FWorker->Start();
}

bool TFormMain::EndBackgroundWork(std::chrono::steady_clock::time_point Deadline)
{
    if (FSearcher)
        FSearcher->Stop();
    if (FWorker) {
        FWorker->DetachWindow();
        FWorker->Terminate();
    }
    bool Ended = !FSearcher || FSearcher->WaitUntil(Deadline);
    if (FWorker) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        Ended = FWorker->WaitFor(std::max(Left, std::chrono::milliseconds(0))) && Ended;
    }
    return Ended;
}

void TFormMain::DestroyWorker()
{
    // A worker still stuck in a system call is let go with what it uses:
    // detached from the window and asked to end, it touches nothing of the
    // window's when the call returns, and the program's end does not wait.
    // One that has ended is freed, whatever became of the search.
    if (FWorker && !FWorker->WaitFor(std::chrono::milliseconds(0)))
        static_cast<void>(FWorker.release());
    FWorker.reset();
    // The log only now: the worker may be filling its newest record until it ends.
    FFileList.reset();
}

void TFormMain::UpdateActions()
{
    ActionSkipUpdate();
    ActionCancelUpdate();
    ActionClearLogUpdate();
}

void TFormMain::ExecuteAction(QAction* Action)
{
    UpdateActions();
    if (Action->isEnabled())
        Action->trigger();
}

void TFormMain::ActionSkipUpdate() { ActionSkip->setEnabled(IsWorkerBusy()); }
// Also while a folder search goes on: it is adding the files Cancel drops.
void TFormMain::ActionCancelUpdate() { ActionCancel->setEnabled(IsWorkerBusy() || FSearcher->Searching()); }
// Also waits for the idle event, so that no event still on its way can
// name a record of the cleared log.
void TFormMain::ActionClearLogUpdate() { ActionClearLog->setEnabled(!IsWorkerBusy() && FIdleSinceBusy); }

// ---------------------------------------------------------------------------
// Showing and closing

void TFormMain::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Re-flagging a shown window for stay-on-top shows it again: the first
    // show alone counts.
    if (Event->spontaneous() || FFirstShown)
        return;
    FFirstShown = true;
    RunGuarded([this] { FormShow(); });
    // Not the first box of the focus chain, which is a read-only one: the
    // file box once it is there, else the first hash type's check box.
    QWidget* First = EditFile->isVisibleTo(this) ? static_cast<QWidget*>(EditFile)
                                                 : HashRows[static_cast<std::size_t>(htFirst)].CheckBox;
    First->setFocus(Qt::ActiveWindowFocusReason);
}

void TFormMain::FormShow()
{
    FitWithoutMessages();
    ShowMessages(false, true);
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { FirstShow(); }); });
}

void TFormMain::FirstShow() { AddCommandLineFiles(); }

void TFormMain::FitWithoutMessages()
{
    if (auto* L = centralWidget()->layout())
        L->activate();
    // The collapsed height is the normal state's, also for a window that
    // opens maximized: it is not on the screen yet, so nobody sees it
    // leave the state for a moment.
    const Qt::WindowStates State = windowState();
    const Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (State & Enlarged)
        setWindowState(State & ~Enlarged);
    FHeight->Collapse();
    // Without a remembered place the window opens centred on its screen.
    // Either way its title bar opens on the screen, even where the window
    // is taller than the screen (the bottom then stands beyond it).
    const TFormLocationTracker* Tracker = Settings ? Settings->MainFormLocation.get() : nullptr;
    const bool Remembered = Tracker && Tracker->Form() == this && Tracker->Enabled() && Tracker->Location().Valid;
    if (!(State & Qt::WindowMinimized)) {
        if (Remembered)
            KeepFrameInside(*this, PlatformVirtualDesktop());
        else
            CenterOnScreen(*this);
    }
    if (State & Enlarged)
        setWindowState(State);
}

void TFormMain::resizeEvent(QResizeEvent* Event)
{
    QMainWindow::resizeEvent(Event);
    FHeight->Resized();
}

void TFormMain::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange)
        FHeight->StateChanged();
}

bool TFormMain::FormCloseQuery()
{
    StoreHashTypeChecks();
    return true;
}

void TFormMain::closeEvent(QCloseEvent* Event)
{
    bool CanClose = true;
    RunGuarded([&] { CanClose = FormCloseQuery(); });
    if (!CanClose) {
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
    Event->accept();
    FClosed = true;
    StopAdding();
    // Closing the main window ends the program, whatever else is open.
    QCoreApplication::quit();
}

void TFormMain::ActionExitExecute() { close(); }
