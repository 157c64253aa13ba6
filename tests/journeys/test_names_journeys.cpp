// Names as the user gives them and takes them: typed key by key into the
// program's file dialogs, in each language, and copied to other programs.
#include "journey_support.h"
#include "x_desktop.h"

#include "engine/uFileStreams.h"
#include "forms/fLogViewer.h"

#include "platform/qt/uFileNames.h"
#include "support/thread_gate.h"

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

using namespace journey;

namespace {

class TNamesJourney : public TJourney {
protected:
    void SetUp() override
    {
        if (!CanTypeKeys())
            GTEST_SKIP() << "no X test extension to type with";
        // The program's own dialogs run, as they do for a user.
        User.Choose = [](QFileDialog& Dialog) { return TUserInteraction().ChooseFiles(Dialog); };
    }

    // The names of the files in the log, in order, from the First on.
    static QStringList LoggedFrom(int First)
    {
        QStringList Names;
        const THashFileList& Log = MainWindowAccess(*FormMain).FileList();
        for (int I = First; I < Log.Count(); ++I)
            Names.append(FileNameToQString(Log.GetItem(I)->FileName));
        return Names;
    }

    QString InFolder(const QString& Name) const { return Q(Folder.Path()) + QLatin1Char('/') + Name; }
};

// Once the file dialog named Name is the active modal window: it opens in
// Folder, as it would after an earlier visit there; Keys are typed into its
// name box, and Return confirms them.
void TypeIntoDialog(const QString& Name, const QString& Folder, const QString& Keys)
{
    QTimer::singleShot(0, qApp, [=] {
        QWidget* Modal = nullptr;
        (void)QTest::qWaitFor([&] { return (Modal = QApplication::activeModalWidget()) && Modal->objectName() == Name; },
                              5000);
        auto* Dialog = qobject_cast<QFileDialog*>(Modal);
        if (!Dialog) {
            ADD_FAILURE() << Name.toStdString() << " was not shown";
            return;
        }
        const QPointer<QFileDialog> Guard(Dialog);
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog));
            Dialog->setDirectory(Folder);
            auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(Edit, nullptr);
            if (!Edit->hasFocus())
                QTest::mouseClick(Edit, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Edit->hasFocus(); }, 5000));
            TypeKeys(Keys);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->text() == Keys; }, 5000)) << Edit->text().toStdString();
            TypeKey("Return");
            (void)QTest::qWaitFor([&] { return !Guard || !Guard->isVisible(); }, 5000);
        }();
        // A dialog left open would hold the journey for ever.
        if (Guard && Guard->isVisible()) {
            ADD_FAILURE() << Name.toStdString() << " stayed open";
            Guard->reject();
        }
    });
}

// What another program reads of Selection as UTF-8 (UTF8_STRING and
// text/plain) and as Latin-1 (STRING): each holds Utf8 and Latin1 in turn.
void ExpectOthersRead(const char* Selection, const QByteArray& Utf8, const QByteArray& Latin1)
{
    SCOPED_TRACE(Selection);
    for (const char* Target : {"UTF8_STRING", "text/plain"}) {
        const std::optional<QByteArray> Read = ReadSelection(Selection, Target);
        ASSERT_TRUE(Read) << Target << " was not given";
        EXPECT_TRUE(Read->contains(Utf8)) << Target << ": " << Read->toStdString();
        EXPECT_FALSE(Read->contains('?')) << Target << ": " << Read->toStdString();
    }
    const std::optional<QByteArray> Read = ReadSelection(Selection, "STRING");
    ASSERT_TRUE(Read) << "STRING was not given";
    EXPECT_TRUE(Read->contains(Latin1)) << Read->toStdString();
}

} // namespace

