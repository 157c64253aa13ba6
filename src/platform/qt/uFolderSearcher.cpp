/*
 * SearchFolder runs on the TBackgroundSearch thread, and its findings are carried back in slices.
 * Its wake-up callback posts at most one TakeFindings at a time through FTakePosted. Each
 * TakeFindings emits Found with up to SliceSize findings, then either Ended at the end or a new
 * post after a full slice. FGeneration lets Start or Stop, even from a Found handler, silence the
 * rest of an older search.
 */
#include "platform/qt/uFolderSearcher.h"

#include "platform/qt/uFileNames.h"
#include "platform/uFolderSearch.h"

#include <QMetaObject>

namespace {

// Findings handed over at one look: the window takes input between two.
constexpr std::size_t SliceSize = 1024;

} // namespace

TFolderSearcher::TFolderSearcher(QObject* Parent)
    : QObject(Parent), FSearch([this] {
          // Runs on the search thread; only the first wake-up since the last look posts one.
          if (!FTakePosted.exchange(true, std::memory_order_acq_rel))
              TakeSoon();
      })
{
}

TFolderSearcher::~TFolderSearcher() = default;

void TFolderSearcher::TakeSoon()
{
    QMetaObject::invokeMethod(this, &TFolderSearcher::TakeFindings, Qt::QueuedConnection);
}

void TFolderSearcher::Start(const std::string& Folder)
{
    ++FGeneration;
    // Folder and the hook are captured by value, so a later SetEntryHook affects only searches
    // started after it.
    FSearch.Start([Folder, Hook = FEntryHook](TSearchSink& Sink) {
        SearchFolder(Folder, {.FileFound = [&Sink](const std::string& File) { Sink.Add(File, false); },
                              .FolderUnreadable = [&Sink](const std::string& Unread) { Sink.Add(Unread, true); },
                              .Stop = &Sink.StopRequest(),
                              .NameKey = FileNameSortKey,
                              .BeforeEntry = Hook});
    });
}

void TFolderSearcher::Stop()
{
    ++FGeneration;
    FSearch.Stop();
}

void TFolderSearcher::TakeFindings()
{
    // Cleared before the look: what comes after it posts again.
    FTakePosted.store(false, std::memory_order_release);
    std::vector<TSearchFinding> Slice;
    std::exception_ptr Error;
    const bool Last = FSearch.Take(Slice, SliceSize, Error);
    // Read before Found is emitted: a handler that calls Start or Stop raises FGeneration, and the
    // old search then reports no end and posts no further look.
    const std::uint64_t Generation = FGeneration;
    if (!Slice.empty())
        emit Found(Slice);
    if (Generation != FGeneration)
        return;
    // A full slice may leave findings behind, so it posts at once; a shorter one waits for the
    // search's next wake-up.
    if (Last)
        emit Ended(Error);
    else if (Slice.size() == SliceSize && !FTakePosted.exchange(true, std::memory_order_acq_rel))
        TakeSoon();
}
