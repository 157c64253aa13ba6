// The folder search on its own, on every system: what it reports, in which
// order, and how a stop ends it.
#include "platform/uFolderSearch.h"

#include "engine/TempFolder.h"
#include "platform/folder_search_support.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Paths as the search reports them: with the system's own separators.
template <std::size_t N>
std::array<std::string, N> Native(const std::array<std::string, N>& Paths)
{
    std::array<std::string, N> Out;
    for (std::size_t I = 0; I < N; ++I)
        Out[I] = fs::path(Paths[I]).make_preferred().string();
    return Out;
}

} // namespace

TEST(FolderSearch, OwnFilesFirstInTheKeysOrderThenSubFoldersDepthFirst)
{
    TTempFolder T;
    const fs::path Top = T.Path() / "top";
    const auto [Z, Y, Hidden, X, Deep, W, Ten, Nine] = Native(T.WriteFiles(
        {"top/z.txt", "top/Y.txt", "top/.hidden", "top/a/x.txt", "top/B/deep/d.txt", "top/B/w.txt", "top/10", "top/9"}));
    EXPECT_EQ(FoundFiles(Top.string()), (std::vector<std::string>{Hidden, Ten, Nine, Y, Z, X, W, Deep}))
        << "names compared by the key, hidden files included; digits as text";
    EXPECT_EQ(FoundFiles(Top.string(), {}), (std::vector<std::string>{Hidden, Ten, Nine, Y, Z, W, Deep, X}))
        << "without a key, by the names' bytes";
    // A trailing separator does not double in the reported paths.
    EXPECT_EQ(FoundFiles(Top.string() + static_cast<char>(fs::path::preferred_separator)).front(), Hidden);
}

TEST(FolderSearch, NothingToReport)
{
    TTempFolder T;
    fs::create_directories(T.Path() / "empty" / "inner");
    EXPECT_TRUE(FoundFiles((T.Path() / "empty").string()).empty()) << "folders themselves are never reported";
    EXPECT_TRUE(FoundFiles((T.Path() / "missing").string()).empty());
    EXPECT_TRUE(FoundFiles(T.Write("file.txt", "x")).empty()) << "a file is not a folder to search";
}

// Set before the walk, the stop request ends it before anything is
// reported; set as a file is reported, nothing after that file comes.
TEST(FolderSearch, AStopRequestEndsTheWalk)
{
    TTempFolder T;
    const auto Files = Native(T.WriteFiles({"top/a.txt", "top/b.txt", "top/sub/c.txt"}));
    const std::string Top = (T.Path() / "top").string();
    for (const std::size_t StopAt : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(StopAt);
        std::atomic<bool> Stop{StopAt == 0};
        std::vector<std::string> Reported;
        SearchFolder(Top, {.FileFound =
                               [&](const std::string& F) {
                                   Reported.push_back(F);
                                   if (Reported.size() == StopAt)
                                       Stop = true;
                               },
                           .Stop = &Stop,
                           .NameKey = LowerAscii});
        EXPECT_EQ(Reported, std::vector<std::string>(Files.begin(), Files.begin() + StopAt));
    }
}

// The hook runs before each entry of a listing, with the folder listed; a
// stop requested there ends the listing before that entry is read.
TEST(FolderSearch, TheEntryHookRunsBeforeEachEntryOfTheFolderListed)
{
    TTempFolder T;
    T.WriteFiles({"top/a.txt", "top/sub/b.txt"});
    const std::string Top = (T.Path() / "top").string();
    const std::string Sub = (fs::path(Top) / "sub").make_preferred().string();
    std::vector<std::string> Listed;
    std::size_t Reported = 0;
    SearchFolder(Top, {.FileFound = [&](const std::string&) { ++Reported; },
                       .BeforeEntry = [&](const std::string& Folder) { Listed.push_back(Folder); }});
    EXPECT_EQ(Reported, 2u);
    ASSERT_FALSE(Listed.empty());
    EXPECT_EQ(Listed.front(), Top);
    EXPECT_EQ(Listed.back(), Sub);

    std::atomic<bool> Stop{false};
    Reported = 0;
    SearchFolder(Top, {.FileFound = [&](const std::string&) { ++Reported; },
                       .Stop = &Stop,
                       .BeforeEntry = [&](const std::string&) { Stop = true; }});
    EXPECT_EQ(Reported, 0u);
}
