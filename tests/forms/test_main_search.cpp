// A folder search that hangs in a listing, as on a dead network mount: the
// window takes input meanwhile, keeps the order of what is added, and
// Cancel, Skip and Close act at once.
#include "main_window_support.h"

#include "engine/uFileStreams.h"
#include "support/thread_gate.h"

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