// Several names typed into Add files and Add folders, and one into the
// save-log dialog's chooser, in English, German and Hebrew: each dialog
// returns every name typed, and the program adds all of them.
TEST_F(TNamesJourney, EveryTypedNameIsReturned)
{
    Folder.WriteFiles({"crcA.txt", "crcB.txt", "num.txt", "abc.txt", "one/a.txt", "two/b.txt"});
    const QString Here = Q(Folder.Path());
    for (const char* Language : {"--LANG=en", "--LANG=de", "--LANG=he"}) {
        SCOPED_TRACE(Language);
        Start({QString::fromLatin1(Language)});
        ASSERT_TRUE(WaitIdle(0));

        TypeIntoDialog(QStringLiteral("OpenDialog"), Here, QStringLiteral("\"crcA.txt\" \"crcB.txt\""));
        Parts(FormMain).ActionAddFiles->trigger();
        ASSERT_TRUE(WaitIdle(2)) << LoggedFrom(0).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(LoggedFrom(0), (QStringList{InFolder("crcA.txt"), InFolder("crcB.txt")}));

        // The second time, three names.
        TypeIntoDialog(QStringLiteral("OpenDialog"), Here, QStringLiteral("\"num.txt\" \"abc.txt\" \"crcA.txt\""));
        Parts(FormMain).ActionAddFiles->trigger();
        ASSERT_TRUE(WaitIdle(5)) << LoggedFrom(0).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(LoggedFrom(2), (QStringList{InFolder("num.txt"), InFolder("abc.txt"), InFolder("crcA.txt")}));

        TypeIntoDialog(QStringLiteral("SelectDirectoryDialog"), Here, QStringLiteral("\"one\" \"two\""));
        Parts(FormMain).ActionAddFolder->trigger();
        ASSERT_TRUE(WaitIdle(7)) << LoggedFrom(0).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(LoggedFrom(5), (QStringList{InFolder("one/a.txt"), InFolder("two/b.txt")}));

        // The save-log dialog's chooser gives the typed name to its box.
        WhenModal([&](QWidget* Dialog) {
            auto* Target = Dialog->findChild<QLineEdit*>(QStringLiteral("Edit_TargetPath"));
            ASSERT_NE(Target, nullptr);
            TypeIntoDialog(QStringLiteral("SaveDialog"), Here, QStringLiteral("typed log.sfv"));
            QTest::mouseClick(Dialog->findChild<QToolButton*>(QStringLiteral("SpeedButton_Browse")), Qt::LeftButton);
            EXPECT_EQ(Target->text(), InFolder("typed log.sfv"));
            QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel")), Qt::LeftButton);
        });
        Parts(FormMain).ActionSaveLog->trigger();

        EXPECT_EQ(Close(), 0);
        ExpectNothingSaid();
    }
}

// Names that are not valid UTF-8, copied as a user copies them: from the log
// viewer, the message list and the file box, where the screen shows U+FFFD
// for the stray byte, other programs read U+FFFD too (STRING, Latin-1, has
// none and reads "?"). Pasted back into the file box, the name still names
// the file.
TEST_F(TNamesJourney, CopiedNamesReachOtherProgramsAsShown)
{
    const std::string Cafe = (Folder.Path() / "caf\xE9.txt").string();
    std::ofstream(Cafe, std::ios::binary) << "abc";
    const std::string Gone = (Folder.Path() / "gone\xE9.txt").string();
    const QByteArray Here = QByteArray::fromStdString(Folder.Path().string());
    for (int Run = 1; Run <= 2; ++Run) {
        SCOPED_TRACE(Run);
        Start({FileNameToQString(Cafe), FileNameToQString(Gone)});
        ASSERT_TRUE(WaitIdle(1));

        Parts(FormMain).ActionViewLog->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormLogViewer));
        QTest::mouseClick(FormLogViewer->TB_CopyToClipboard, Qt::LeftButton);
        ExpectOthersRead("CLIPBOARD", Here + "/caf\xEF\xBF\xBD.txt\t", Here + "/caf?.txt\t");
        FormLogViewer->windowHandle()->close();

        Parts(FormMain).ActionCopyMessages->trigger();
        ExpectOthersRead("CLIPBOARD", "File not found\r\n" + Here + "/gone\xEF\xBF\xBD.txt\r\n",
                         Here + "/gone?.txt");

        // The file box: all of it selected (the selection) and copied, then
        // replaced by what was copied, and Enter hashes that file again.
        QLineEdit* Box = Parts(FormMain).EditFile;
        FormMain->activateWindow();
        QTest::mouseClick(Box, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Box->hasFocus(); }, 5000));
        ASSERT_EQ(Box->text(), FileNameToQString(Cafe));
        TypeKey("a", true);
        TypeKey("c", true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Box->hasSelectedText(); }, 5000));
        ExpectOthersRead("PRIMARY", Here + "/caf\xEF\xBF\xBD.txt", Here + "/caf?.txt");
        ExpectOthersRead("CLIPBOARD", Here + "/caf\xEF\xBF\xBD.txt", Here + "/caf?.txt");
        TypeKey("Delete");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Box->text().isEmpty(); }, 5000));
        TypeKey("v", true);
        TypeKey("Return");
        ASSERT_TRUE(WaitIdle(2));
        EXPECT_EQ(MainWindowAccess(*FormMain).FileList().GetItem(1)->FileName, Cafe);
        EXPECT_TRUE(MainWindowAccess(*FormMain).FileList().GetItem(1)->ErrorText.empty()) << MainWindowAccess(*FormMain).FileList().GetItem(1)->ErrorText;

        EXPECT_EQ(Close(), 0);
        ExpectNothingSaid();
    }
}

