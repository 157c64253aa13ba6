/*
 * A progress bar that, at its minimum value with a real range, draws only its empty groove rather
 * than the style's full control; busy indicators and later values paint normally.
 */
#include "forms/uProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

void TProgressBar::paintEvent(QPaintEvent* Event)
{
    // A busy indicator (no range) moves even at its minimum.
    if (value() > minimum() || maximum() <= minimum()) {
        QProgressBar::paintEvent(Event);
        return;
    }
    QStylePainter Painter(this);
    QStyleOptionProgressBar Option;
    initStyleOption(&Option);
    Option.rect = style()->subElementRect(QStyle::SE_ProgressBarGroove, &Option, this);
    Painter.drawControl(QStyle::CE_ProgressBarGroove, Option);
}
