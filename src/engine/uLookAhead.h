// Small files read and hashed ahead of the worker, on threads of their own,
// while the worker posts the events of the files before them.
#pragma once

#include "engine/uSorvik.h"
#include "engine/uFileProperties.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TFileQueue;

// A folder of small files costs the worker more in the system's calls (the
// entry, open, read, close) and in the digests than in anything it reports,
// one file after the other. The look-ahead peeks at the paths queued behind
// the worker's file, without taking them (Cancel still empties the queue),
// and reads and hashes each small file whole on one of its threads. The
// worker, at each file's turn, takes what was found for that very push
// (the queue's number of the path) when it is fresh and was hashed with the
// types enabled at the turn; anything else (a file that failed, grew, is
// not a plain file of known size, was found too long ago) it does itself
// as before, so every error and event comes at the file's turn.
class TLookAhead {
public:
    // The files found ahead: the properties, the size read, the digests.
    struct TFound {
        TFileProperties Properties;
        std::int64_t Size = 0;
        THashList Hashes;
    };

    // Files of up to MaxSize bytes; the types are read at each file's start.
    TLookAhead(TFileQueue& Queue, const std::atomic<THashTypes>& Types, std::size_t MaxSize, int Threads);
    TLookAhead(const TLookAhead&) = delete;
    TLookAhead& operator=(const TLookAhead&) = delete;
    // Stops the threads after the file in hand.
    ~TLookAhead();

    // The worker's turn for the path numbered Number, hashed with Types:
    // true with what was found ahead for it, fresh and for these types;
    // false when the worker must read the file itself. Lets the threads go
    // on behind it. A file still in hand is waited for, briefly.
    bool Take(std::uint64_t Number, THashTypes Types, TFound& Found);

    // A result older than this is not taken: the file may have changed since.
    static constexpr std::chrono::milliseconds MaxAge{50};
    // How far ahead of the worker the threads read.
    static constexpr int Window = 64;
    // A worker that caught up waits for so many files ready in a row.
    static constexpr int Run = 8;

private:
    enum class TState { Free, Working, Ready };
    struct TSlot {
        std::uint64_t Number = 0;
        TState State = TState::Free;
        bool Usable = false;
        THashTypes Types = 0;
        std::chrono::steady_clock::time_point Started;
        TFound Found;
    };

    void Work();
    // Under FLock: the file the worker waits for is ready, with a run
    // behind it or nothing more coming (or it is gone).
    bool WorkerMayGo() const;
    void WakeWorker();
    // Reads and hashes Path whole into Found; false when the worker must.
    bool ReadAhead(const std::string& Path, THashTypes Types, TSorvikList& Bank, std::vector<std::uint8_t>& Buffer,
                   TFound& Found) const;

    TFileQueue& FQueue;
    const std::atomic<THashTypes>& FTypes;
    const std::size_t FMaxSize;
    std::mutex FLock;
    std::condition_variable FWork;     // the threads wait here for paths
    std::condition_variable FDone;     // the worker waits here for a file in hand
    std::array<TSlot, Window> FSlots;
    std::uint64_t FTurn = 0;           // the number of the worker's file
    bool FTurnSet = false;
    std::uint64_t FNext = 0;           // the next number to look at
    std::uint64_t FChanges = 0;        // every turn and the stop: idle threads look again
    int FIdle = 0;                     // threads waiting for a change
    bool FWorkerWaits = false;         // the worker waits for FWaitFor
    std::uint64_t FWaitFor = 0;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};
