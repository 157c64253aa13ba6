// The main window's message list and status bar, and the hints shown there.
#include "forms/fMain.h"

#include "app/uTranslationKit.h"
#include "app/ufunctions.h"
#include "engine/uStrUtils.h"
#include "forms/fMainPrivate.h"
#include "forms/uFormBase.h"
#include "forms/uMainIcons.h"
#include "forms/uStatusPanels.h"
#include "platform/qt/uClipboardText.h"
#include "platform/uMemory.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>

using namespace fmain;

// Also repaints the status bar so that panel 1's icon, which StatusImage takes from MessageLevel,
// follows the new level at once; then shows the message pane without forcing it.
void TFormMain::AddMessage(TMessageLevel Level, const QString& Text)
{
    ListBox_Messages->AddMessage(Level, Text);
    RepaintStatusBar();
    ShowMessages(true, false);
}

// Sentence picks AddMessageSentence over AddMessageLine; unlike AddMessage, no status bar repaint
// is asked for here.
void TFormMain::AddMessageLine(const QString& Text, bool Sentence)
{
    if (Sentence)
        ListBox_Messages->AddMessageSentence(Text);
    else
        ListBox_Messages->AddMessageLine(Text);
    ShowMessages(true, false);
}

void TFormMain::ClearMessages()
{
    ListBox_Messages->ClearMessages();
    // A long list is many small blocks, as the log's records are: without
    // this the process keeps their pages after the clear.
    ReturnFreedMemory();
    RepaintStatusBar();
    // After a clear the pane is hidden again, the opposite of what adding a message does.
    ShowMessages(false, false);
}

bool TFormMain::MessagesVisible() const { return FHeight->MessagesVisible(); }

void TFormMain::ShowMessages(bool Show, bool Force) { FHeight->ShowMessages(Show, Force); }

void TFormMain::ActionToggleMessagesExecute() { ShowMessages(!MessagesVisible(), false); }

void TFormMain::ActionClearMessagesExecute()
{
    ClearMessages();
    SetStatusText(Q(sstatusmessagescleared));
}

void TFormMain::ActionCopyMessagesExecute()
{
    CopyReadableText(ListBox_Messages->AllText());
}

void TFormMain::SetStatusText(const QString& Text) { StatusBar->SetPanelText(5, Text); }

// The early return keeps repeated mouse moves over the same panel from rewriting panel 5 each
// time.
void TFormMain::SetApplicationHint(const QString& Text)
{
    if (Text == FApplicationHint)
        return;
    FApplicationHint = Text;
    ApplicationHint();
}

void TFormMain::ApplicationHint() { SetStatusText(FApplicationHint); }

void TFormMain::UpdateFileCounts()
{
    // A missing list or queue counts as zero.
    const std::int64_t N = FFileList ? FFileList->Count() : 0;
    const std::int64_t Waiting = FileQueue ? FileQueue->Count() : 0;
    QString Text;
    // Examples: N=1234 and Waiting=5 give "1,234 (5)"; N=0 and Waiting=5 give "0 (5)"; both zero
    // leave panel 2 empty.
    if (N > 0 || Waiting > 0) {
        Text = Q(IntToStrSep(N, ","));
        if (Waiting > 0)
            Text += QStringLiteral(" (") + Q(IntToStrSep(Waiting, ",")) + QLatin1Char(')');
    }
    StatusBar->SetPanelText(2, Text);
}

void TFormMain::RepaintStatusBar() { StatusBar->update(); }

// Panel 0 shows busy or idle, panel 1 the worst message level; -1 tells StatusBarDrawPanel to draw
// nothing.
int TFormMain::StatusImage(int Panel) const
{
    if (Panel == 0)
        return IsWorkerBusy() ? miBusy : miIdle;
    if (Panel == 1) {
        const TMessageLevel Level = MessageLevel();
        return Level == mlError ? miError : Level == mlWarning ? miWarning : miNoMessages;
    }
    return -1;
}

void TFormMain::StatusBarDrawPanel(QPainter& Painter, int Panel, const QRect& Rect)
{
    const int Image = StatusImage(Panel);
    if (Image < 0)
        return;
    TRect Inner = MakeRect(16, 16);
    // The Qt rect becomes a TRect whose right and bottom are left+width and top+height; the 16 by
    // 16 icon is centred in it.
    CenterRect(Inner, TRect{Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height()});
    Painter.drawPixmap(Inner.Left, Inner.Top, MainImage(Image).pixmap(16, 16));
}

void TFormMain::StatusBarClick(const QPoint& Pos)
{
    const QPoint L = StatusBar->LogicalPos(Pos);
    const int P = StatusPanelAt(*StatusBar, StatusBar->PanelWidths(), L.x(), L.y());
    // Panels 0 and 2 open the log view and panel 1 toggles the messages, matching the status tips
    // StatusBarMouseMove shows for them.
    if (P == 0 || P == 2)
        ActionViewLogExecute();
    else if (P == 1)
        ExecuteAction(ActionToggleMessages);
}

void TFormMain::StatusBarMouseMove(const QPoint& Pos)
{
    const QPoint L = StatusBar->LogicalPos(Pos);
    const int P = StatusPanelAt(*StatusBar, StatusBar->PanelWidths(), L.x(), L.y());
    if (P >= 0 && P <= 2) {
        StatusBar->setCursor(Qt::PointingHandCursor);
        // The hint goes through SetApplicationHint, so it is written only when it changes.
        SetApplicationHint(P == 1 ? ActionToggleMessages->statusTip() : ActionViewLog->statusTip());
    } else {
        StatusBar->setCursor(Qt::ArrowCursor);
        SetApplicationHint(QString());
    }
}
