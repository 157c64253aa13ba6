// The main window's progress bar.
#pragma once

#include <QProgressBar>

// A progress bar that draws nothing but its groove while it is empty: the
// Fusion style draws the edge of an empty fill at the start of a
// right-to-left bar, a dark line as if a little were done.
class TProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