namespace {

// Lets the worker read one file at a time, as the test says: each file
// waits at its first read until the test lets it through, so that the
// worker takes up the next file exactly when the test wants it to.
struct TTurnstile {
    std::mutex Lock;
    std::condition_variable Changed;
    std::string Last;
    int Arrived = 0;
    int Permits = 0;
    bool Open = false;
};
// For the whole process: a worker of a journey that failed part-way may
// still come by after the journey has gone.
TTurnstile& Turnstile()
{
    static TTurnstile T;
    return T;
}

void PassTurnstile(const std::string& FileName)
{
    TTurnstile& T = Turnstile();
    std::unique_lock<std::mutex> Guard(T.Lock);
    if (FileName == T.Last)
        return; // the same file's later reads
    T.Last = FileName;
    ++T.Arrived;
    T.Changed.notify_all();
    // Half a minute at most, so that a fault shows as a failure, not a hang.
    T.Changed.wait_for(Guard, std::chrono::seconds(30), [&] { return T.Open || T.Permits > 0; });
    if (T.Permits > 0)
        --T.Permits;
}

class TTurnstileScope {
public:
    TTurnstileScope()
    {
        {
            std::lock_guard<std::mutex> Guard(T.Lock);
            T.Last.clear();
            T.Arrived = 0;
            T.Permits = 0;
            T.Open = false;
        }
        FPrevious = SetReadHook(PassTurnstile);
    }
    ~TTurnstileScope()
    {
        OpenAll();
        SetReadHook(FPrevious);
    }
    TTurnstileScope(const TTurnstileScope&) = delete;
    TTurnstileScope& operator=(const TTurnstileScope&) = delete;

    int Arrived()
    {
        std::lock_guard<std::mutex> Guard(T.Lock);
        return T.Arrived;
    }
    // One more file through; then the worker has taken up the next one and
    // waits at its read, and the window has shown what the start brought.
    bool LetOneThrough()
    {
        const int Before = Arrived();
        {
            std::lock_guard<std::mutex> Guard(T.Lock);
            ++T.Permits;
        }
        T.Changed.notify_all();
        return QTest::qWaitFor(
            [&] { return Arrived() > Before && MainWindowAccess(*FormMain).WorkerMessagesSettled(); }, 10000);
    }
    void OpenAll()
    {
        {
            std::lock_guard<std::mutex> Guard(T.Lock);
            T.Open = true;
        }
        T.Changed.notify_all();
    }

private:
    TTurnstile& T = Turnstile();
    TReadHook FPrevious = nullptr;
};

} // namespace

