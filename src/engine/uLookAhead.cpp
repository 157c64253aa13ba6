#include "engine/uLookAhead.h"

#include "engine/uFileStreams.h"
#include "engine/uThreads.h"

#include <algorithm>
#include <system_error>

TLookAhead::TLookAhead(TFileQueue& Queue, const std::atomic<THashTypes>& Types, std::size_t MaxSize, int Threads)
    : FQueue(Queue), FTypes(Types), FMaxSize(MaxSize)
{
    for (int I = 0; I < Threads; ++I) {
        try {
            FThreads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads look ahead; none, and the worker reads every file.
            if (FThreads.empty())
                throw;
            break;
        }
    }
}

TLookAhead::~TLookAhead()
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FStop = true;
        ++FChanges;
    }
    FWork.notify_all();
    for (auto& T : FThreads)
        T.join();
}

bool TLookAhead::Take(std::uint64_t Number, THashTypes Types, TFound& Found)
{
    std::unique_lock<std::mutex> Guard(FLock);
    FTurn = Number;
    FTurnSet = true;
    // Idle threads are woken once half the window is free again, not at
    // every file: a wake-up costs more than a small file's reading.
    if (FIdle > 0 && FNext <= FTurn + Window / 2) {
        ++FChanges;
        FWork.notify_all();
    }
    TSlot& S = FSlots[static_cast<std::size_t>(Number % Window)];
    if (S.Number != Number || S.State == TState::Free)
        return false;
    // In hand: most likely a few microseconds from its end; a thread that
    // lost its core is not waited for long. Once the worker has caught up,
    // it waits for a run of files rather than for each one: a wake-up per
    // file cost both sides more than the reports of it.
    if (S.State == TState::Working) {
        FWorkerWaits = true;
        FWaitFor = Number;
        FDone.wait_for(Guard, std::chrono::milliseconds(2), [this] { return WorkerMayGo(); });
        FWorkerWaits = false;
    }
    if (S.Number != Number || S.State != TState::Ready)
        return false;
    S.State = TState::Free;
    if (!S.Usable || S.Types != Types || std::chrono::steady_clock::now() - S.Started > MaxAge)
        return false;
    Found = std::move(S.Found);
    return true;
}

bool TLookAhead::WorkerMayGo() const
{
    const TSlot& S = FSlots[static_cast<std::size_t>(FWaitFor % Window)];
    if (S.Number != FWaitFor)
        return true;
    if (S.State == TState::Working)
        return false;
    // A thread with nothing more to read: no run is coming.
    if (FIdle > 0)
        return true;
    for (std::uint64_t N = FWaitFor + 1; N < FWaitFor + Run; ++N) {
        const TSlot& Next = FSlots[static_cast<std::size_t>(N % Window)];
        if (Next.Number != N || Next.State != TState::Ready)
            return false;
    }
    return true;
}

void TLookAhead::WakeWorker()
{
    if (FWorkerWaits && WorkerMayGo())
        FDone.notify_all();
}

bool TLookAhead::ReadAhead(const std::string& Path, THashTypes Types, TSorvikList& Bank,
                           std::vector<std::uint8_t>& Buffer, TFound& Found) const
{
    try {
        // As the worker would: the directory entry, then the open file's size.
        if (!GetFileProperties(Path, Found.Properties))
            return false;
        TFileReader Stream(Path);
        if (!Stream.SizeKnown() || Stream.Size() <= 0 || Stream.Size() > static_cast<std::int64_t>(FMaxSize))
            return false;
        const auto Size = static_cast<std::size_t>(Stream.Size());
        if (Buffer.size() < Size)
            Buffer.resize(Size);
        Stream.ReadBuffer(Buffer.data(), Size);
        Bank.Init(Types);
        Bank.Update(Buffer.data(), Size);
        Bank.Final();
        Found.Hashes = THashList();
        Bank.GetHashes(Found.Hashes);
        Found.Size = static_cast<std::int64_t>(Size);
        return true;
    } catch (...) {
        // The worker meets it at the file's turn and reports it there.
        return false;
    }
}

void TLookAhead::Work()
{
    TSorvikList Bank;
    std::vector<std::uint8_t> Buffer;
    std::string Path;
    std::unique_lock<std::mutex> Guard(FLock);
    while (!FStop) {
        const std::uint64_t Seen = FChanges;
        const auto WaitForChange = [&] {
            ++FIdle;
            WakeWorker();
            FWork.wait(Guard, [&] { return FChanges != Seen; });
            --FIdle;
        };
        if (!FTurnSet) {
            WaitForChange();
            continue;
        }
        std::uint64_t Number = std::max(FNext, FTurn + 1);
        if (Number >= FTurn + Window) {
            WaitForChange();
            continue;
        }
        Guard.unlock();
        const bool Queued = FQueue.Peek(Number, Path);
        Guard.lock();
        if (!Queued) {
            WaitForChange();
            continue;
        }
        // Meanwhile the worker may have passed it, or another thread taken it.
        if (Number <= FTurn || Number < FNext || Number >= FTurn + Window)
            continue;
        FNext = Number + 1;
        TSlot& S = FSlots[static_cast<std::size_t>(Number % Window)];
        // A thread still at the file that last had this place (a read that
        // hangs): the worker reads this one.
        if (S.State == TState::Working)
            continue;
        S.Number = Number;
        S.State = TState::Working;
        S.Types = FTypes.load(std::memory_order_relaxed) & AllHashTypes();
        S.Started = std::chrono::steady_clock::now();
        const THashTypes Types = S.Types;
        Guard.unlock();
        TFound Found;
        const bool Usable = ReadAhead(Path, Types, Bank, Buffer, Found);
        Guard.lock();
        S.Found = std::move(Found);
        S.Usable = Usable;
        S.State = TState::Ready;
        WakeWorker();
    }
}
