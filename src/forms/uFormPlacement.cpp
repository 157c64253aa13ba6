#include "forms/uFormPlacement.h"

#include "app/uFormLocation.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

QWidget* ProgramMainWindow()
{
    QWidget* Found = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(W) && (!Found || W->isVisible()))
            Found = W;
    return Found;
}

namespace {

// Frame moved into Area as far as it fits: a frame taller or wider than
// Area keeps its title bar and its left edge in.
QRect FrameInside(QRect Frame, const QRect& Area)
{
    if (Area.isEmpty())
        return Frame;
    Frame.moveLeft(qMax(Area.left(), qMin(Frame.left(), Area.right() - Frame.width() + 1)));
    Frame.moveTop(qMax(Area.top(), qMin(Frame.top(), Area.bottom() - Frame.height() + 1)));
    return Frame;
}

// Where Form's frame, as the window manager states it now, stands centred
// on the frame or area Anchor gives, kept inside its Area.
struct TCentring {
    std::function<QRect()> Anchor;
    std::function<QRect()> Area;
    QRect Target(QWidget& Form) const
    {
        QRect Frame = ExpectedFrameOf(Form);
        Frame.moveCenter(Anchor().center());
        return FrameInside(Frame, Area());
    }
};

// A window manager may state the frame only as it frames the window (or
// state another one then), or put a window somewhere else as it maps it:
// once the window is shown and its frame has stayed the same for two looks
// in a row, it is centred again with that frame, once. A window manager
// that keeps the window elsewhere after that has the last word.
QString CentreOnceFramedName() { return QStringLiteral("CentreOnceFramed"); }

class TCentreOnceFramed : public QObject {
public:
    TCentreOnceFramed(QWidget& Form, TCentring Centring) : QObject(&Form), FForm(Form), FCentring(std::move(Centring))
    {
        setObjectName(CentreOnceFramedName());
        FTimer.setInterval(20);
        connect(&FTimer, &QTimer::timeout, this, [this] { Check(); });
        FTimer.start();
    }

private:
    QWidget& FForm;
    TCentring FCentring;
    QTimer FTimer;
    int FChecks = 0;
    QMargins FLast;

    void Check()
    {
        // Hidden again meanwhile, or a window manager that draws no frame
        // after a few seconds: nothing to correct.
        const QWindow* Native = FForm.windowHandle();
        if (!FForm.isVisible() || ++FChecks > 150) {
            deleteLater();
            return;
        }
        if (!Native || !Native->isExposed())
            return;
        const QMargins Margins = FrameMarginsOf(FForm);
        const bool Plausible = PlausibleFrame(FForm, Margins);
        if (!Plausible || Margins != std::exchange(FLast, Margins))
            return;
        FTimer.stop();
        const QRect Target = FCentring.Target(FForm);
        if (!FCentring.Anchor().isEmpty() && FrameOf(FForm) != Target)
            PlaceFrame(FForm, Target);
        deleteLater();
    }
};

// Centred now with the frame the window manager is expected to give, and
// again once it has given it.
void Centre(QWidget& Form, const TCentring& Centring)
{
    PlaceFrame(Form, Centring.Target(Form));
    if (Form.isVisible() || !Form.isWindow())
        return;
    for (QObject* Earlier : Form.findChildren<QObject*>(CentreOnceFramedName(), Qt::FindDirectChildrenOnly))
        delete Earlier;
    new TCentreOnceFramed(Form, Centring);
}

} // namespace

void KeepFrameInside(QWidget& Form, const QRect& Area)
{
    const QRect Frame = ExpectedFrameOf(Form);
    const QRect Inside = FrameInside(Frame, Area);
    if (Inside.topLeft() != Frame.topLeft())
        PlaceFrame(Form, Inside);
}

void CenterOnScreen(QWidget& Form)
{
    if (!Form.screen())
        return;
    const QPointer<QWidget> Self = &Form;
    auto Free = [Self] { return Self && Self->screen() ? Self->screen()->availableGeometry() : QRect(); };
    Centre(Form, {Free, Free});
}

void CenterOnMainWindow(QWidget& Form)
{
    QWidget* Main = ProgramMainWindow();
    if (!Main || Main == &Form || !Main->isVisible())
        return;
    const QPointer<QWidget> Anchor = Main;
    Centre(Form, {[Anchor] { return Anchor ? FrameOf(*Anchor) : QRect(); },
                  [Anchor] { return Anchor && Anchor->screen() ? Anchor->screen()->availableGeometry() : QRect(); }});
}

void FixDialogSize(QWidget* Form, int DesignWidth, int DesignHeight)
{
    if (QLayout* L = Form->layout())
        L->activate();
    const QSize Hint = Form->sizeHint().expandedTo(Form->minimumSizeHint());
    Form->setFixedSize(Hint.expandedTo(QSize(DesignWidth, DesignHeight)));
}
