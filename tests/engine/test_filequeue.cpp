/*
 * Tests TFileQueue, a first-in first-out queue of path strings with Push, Pop, Peek, Clear and
 * Count, together with the verify-format name and caption lookups. Every push gets a number that
 * keeps rising across pops and Clear, and Peek and Pop report that number.
 */
#include "engine/uThreads.h"
#include "engine/uVerificationFile.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

TEST(FileQueue, OrderClearAndDuplicates)
{
    TFileQueue Q;
    std::string P = "junk";
    // Popping an empty queue returns false and also empties the output string.
    EXPECT_FALSE(Q.Pop(P));
    EXPECT_EQ(P, "");
    Q.Push("first");
    // Clear drops "first". Duplicate paths and the empty path are kept as separate entries, so
    // Count is 3.
    Q.Clear();
    Q.Push("second");
    Q.Push("second");
    Q.Push("");
    EXPECT_EQ(Q.Count(), 3);
    for (const char* Expected : {"second", "second", ""}) {
        ASSERT_TRUE(Q.Pop(P));
        EXPECT_EQ(P, Expected);
    }
    EXPECT_FALSE(Q.Pop(P));
    // The global FileQueue must exist.
    ASSERT_NE(FileQueue, nullptr);
}

// A number names one push: the same path pushed twice has two, and a path
// looked at ahead is known again when it is taken, whatever a Clear did
// meanwhile.
TEST(FileQueue, NumbersNameEachPushThroughPeeksPopsAndClears)
{
    TFileQueue Q;
    std::string P;
    std::uint64_t N = 0;
    EXPECT_FALSE(Q.Peek(N, P));
    for (const char* Path : {"a", "b", "a"})
        Q.Push(Path);
    const struct {
        std::uint64_t From;
        bool Found;
        std::uint64_t Number;
        const char* Path;
    } Peeks[] = {{0, true, 0, "a"}, {1, true, 1, "b"}, {2, true, 2, "a"}, {3, false, 3, ""}, {9, false, 9, ""}};
    for (const auto& C : Peeks) {
        N = C.From;
        P.clear();
        EXPECT_EQ(Q.Peek(N, P), C.Found) << C.From;
        EXPECT_EQ(N, C.Number) << C.From;
        EXPECT_EQ(P, C.Path) << C.From;
    }
    ASSERT_TRUE(Q.Pop(P, N));
    EXPECT_EQ(N, 0u);
    EXPECT_EQ(Q.Count(), 2);
    // Peeking changes nothing; a number already taken moves to the oldest.
    N = 0;
    ASSERT_TRUE(Q.Peek(N, P));
    EXPECT_EQ(N, 1u);
    EXPECT_EQ(P, "b");
    Q.Clear();
    Q.Push("c");
    N = 1;
    ASSERT_TRUE(Q.Peek(N, P));
    // Numbering continues after Clear: "c" gets 3, not 0, and a request for the cleared number 1
    // moves on to it.
    EXPECT_EQ(N, 3u);
    EXPECT_EQ(P, "c");
    ASSERT_TRUE(Q.Pop(P, N));
    EXPECT_EQ(N, 3u);
    EXPECT_EQ(P, "c");
    EXPECT_FALSE(Q.Pop(P, N));
    EXPECT_EQ(P, "");
}

TEST(FileQueue, ConcurrentPushAndPopLoseNothing)
{
    TFileQueue Q;
    constexpr int N = 20000;
    std::vector<std::string> Seen;
    std::thread Popper([&] {
        std::string P;
        // The popper spins until it has seen N paths; the main thread reads Seen only after join,
        // so the vector has one user at a time.
        while (static_cast<int>(Seen.size()) < N)
            if (Q.Pop(P))
                Seen.push_back(P);
    });
    for (int I = 0; I < N; ++I)
        Q.Push(std::to_string(I));
    Popper.join();
    // With one pusher and one popper, every path arrives once and in push order.
    for (int I = 0; I < N; ++I)
        ASSERT_EQ(Seen[static_cast<std::size_t>(I)], std::to_string(I));
    EXPECT_EQ(Q.Count(), 0);
}

TEST(VerifyFormat, NamesAreExact)
{
    EXPECT_EQ(NameToVerifyFormat("SFV"), vfSFV);
    EXPECT_EQ(NameToVerifyFormat("SUM"), vfSUM);
    // Lookup is exact: case differences and surrounding spaces give vfNone.
    EXPECT_EQ(NameToVerifyFormat("sfv"), vfNone);
    EXPECT_EQ(NameToVerifyFormat(" SUM"), vfNone);
    EXPECT_EQ(NameToVerifyFormat(""), vfNone);
    // vfNone maps to an empty name and an empty caption.
    EXPECT_EQ(VerifyFormatToName(vfNone), "");
    EXPECT_EQ(VerifyFormatToName(vfSFV), "SFV");
    EXPECT_EQ(VerifyFormatToName(vfSUM), "SUM");
    EXPECT_EQ(VerifyFormatCaption(vfSUM), "Sum file (MD5SUM, SHA1SUM, etc)");
    EXPECT_EQ(VerifyFormatCaption(vfNone), "");
}
