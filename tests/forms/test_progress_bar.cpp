// The main window's progress bar, drawn as the user sees it.
#include "forms/uProgressBar.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colours along the bar's middle row, inside its two-pixel edges.
std::vector<QRgb> MiddleRow(TProgressBar& Bar)
{
    const QImage Image = Bar.grab().toImage();
    std::vector<QRgb> Row;
    for (int X = 2; X < Image.width() - 2; ++X)
        Row.push_back(Image.pixel(X, Image.height() / 2));
    return Row;
}

} // namespace

// Empty (never started, or at 0 %) in either direction, the bar shows no
// trace of a fill; a started one does, at its start.
TEST(ProgressBar, AnEmptyBarShowsNoFillInEitherDirection)
{
    for (const Qt::LayoutDirection Direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(Direction == Qt::RightToLeft ? "right to left" : "left to right");
        TProgressBar Bar;
        Bar.setLayoutDirection(Direction);
        Bar.setRange(0, 100);
        Bar.setTextVisible(false);
        Bar.setFixedSize(200, 20);
        for (const int Value : {-1, 0}) {
            SCOPED_TRACE(Value);
            if (Value >= 0)
                Bar.setValue(Value);
            const std::vector<QRgb> Row = MiddleRow(Bar);
            for (std::size_t X = 0; X < Row.size(); ++X)
                EXPECT_EQ(qGray(Row[X]), qGray(Row[Row.size() / 2])) << "at " << X + 2;
        }
        Bar.setValue(50);
        const std::vector<QRgb> Row = MiddleRow(Bar);
        const QRgb Start = Direction == Qt::RightToLeft ? Row.back() : Row.front();
        const QRgb End = Direction == Qt::RightToLeft ? Row.front() : Row.back();
        EXPECT_NE(qGray(Start), qGray(End)) << "filled at its start only";
    }
}
