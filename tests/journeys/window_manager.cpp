// Kept apart: the X headers define macros (None, Bool, Status...) that clash
// with Qt's.
#include "window_manager.h"

#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#ifdef SORVIK_HAVE_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif


namespace journey {

namespace {

#ifdef SORVIK_HAVE_XLIB
// Starts a window manager as a child process, tells when it has announced itself, and reads or
// asks of it what it knows about the program's windows. Each query opens its own short X
// connection through TDisplay, reads one property of the widget's native window with Property, and
// turns the raw items into names, bytes or numbers. The requests are client messages sent to the
// root window, where the window manager picks them up. Built without Xlib, every query returns an
// empty value or 0 and every request does nothing.
struct TDisplay {
    Display* D = XOpenDisplay(nullptr);
    ~TDisplay()
    {
        if (D)
            XCloseDisplay(D);
    }
};

// The raw items of a property, or nothing.
template <typename Item>
std::vector<Item> Property(unsigned long Window, const char* Name, Atom Type)
{
    std::vector<Item> Items;
    TDisplay X;
    if (!X.D || !Window)
        return Items;
    Atom ActualType = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    // Reads at most 4096 32-bit units of the property, without deleting it; a Type that does not
    // match the stored type leaves Count at 0, so nothing is returned.
    if (XGetWindowProperty(X.D, Window, XInternAtom(X.D, Name, False), 0, 4096, False, Type, &ActualType, &Format,
                           &Count, &After, &Data) == Success
        && Data) {
        // Xlib hands format-32 data back as an array of longs, so those are read as unsigned long;
        // format 16 is not read and yields no items.
        for (unsigned long I = 0; I < Count; ++I) {
            if (Format == 8)
                Items.push_back(static_cast<Item>(Data[I]));
            else if (Format == 32)
                Items.push_back(static_cast<Item>(reinterpret_cast<unsigned long*>(Data)[I]));
        }
    }
    if (Data)
        XFree(Data);
    return Items;
}

QByteArray Bytes(unsigned long Window, const char* Name, Atom Type)
{
    QByteArray B;
    for (char C : Property<char>(Window, Name, Type))
        B.append(C);
    return B;
}
#endif

// A null widget gives window 0, which Property answers with nothing.
unsigned long WindowOf(const QWidget* W) { return W ? static_cast<unsigned long>(W->winId()) : 0; }

} // namespace

QString TWindowManager::Name()
{
    const QString Chosen = qEnvironmentVariable("SORVIK_WINDOW_MANAGER");
    // An unset or empty variable means openbox.
    return Chosen.isEmpty() ? QStringLiteral("openbox") : Chosen;
}

TWindowManager::TWindowManager()
{
    const std::string Program = Name().toStdString();
    // mkdtemp fills in the Xs in place; when it fails FHome stays empty and the child keeps the
    // HOME it inherited.
    char Home[] = "/tmp/sorvik-wm-XXXXXX";
    if (mkdtemp(Home))
        FHome = Home;
#ifdef SORVIK_HAVE_XLIB
    Display* D = XOpenDisplay(nullptr);
    if (D)
        fcntl(ConnectionNumber(D), F_SETFD, FD_CLOEXEC);
    FDisplay = D;
#endif
    FPid = fork();
    if (FPid == 0) {
        if (!FHome.empty())
            setenv("HOME", FHome.c_str(), 1);
        // What it says about its settings is not the journeys' output.
        const int Quiet = open("/dev/null", O_WRONLY);
        if (Quiet >= 0) {
            dup2(Quiet, STDOUT_FILENO);
            dup2(Quiet, STDERR_FILENO);
        }
        if (Program == "openbox")
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        else
            execlp(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec failed; _exit leaves the parent's open state and exit handlers
        // alone.
        _exit(127);
    }
    // Polls for up to 200 × 50 ms, ten seconds; a failed fork (-1) skips the wait and goes
    // straight to the message.
    for (int I = 0; FPid > 0 && I < 200 && !Running(); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Running())
        std::fprintf(stderr, "%s did not take over the screen (scripts/bootstrap installs it)\n", Program.c_str());
    // It announces itself before it manages windows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TWindowManager::~TWindowManager()
{
    if (FPid > 0) {
        // Asked to end; one that does not within two seconds (fluxbox, now
        // and then, under load) is ended.
        kill(FPid, SIGTERM);
        int ExitStatus = 0;
        // Forty 50 ms polls give the two seconds; a child reaped here makes the next waitpid
        // return -1, not 0, so it is not killed.
        for (int I = 0; I < 40 && waitpid(FPid, &ExitStatus, WNOHANG) == 0; ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(FPid, &ExitStatus, WNOHANG) == 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &ExitStatus, 0);
        }
    }
    if (!FHome.empty()) {
        std::error_code Ignored;
        std::filesystem::remove_all(FHome, Ignored);
    }
#ifdef SORVIK_HAVE_XLIB
    // Closed only after the window manager has ended, so the server keeps a client for as long as
    // it runs.
    if (FDisplay)
        XCloseDisplay(static_cast<Display*>(FDisplay));
#endif
}

bool TWindowManager::Running()
{
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    if (!X.D)
        return false;
    // The property is set on the root window once the window manager is running.
    return !Property<unsigned long>(DefaultRootWindow(X.D), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
#else
    return false;
#endif
}

QString WindowName(const QWidget* W)
{
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    if (!X.D)
        return {};
    // Atoms belong to the server, so the UTF8_STRING atom interned on this connection holds for
    // Property's own connection too.
    return QString::fromUtf8(Bytes(WindowOf(W), "_NET_WM_NAME", XInternAtom(X.D, "UTF8_STRING", False)));
#else
    (void)W;
    return {};
#endif
}

QStringList WindowClass(const QWidget* W)
{
#ifdef SORVIK_HAVE_XLIB
    QByteArray B = Bytes(WindowOf(W), "WM_CLASS", XA_STRING);
    // WM_CLASS is two NUL-terminated strings; with the final NUL removed, "a\0B\0" splits into
    // exactly ["a", "B"] rather than three parts.
    if (B.endsWith('\0'))
        B.chop(1);
    QStringList L;
    for (const QByteArray& Part : B.split('\0'))
        L.append(QString::fromLatin1(Part));
    return L;
#else
    (void)W;
    return {};
#endif
}

namespace {

// The names of the atoms a window's property lists.
QStringList AtomNames(const QWidget* W, const char* Name)
{
    QStringList L;
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    if (!X.D)
        return L;
    for (unsigned long A : Property<unsigned long>(WindowOf(W), Name, XA_ATOM)) {
        // Each name Xlib allocates is freed once it has been copied into the list.
        char* AtomName = XGetAtomName(X.D, static_cast<Atom>(A));
        if (AtomName) {
            L.append(QString::fromLatin1(AtomName));
            XFree(AtomName);
        }
    }
#else
    (void)W;
    (void)Name;
#endif
    return L;
}

} // namespace

QStringList WindowStates(const QWidget* W) { return AtomNames(W, "_NET_WM_STATE"); }

QStringList AllowedActions(const QWidget* W) { return AtomNames(W, "_NET_WM_ALLOWED_ACTIONS"); }

QStringList WindowTypes(const QWidget* W) { return AtomNames(W, "_NET_WM_WINDOW_TYPE"); }

std::vector<unsigned long> MotifHints(const QWidget* W)
{
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    if (X.D)
        return Property<unsigned long>(WindowOf(W), "_MOTIF_WM_HINTS", XInternAtom(X.D, "_MOTIF_WM_HINTS", False));
#else
    (void)W;
#endif
    return {};
}

QPoint ClientOnScreen(const QWidget* W)
{
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    int Left = 0, Top = 0;
    Window Child = 0;
    if (X.D && WindowOf(W)
        && XTranslateCoordinates(X.D, WindowOf(W), DefaultRootWindow(X.D), 0, 0, &Left, &Top, &Child))
        return QPoint(Left, Top);
#else
    (void)W;
#endif
    // An unmistakable point, far off any screen, when the translation cannot be made.
    return QPoint(-100000, -100000);
}

QSize MinimumSizeHint(const QWidget* W, QSize& Maximum)
{
    // Cleared first, so the caller sees an empty maximum whenever PMaxSize is not supplied.
    Maximum = QSize();
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    XSizeHints Hints{};
    long Supplied = 0;
    if (!X.D || !XGetWMNormalHints(X.D, WindowOf(W), &Hints, &Supplied))
        return {};
    if (Hints.flags & PMaxSize)
        Maximum = QSize(Hints.max_width, Hints.max_height);
    return Hints.flags & PMinSize ? QSize(Hints.min_width, Hints.min_height) : QSize();
#else
    (void)W;
    return {};
#endif
}

QRect FrameBounds(const QWidget* W)
{
    const QRect Client = W ? W->geometry() : QRect();
#ifdef SORVIK_HAVE_XLIB
    const auto E = Property<unsigned long>(WindowOf(W), "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // The EWMH order is left, right, top, bottom: a client at 100,80 of 520x700 with extents
    // 1,1,20,1 gives a frame at 99,60 of 522x721. Without four values the client area itself is
    // returned.
    if (E.size() == 4)
        return Client.adjusted(-static_cast<int>(E[0]), -static_cast<int>(E[2]), static_cast<int>(E[1]),
                               static_cast<int>(E[3]));
#endif
    return Client;
}

unsigned long TransientFor(const QWidget* W)
{
#ifdef SORVIK_HAVE_XLIB
    const auto Items = Property<unsigned long>(WindowOf(W), "WM_TRANSIENT_FOR", XA_WINDOW);
    // Only the first window counts; an absent property gives 0.
    return Items.empty() ? 0 : Items.front();
#else
    (void)W;
    return 0;
#endif
}

bool RequestClose(long long Pid)
{
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    if (!X.D)
        return false;
    // Only the first listed window whose _NET_WM_PID matches is asked to close; windows that carry
    // no PID are passed over.
    for (unsigned long W : Property<unsigned long>(DefaultRootWindow(X.D), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto Owner = Property<unsigned long>(W, "_NET_WM_PID", XA_CARDINAL);
        if (Owner.empty() || static_cast<long long>(Owner.front()) != Pid)
            continue;
        XEvent E{};
        E.xclient.type = ClientMessage;
        E.xclient.window = W;
        E.xclient.message_type = XInternAtom(X.D, "WM_PROTOCOLS", False);
        E.xclient.format = 32;
        // WM_DELETE_WINDOW goes straight to the client window as a WM_PROTOCOLS message, not
        // through the window manager.
        E.xclient.data.l[0] = static_cast<long>(XInternAtom(X.D, "WM_DELETE_WINDOW", False));
        E.xclient.data.l[1] = CurrentTime;
        XSendEvent(X.D, W, False, NoEventMask, &E);
        // Flushed and answered before the connection closes: a request only
        // flushed is now and then lost under load.
        XSync(X.D, False);
        return true;
    }
#else
    (void)Pid;
#endif
    return false;
}

#ifdef SORVIK_HAVE_XLIB
namespace {

// A request to the window manager about W, as pagers and title bars send it.
void SendToWindowManager(const QWidget* W, const char* Type, std::initializer_list<long> Data)
{
    TDisplay X;
    if (!X.D || !WindowOf(W))
        return;
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = WindowOf(W);
    E.xclient.message_type = XInternAtom(X.D, Type, False);
    E.xclient.format = 32;
    // data.l has five slots; every caller here passes five values or fewer.
    int I = 0;
    for (long Value : Data)
        E.xclient.data.l[I++] = Value;
    // Sent to the root window with the substructure masks, which is where a window manager
    // listening for EWMH requests receives them.
    XSendEvent(X.D, DefaultRootWindow(X.D), False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    XFlush(X.D);
    // Synced, not only flushed, so the request has reached the server before this connection
    // closes.
    XSync(X.D, False);
}

} // namespace
#endif

void RequestClose(const QWidget* W)
{
#ifdef SORVIK_HAVE_XLIB
    // Time 0 (current), source 2: a user's request.
    SendToWindowManager(W, "_NET_CLOSE_WINDOW", {0, 2});
#else
    (void)W;
#endif
}

void RequestMaximized(const QWidget* W, bool Maximized)
{
#ifdef SORVIK_HAVE_XLIB
    TDisplay X;
    if (!X.D)
        return;
    const long Vert = static_cast<long>(XInternAtom(X.D, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    // Both axes are changed together, so the window is maximized or restored whole, never in one
    // direction only.
    const long Horz = static_cast<long>(XInternAtom(X.D, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    // _NET_WM_STATE_ADD 1, _REMOVE 0; source 2: a user's request.
    SendToWindowManager(W, "_NET_WM_STATE", {Maximized ? 1 : 0, Vert, Horz, 2});
#else
    (void)W;
    (void)Maximized;
#endif
}

void RequestMove(const QWidget* W, const QPoint& Frame)
{
#ifdef SORVIK_HAVE_XLIB
    // North-west gravity: the point is the frame's top left. X and Y given;
    // source 2: a user's request.
    const long Flags = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
    // Width and height are 0, and their flag bits are unset, so only the position changes.
    SendToWindowManager(W, "_NET_MOVERESIZE_WINDOW", {Flags, Frame.x(), Frame.y(), 0, 0});
#else
    (void)W;
    (void)Frame;
#endif
}

} // namespace journey
