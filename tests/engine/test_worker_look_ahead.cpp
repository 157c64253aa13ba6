// Small files read and hashed ahead of the worker: what the worker reports
// at each file's turn is what reading it at its turn gives.
#include "engine/digest_support.h"
#include "engine/uFileStreams.h"
#include "engine/worker_support.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The worker's read of one file is held until the test lets it go; every
// other file read meanwhile is noted.
struct THold {
    std::mutex Lock;
    std::condition_variable Changed;
    std::string Held;
    bool Entered = false;
    bool Released = false;
    std::multiset<std::string> Read;
} Hold;

void HoldRead(const std::string& FileName)
{
    std::unique_lock<std::mutex> Guard(Hold.Lock);
    if (FileName != Hold.Held) {
        Hold.Read.insert(FileName);
        Hold.Changed.notify_all();
        return;
    }
    Hold.Entered = true;
    Hold.Changed.notify_all();
    Hold.Changed.wait_for(Guard, 60s, [] { return Hold.Released; });
}

// The hook, set for the test's length.
class THoldHook {
public:
    THoldHook() : FPrevious(SetReadHook(HoldRead)) {}
    ~THoldHook()
    {
        Release();
        SetReadHook(FPrevious);
    }
    THoldHook(const THoldHook&) = delete;
    THoldHook& operator=(const THoldHook&) = delete;

    static void Reset(const std::string& Held)
    {
        std::lock_guard<std::mutex> Guard(Hold.Lock);
        Hold.Held = Held;
        Hold.Entered = false;
        Hold.Released = false;
        Hold.Read.clear();
    }
    static void Release()
    {
        std::lock_guard<std::mutex> Guard(Hold.Lock);
        Hold.Released = true;
        Hold.Changed.notify_all();
    }

private:
    TReadHook FPrevious;
};

} // namespace

// While the worker is held at the first file, the files behind it are read
// ahead; then the types, the content or the queue change before their turn.
// Each file is reported as read at its turn: the types enabled then (the
// held file had its types when its reading started), the content then, and
// nothing for a path no longer queued.
TEST_F(Worker, FilesReadAheadAreReportedAsAtTheirTurn)
{
    if (TSorvikList::CoreCount() < 2)
        GTEST_SKIP() << "one core: nothing is read ahead";
    THoldHook Hook;
    std::string D;
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        THashType Later;   // the type of the files after the held one
        bool BRewritten;   // B's content changed
        bool Cleared;      // B and C left the queue; D was added
    };
    const TCase Cases[] = {
        {"nothing changes", [] {}, htMD5, false, false},
        {"the types change", [this] { Thread->HashTypes = HashTypeBit(htSHA256); }, htSHA256, false, false},
        {"B is rewritten",
         [this] {
             Folder.Write("b.bin", std::string(1000, 'B'));
             // Whatever was read before is older than the look-ahead keeps.
             std::this_thread::sleep_for(2 * TLookAhead::MaxAge);
         },
         htMD5, true, false},
        {"the queue is emptied and D added",
         [this, &D] {
             Queue.Clear();
             D = File("d.bin", 700, 'd');
             Queue.Push(D);
         },
         htMD5, false, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string A = File("a.bin", 1000, 'a');
        const std::string B = File("b.bin", 1000, 'b');
        const std::string Cf = File("c.bin", 3000, 'c');
        THoldHook::Reset(A);
        Queue.Push(A);
        Queue.Push(B);
        Queue.Push(Cf);
        Start(HashTypeBit(htMD5));
        {
            std::unique_lock<std::mutex> Guard(Hold.Lock);
            ASSERT_TRUE(Hold.Changed.wait_for(Guard, 60s, [&] {
                return Hold.Entered && Hold.Read.count(B) == 1 && Hold.Read.count(Cf) == 1;
            })) << "B and C were not read while the worker was held at A";
        }
        // Read, hashed and kept by now, unless a thread lost its core.
        std::this_thread::sleep_for(20ms);
        C.Change();
        THoldHook::Release();

        const std::vector<std::pair<std::string, std::string>> Contents =
            C.Cleared ? std::vector<std::pair<std::string, std::string>>{{A, std::string(1000, 'a')},
                                                                         {D, std::string(700, 'd')}}
                      : std::vector<std::pair<std::string, std::string>>{
                            {A, std::string(1000, 'a')},
                            {B, std::string(1000, C.BRewritten ? 'B' : 'b')},
                            {Cf, std::string(3000, 'c')}};
        TTokens Expected = {"7"};
        for (std::size_t I = 0; I < Contents.size(); ++I)
            Expected.insert(Expected.end(), Hashed1Chunk.begin(), Hashed1Chunk.end());
        Expected.push_back("8");
        EXPECT_EQ(Take("8"), Expected);
        ASSERT_EQ(Log.size(), Contents.size());
        for (std::size_t I = 0; I < Contents.size(); ++I) {
            SCOPED_TRACE(Contents[I].first);
            const THashType T = I == 0 ? htMD5 : C.Later;
            EXPECT_EQ(Log[I]->FileName, Contents[I].first);
            EXPECT_EQ(Log[I]->Hashes.HashTypes, HashTypeBit(T));
            EXPECT_EQ(Log[I]->Hashes.Get(T), Digest(T, Contents[I].second));
            EXPECT_EQ(Log[I]->Properties.Size, static_cast<std::int64_t>(Contents[I].second.size()));
        }
        Thread.reset();
        Log.clear();
    }
}
