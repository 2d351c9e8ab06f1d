// SPDX-License-Identifier: MIT
// The calculator's only window: three fields for the sides of a right
// triangle, a button that solves for the missing side, one that clears the
// fields, the result line and the picture of the theorem.
#pragma once

#include "ui_tform1.h"

#include "unit1/qt/controls/announcer.h"
#include "unit1/tform1actions.h"

#include <QWidget>

#include <string>

class TForm1 : public QWidget, private unit1::TForm1Controls {
    Q_OBJECT

    // Declared first: the control references below refer into it.
    Ui::TForm1 ui;

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The actions of the two buttons (unit1/tform1actions.h). They may throw;
    // the click that started them reports it.
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);

    // The controls, by the names the window definition gives them.
    TEdit* const& Edit1 = ui.Edit1;
    TEdit* const& Edit2 = ui.Edit2;
    TEdit* const& Edit3 = ui.Edit3;
    TButton* const& Button1 = ui.Button1;
    TButton* const& Button2 = ui.Button2;
    TLabel* const& Label1 = ui.Label1;
    TLabel* const& Label2 = ui.Label2;
    TLabel* const& Label3 = ui.Label3;
    TLabel* const& Label4 = ui.Label4;
    TLabel* const& Label5 = ui.Label5;
    TLabel* const& Label6 = ui.Label6;
    TImage* const& Image1 = ui.Image1;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the shared actions read and write.
    std::string Text(unit1::Field field) const override;
    void Clear(unit1::Field field) override;
    void SetResultCaption(const std::string& caption) override;
    void AnnounceResult(const std::string& caption) override;
    TEdit* field(unit1::Field field) const;

    // Speaks the result line after a press of Button1 that wrote it.
    Announcer* m_resultAnnouncer = nullptr;
    bool m_wasActive = false;

private slots:
    // The window definition binds the buttons' clicks to these by name.
    void Button1Click();
    void Button2Click();
};

// The main window, created by the application object at start-up.
extern TForm1* Form1;
