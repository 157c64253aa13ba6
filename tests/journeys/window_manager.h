// A small window manager on the journey's X server, and what it is told about
// a window: its title, its states, the window it stays above.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <sys/types.h>

#include <string>

class QWidget;

namespace journey {

// Runs a window manager for as long as the object lives: the one that
// SORVIK_WINDOW_MANAGER names (openbox, fluxbox or icewm), openbox without
// it. Each runs with a home folder of its own, which it may fill with its
// settings. Made before the QApplication: Qt asks once, when it connects,
// what the window manager supports (the frame extents among it).
class TWindowManager {
public:
    TWindowManager();
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // The window manager has announced itself on the root window.
    static bool Running();
    // The one the journeys run under: "openbox", "fluxbox" or "icewm".
    static QString Name();

private:
    pid_t FPid = -1;
    std::string FHome;
    // A connection of our own for as long as the window manager runs: the
    // X server resets when its last client leaves, and a window manager
    // connecting meanwhile is turned away.
    void* FDisplay = nullptr;
};

// The window's _NET_WM_NAME, the title the window manager shows.
QString WindowName(const QWidget* W);
// WM_CLASS: instance and class name.
QStringList WindowClass(const QWidget* W);
// The atoms of _NET_WM_STATE, by name ("_NET_WM_STATE_ABOVE", ...).
QStringList WindowStates(const QWidget* W);
// The atoms of _NET_WM_ALLOWED_ACTIONS: what the window manager offers the
// user to do with the window ("_NET_WM_ACTION_RESIZE", ...).
QStringList AllowedActions(const QWidget* W);
// The atoms of _NET_WM_WINDOW_TYPE.
QStringList WindowTypes(const QWidget* W);
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; none
// where the window carries none.
std::vector<unsigned long> MotifHints(const QWidget* W);
// Where the X server has the window's client area on the screen, whatever
// the toolkit believes.
QPoint ClientOnScreen(const QWidget* W);
// The minimum and maximum size WM_NORMAL_HINTS state; none where not stated.
QSize MinimumSizeHint(const QWidget* W, QSize& Maximum);
// The window's frame on the screen: its client area with the window
// manager's _NET_FRAME_EXTENTS around it.
QRect FrameBounds(const QWidget* W);
// WM_TRANSIENT_FOR; 0 when the window is transient for nothing.
unsigned long TransientFor(const QWidget* W);
// Asks the window of process Pid that the window manager lists to close,
// as its close button does (WM_DELETE_WINDOW); false when there is none.
bool RequestClose(long long Pid);
// What the title bar's buttons ask the window manager for: close the window
// (it then sends the window WM_DELETE_WINDOW), maximize it or restore it.
void RequestClose(const QWidget* W);
void RequestMaximized(const QWidget* W, bool Maximized);
// What a pager or the user's drag asks of the window manager: W's frame,
// title bar included, moved to Frame's top left (_NET_MOVERESIZE_WINDOW).
void RequestMove(const QWidget* W, const QPoint& Frame);

} // namespace journey
