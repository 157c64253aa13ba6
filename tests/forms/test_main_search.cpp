// A folder search that hangs in a listing, as on a dead network mount: the
// window takes input meanwhile, keeps the order of what is added, and
// Cancel, Skip and Close act at once.
#include "main_window_support.h"

#include "engine/uFileStreams.h"
#include "support/thread_gate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QToolButton>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace maintest;

namespace {

std::string HeldFile;
TGate* ReadGate = nullptr;

void HoldRead(const std::string& FileName)
{
    if (FileName == HeldFile)
        ReadGate->Pass();
}

// A tree whose folder "held" hangs at its listing, and a worker whose read
// of a/1.txt hangs too, until the test lets them go. Made after the window's
// fixture, so that both are let go before the window goes.
class THangingSearch {
public:
    explicit THangingSearch(TFormMain& Form)
        : Files(T.WriteFiles({"top/a/1.txt", "top/a/2.txt", "top/a/3.txt", "top/held/h1.txt", "top/held/h2.txt",
                              "top/z/z1.txt"})),
          Later(T.Write("later.txt", "later")), Top(Q((T.Path() / "top").string()))
    {
        // The gate goes with the last search that may still pass it.
        MainWindowAccess(Form).SetListingHook(
            [Gate = Listing, Held = (T.Path() / "top" / "held").string()](const std::string& Folder) {
                if (Folder == Held)
                    Gate->Pass();
            });
        HeldFile = Files[0];
        ReadGate = &Read;
        FPreviousReadHook = SetReadHook(HoldRead);
    }
    ~THangingSearch()
    {
        Release();
        SetReadHook(FPreviousReadHook);
    }
    THangingSearch(const THangingSearch&) = delete;
    THangingSearch& operator=(const THangingSearch&) = delete;

    void Release()
    {
        Listing->Open();
        Read.Open();
    }
    // The search hangs in "held", a's files queued and the worker busy with
    // a/1.txt.
    bool WaitHanging()
    {
        return QTest::qWaitFor([&] { return Listing->Reached() && Read.Reached(); }, 10000);
    }

    TTempFolder T;
    const std::array<std::string, 6> Files;
    const std::string Later;
    const QString Top;
    const std::shared_ptr<TGate> Listing = std::make_shared<TGate>();
    TGate Read;

private:
    TReadHook FPreviousReadHook = nullptr;
};

// The user types a path into the file box and presses Enter.
void TypePath(TMainWindowFixture& M, const std::string& Path)
{
    M.Ui.EditFile->setFocus();
    M.Ui.EditFile->setText(Q(Path));
    QTest::keyClick(M.Ui.EditFile, Qt::Key_Return);
}

// The window, shown, with the tree added: the search hangs in "held".
class MainWindowSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        M.Form->show();
        M.Access().AddPaths({H.Top});
        ASSERT_TRUE(H.WaitHanging());
    }

    TMainWindowFixture M;
    THangingSearch H{*M.Form};
};

} // namespace

// Cancel drops everything queued: what the search would still have found,
// and a path added behind it, count among it. What comes after the Cancel
// is added as ever.
TEST_F(MainWindowSearch, CancelDropsWhatTheSearchWouldStillAddAndWhatWaitsBehindIt)
{
    TypePath(M, H.Later);
    EXPECT_EQ(FileQueue->Count(), 2) << "a/2.txt and a/3.txt; the typed path waits for the search";

    M.Access().UpdateActions();
    ASSERT_TRUE(M.Ui.ActionCancel->isEnabled());
    QTest::mouseClick(M.Ui.TB_Cancel, Qt::LeftButton);
    EXPECT_EQ(FileQueue->Count(), 0);
    EXPECT_FALSE(M.Access().Searching());

    H.Release();
    ASSERT_TRUE(M.WaitIdle());
    EXPECT_EQ(M.Logged(), std::vector<std::string>{H.Files[0]}) << "only the file in hand, abandoned";
    EXPECT_EQ(M.MessageTexts(), QStringList({"File cancelled", Q(H.Files[0])}));
    TypePath(M, H.Later);
    ASSERT_TRUE(M.WaitIdle());
    EXPECT_EQ(M.Logged(), (std::vector<std::string>{H.Files[0], H.Later}));
}