// A path typed key by key, or pasted, into the file box while the worker
// takes up file after file (a queue of many small files, and the files a
// folder search hands over while its listing still goes on): after every
// key the worker starts another file, and the box still reads what the user
// typed; Enter adds that path, and it is the one hashed, after what was
// queued before it.
TEST_F(TNamesJourney, APathTypedOrPastedIntoTheFileBoxWhileBusyIsTheOneAdded)
{
    Folder.WriteFiles({"top/held/h1.txt", "top/held/h2.txt", "typed.txt"});
    const QString Typed = InFolder("typed.txt");
    // A file more than there are keys to type, in the queue and in the
    // folder searched first; each larger than the small files that other
    // threads read ahead of the worker, so that the worker reads them in
    // turn, one at the turnstile at a time.
    const int Files = static_cast<int>(Typed.size()) + 10;
    const auto Content = [](int I) { return std::string(40000, static_cast<char>('a' + I % 26)); };
    QStringList Queue;
    fs::create_directories(Folder.Path() / "queue");
    fs::create_directories(Folder.Path() / "top" / "a");
    for (int I = 0; I < Files; ++I) {
        Folder.Write("queue/q" + std::to_string(1000 + I) + ".txt", Content(I));
        Folder.Write("top/a/s" + std::to_string(1000 + I) + ".txt", Content(I));
        Queue << InFolder("queue/q" + QString::number(1000 + I) + ".txt");
    }

    const struct {
        const char* Way;
        bool Search;
        bool Paste;
    } Cases[] = {
        {"typed while a queue is hashed", false, false},
        {"typed while a search hands files over", true, false},
        {"pasted while a queue is hashed", false, true},
        {"pasted while a search hands files over", true, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Way);
        Start();
        TTurnstileScope Gate;
        // The listing of "held" waits until the test lets it go; the gate
        // goes with the last search that may still pass it.
        const auto Listing = std::make_shared<TGate>();
        MainWindowAccess(*FormMain).SetListingHook(
            [Listing, Held = (Folder.Path() / "top" / "held").string()](const std::string& Listed) {
                if (Listed == Held)
                    Listing->Pass();
            });
        const int Before = MainWindowAccess(*FormMain).FileList().Count();
        MainWindowAccess(*FormMain).AddPaths(C.Search ? QStringList{InFolder("top")} : Queue);
        if (C.Search) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Listing->Reached(); }, 10000));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Gate.Arrived() > 0; }, 10000)) << "the worker took up nothing";

        // The user clicks into the file box and selects what it shows.
        QLineEdit* Box = Parts(FormMain).EditFile;
        FormMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
        QTest::mouseClick(Box, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Box->hasFocus(); }, 5000));
        TypeKey("a", true);
        if (C.Paste) {
            QApplication::clipboard()->setText(Typed);
            TypeKey("v", true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Box->text() == Typed; }, 5000)) << Box->text().toStdString();
            for (int I = 0; I < 5; ++I) {
                ASSERT_TRUE(Gate.LetOneThrough());
                EXPECT_EQ(Box->text().toStdString(), Typed.toStdString()) << "after " << I + 1 << " more files";
            }
        } else {
            for (qsizetype I = 0; I < Typed.size(); ++I) {
                TypeKeys(Typed.mid(I, 1));
                ASSERT_TRUE(QTest::qWaitFor([&] { return Box->text() == Typed.left(I + 1); }, 5000))
                    << "after the key " << I + 1 << ": " << Box->text().toStdString();
                ASSERT_TRUE(Gate.LetOneThrough());
                ASSERT_EQ(Box->text().toStdString(), Typed.left(I + 1).toStdString())
                    << "the worker's next file replaced what was typed";
            }
        }
        ASSERT_GT(FileQueue->Count(), 0) << "the worker was to be busy still";
        EXPECT_EQ(Parts(FormMain).StatusText().toStdString(), "Working...");
        TypeKey("Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Box->isModified(); }, 5000)) << "Enter did not reach the box";

        Listing->Open();
        Gate.OpenAll();
        const int Count = Before + Files + (C.Search ? 2 : 0) + 1;
        ASSERT_TRUE(WaitIdle(Count)) << MainWindowAccess(*FormMain).FileList().Count();
        const QStringList Logged = LoggedFrom(Before);
        EXPECT_EQ(Logged.count(Typed), 1) << "the typed file is hashed, once";
        const THashFileList& Log = MainWindowAccess(*FormMain).FileList();
        EXPECT_TRUE(Log.GetItem(Log.Count() - 1)->ErrorText.empty()) << Log.GetItem(Log.Count() - 1)->ErrorText;
        EXPECT_EQ(Logged.last().toStdString(), Typed.toStdString()) << "after what was queued before it";
        EXPECT_EQ(Parts(FormMain).StatusText().toStdString(), "Finished");
        EXPECT_EQ(Close(), 0);
    }
}
