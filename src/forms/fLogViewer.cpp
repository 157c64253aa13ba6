/*
 * A log window: a wrapping tool bar above a table view backed by a TLogViewerModel. Files are
 * appended as rows, and UpdateRow later fills in their digests and unhides a hash column the first
 * time any row carries that type. FShownColumns records which columns are shown. The number column
 * is widened each time the row count reaches the next power of ten. Copying exports the visible
 * columns, tab-separated with CRLF line ends, for the selected rows or all rows when none are
 * selected. The Save and Clear buttons stay disabled until SetMainActions links them to the main
 * window's actions. The window's placement is attached to Settings in the constructor and detached
 * in the destructor.
 */
#include "forms/fLogViewer.h"

#include "app/uSettings.h"
#include "app/uTranslationKit.h"
#include "forms/uFormPlacement.h"
#include "forms/uLogViewerModel.h"
#include "forms/uMainIcons.h"
#include "forms/uWrappingToolBar.h"
#include "platform/qt/uTextDirection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Str(const char* S) { return QString::fromUtf8(S); }

// Column indices as defined by the model; hash columns come from HashColumnOf.
constexpr int ColNumber = TLogViewerModel::ColNumber;
constexpr int ColFile = TLogViewerModel::ColFile;
constexpr int ColSize = TLogViewerModel::ColSize;
constexpr int ColumnCount = TLogViewerModel::ColumnCount;

// A cell of the exported table stays one cell: its own TABs and line breaks
// become blanks.
QString ExportCell(QString S)
{
    // Turns "a\tb\nc" into "a b c", so the tab and CRLF separators of the export stay unambiguous.
    for (QChar& C : S)
        if (C == QLatin1Char('\t') || C == QLatin1Char('\r') || C == QLatin1Char('\n'))
            C = QLatin1Char(' ');
    return S;
}

} // namespace

TFormLogViewer::TFormLogViewer(QWidget* Parent) : TSorvikForm(Parent)
{
    setObjectName(Str("FormLogViewer"));
    SetDesignText(this, this, Str("Caption"), Str("Log Viewer"));
    // A tool window of the main one: it can be made as large as wanted.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* Bar = NewComponent<TWrappingToolBar>(this, this, "ToolBar");
    ToolBar = Bar;
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar->setIconSize(QSize(16, 16));
    Component(TB_SaveToFile, ToolBar, "TB_SaveToFile");
    Component(TB_ClearLog, ToolBar, "TB_ClearLog");
    Component(TB_CopyToClipboard, ToolBar, "TB_CopyToClipboard", Str("Copy to clipboard"));
    TB_CopyToClipboard->setIcon(MainImage(miCopy));
    for (QToolButton* B : {TB_SaveToFile, TB_ClearLog, TB_CopyToClipboard})
        Bar->AddButton(B);
    // Without the main window's actions the two buttons do nothing.
    TB_SaveToFile->setEnabled(false);
    TB_ClearLog->setEnabled(false);

    // Parented to the form, so Qt deletes the model together with it.
    FModel = new TLogViewerModel(this);
    Component(ListView, this, "ListView");
    // Captions are indexed by column and come from the design texts, so they can be translated.
    FModel->Captions[ColNumber] = DesignText(this, ListView, Str("Columns[0].Caption"), Str("#"));
    FModel->Captions[ColFile] = DesignText(this, ListView, Str("Columns[1].Caption"), Str("File"));
    FModel->Captions[ColSize] = DesignText(this, ListView, Str("Columns[2].Caption"), Str("Size"));
    ListView->setModel(FModel);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setShowGrid(false);
    ListView->setWordWrap(false);
    ListView->setTabKeyNavigation(false);
    ListView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListView->verticalHeader()->hide();
    // One fixed row height keeps a long log cheap to lay out and scroll.
    ListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels.
    ListView->verticalHeader()->setDefaultSectionSize(ListView->fontMetrics().height() + 6);
    ListView->horizontalHeader()->setHighlightSections(false);
    ListView->horizontalHeader()->setStretchLastSection(false);
    // Middle elision keeps both the start and the end of a long path visible.
    ListView->setTextElideMode(Qt::ElideMiddle);
    ListView->setColumnWidth(ColNumber, ScaledWidth(30));
    ListView->setColumnWidth(ColFile, ScaledWidth(200));
    ListView->setColumnWidth(ColSize, ScaledWidth(80));

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(ToolBar);
    Layout->addWidget(ListView, 1);
    resize(515, 308);

    connect(TB_CopyToClipboard, &QToolButton::clicked, this, [this] { RunGuarded([this] { TB_CopyToClipboardClick(); }); });

    if (Settings)
        Settings->LogViewerLocation->Attach(this);
    // Needs FModel and ListView in place, since it sets their captions, widths and hidden states.
    CreateHashColumns();
}

