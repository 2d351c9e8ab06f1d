// SPDX-License-Identifier: MIT
#include "unit1/tform1.h"

#include "appshell/delivermessage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

TForm1* Form1 = nullptr;

namespace {

// The main window is a frame for assistive technology, as a main window of
// any toolkit is: a screen reader names the window by its caption, and its
// title command reads that caption.
QAccessibleInterface* accessibleForm(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm1") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // Before anything asks for the window's accessible interface.
    static const bool formIsAFrame = [] {
        QAccessible::installFactory(accessibleForm);
        return true;
    }();
    Q_UNUSED(formIsAFrame);
    // The picture is in a resource that reaches this library as an archive
    // member; naming it here keeps the linker from dropping it.
    Q_INIT_RESOURCE(resources);
    ui.setupUi(this);
    // A top-level widget's move() places its outer frame; the window
    // definition holds only the client size.
    move(371, 116);
    m_resultAnnouncer = new Announcer(Label4);
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The window's accessible description is the instruction, which a screen
    // reader reads with the window's caption when the window opens. Once the
    // user has left the window it is not read again each time they come back;
    // the instruction line itself stays there to be read.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive)
            setAccessibleDescription(QString());
    }
}

void TForm1::Button1Click()
{
    QObject* const button = sender();
    DeliverMessage([this, button] { Button1Click(button); });
}

void TForm1::Button2Click()
{
    QObject* const button = sender();
    DeliverMessage([this, button] { Button2Click(button); });
}
