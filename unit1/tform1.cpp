// SPDX-License-Identifier: MIT
#include "unit1/tform1.h"

#include "appshell/delivermessage.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // The picture is in a resource that reaches this library as an archive
    // member; naming it here keeps the linker from dropping it.
    Q_INIT_RESOURCE(resources);
    ui.setupUi(this);
    // A top-level widget's move() places its outer frame; the window
    // definition holds only the client size.
    move(371, 116);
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
