#include "platform/uBackgroundSearch.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// One search; shared by its owner and the thread that runs it, so that
// either may go first.
struct TBackgroundSearch::TRun final : TSearchSink {
    TRun(std::function<void()> Wake, TBody Body) : FWake(std::move(Wake)), FBody(std::move(Body)) {}

    void Add(std::string Path, bool Unreadable) override
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (Stop.load(std::memory_order_relaxed))
            return;
        const bool WasEmpty = Findings.empty();
        Findings.push_back({std::move(Path), Unreadable});
        // Under the lock: once Stop has it, no wake-up is under way.
        if (WasEmpty)
            FWake();
    }

    const std::atomic<bool>& StopRequest() const override { return Stop; }

    void Execute()
    {
        std::exception_ptr Thrown;
        try {
            FBody(*this);
        } catch (...) {
            Thrown = std::current_exception();
        }
        // What the body holds (the owner's hooks among it) goes on this
        // thread, before the end is told.
        FBody = nullptr;
        std::lock_guard<std::mutex> Guard(Lock);
        Error = Thrown;
        Ended = true;
        if (!Stop.load(std::memory_order_relaxed))
            FWake();
    }

    const std::function<void()> FWake;
    TBody FBody;
    std::mutex Lock;
    std::deque<TSearchFinding> Findings;
    std::atomic<bool> Stop{false};   // written under Lock; read by the walk without it
    bool Ended = false;
    std::exception_ptr Error;
};

// The threads of one owner's searches: how many run, and the one search
// that waits for one of them to be free.
struct TBackgroundSearch::TThreads {
    std::mutex Lock;
    std::condition_variable Changed;
    std::size_t Running = 0;
    std::shared_ptr<TRun> Waiting;

    // A thread's life: its search, then the one that waits, if any.
    static void Serve(const std::shared_ptr<TThreads>& Threads, std::shared_ptr<TRun> Run)
    {
        while (Run) {
            Run->Execute();
            std::lock_guard<std::mutex> Guard(Threads->Lock);
            Run = std::move(Threads->Waiting);
            Threads->Waiting = nullptr;
            if (!Run) {
                --Threads->Running;
                Threads->Changed.notify_all();
            }
        }
    }
};

TBackgroundSearch::TBackgroundSearch(std::function<void()> Wake)
    : FWake(std::move(Wake)), FThreads(std::make_shared<TThreads>())
{
}

TBackgroundSearch::~TBackgroundSearch() { Stop(); }

void TBackgroundSearch::Start(TBody Body)
{
    Stop();
    auto Run = std::make_shared<TRun>(FWake, std::move(Body));
    {
        std::lock_guard<std::mutex> Guard(FThreads->Lock);
        if (FThreads->Running >= MaxThreads) {
            FThreads->Waiting = Run;
            FRun = std::move(Run);
            return;
        }
        ++FThreads->Running;
    }
    try {
        std::thread(TThreads::Serve, FThreads, Run).detach();
    } catch (...) {
        std::lock_guard<std::mutex> Guard(FThreads->Lock);
        --FThreads->Running;
        throw;
    }
    FRun = std::move(Run);
}

void TBackgroundSearch::Stop()
{
    if (!FRun)
        return;
    {
        std::lock_guard<std::mutex> Guard(FRun->Lock);
        FRun->Stop.store(true, std::memory_order_relaxed);
        FRun->Findings.clear();
    }
    {
        std::lock_guard<std::mutex> Guard(FThreads->Lock);
        if (FThreads->Waiting == FRun)
            FThreads->Waiting = nullptr;
    }
    FRun = nullptr;
}

bool TBackgroundSearch::Take(std::vector<TSearchFinding>& Into, std::size_t Max, std::exception_ptr& Error)
{
    if (!FRun)
        return false;
    {
        std::lock_guard<std::mutex> Guard(FRun->Lock);
        std::deque<TSearchFinding>& Findings = FRun->Findings;
        for (std::size_t Moved = 0; Moved < Max && !Findings.empty(); ++Moved) {
            Into.push_back(std::move(Findings.front()));
            Findings.pop_front();
        }
        if (!FRun->Ended || !Findings.empty())
            return false;
        Error = FRun->Error;
    }
    FRun = nullptr;
    return true;
}

bool TBackgroundSearch::WaitUntil(std::chrono::steady_clock::time_point Deadline)
{
    std::unique_lock<std::mutex> Guard(FThreads->Lock);
    return FThreads->Changed.wait_until(Guard, Deadline, [this] { return FThreads->Running == 0; });
}

std::size_t TBackgroundSearch::Threads() const
{
    std::lock_guard<std::mutex> Guard(FThreads->Lock);
    return FThreads->Running;
}
