#include "forms/uMainWindowHeight.h"

#include <algorithm>

void TMainWindowHeight::Collapse()
{
    FWindow.SetMinimumHeight(0);
    FWindow.Resize(CompactHeight());
    const int Compact = CompactHeight();
    FWindow.SetMinimumHeight(Compact);
    FBarHeight = FWindow.BarHeight();
    FPanelHeight = 0;
    FEnlargedWidth = 0;
    FCollapsed = true;
}

// Once collapsed, the window's minimum height: what the layout says of the
// panel lags behind a bar that has just changed its rows.
int TMainWindowHeight::CompactHeight() const
{
    return FCollapsed ? FWindow.MinimumHeight() : FWindow.Height() - FWindow.PanelHeight();
}

bool TMainWindowHeight::MessagesVisible() const { return FWindow.PanelHeight() > 10; }

void TMainWindowHeight::ShowMessages(bool Show, bool Force)
{
    const bool Visible = MessagesVisible();
    if (!Force && (Show == Visible || FWindow.State() != TWindow::Normal))
        return;
    // The panel the window keeps from now on, also where the bar's rows
    // change before this resize is reported.
    FPanelHeight = Show && !Visible ? 80 : 0;
    FWindow.Resize(CompactHeight() + FPanelHeight);
}

// Not while the window is minimized or enlarged, nor once it is restored
// until it has its normal width back: window managers state the new state
// and the new size in either order, and the bar's rows at the enlarged width
// are not those of the normal bounds.
bool TMainWindowHeight::RowsCount() const
{
    return FCollapsed && FWindow.State() == TWindow::Normal
           && (FEnlargedWidth == 0 || FWindow.Width() != FEnlargedWidth);
}

void TMainWindowHeight::BarHeightChanged()
{
    if (RowsCount())
        FollowLater();
}

void TMainWindowHeight::Resized()
{
    if (!FCollapsed)
        return;
    if (FFollowing)
        return;
    const int Width = FWindow.Width();
    switch (FWindow.State()) {
    case TWindow::Enlarged:
        FEnlargedWidth = FWindow.NormalWidth() != Width ? Width : 0;
        return;
    case TWindow::Minimized:
        return;
    case TWindow::Normal:
        break;
    }
    if (FEnlargedWidth != 0) {
        if (Width == FEnlargedWidth)
            return;
        FEnlargedWidth = 0;
    }
    // The same rows: the height is the user's (or the panel's); other rows:
    // the window follows them and keeps the panel as it was.
    if (FWindow.BarHeight() == FBarHeight)
        FPanelHeight = std::max(0, FWindow.Height() - FWindow.MinimumHeight());
    else
        FollowLater();
}

void TMainWindowHeight::StateChanged()
{
    // Back in the normal state at a width the bar was laid out for while
    // the window was enlarged: the size may have come before the state.
    if (RowsCount())
        FollowLater();
}

void TMainWindowHeight::FollowLater()
{
    FWindow.Later([this] { Follow(); });
}

// The window as high as its compact height with the bar's rows now and the
// panel as the user left it: taken from what holds, not added up from the
// changes, so that a change seen out of order is not counted twice.
void TMainWindowHeight::Follow()
{
    const int Delta = FWindow.BarHeight() - FBarHeight;
    if (Delta == 0 || !RowsCount())
        return;
    FBarHeight += Delta;
    const int Compact = std::max(0, FWindow.MinimumHeight() + Delta);
    FFollowing = true;
    FWindow.SetMinimumHeight(std::min(FWindow.MinimumHeight(), Compact));
    FWindow.Resize(Compact + FPanelHeight);
    FWindow.SetMinimumHeight(Compact);
    FFollowing = false;
}
