// The main window's height replayed against the orders in which window
// managers report a maximize and a restore: the state and the size in
// either order, the size a side at a time, the program's queued steps run
// between the reports or only after them. Whatever the order, the window
// comes back as high as its bar's rows and its message panel ask for in its
// normal bounds, and is never sized while it still has the enlarged width.
#include "forms/uMainWindowHeight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Fixed = 400;   // menu, file box, hash rows, status bar
constexpr int NormalW = 451; // the normal bounds' width
constexpr int MaxW = 1600, MaxH = 955;

// A window as the height sees it: the bar's rows depend on the width (one
// row from 700 pixels on, two below; captions make them higher and need
// 900), the message panel takes what the height leaves.
class TReplayWindow : public TMainWindowHeight::TWindow {
public:
    struct TRequest {
        int Width, Height;
        TState State;
    };
    TReplayWindow() : Owner(*this) {}

    int Width() const override { return W; }
    int Height() const override { return H; }
    int MinimumHeight() const override { return Min; }
    TState State() const override { return Stated; }
    int NormalWidth() const override { return NormalW; }
    int BarHeight() const override { return Bar; }
    int PanelHeight() const override { return std::max(0, H - Fixed - Bar); }
    // The toolkit takes the new size at once and asks the window manager,
    // which answers after the reports it has already sent.
    void Resize(int NewHeight) override
    {
        Requests.push_back({W, NewHeight, Stated});
        if (Stated == Normal) {
            Configure(W, std::max(NewHeight, Min));
            Inbox.push_back({W, std::max(NewHeight, Min), Stated});
        }
    }
    void SetMinimumHeight(int NewHeight) override { Min = NewHeight; }
    void Later(std::function<void()> Step) override { Pending.push_back(std::move(Step)); }

    // The window manager configures the window: the layout first (the bar
    // re-flows and says so), then the window's own resize event.
    void Configure(int NewW, int NewH)
    {
        W = NewW;
        H = NewH;
        Relayout();
        Owner.Resized();
    }
    void Relayout()
    {
        const int Rows = W >= (Captions ? 900 : 700) ? 1 : 2;
        const int NewBar = Rows * (Captions ? 44 : 38) + 2;
        if (NewBar != Bar) {
            Bar = NewBar;
            Owner.BarHeightChanged();
        }
    }
    void SetState(TState S)
    {
        Stated = S;
        Owner.StateChanged();
    }
    void RunPending()
    {
        while (!Pending.empty()) {
            auto Step = std::move(Pending.front());
            Pending.pop_front();
            Step();
        }
    }
    // The program's queued steps and the window manager's answers to its
    // requests, until nothing is left: an enlarged window keeps its size.
    void Settle()
    {
        RunPending();
        while (!Inbox.empty()) {
            const TRequest Q = Inbox.front();
            Inbox.pop_front();
            if (Stated == Normal)
                Configure(Q.Width, Q.Height);
            RunPending();
        }
    }

    int W = NormalW, H = 700, Min = 0, Bar = 0;
    bool Captions = false;
    TState Stated = Normal;
    std::deque<std::function<void()>> Pending;
    std::vector<TRequest> Requests;
    std::deque<TRequest> Inbox;
    TMainWindowHeight Owner;
};

// What a window manager reports, one at a time.
enum TReport { StateEnlarged, StateNormal, SizeMax, SizeNormal, SizeMaxWidthNormalHeight, SizeNormalWidthMaxHeight };

struct TOrder {
    const char* Manager;
    std::vector<TReport> Maximize;
    std::vector<TReport> Restore;
};

// The orders seen, and those the protocol allows: the state is a property
// and the size a configure event, and nothing orders the two.
const TOrder Orders[] = {
    // The state first, then the size; a tall window gets its height back first.
    {"openbox", {StateEnlarged, SizeMax}, {StateNormal, SizeMaxWidthNormalHeight, SizeNormal}},
    {"openbox, at once", {StateEnlarged, SizeMax}, {StateNormal, SizeNormal}},
    // The size first, then the state, both ways.
    {"fluxbox", {SizeMax, StateEnlarged}, {SizeNormal, StateNormal}},
    // The state first when maximizing, the size first when restoring.
    {"icewm", {StateEnlarged, SizeMax}, {SizeNormal, StateNormal}},
    // The width back before the height.
    {"width first", {StateEnlarged, SizeMax}, {StateNormal, SizeNormalWidthMaxHeight, SizeNormal}},
    {"size first, a side at a time", {SizeMax, StateEnlarged}, {SizeMaxWidthNormalHeight, StateNormal, SizeNormal}},
};

