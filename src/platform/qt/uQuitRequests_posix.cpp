#include "platform/qt/uQuitRequests.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write: the byte wakes the user-interface thread.
int SignalPipe[2] = {-1, -1};
// SIGHUP: the terminal was closed, or the session ended without a SIGTERM.
const int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int QuitSignalCount = sizeof QuitSignals / sizeof QuitSignals[0];
struct sigaction Previous[QuitSignalCount];

extern "C" void OnQuitSignal(int Signal)
{
    const int Saved = errno;
    const char Byte = static_cast<char>(Signal);
    (void)!::write(SignalPipe[1], &Byte, 1);
    errno = Saved;
}

} // namespace

void TQuitRequests::InstallSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0)
        return;
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        char Bytes[16];
        while (::read(SignalPipe[0], Bytes, sizeof Bytes) > 0) {
        }
        emit QuitRequested();
    });
    struct sigaction Action {};
    Action.sa_handler = OnQuitSignal;
    sigemptyset(&Action.sa_mask);
    // Handled once: should the program not end, the next one ends it.
    Action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int I = 0; I < QuitSignalCount; ++I) {
        ::sigaction(QuitSignals[I], nullptr, &Previous[I]);
        // Started to outlive its terminal (nohup): a hang-up stays ignored.
        if (QuitSignals[I] == SIGHUP && Previous[I].sa_handler == SIG_IGN)
            continue;
        ::sigaction(QuitSignals[I], &Action, nullptr);
    }
}

void TQuitRequests::RemoveSignals()
{
    if (!FNotifier)
        return;
    for (int I = 0; I < QuitSignalCount; ++I)
        ::sigaction(QuitSignals[I], &Previous[I], nullptr);
    delete FNotifier;
    FNotifier = nullptr;
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}
