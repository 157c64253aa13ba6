#include "platform/qt/uQuitRequests.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

// A signal sent to the process reaches the program once, on its own thread,
// where ending it as a close of the window would is safe.
TEST(QuitRequests, EachSignalIsReportedOnceOnTheUserInterfaceThread)
{
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(Signal);
        TQuitRequests Requests;
        int Reported = 0;
        bool OnItsThread = false;
        QObject::connect(&Requests, &TQuitRequests::QuitRequested, [&] {
            ++Reported;
            OnItsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        ASSERT_EQ(::raise(Signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Reported > 0; }, 5000));
        QTest::qWait(20);
        EXPECT_EQ(Reported, 1);
        EXPECT_TRUE(OnItsThread);
    }
}

// Started with hang-ups ignored (nohup), the program outlives its terminal:
// the hang-up is neither reported nor fatal, and stays ignored afterwards.
TEST(QuitRequests, AHangUpIgnoredAtTheStartStaysIgnored)
{
    struct sigaction Ignore {}, Before {}, After {};
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &Ignore, &Before), 0);
    {
        TQuitRequests Requests;
        int Reported = 0;
        QObject::connect(&Requests, &TQuitRequests::QuitRequested, [&] { ++Reported; });
        ASSERT_EQ(::raise(SIGHUP), 0);
        QTest::qWait(50);
        EXPECT_EQ(Reported, 0);
    }
    ::sigaction(SIGHUP, &Before, &After);
    EXPECT_EQ(After.sa_handler, SIG_IGN);
}