// When the program's queued steps run: after every report, or only once a
// window manager has sent all of them.
enum TPace { EveryReport, EveryChange };

class MainWindowHeight : public ::testing::TestWithParam<std::tuple<TOrder, TPace, bool>> {
protected:
    void SetUp() override
    {
        const auto& [Order, Pace, PanelOpen] = GetParam();
        R.Relayout();
        R.Owner.Collapse();
        if (PanelOpen)
            R.Owner.ShowMessages(true, false);
        R.Settle();
        NormalH = R.H;
        Panel = R.PanelHeight();
        ASSERT_EQ(Panel, PanelOpen ? 80 : 0);
        ASSERT_EQ(R.Min, Fixed + R.Bar);
    }

    void Play(const std::vector<TReport>& Reports)
    {
        const TPace Pace = std::get<1>(GetParam());
        for (TReport Report : Reports) {
            switch (Report) {
            case StateEnlarged:
                R.SetState(TMainWindowHeight::TWindow::Enlarged);
                break;
            case StateNormal:
                R.SetState(TMainWindowHeight::TWindow::Normal);
                break;
            case SizeMax:
                R.Configure(MaxW, MaxH);
                break;
            case SizeNormal:
                R.Configure(NormalW, NormalH);
                break;
            case SizeMaxWidthNormalHeight:
                R.Configure(MaxW, NormalH);
                break;
            case SizeNormalWidthMaxHeight:
                R.Configure(NormalW, MaxH);
                break;
            }
            // The program may take up its steps between the reports; the
            // window manager answers its requests once it has sent them all.
            if (Pace == EveryReport)
                R.RunPending();
        }
        R.Settle();
    }

    // Back in its normal bounds: the bar's rows there, the panel as it was,
    // and the window never sized in the normal state at the enlarged width,
    // which would keep it as wide as the screen.
    void ExpectRestored(int Bar)
    {
        EXPECT_EQ(R.W, NormalW);
        EXPECT_EQ(R.Bar, Bar);
        EXPECT_EQ(R.PanelHeight(), Panel);
        EXPECT_EQ(R.H, Fixed + Bar + Panel);
        EXPECT_EQ(R.Min, Fixed + Bar);
        for (const auto& Q : RestoreRequests())
            EXPECT_NE(Q.Width, MaxW) << "sized at the enlarged width to " << Q.Height;
        for (const auto& Q : R.Requests)
            EXPECT_NE(Q.State, TMainWindowHeight::TWindow::Enlarged) << "sized while enlarged to " << Q.Height;
    }

    std::vector<TReplayWindow::TRequest> RestoreRequests() const
    {
        return {R.Requests.begin() + static_cast<std::ptrdiff_t>(FirstRestoreRequest), R.Requests.end()};
    }

    TReplayWindow R;
    int NormalH = 0;
    int Panel = 0;
    std::size_t FirstRestoreRequest = 0;
};

std::string CaseName(const ::testing::TestParamInfo<MainWindowHeight::ParamType>& Info)
{
    std::string Name = std::get<0>(Info.param).Manager;
    for (char& C : Name)
        if (!isalnum(static_cast<unsigned char>(C)))
            C = '_';
    Name += std::get<1>(Info.param) == EveryReport ? "_StepsBetweenReports" : "_StepsAfterReports";
    Name += std::get<2>(Info.param) ? "_PanelOpen" : "_PanelClosed";
    return Name;
}

} // namespace

TEST_P(MainWindowHeight, MaximizedAndRestoredComesBackAtItsNormalHeight)
{
    const TOrder& Order = std::get<0>(GetParam());
    const int Bar = R.Bar;
    for (int Cycle = 1; Cycle <= 3; ++Cycle) {
        SCOPED_TRACE("cycle " + std::to_string(Cycle));
        Play(Order.Maximize);
        EXPECT_EQ(R.W, MaxW);
        FirstRestoreRequest = R.Requests.size();
        Play(Order.Restore);
        ExpectRestored(Bar);
    }
}