TFormLogViewer::~TFormLogViewer()
{
    // Detaches only while the placement still points at this form, so a viewer attached later
    // keeps its own.
    if (Settings && Settings->LogViewerLocation->Form() == this)
        Settings->LogViewerLocation->Attach(nullptr);
}

bool TFormLogViewer::OpensAtRememberedPlace() const
{
    return Settings && Settings->LogViewerLocation->Places(*this);
}

void TFormLogViewer::SetMainActions(QAction* SaveLog, QAction* ClearLog, const QIcon& CopyIcon)
{
    if (!CopyIcon.isNull())
        TB_CopyToClipboard->setIcon(CopyIcon);
    // A null action leaves its button disabled; otherwise the button takes the action's current
    // enabled state.
    TB_SaveToFile->setDefaultAction(SaveLog);
    TB_ClearLog->setDefaultAction(ClearLog);
    TB_SaveToFile->setEnabled(SaveLog && SaveLog->isEnabled());
    TB_ClearLog->setEnabled(ClearLog && ClearLog->isEnabled());
}

void TFormLogViewer::CreateHashColumns()
{
    // Slots for types outside htFirst..htLast stay -1. Every hash column starts hidden at a scaled
    // width of 80, and UpdateRow reveals it later.
    HashColumns.fill(-1);
    for (int T = htFirst; T <= htLast; ++T) {
        const int Column = TLogViewerModel::HashColumnOf(THashType(T));
        FModel->Captions[static_cast<std::size_t>(Column)] = QString::fromStdString(HashTypeToName(THashType(T)));
        ListView->setColumnWidth(Column, ScaledWidth(80));
        ListView->setColumnHidden(Column, true);
        HashColumns[static_cast<std::size_t>(T)] = Column;
    }
}

int TFormLogViewer::ScaledWidth(int Width) const
{
    // The widths suit digits about six pixels wide; a larger font widens
    // the columns alike, so that a size in full still fits its column.
    const int Digits = ListView->fontMetrics().horizontalAdvance(QStringLiteral("0123456789"));
    // With a digit string 72 pixels wide, 30 becomes 30·72/60 = 36. At 60 pixels or less the width
    // is left unchanged, so scaling only ever widens.
    return Digits > 60 ? Width * Digits / 60 : Width;
}

int TFormLogViewer::AddRow(std::shared_ptr<const THashFile> F)
{
    const int Row = FModel->Append(std::move(F));
    // FNumberFitAt is the next row count that needs one more digit. After Clear it is 10, so
    // refits happen at rows 10, 100, 1000 and so on.
    if (RowCount() >= FNumberFitAt)
        FitNumberColumn();
    return Row;
}

void TFormLogViewer::AddFile(THashFile& F)
{
    // Not owned: the caller keeps F alive while its row is shown.
    F.RowIndex = AddRow(std::shared_ptr<const THashFile>(std::shared_ptr<void>(), &F));
}

void TFormLogViewer::FitNumberColumn()
{
    const int Rows = RowCount();
    // Multiplies by ten until the threshold passes Rows: with Rows 10 and threshold 10 it becomes
    // 100. It stops at max/10 so the multiplication cannot overflow.
    while (FNumberFitAt <= Rows && FNumberFitAt <= std::numeric_limits<int>::max() / 10)
        FNumberFitAt *= 10;
    // The delegate leaves a margin on either side of a cell's text.
    const int Margin = ListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView) + 1;
    // The width of the row count's digits plus both margins and 2 pixels. The column is only ever
    // widened here, never narrowed.
    const int Needed = ListView->fontMetrics().horizontalAdvance(QString::number(Rows)) + 2 * Margin + 2;
    if (ListView->columnWidth(ColNumber) < Needed)
        ListView->setColumnWidth(ColNumber, Needed);
}

void TFormLogViewer::AddFile(const std::shared_ptr<THashFile>& F)
{
    // A null record adds no row.
    if (F)
        F->RowIndex = AddRow(F);
}

void TFormLogViewer::BeginBatch() { FModel->BeginBatch(); }

void TFormLogViewer::EndBatch() { FModel->EndBatch(); }

