// The folder search where the system has links, FIFOs, permissions and
// paths longer than PATH_MAX.
#include "platform/uFolderSearch.h"

#include "engine/TempFolder.h"
#include "platform/folder_search_support.h"
#include "support/deep_chain_posix.h"
#include "support/permissions_enforced.h"

#include <filesystem>
#include <string>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Names that only the byte order tells apart keep it, whatever the key;
// names that are not valid text are listed like any other.
TEST(FolderSearch, NamesOfTheSameKeyAreInTheOrderOfTheirBytes)
{
    TTempFolder T;
    const auto [Lower, Upper, Raw, Other] = T.WriteFiles({"top/b", "top/B", "top/b\xFF", "top/a"});
    // Every name gets the same key here, so only their bytes order them: "B" (0x42) comes before
    // "a" (0x61), "b" before "b\xFF" because it is a prefix of it.
    const auto SameForAll = [](const std::string&) { return std::u32string(U"k"); };
    EXPECT_EQ(FoundFiles((T.Path() / "top").string(), SameForAll), (std::vector<std::string>{Upper, Other, Lower, Raw}));
}

TEST(FolderSearch, LinkLoopsEndAndSpecialFilesAreLeftOut)
{
    TTempFolder T;
    const fs::path Top = T.Path() / "top";
    fs::create_directories(Top / "sub");
    const std::string F = T.Write("top/sub/f.txt", "f");
    // The link points back at the top folder, so a walk that followed it without noticing the loop
    // would never end; the expectation holds f.txt once.
    fs::create_directory_symlink(Top, Top / "sub" / "loop");
    // A FIFO is neither a file nor a folder and must not appear among the found files.
    ASSERT_EQ(::mkfifo((Top / "pipe").c_str(), 0600), 0);
    fs::create_symlink(Top / "sub" / "f.txt", Top / "link.txt");
    const std::string Link = (Top / "link.txt").string();
    EXPECT_EQ(FoundFiles(Top.string()), (std::vector<std::string>{Link, F}))
        << "a link to a file counts as the file; the loop back to the top is walked once";
}

namespace {

struct TSearchResult {
    std::vector<std::string> Files;
    std::vector<std::string> Unreadable;
};

// No name key is given, so names in a folder are compared by their bytes.
TSearchResult Search(const std::string& Folder)
{
    TSearchResult R;
    SearchFolder(Folder, {.FileFound = [&](const std::string& F) { R.Files.push_back(F); },
                          .FolderUnreadable = [&](const std::string& F) { R.Unreadable.push_back(F); }});
    return R;
}

// A folder in memory where the system has one: removing thousands of
// folders from a busy disk takes half a minute.
class TMemoryFolder {
public:
    TMemoryFolder()
    {
        // mkdtemp replaces the trailing Xs in place; when it fails FPath stays empty and Path()
        // falls back to the disk folder.
        char Name[] = "/dev/shm/sorvik-test-XXXXXX";
        if (::mkdtemp(Name))
            FPath = Name;
    }
    ~TMemoryFolder()
    {
        // Only the folder made in memory is removed here; errors are ignored so that a failed
        // removal cannot throw from the destructor.
        if (!FPath.empty()) {
            std::error_code Ignored;
            fs::remove_all(FPath, Ignored);
        }
    }
    fs::path Path() const { return FPath.empty() ? FDisk.Path() : FPath; }

private:
    // Made with every object, whether or not the memory folder exists, so Path() always has a
    // folder to return.
    TTempFolder FDisk;
    fs::path FPath;
};

} // namespace

TEST(FolderSearch, FoldersThatCannotBeReadAreReportedAndTheRestIsSearched)
{
    TTempFolder T;
    const fs::path Top = T.Path() / "top";
    fs::create_directories(Top / "locked" / "inner");
    const auto [A, Hidden, B] = T.WriteFiles({"top/a.txt", "top/locked/hidden.txt", "top/open/b.txt"});
    ::chmod((Top / "locked").c_str(), 0);
    TSearchResult R;
    {
        TPermissionsEnforced Enforced;
        // Where permissions are not enforced the locked folder could be read and the test would
        // prove nothing; its mode is restored first, as it is after the search.
        if (!Enforced.Active()) {
            ::chmod((Top / "locked").c_str(), 0755);
            GTEST_SKIP() << "permissions cannot be enforced here";
        }
        R = Search(Top.string());
    }
    ::chmod((Top / "locked").c_str(), 0755);
    // hidden.txt lies inside the locked folder and is never reported; the locked folder is
    // reported once, and its inner folder not at all.
    EXPECT_EQ(R.Files, (std::vector<std::string>{A, B}));
    EXPECT_EQ(R.Unreadable, std::vector<std::string>{(Top / "locked").string()});
}

TEST(FolderSearch, PathsLongerThanPathMaxAreReached)
{
    TMemoryFolder T;
    // With PATH_MAX at 4096 this makes 25 nested folders of 200 characters each, over 5000
    // characters in all.
    TDeepChain Chain(T.Path() / "top", std::string(200, 'n'), PATH_MAX / 200 + 5);
    ASSERT_TRUE(Chain.Made);
    ASSERT_GT(Chain.Bottom.size(), static_cast<std::size_t>(PATH_MAX));
    // Strips the file's name, leaving the deepest folder, which itself is longer than PATH_MAX, so
    // the second search starts from a path no single system call could take.
    const std::string Deepest = Chain.Bottom.substr(0, Chain.Bottom.rfind('/'));
    ASSERT_GT(Deepest.size(), static_cast<std::size_t>(PATH_MAX));
    for (const std::string& Start : {(T.Path() / "top").string(), Deepest}) {
        const TSearchResult R = Search(Start);
        EXPECT_EQ(R.Files, std::vector<std::string>{Chain.Bottom}) << Start.size() << " characters";
        EXPECT_TRUE(R.Unreadable.empty());
    }
}

// Ten thousand nested folders on a thread with a small stack: a walk that
// recursed once per folder would overflow it.
TEST(FolderSearch, DeepTreesAreWalkedWithoutRecursion)
{
    TMemoryFolder T;
    TDeepChain Chain(T.Path() / "top", "d", 10000);
    ASSERT_TRUE(Chain.Made);
    struct TJob {
        std::string Folder;
        TSearchResult Result;
    } Job{(T.Path() / "top").string(), {}};
    pthread_attr_t Attr;
    pthread_attr_init(&Attr);
    // 256 KiB of stack for 10000 levels: a frame per folder would have to stay under about 26
    // bytes to fit.
    pthread_attr_setstacksize(&Attr, 256 * 1024);
    pthread_t Thread;
    ASSERT_EQ(pthread_create(
                  &Thread, &Attr,
                  [](void* P) -> void* {
                      auto* J = static_cast<TJob*>(P);
                      J->Result = Search(J->Folder);
                      return nullptr;
                  },
                  &Job),
              0);
    // Joined before Job is read, so the thread's write to Result is complete.
    pthread_join(Thread, nullptr);
    pthread_attr_destroy(&Attr);
    EXPECT_EQ(Job.Result.Files, std::vector<std::string>{Chain.Bottom});
    EXPECT_TRUE(Job.Result.Unreadable.empty());
}
