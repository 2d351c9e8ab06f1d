// SPDX-License-Identifier: MIT
// A small main window for exercising the shell: a field and a button whose
// click runs a handler that throws, bound like the calculator's buttons.
#pragma once

#include "appcore/exceptions.h"
#include "appshell/delivermessage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>

class TProbeForm : public QWidget {
public:
    explicit TProbeForm(QWidget* parent = nullptr) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Probe form"));
        setGeometry(100, 100, 300, 120);
        m_edit = new QLineEdit(this);
        m_edit->setGeometry(10, 10, 120, 24);
        m_button = new QPushButton(QStringLiteral("Fail"), this);
        m_button->setGeometry(10, 50, 80, 25);
        connect(m_button, &QPushButton::clicked, this, [this] { DeliverMessage([this] { ButtonClick(); }); });
    }

    void ButtonClick()
    {
        ++clicks;
        if (onClick)
            onClick();
    }

    QLineEdit* edit() const { return m_edit; }
    QPushButton* button() const { return m_button; }

    int clicks = 0;
    std::function<void()> onClick;

private:
    QLineEdit* m_edit;
    QPushButton* m_button;
};