// Keys reach the window while the listing hangs: Esc in the file box skips
// the file in hand, and a path typed in is queued after the search's files.
TEST_F(MainWindowSearch, WhileAListingHangsKeysActAndATypedPathComesAfterTheSearch)
{
    M.Ui.EditFile->setFocus();
    QTest::keyClick(M.Ui.EditFile, Qt::Key_Escape);
    TypePath(M, H.Later);
    EXPECT_EQ(FileQueue->Count(), 2);

    H.Release();
    ASSERT_TRUE(M.WaitIdle());
    std::vector<std::string> Expected(H.Files.begin(), H.Files.end());
    Expected.push_back(H.Later);
    EXPECT_EQ(M.Logged(), Expected);
    EXPECT_EQ(M.MessageTexts(), QStringList({"File cancelled", Q(H.Files[0])}));
}

// The window closes at once, and nothing the search would still find is
// queued, even once the listing comes back; what was queued is hashed.
TEST_F(MainWindowSearch, ClosingStopsTheSearchAtOnce)
{
    M.Form->close();
    EXPECT_FALSE(M.Form->isVisible());
    EXPECT_FALSE(M.Access().Searching());

    H.Release();
    EXPECT_TRUE(M.Access().SearchesEndedBy(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    ASSERT_TRUE(M.WaitIdle());
    EXPECT_EQ(M.Logged(), (std::vector<std::string>{H.Files[0], H.Files[1], H.Files[2]}));
}

// The window destroyed while the worker's read and a search's listing hang:
// its destruction waits for neither past its bound, so both are still held
// once it is gone; let go, they end without reaching it.
TEST_F(MainWindowSearch, DestructionWaitsForAHeldReadOrListingNoLongerThanItsBound)
{
    EXPECT_FALSE(M.Form->EndBackgroundWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)))
        << "both told ended while held";
    M.Form.reset();
    EXPECT_FALSE(H.Read.Left()) << "the destruction waited for the held read";
    EXPECT_FALSE(H.Listing->Left()) << "the destruction waited for the held listing";

    H.Release();
    EXPECT_TRUE(H.Read.WaitLeft());
    EXPECT_TRUE(H.Listing->WaitLeft());
}

#ifdef Q_OS_LINUX
namespace {

int ProcessThreads()
{
    int Count = 0;
    for ([[maybe_unused]] const auto& Task : std::filesystem::directory_iterator("/proc/self/task"))
        ++Count;
    return Count;
}

} // namespace

// On a dead mount each Cancel leaves its search's thread in the listing.
// Added and cancelled again and again, the threads held stay few; a folder
// added once all of them are held is searched when one comes back.
TEST_F(MainWindowSearch, AddingAndCancellingOnAHungListingDoesNotPileUpThreads)
{
    const auto Held = std::make_shared<TGate>();
    MainWindowAccess(*M.Form).SetListingHook(
        [Held, Folder = (H.T.Path() / "top" / "held").string()](const std::string& Listed) {
            if (Listed == Folder)
                Held->Pass();
        });
    const std::string Free = H.T.WriteFiles({"free/f.txt"})[0];
    M.Access().UpdateActions();
    M.Ui.ActionCancel->trigger();
    ASSERT_FALSE(M.Access().Searching());
    const int Before = ProcessThreads();

    constexpr int Most = static_cast<int>(TBackgroundSearch::MaxThreads);
    for (int I = 0; I < 3 * Most; ++I) {
        M.Access().AddPaths({H.Top});
        ASSERT_TRUE(M.Access().Searching());
        // Those that get a thread hang in "held" before the Cancel.
        if (I < Most - 1) {
            ASSERT_TRUE(Held->WaitArrivals(I + 1));
        }
        M.Access().UpdateActions();
        M.Ui.ActionCancel->trigger();
        EXPECT_FALSE(M.Access().Searching());
    }
    EXPECT_LE(ProcessThreads(), Before + Most - 1);

    M.Access().AddPaths({Q((H.T.Path() / "free").string())});
    EXPECT_TRUE(M.Access().Searching()) << "waits for a thread to come back";
    Held->Open();
    H.Release();
    ASSERT_TRUE(M.WaitIdle());
    EXPECT_EQ(M.Logged(), (std::vector<std::string>{H.Files[0], Free}));
}
#endif

namespace {

// The worker takes up another file, as it does while the user types.
void WorkerTakesUp(TMainWindowFixture& M, const std::string& Name)
{
    M.Post(weFileStarted, 0, TMainWindowFixture::FilePayload(std::make_shared<THashFile>(Name)));
}

} // namespace