void TFormLogViewer::UpdateRow(const THashFile& F, int Row)
{
    // Null when no row matches this record at that index.
    TLogViewerModel::TRow* R = FModel->RowOf(F, Row);
    // A record whose row went with a clear has nowhere to show.
    if (!R)
        return;
    // The digests are formatted in this case whenever the row is shown.
    const bool Upper = Settings && Settings->UpperCaseHash;
    R->Updated = true;
    R->Upper = Upper;
    // The types this record has, limited to AllHashTypes, that have no column shown yet. If the
    // record has MD5 and SHA1 and MD5 is already shown, only the SHA1 column is unhidden.
    const THashTypes New = F.Hashes.HashTypes & AllHashTypes() & ~FShownColumns;
    if (New != 0) {
        for (int T = htFirst; T <= htLast; ++T) {
            const int Column = HashColumns[static_cast<std::size_t>(T)];
            if (HasHashType(New, THashType(T)) && ListView->isColumnHidden(Column))
                ListView->setColumnHidden(Column, false);
        }
        FShownColumns |= New;
    }
    // Shown accumulates across updates; types shown once stay shown for this row.
    R->Shown |= F.Hashes.HashTypes & AllHashTypes();
    FModel->RowChanged(Row);
}

void TFormLogViewer::UpdateFile(const THashFile& F) { UpdateRow(F, F.RowIndex); }

void TFormLogViewer::Clear()
{
    FModel->Clear();
    // Resets the number column and its threshold; hash columns already shown stay shown.
    ListView->setColumnWidth(ColNumber, ScaledWidth(30));
    FNumberFitAt = 10;
}

void TFormLogViewer::ApplyHashCase(bool Upper) { FModel->ApplyHashCase(Upper); }

int TFormLogViewer::RowCount() const { return FModel->Rows(); }

QString TFormLogViewer::CellText(int Row, int Column) const
{
    // Out-of-range rows or columns give an empty string.
    if (Row < 0 || Row >= RowCount() || Column < 0 || Column >= ColumnCount)
        return {};
    return FModel->Cell(Row, Column);
}

QString TFormLogViewer::JoinVisibleCells(const std::function<QString(int Column)>& CellOf) const
{
    QString Line;
    bool First = true;
    // Hidden columns are skipped entirely, and a tab goes only between cells. With #, File and
    // Size visible a row reads "1\tname\t12".
    for (int C = 0; C < ColumnCount; ++C) {
        if (ListView->isColumnHidden(C))
            continue;
        if (!First)
            Line += QLatin1Char('\t');
        Line += ExportCell(CellOf(C));
        First = false;
    }
    return Line;
}

QString TFormLogViewer::GetHeaderLine() const
{
    return JoinVisibleCells([this](int C) { return FModel->Captions[static_cast<std::size_t>(C)]; });
}

QString TFormLogViewer::GetRowLine(int Row) const
{
    return JoinVisibleCells([this, Row](int C) { return FModel->Cell(Row, C); });
}

QString TFormLogViewer::GetExportText() const
{
    static const QString CRLF = QStringLiteral("\r\n");
    QString Text;
    if (Settings && Settings->IncludeHeaderInExport)
        Text += WithoutDirectionMarks(GetHeaderLine()) + CRLF; // the captions as they read
    const int Rows = RowCount();
    // Marked from the selection's ranges: one pass however large the log.
    std::vector<bool> Selected(static_cast<std::size_t>(Rows), false);
    bool Any = false;
    for (const QItemSelectionRange& Range : ListView->selectionModel()->selection()) {
        // Each range is clipped to 0..Rows-1, so a stale selection cannot index past the vector.
        for (int R = std::max(0, Range.top()); R <= Range.bottom() && R < Rows; ++R) {
            Selected[static_cast<std::size_t>(R)] = true;
            Any = true;
        }
    }
    // With no row selected, every row is exported.
    for (int R = 0; R < Rows; ++R)
        if (!Any || Selected[static_cast<std::size_t>(R)])
            Text += GetRowLine(R) + CRLF;
    return Text;
}

void TFormLogViewer::TB_CopyToClipboardClick() { QApplication::clipboard()->setText(GetExportText()); }

bool TFormLogViewer::ListViewKeyUp(QKeyEvent* Event)
{
    // Ctrl+A selects every row; returning true marks the key as handled.
    if (Event->key() == Qt::Key_A && (Event->modifiers() & Qt::ControlModifier)) {
        ListView->selectAll();
        return true;
    }
    return false;
}

bool TFormLogViewer::FormKeyUp(QKeyEvent* Event)
{
    QWidget* Focus = QApplication::focusWidget();
    // The list's own handler runs only while focus is in the list or a child of it; any other key
    // goes to the form's default handling.
    if (Focus && (Focus == ListView || ListView->isAncestorOf(Focus)))
        return ListViewKeyUp(Event);
    return TSorvikForm::FormKeyUp(Event);
}

