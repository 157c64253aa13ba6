// The main window's height: it grows and shrinks with the tool bar's rows
// so that the hash rows keep their pitch, and opens or closes the message
// panel by growing or shrinking, all in the normal state only. What the
// window manager reports (states, sizes) comes in any order; each report is
// one call here, and every decision is taken from what holds once it is in.
#pragma once

#include <functional>

class TMainWindowHeight {
public:
    // The window as the height sees it: the program's main window, or a
    // replay in the tests.
    class TWindow {
    public:
        virtual ~TWindow() = default;
        virtual int Width() const = 0;
        virtual int Height() const = 0;
        virtual int MinimumHeight() const = 0;
        enum TState { Normal, Minimized, Enlarged };
        // Minimized, maximized or full screen as the window manager states
        // it now, which may be ahead of the sizes reported so far.
        virtual TState State() const = 0;
        // The width of the window's normal bounds.
        virtual int NormalWidth() const = 0;
        // The tool bar's and the message panel's heights as laid out now.
        virtual int BarHeight() const = 0;
        virtual int PanelHeight() const = 0;
        virtual void Resize(int Height) = 0;
        virtual void SetMinimumHeight(int Height) = 0;
        // Runs Step once the events now waiting are handled: not inside the
        // layout that reported a change.
        virtual void Later(std::function<void()> Step) = 0;
    };

    explicit TMainWindowHeight(TWindow& Window) : FWindow(Window) {}

    // At the first show, in the normal state: the panel closed, the window
    // no lower than that.
    void Collapse();
    // The client area without the message panel.
    int CompactHeight() const;
    bool MessagesVisible() const;
    // Opens or closes the panel by the window's height; not while the window
    // is enlarged, unless forced.
    void ShowMessages(bool Show, bool Force);

    // The window manager's and the layout's reports, in whatever order.
    void BarHeightChanged();
    void Resized();
    void StateChanged();

private:
    TWindow& FWindow;
    bool FCollapsed = false;
    // The bar's height that the window's normal height (and its minimum
    // height, the compact one) allows for.
    int FBarHeight = 0;
    // The message panel's height in the normal bounds, as the user left it:
    // the window's height there is always the compact height and this.
    int FPanelHeight = 0;
    // Inside Follow's own resize, which is no change of the user's.
    bool FFollowing = false;
    // The window's width while it was last enlarged, where its normal bounds
    // are narrower, until it is at another one: the bar's rows there are not
    // those of the normal bounds.
    int FEnlargedWidth = 0;

    bool RowsCount() const;
    void FollowLater();
    void Follow();
};