// What the user types or pastes into the file box while the worker takes up
// file after file stays as the user has it: Enter adds it, and only then
// does the box follow the worker again. Esc gives the box back to the
// worker's file without abandoning it; moving on to another control leaves
// the box to the worker as well.
TEST_F(MainWindowSearch, WhatTheUserTypesIntoTheFileBoxIsNotRunOver)
{
    QLineEdit* Box = M.Ui.EditFile;
    const QString Later = Q(H.Later);
    const qsizetype Half = Later.size() / 2;
    ASSERT_EQ(Box->text(), Q(H.Files[0]));

    // Typed key by key, the worker's names arriving in between.
    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Box, Later.left(Half));
    WorkerTakesUp(M, "/w/one.txt");
    EXPECT_EQ(Box->text(), Later.left(Half));
    QTest::keyClicks(Box, Later.mid(Half));
    WorkerTakesUp(M, "/w/two.txt");
    EXPECT_EQ(Box->text(), Later);
    M.Ui.ActionExportToClipboard->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("/w/two.txt\r\n")) << "the export names the worker's file";
    QTest::keyClick(Box, Qt::Key_Return);
    EXPECT_EQ(FileQueue->Count(), 2) << "a/2.txt and a/3.txt; the typed path waits for the search";
    WorkerTakesUp(M, "/w/three.txt");
    EXPECT_EQ(Box->text(), "/w/three.txt") << "after Enter the box follows the worker";

    // Esc drops the edit and shows the worker's file; the file goes on.
    QTest::keyClicks(Box, "/typed/then/dropped");
    WorkerTakesUp(M, "/w/four.txt");
    EXPECT_EQ(Box->text(), "/w/three.txt/typed/then/dropped");
    QTest::keyClick(Box, Qt::Key_Escape);
    EXPECT_EQ(Box->text(), "/w/four.txt");
    M.Access().UpdateActions();
    EXPECT_TRUE(M.Ui.ActionSkip->isEnabled());
    EXPECT_TRUE(M.MessageTexts().isEmpty()) << "nothing was skipped";

    // Pasted, the same.
    QApplication::clipboard()->setText(Later);
    QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Box, Qt::Key_V, Qt::ControlModifier);
    WorkerTakesUp(M, "/w/five.txt");
    EXPECT_EQ(Box->text(), Later);

    // Another control takes the focus: the edit is over.
    M.Ui.HashRow(htMD5).CheckBox->setFocus();
    WorkerTakesUp(M, "/w/six.txt");
    EXPECT_EQ(Box->text(), "/w/six.txt");

    H.Release();
    ASSERT_TRUE(M.WaitIdle());
    const std::vector<std::string> Logged = M.Logged();
    EXPECT_EQ(std::count(Logged.begin(), Logged.end(), H.Later), 1) << "the typed file is hashed, once";
    EXPECT_EQ(Logged.back(), H.Later) << "after the search's files";
}

namespace {

// The worker, let go, hashes what the search handed over and goes idle
// while the search still hangs in "held".
bool CatchUpWithTheSearch(TMainWindowFixture& M, THangingSearch& H)
{
    const std::uint64_t Idle = M.Access().IdleMessagesHandled();
    H.Read.Open();
    return QTest::qWaitFor(
        [&] { return M.Access().IdleMessagesHandled() > Idle && FileQueue->Count() == 0 && !M.Access().IsWorkerBusy(); },
        10000);
}

} // namespace

// "Finished" only once the search has handed every file over and the worker
// has hashed them; until then the status says the program is working, also
// while the worker has caught up with the search.
TEST_F(MainWindowSearch, StatusSaysWorkingUntilTheSearchAndTheQueueAreDone)
{
    ASSERT_TRUE(CatchUpWithTheSearch(M, H));
    ASSERT_TRUE(M.Access().Searching());
    EXPECT_EQ(M.Ui.StatusText(), "Working...");

    H.Listing->Open();
    ASSERT_TRUE(M.WaitIdle());
    EXPECT_EQ(M.Logged().size(), 6u);
    EXPECT_EQ(M.Ui.StatusText(), "Finished");
}

// Cancel while the worker waits for the search: nothing is left to report
// the cancellation, so the window says it.
TEST_F(MainWindowSearch, CancelWhileTheWorkerWaitsForTheSearch)
{
    ASSERT_TRUE(CatchUpWithTheSearch(M, H));
    M.Access().UpdateActions();
    QTest::mouseClick(M.Ui.TB_Cancel, Qt::LeftButton);
    EXPECT_EQ(M.Ui.StatusText(), "Cancelled");
    EXPECT_FALSE(M.Access().Searching());
}
