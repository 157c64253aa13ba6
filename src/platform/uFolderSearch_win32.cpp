/*
 * Walks a folder tree depth first on its own frame stack: Enter reports a folder's regular files
 * sorted by name, then pushes its sorted sub-folders, which the loop enters one by one; canonical
 * paths keep a folder reached again through a link from being walked twice.
 */
#include "platform/uFolderSearch.h"
#include "platform/uFolderSearchEntries.h"

#include <set>
#include <system_error>

using namespace foldersearch;

void SearchFolder(const std::string& Folder, const TFolderSearchCalls& Calls)
{
    namespace fs = std::filesystem;
    const TFileFound& FileFound = Calls.FileFound;
    const TFolderUnreadable Unreadable =
        Calls.FolderUnreadable ? Calls.FolderUnreadable : [](const std::string&) {};
    const TStop Stopping(Calls);
    // Paths here are within the system's limits; the walk keeps its own stack.
    struct TFrame {
        std::string Path;
        std::vector<TEntry> Folders;
        std::size_t Next = 0;
    };
    std::set<std::string> Visited;
    std::vector<TFrame> Frames;
    const auto Enter = [&](const std::string& Path) {
        std::error_code Ec;
        // The canonical path names the folder however it was reached; one that cannot be resolved
        // is reported unreadable.
        const std::string Id = SystemPathName(fs::canonical(SystemPath(Path), Ec));
        if (Ec) {
            Unreadable(Path);
            return;
        }
        if (!Visited.insert(Id).second)
            return;
        std::vector<TEntry> Files, Folders;
        // Checked before the listing is opened too, so a stop or the hook acts before the folder
        // is touched.
        if (Stopping.BeforeEntry(Path))
            return;
        fs::directory_iterator It(SystemPath(Path), Ec);
        for (; !Ec && It != fs::directory_iterator(); It.increment(Ec)) {
            if (Stopping.BeforeEntry(Path))
                return;
            std::error_code E2;
            const bool IsFile = It->is_regular_file(E2);
            // An entry whose type cannot be read is skipped alone; Ec, the listing's own error, is
            // reported only after the files.
            const bool IsFolder = !E2 && !IsFile && It->is_directory(E2);
            if (!E2 && (IsFile || IsFolder))
                AddEntry(IsFile ? Files : Folders, SystemPathName(It->path().filename()), Calls.NameKey);
        }
        SortByName(Files);
        for (const TEntry& F : Files) {
            if (Stopping.Stopped())
                return;
            FileFound(PathIn(Path, F.Name));
        }
        if (Ec)
            Unreadable(Path);
        SortByName(Folders);
        Frames.push_back({Path, std::move(Folders), 0});
    };
    Enter(Folder);
    while (!Frames.empty() && !Stopping.Stopped()) {
        // Top is used only before Enter runs, whose push may move the frames; the reference is
        // taken anew each round.
        TFrame& Top = Frames.back();
        if (Top.Next >= Top.Folders.size()) {
            Frames.pop_back();
            continue;
        }
        Enter(PathIn(Top.Path, Top.Folders[Top.Next++].Name));
    }
}
