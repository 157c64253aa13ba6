/*
 * Exercises the calculator bank TSorvikList, which runs every enabled digest type over the same
 * bytes and writes the results into a THashList. Each run follows a fixed order: Init with a type
 * set, then Update, UpdateString or AcquireChunk/SubmitChunk, then Final, then GetHashes. The
 * reference for every comparison is either a lone calculator from TSorvik::CreateCalculator or a
 * default-constructed bank fed in one call. Banks built with a thread count split the enabled set
 * into groups (Plan, GroupCount, Group), and the tests check that this split changes no digest,
 * that a helper thread's exception reaches the caller, and that the next Init starts clean.
 */
#include "digest/uDigestCpu.h"
#include "engine/uSorvik.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// One complete run in the order the bank needs. List is written into rather than rebuilt, so
// several tests reuse one bank and one list across runs.
void RunBank(TSorvikList& Bank, THashTypes Types, std::string_view Text, THashList& List)
{
    Bank.Init(Types);
    Bank.UpdateString(Text);
    Bank.Final();
    Bank.GetHashes(List);
}

}  // namespace

TEST(Bank, PutsExactlyTheEnabledTypes)
{
    TSorvikList Bank;
    // Every type from htFirst to htLast has a calculator whether enabled or not, while the htNone
    // slot stays empty; only the set passed to Init decides what reaches the list.
    for (int I = htFirst; I <= htLast; ++I)
        ASSERT_NE(Bank.Calculators[I], nullptr);
    EXPECT_EQ(Bank.Calculators[htNone], nullptr);

    THashList List;
    // With only the MD5 and CRC32 bits set, the list gains exactly those two bits. The expected
    // texts keep each calculator's own letter case.
    RunBank(Bank, HashTypeBit(htMD5) | HashTypeBit(htCRC32), "abc", List);
    EXPECT_EQ(List.HashTypes, HashTypeBit(htMD5) | HashTypeBit(htCRC32));
    EXPECT_EQ(List.Get(htCRC32), "352441C2");
    EXPECT_EQ(List.Get(htMD5), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Bank, KeepsOtherEntriesOfTheList)
{
    TSorvikList Bank;
    THashList List;
    // A pre-filled entry for a type that is run is overwritten, as "stale" becomes the MD5 of
    // "abc"; an entry for a type not run, here MD2, survives.
    List.Put(htMD2, "old");
    List.Put(htMD5, "stale");
    RunBank(Bank, HashTypeBit(htMD5), "abc", List);
    EXPECT_EQ(List.Get(htMD2), "old");
    EXPECT_EQ(List.Get(htMD5), "900150983cd24fb0d6963f7d28e17f72");

    THashList Untouched;
    Untouched.Put(htSHA1, "x");
    // An empty set runs nothing and leaves the list, bits included, as it was.
    RunBank(Bank, 0, "abc", Untouched);
    EXPECT_EQ(Untouched.HashTypes, HashTypeBit(htSHA1));
    EXPECT_EQ(Untouched.Get(htSHA1), "x");
}

TEST(Bank, ListsEveryDigestAsItsCalculatorWritesIt)
{
    // The bank hands the digests over as bytes: the list's texts must be the
    // calculators' own, letter case included, whatever else the list holds.
    const std::string Text(1000, 'z');
    // Both the full set and a two-type set are run on a two-thread bank, so this covers both one
    // calculator per thread and several calculators per thread.
    for (THashTypes Types : {AllHashTypes(), HashTypeBit(htSHA512) | HashTypeBit(htCRC32)}) {
        TSorvikList Bank(2);
        THashList List;
        List.Put(htMD4, "kept only when MD4 is not run");
        // Two runs into one list, so the texts checked are the ones the second run wrote over the
        // first.
        for (int Round = 0; Round < 2; ++Round)
            RunBank(Bank, Types, Text, List);
        for (int I = htFirst; I <= htLast; ++I) {
            const auto T = static_cast<THashType>(I);
            if (!HasHashType(Types, T))
                continue;
            auto C = TSorvik::CreateCalculator(T);
            C->Init();
            C->UpdateString(Text);
            C->Final();
            EXPECT_EQ(List.Get(T), C->GetHash()) << HashTypeToName(T);
        }
        // MD4 is part of AllHashTypes, so the kept entry is checked only for the SHA-512 and CRC32
        // set.
        if (!HasHashType(Types, htMD4)) {
            EXPECT_EQ(List.Get(htMD4), "kept only when MD4 is not run");
        }
    }
}

TEST(Bank, MasksTheSetToRealTypes)
{
    TSorvikList Bank;
    THashList List;
    // Bits beyond the last real type are dropped: both the bank's set and the list's set come out
    // equal to AllHashTypes.
    RunBank(Bank, 0xFFFFFFFFu, "abc", List);
    EXPECT_EQ(Bank.HashTypes, AllHashTypes());
    EXPECT_EQ(List.HashTypes, AllHashTypes());
    EXPECT_EQ(List.Get(htSHA1), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(List.Get(htED2K), "a448017aaf21d8525fc10ae87aa6729d");
}

TEST(Bank, RunsAreIndependent)
{
    TSorvikList Bank;
    THashList First;
    RunBank(Bank, HashTypeBit(htSHA256) | HashTypeBit(htMD4), "abc", First);

    // An abandoned run: no Final, no GetHashes.
    Bank.Init(AllHashTypes());
    Bank.UpdateString("something else entirely");

    THashList Second;
    // The earlier Init alone must clear the abandoned run, because MD4 here must equal MD4 from
    // the first run.
    RunBank(Bank, HashTypeBit(htMD4) | HashTypeBit(htRIPEMD160), "abc", Second);
    EXPECT_EQ(First.HashTypes, HashTypeBit(htSHA256) | HashTypeBit(htMD4));
    EXPECT_EQ(Second.HashTypes, HashTypeBit(htMD4) | HashTypeBit(htRIPEMD160));
    EXPECT_EQ(First.Get(htMD4), Second.Get(htMD4));
    EXPECT_EQ(First.Get(htSHA256), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(Second.Get(htRIPEMD160), "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC");
}

TEST(Bank, EveryEnabledCalculatorSeesTheSameBytes)
{
    TSorvikList Bank;
    const std::string Text(100000, 'q');
    THashList Together;
    Bank.Init(AllHashTypes());
    // The split at 4000 bytes falls inside the bytes of the later one-call runs, so equal digests
    // show that neither the split nor the other calculators change any type's result.
    Bank.Update(Text.data(), 4000);
    Bank.Update(Text.data() + 4000, Text.size() - 4000);
    Bank.Final();
    Bank.GetHashes(Together);
    for (int I = htFirst; I <= htLast; ++I) {
        const auto T = static_cast<THashType>(I);
        THashList Alone;
        RunBank(Bank, HashTypeBit(T), Text, Alone);
        EXPECT_EQ(Together.Get(T), Alone.Get(T)) << HashTypeToName(T);
    }
}

namespace {

// Deterministic bytes for the larger tests: a linear congruential step X = X*1103515245+12345 (mod
// 2^32) whose top byte becomes each char, so equal sizes always give equal data.
std::string Pattern(std::size_t Size)
{
    std::string S(Size, '\0');
    std::uint32_t X = 12345;
    for (auto& C : S) {
        X = X * 1103515245u + 12345u;
        C = static_cast<char>(X >> 24);
    }
    return S;
}

// The data in pieces of the given sizes, cycled until all is fed.
THashList RunInPieces(TSorvikList& Bank, THashTypes Types, const std::string& Data,
                      const std::vector<std::size_t>& Pieces)
{
    THashList List;
    Bank.Init(Types);
    std::size_t Done = 0;
    // Pieces are cycled by index and the last is cut to what remains, so Pieces must not be empty.
    // For example, 10 bytes in pieces {4, 3} are fed as 4, 3, 3. Empty data makes no Update call
    // at all.
    for (std::size_t I = 0; Done < Data.size(); ++I) {
        const std::size_t N = std::min(Pieces[I % Pieces.size()], Data.size() - Done);
        Bank.Update(Data.data() + Done, N);
        Done += N;
    }
    Bank.Final();
    Bank.GetHashes(List);
    return List;
}

}  // namespace

TEST(Bank, SideBySideGivesTheDigestsOfOneThread)
{
    // Three full 262144-byte pieces plus a 777-byte tail, so every feeding pattern ends on a short
    // piece.
    const std::string Data = Pattern(3 * 262144 + 777);
    const THashTypes Nine = AllHashTypes() & ~HashTypeBit(htMD2);
    const struct {
        THashTypes Types;
        std::vector<std::size_t> Pieces;
    } Cases[] = {
        {AllHashTypes(), {262144}},
        {Nine, {262144}},
        {Nine, {TSorvikList::SideBySideMinimum - 1, TSorvikList::SideBySideMinimum, 100001}},
        {HashTypeBit(htSHA512) | HashTypeBit(htRIPEMD160) | HashTypeBit(htED2K), {65536, 3, 200000}},
        {HashTypeBit(htSHA256), {262144}},
    };
    // The serial bank is fed everything in one Update and gives the expected digests for every
    // case and thread count.
    TSorvikList Serial;
    // Ten threads exceed the number of enabled types in every case.
    for (int Threads : {2, 3, 10}) {
        TSorvikList Bank(Threads);
        for (const auto& C : Cases) {
            SCOPED_TRACE(HashTypesToString(C.Types) + " on " + std::to_string(Threads) + " threads");
            const THashList Expected = RunInPieces(Serial, C.Types, Data, {Data.size()});
            const THashList Got = RunInPieces(Bank, C.Types, Data, C.Pieces);
            EXPECT_EQ(Got.HashTypes, C.Types);
            // Every type is compared, so a type outside the set must read the same in both lists
            // as well.
            for (int I = htFirst; I <= htLast; ++I)
                EXPECT_EQ(Got.Get(static_cast<THashType>(I)), Expected.Get(static_cast<THashType>(I)))
                    << HashTypeToName(static_cast<THashType>(I));
        }
    }
}

TEST(Bank, ED2KBesideMD4MatchesED2KAlone)
{
    // ED2K's first block is MD4 over the same bytes; whatever the bank
    // shares between the two must not change either digest, on the caller's
    // thread or its own, at and around the block's end.
    const std::string Data = Pattern(2 * ED2KBlockSize + 5);
    const THashTypes Both = HashTypeBit(htMD4) | HashTypeBit(htED2K) | HashTypeBit(htSHA1);
    // Sizes cover empty data, tiny data, each side of one ED2K block's end, and the full two
    // blocks plus five bytes.
    const std::size_t Sizes[] = {0, 1, 1024, ED2KBlockSize - 1, ED2KBlockSize, ED2KBlockSize + 1, Data.size()};
    // Feeds: everything in one call, since {1 << 30} is cut to the data's size; mixed sizes; a
    // piece ending exactly one byte before the block's end followed by a one-byte piece; and
    // pieces just under SideBySideMinimum.
    const std::vector<std::size_t> Feeds[] = {
        {1 << 30},
        {1000, 262144},
        {ED2KBlockSize - 1, 1, 7},
        {TSorvikList::SideBySideMinimum - 1},
    };
    TSorvikList Serial;
    // One thread keeps all the work on the caller's thread; three allow MD4 and ED2K to land in
    // different groups.
    for (int Threads : {1, 3}) {
        TSorvikList Bank(Threads);
        for (const std::size_t Size : Sizes) {
            const std::string Part = Data.substr(0, Size);
            // A single piece of Part.size()+1 gives exactly one Update, or none for empty Part, so
            // each reference digest comes from a bank running that type alone.
            const THashList ED2K = RunInPieces(Serial, HashTypeBit(htED2K), Part, {Part.size() + 1});
            const THashList MD4 = RunInPieces(Serial, HashTypeBit(htMD4), Part, {Part.size() + 1});
            for (const auto& Pieces : Feeds) {
                SCOPED_TRACE(std::to_string(Size) + " bytes in pieces of " + std::to_string(Pieces[0]) + " on " +
                             std::to_string(Threads) + " threads");
                const THashList Got = RunInPieces(Bank, Both, Part, Pieces);
                EXPECT_EQ(Got.Get(htED2K), ED2K.Get(htED2K));
                EXPECT_EQ(Got.Get(htMD4), MD4.Get(htMD4));
            }
        }
    }
}

TEST(Bank, GroupsSplitTheEnabledSetAcrossAtMostItsThreads)
{
    const THashTypes Nine = AllHashTypes() & ~HashTypeBit(htMD2);
    constexpr int NineAtLeast = SORVIK_DIGEST_X86_64 ? 3 : 2;
    const struct {
        int Threads;
        THashTypes Types;
        int MinGroups, MaxGroups;
    } Cases[] = {
        {1, AllHashTypes(), 1, 1},
        {8, 0, 0, 0},
        {8, HashTypeBit(htMD5), 1, 1},
        // MD2 alone outweighs the other nine together.
        {8, AllHashTypes(), 2, 2},
        // How many depends on the digests' proportions: with x86-64's code
        // three at least; elsewhere (32-bit x86) SHA-512 alone may outweigh
        // the other eight.
        {8, Nine, NineAtLeast, 8},
        {3, Nine, NineAtLeast, 3},
        {16, HashTypeBit(htSHA512) | HashTypeBit(htRIPEMD160), 2, 2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(HashTypesToString(C.Types) + " on " + std::to_string(C.Threads) + " threads");
        TSorvikList Bank(C.Threads);
        Bank.Init(C.Types);
        EXPECT_GE(Bank.GroupCount(), C.MinGroups);
        EXPECT_LE(Bank.GroupCount(), C.MaxGroups);
        THashTypes Union = 0;
        // Each group must be non-empty and share no bit with the earlier groups, and together the
        // groups must equal the enabled set: a partition. The empty set yields zero groups.
        for (int G = 0; G < Bank.GroupCount(); ++G) {
            EXPECT_NE(Bank.Group(G), 0u);
            EXPECT_EQ(Union & Bank.Group(G), 0u);
            Union |= Bank.Group(G);
        }
        EXPECT_EQ(Union, C.Types);
    }
}

// The plan replayed from fixed cost tables: each calculator's time per
// byte in picoseconds, 10^6 / MB/s as bench/README.md records them. x86-64:
// the calculators on the AMD EPYC of family 26; Zen 4: the digests after
// SHA-512's change, CRC32 and RIPEMD-128 from the report before it; i686:
// x86-64's with SHA-512 at a quarter of its speed (the portable code of the
// 32-bit build).
TEST(Bank, ThePlanFollowsTheCostTable)
{
    //                                      -  CRC32  MD2    MD4  MD5   SHA1 SHA256 SHA512 RMD128 RMD160 ED2K
    constexpr TCalculatorCosts X8664 = {0, 157, 84746, 751, 1204, 515, 526, 875, 967, 1547, 744};
    // Each table is indexed by type, with slot 0 for htNone, so the indices line up with the
    // THashType values used below.
    constexpr TCalculatorCosts Zen4 = {0, 373, 90090, 773, 1264, 526, 553, 1127, 1125, 1745, 772};
    constexpr TCalculatorCosts I686 = {0, 157, 84746, 751, 1204, 515, 526, 3500, 967, 1547, 744};
    const auto Set = [](std::initializer_list<THashType> Types) {
        THashTypes S = 0;
        for (THashType T : Types)
            IncludeHashType(S, T);
        return S;
    };
    const THashTypes Nine = AllHashTypes() & ~HashTypeBit(htMD2);
    const THashTypes Eight = Nine & ~HashTypeBit(htRIPEMD128);
    const THashTypes SHAs = Set({htSHA256, htSHA1});
    const THashTypes WithCRC = Set({htED2K, htCRC32});
    const struct {
        const char* Name;
        const TCalculatorCosts& Costs;
        THashTypes Types;
        int MaxGroups;
        std::vector<THashTypes> Groups;
    } Cases[] = {
        {"x86-64, nine", X8664, Nine, 8,
         {Set({htRIPEMD160}), Set({htMD5}), Set({htRIPEMD128}), Set({htSHA512}), Set({htMD4}), WithCRC, SHAs}},
        {"x86-64, rhash's eight", X8664, Eight, 8,
         {Set({htRIPEMD160}), Set({htMD5}), Set({htSHA512}), Set({htMD4}), WithCRC, SHAs}},
        {"x86-64, nine on three threads", X8664, Nine, 3,
         {Set({htRIPEMD160, htED2K, htCRC32}), Set({htMD5, htMD4, htSHA1}), Set({htRIPEMD128, htSHA512, htSHA256})}},
        {"x86-64, all ten: MD2 alone", X8664, AllHashTypes(), 8, {Set({htMD2}), Nine}},
        {"x86-64, SHA-512 and RIPEMD-160", X8664, Set({htSHA512, htRIPEMD160}), 16,
         {Set({htRIPEMD160}), Set({htSHA512})}},
        {"x86-64, one type", X8664, Set({htMD5}), 8, {Set({htMD5})}},
        {"x86-64, one thread", X8664, Nine, 1, {Nine}},
        {"x86-64, nothing", X8664, 0, 8, {}},
        {"Zen 4, nine", Zen4, Nine, 8,
         {Set({htRIPEMD160}), Set({htMD5}), Set({htSHA512}), Set({htRIPEMD128}), Set({htMD4}), WithCRC, SHAs}},
        {"i686, nine: SHA-512 alone, the rest in three", I686, Nine, 8,
         {Set({htSHA512}), Set({htRIPEMD160, htSHA256}), Set({htMD5, htED2K, htCRC32}),
          Set({htRIPEMD128, htMD4, htSHA1})}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Plan is static and depends only on the set, the thread cap and the costs, so each case
        // has one expected grouping.
        const TBankPlan P = TSorvikList::Plan(C.Types, C.MaxGroups, C.Costs);
        ASSERT_EQ(P.Count, static_cast<int>(C.Groups.size()));
        std::vector<THashTypes> Got(P.Groups.begin(), P.Groups.begin() + P.Count);
        std::vector<THashTypes> Expected = C.Groups;
        // Both sides are sorted because the order of the groups is not part of what is checked.
        std::sort(Got.begin(), Got.end());
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Got, Expected);
        // The rule: a group of several calculators leaves a quarter of the
        // costliest one's time to spare, unless the threads ran out.
        std::int64_t Costliest = 0;
        for (int T = htFirst; T <= htLast; ++T)
            if (HasHashType(C.Types, static_cast<THashType>(T)))
                Costliest = std::max(Costliest, C.Costs[static_cast<std::size_t>(T)]);
        for (THashTypes G : Got) {
            std::int64_t Load = 0;
            int Members = 0;
            for (int T = htFirst; T <= htLast; ++T)
                if (HasHashType(G, static_cast<THashType>(T))) {
                    Load += C.Costs[static_cast<std::size_t>(T)];
                    ++Members;
                }
            // Worked example for x86-64 with nine types: the costliest type is RIPEMD-160 at 1547,
            // so the cap is 1547*3/4 = 1160 in integer arithmetic; SHA-256 plus SHA-1 is 1041 and
            // ED2K plus CRC32 is 901, both under the cap. The three-thread case fills all three
            // groups, so its 2448-load group is exempt.
            if (Members > 1 && P.Count < C.MaxGroups) {
                EXPECT_LE(Load, Costliest * 3 / 4) << HashTypesToString(G);
            }
        }
    }
}

TEST(Bank, AFailureOnAHelperThreadReachesTheCallerAndTheNextRunIsSound)
{
    TSorvikList Bank(4);
    const std::string Data = Pattern(262144);
    const THashTypes Types = HashTypeBit(htMD2) | HashTypeBit(htSHA256) | HashTypeBit(htRIPEMD160);
    Bank.Init(Types);
    // More than one group means at least one group runs on a helper thread.
    ASSERT_GT(Bank.GroupCount(), 1);
    // A digest object that has been wiped refuses more data.
    auto& Sha = static_cast<TSorvikDigestClass&>(*Bank.Calculators[htSHA256]);
    Sha.Hash->Wipe();
    // It surfaces at the latest when the bank finishes.
    EXPECT_ANY_THROW({
        Bank.Update(Data.data(), Data.size());
        Bank.Update(Data.data(), Data.size());
        Bank.Final();
    });

    // A full run on the same bank afterwards must match a serial bank, so Init has to recover from
    // the failed run.
    TSorvikList Serial;
    const THashList Expected = RunInPieces(Serial, Types, Data, {Data.size()});
    const THashList Got = RunInPieces(Bank, Types, Data, {Data.size()});
    EXPECT_EQ(Got.Get(htSHA256), Expected.Get(htSHA256));
    EXPECT_EQ(Got.Get(htMD2), Expected.Get(htMD2));
    EXPECT_EQ(Got.Get(htRIPEMD160), Expected.Get(htRIPEMD160));
}

TEST(Bank, ChunksReadIntoTheBanksBuffersGiveTheSameDigests)
{
    // Nine full 65536-byte chunks and a final chunk of 5 bytes.
    const std::string Data = Pattern(9 * 65536 + 5);
    const THashTypes Types = AllHashTypes() & ~HashTypeBit(htMD2);
    TSorvikList Serial;
    const THashList Expected = RunInPieces(Serial, Types, Data, {Data.size()});

    TSorvikList Bank(4);
    // An abandoned run with chunks in hand first: the next Init drops them.
    Bank.Init(Types);
    // Only a bank working side by side hands out chunk buffers, so this must hold before
    // AcquireChunk is used.
    ASSERT_TRUE(Bank.SideBySide());
    for (int I = 0; I < 3; ++I) {
        std::uint8_t* Chunk = Bank.AcquireChunk(65536);
        ASSERT_NE(Chunk, nullptr);
        std::memset(Chunk, 'x', 65536);
        Bank.SubmitChunk(65536);
    }

    Bank.Init(Types);
    for (std::size_t Done = 0; Done < Data.size();) {
        const std::size_t N = std::min<std::size_t>(65536, Data.size() - Done);
        // AcquireChunk(N) gives a bank-owned buffer of at least N bytes. The data is copied into
        // it, and SubmitChunk(N) passes exactly N of those bytes to the calculators, so the last
        // call submits 5.
        std::memcpy(Bank.AcquireChunk(N), Data.data() + Done, N);
        Bank.SubmitChunk(N);
        Done += N;
    }
    Bank.Final();
    THashList Got;
    Bank.GetHashes(Got);
    for (int I = htFirst; I <= htLast; ++I)
        EXPECT_EQ(Got.Get(static_cast<THashType>(I)), Expected.Get(static_cast<THashType>(I)))
            << HashTypeToName(static_cast<THashType>(I));

    // A bank without threads of its own has no buffers of its own either.
    TSorvikList Here;
    Here.Init(Types);
    EXPECT_FALSE(Here.SideBySide());
    EXPECT_EQ(Here.AcquireChunk(100), nullptr);
}

