// SPDX-License-Identifier: MIT
#include "unit1/qt/tform1.h"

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
    // A top-level widget's move() places its outer frame; the geometry in the
    // window definition is the client area's.
    move(property("framePosition").toPoint());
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

void TForm1::Button1Click(QObject* /*Sender*/)
{
    unit1::Solve(*this);
}

void TForm1::Button2Click(QObject* /*Sender*/)
{
    unit1::ClearFields(*this);
}

TEdit* TForm1::field(unit1::Field field) const
{
    switch (field) {
    case unit1::Field::Edit1:
        return Edit1;
    case unit1::Field::Edit2:
        return Edit2;
    case unit1::Field::Edit3:
        break;
    }
    return Edit3;
}

std::string TForm1::Text(unit1::Field which) const
{
    return field(which)->Text();
}

void TForm1::Clear(unit1::Field which)
{
    field(which)->Clear();
}

void TForm1::SetResultCaption(const std::string& caption)
{
    Label4->SetCaption(caption);
}

void TForm1::AnnounceResult(const std::string& caption)
{
    m_resultAnnouncer->announce(QString::fromStdString(caption));
}
