/*
 * Shared support for secondary dialogs. RunGuarded wraps the work of slots so that exceptions end
 * in an error box, and TBusyCursor holds the wait cursor for its lifetime. TSorvikForm filters
 * application-wide key events to preview keys for its own widgets. It handles Esc by EscCloses,
 * offers no resizing when its size is fixed, and centres on the main window when it goes from
 * hidden to visible, unless a subclass opens at a remembered place.
 */
#include "forms/uFormBase.h"

#include "app/uUserInteraction.h"
#include "digest/uException.h"
#include "forms/uFormPlacement.h"
#include "platform/qt/uFileNames.h"
#include "platform/qt/uWindowFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <exception>

void ShowErrorBox(const QString& Text) { UserInteraction().ErrorBox(Text); }

bool RunGuarded(const std::function<void()>& Work)
{
    try {
        Work();
        return true;
    } catch (const std::exception& E) {
        ShowErrorBox(FileNameToQString(E.what())); // may hold a name's bytes
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unknown error"));
    }
    // Reached only after an exception, once the error box has been shown.
    return false;
}

// Override cursors stack: each object pushes one and pops it in its destructor, so nested
// TBusyCursors unwind in order.
TBusyCursor::TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TBusyCursor::~TBusyCursor() { QApplication::restoreOverrideCursor(); }

TSorvikForm::TSorvikForm(QWidget* Parent) : QDialog(Parent)
{
    // A closed window is only hidden and keeps its controls' state.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A filter on the application sees each key event before its receiver does; the destructor
    // removes it again.
    qApp->installEventFilter(this);
}

TSorvikForm::~TSorvikForm()
{
    // The application object may already be gone when a form is destroyed after it.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TSorvikForm::ShowAndRaise()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TSorvikForm::SaveCancelButtons(QPushButton*& Save, const char* SaveName, QPushButton*& Cancel,
                                    const char* CancelName)
{
    Component(Save, this, SaveName, QStringLiteral("Save"));
    Save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Save is the default button that Enter presses; Cancel never turns default while it has the
    // focus.
    Save->setDefault(true);
    Component(Cancel, this, CancelName, QStringLiteral("Cancel"));
    Cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Cancel->setAutoDefault(false);
}

bool TSorvikForm::FormKeyDown(QKeyEvent* Event)
{
    // Only a bare Esc: with any modifier held, the key goes on to the control.
    if (EscCloses && Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    return false;
}

bool TSorvikForm::FormKeyUp(QKeyEvent*) { return false; }

void TSorvikForm::keyPressEvent(QKeyEvent* Event)
{
    // QDialog closes on Esc; only the windows meant to close on it do.
    if (!EscCloses && Event->matches(QKeySequence::Cancel)) {
        Event->ignore();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TSorvikForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A dialog of one size is offered no resizing. Told again at every
    // opening: the window's style, given as it opens, rewrites the hints.
    if (!Event->spontaneous() && minimumSize() == maximumSize())
        PlatformOfferNoResizing(*this);
}

bool TSorvikForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const auto Type = Event->type();
    if ((Type == QEvent::KeyPress || Type == QEvent::KeyRelease) && Watched->isWidgetType()) {
        auto* W = static_cast<QWidget*>(Watched);
        // Seen once, at the control that has the focus, before it acts.
        if (W == this || isAncestorOf(W)) {
            QWidget* Focus = QApplication::focusWidget();
            const bool FocusHere = Focus && (Focus == this || isAncestorOf(Focus));
            // An event that propagates to parents passes the filter once per receiver. With the
            // focus inside this form, only the delivery to the focused widget counts; otherwise,
            // only the delivery to the form itself. So the key is handled once.
            if (FocusHere ? W != Focus : W != this)
                return false;
            auto* Key = static_cast<QKeyEvent*>(Event);
            bool Consumed = false;
            // A handler that throws has its error shown, and the key counts as not consumed.
            RunGuarded([&] { Consumed = Type == QEvent::KeyPress ? FormKeyDown(Key) : FormKeyUp(Key); });
            if (Consumed) {
                Event->accept();
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TSorvikForm::setVisible(bool Visible)
{
    // Centring happens only on the change from hidden to visible, not on a repeated show of a
    // window that is already open.
    if (Visible && !isVisible() && !OpensAtRememberedPlace())
        CenterOnMainWindow(*this);
    QDialog::setVisible(Visible);
}