TEST_P(MainWindowHeight, CaptionsSwitchedWhileMaximizedTakeTheirRowsOnceRestored)
{
    const TOrder& Order = std::get<0>(GetParam());
    const int Plain = R.Bar;
    Play(Order.Maximize);
    R.Captions = true;
    R.Relayout();
    R.Settle();
    FirstRestoreRequest = R.Requests.size();
    Play(Order.Restore);
    const int WithCaptions = R.Bar;
    EXPECT_GT(WithCaptions, Plain);
    ExpectRestored(WithCaptions);
    NormalH = R.H;

    // And off again while maximized: back to the plain rows.
    Play(Order.Maximize);
    R.Captions = false;
    R.Relayout();
    R.Settle();
    FirstRestoreRequest = R.Requests.size();
    Play(Order.Restore);
    ExpectRestored(Plain);
}

INSTANTIATE_TEST_SUITE_P(Orders, MainWindowHeight,
                         ::testing::Combine(::testing::ValuesIn(Orders), ::testing::Values(EveryReport, EveryChange),
                                            ::testing::Bool()),
                         CaseName);

// In the normal state the window follows the bar's rows at once, whichever
// way its width changes, and keeps a panel the user opened or sized.
TEST(MainWindowHeightNormal, TheWindowFollowsTheRowsAndKeepsThePanel)
{
    struct TCase {
        const char* Name;
        int PanelHeight; // as the user sized it
    };
    for (const TCase& C : {TCase{"closed", 0}, TCase{"opened", 80}, TCase{"sized by the user", 150}}) {
        SCOPED_TRACE(C.Name);
        TReplayWindow R;
        R.Relayout();
        R.Owner.Collapse();
        R.Settle();
        const int TwoRows = R.Bar;
        R.Configure(NormalW, R.H + C.PanelHeight);
        R.Settle();
        ASSERT_EQ(R.PanelHeight(), C.PanelHeight);
        // Wider, one row: the window shrinks by the row it gave back.
        R.Configure(1100, R.H);
        R.Settle();
        EXPECT_LT(R.Bar, TwoRows);
        EXPECT_EQ(R.H, Fixed + R.Bar + C.PanelHeight);
        EXPECT_EQ(R.Min, Fixed + R.Bar);
        // Narrow again, two rows: it grows by as much.
        R.Configure(NormalW, R.H);
        R.Settle();
        EXPECT_EQ(R.Bar, TwoRows);
        EXPECT_EQ(R.H, Fixed + TwoRows + C.PanelHeight);
        EXPECT_EQ(R.PanelHeight(), C.PanelHeight);
        // Captions switched while shown: as many more rows' heights.
        R.Captions = true;
        R.Relayout();
        R.Settle();
        EXPECT_EQ(R.H, Fixed + R.Bar + C.PanelHeight);
        EXPECT_EQ(R.PanelHeight(), C.PanelHeight);
    }
}

// The panel opens and closes by the window's height in the normal state
// only; forced, it closes in any state (the first show).
TEST(MainWindowHeightNormal, ThePanelOpensAndClosesByTheHeightInTheNormalStateOnly)
{
    TReplayWindow R;
    R.Relayout();
    R.Owner.Collapse();
    const int Compact = R.H;
    R.Owner.ShowMessages(true, false);
    EXPECT_EQ(R.H, Compact + 80);
    EXPECT_TRUE(R.Owner.MessagesVisible());
    R.Owner.ShowMessages(true, false);
    EXPECT_EQ(R.H, Compact + 80) << "opened once";
    R.Owner.ShowMessages(false, false);
    EXPECT_EQ(R.H, Compact);
    EXPECT_FALSE(R.Owner.MessagesVisible());

    R.SetState(TMainWindowHeight::TWindow::Enlarged);
    R.Configure(MaxW, MaxH);
    const std::size_t Before = R.Requests.size();
    R.Owner.ShowMessages(true, false);
    R.Owner.ShowMessages(false, false);
    EXPECT_EQ(R.Requests.size(), Before) << "an enlarged window is not sized for its panel";
}
