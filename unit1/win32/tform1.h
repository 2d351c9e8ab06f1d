// SPDX-License-Identifier: MIT
// The calculator's only window: three fields for the sides of a right
// triangle, a button that solves for the missing side, one that clears the
// fields, the result line and the picture of the theorem. Every control, its
// place, text, font and colour come from the window definition
// (unit1/tform1definition.h), the same one the other front ends build from.
#pragma once

#include "unit1/win32/controls/accessibletext.h"
#include "unit1/win32/controls/focusring.h"
#include "unit1/win32/controls/scene.h"
#include "unit1/win32/controls/tbutton.h"
#include "unit1/win32/controls/tedit.h"
#include "unit1/win32/controls/timage.h"
#include "unit1/win32/controls/tlabel.h"

#include "appshell/scopedwin.h"
#include "appshell/tform.h"

#include "unit1/tform1actions.h"

#include <windows.h>

#include <string>
#include <vector>

class TForm1 : public TForm, private unit1::TForm1Controls, private controls::Scene, private controls::FocusRing {
public:
    // Stores itself into reference before anything else, so code running
    // while the window is built reaches it there. Creates the window hidden.
    explicit TForm1(TForm1*& reference);
    ~TForm1() override;

    HWND Handle() const noexcept override { return m_window; }
    void Show() override;
    bool PreTranslateMessage(const MSG& message) override;

    // The actions of the two buttons (unit1/tform1actions.h). They may throw;
    // the click that started them reports it.
    void Button1Click(const void* Sender);
    void Button2Click(const void* Sender);

    // The controls, by the names the window definition gives them.
    controls::TEdit Edit1;
    controls::TEdit Edit2;
    controls::TEdit Edit3;
    controls::TButton Button1;
    controls::TButton Button2;
    controls::TLabel Label1;
    controls::TLabel Label2;
    controls::TLabel Label3;
    controls::TLabel Label4;
    controls::TLabel Label5;
    controls::TLabel Label6;
    controls::TImage Image1;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls(UINT dpi);
    static std::vector<const unit1::ControlDefinition*> stackingOrder();
    void applyDpi(UINT dpi);
    void applyIcons(UINT dpi);
    void onActivate(WPARAM wParam);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onDpiChanged(WPARAM wParam, const RECT& suggested);
    void focusLastOrFirst();

    // What the shared actions read and write.
    std::string Text(unit1::Field field) const override;
    void Clear(unit1::Field field) override;
    void SetResultCaption(const std::string& caption) override;
    void AnnounceResult(const std::string& caption) override;
    controls::TEdit& field(unit1::Field field);
    const controls::TEdit& field(unit1::Field field) const;

    void PaintScene(HDC dc, const RECT& area) override;
    void MoveFocus(HWND from, bool forward) override;

    HWND m_window = nullptr;
    controls::AccessibleTexts m_accessibleTexts;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    ScopedBrush m_background;
    ScopedFont m_messageFont;
    ScopedIcon m_smallIcon;
    ScopedIcon m_bigIcon;
    // The drawn elements in paint order, and the focusable controls in tab
    // order, both as the window definition gives them.
    std::vector<const controls::Drawn*> m_drawn;
    std::vector<HWND> m_tabOrder;
    // The control that had the focus when the window was last deactivated.
    HWND m_lastFocus = nullptr;
    // Whether the window still gives the instruction as its description.
    bool m_describesInstruction = true;
    // Whether the result line is a polite live region yet.
    bool m_resultIsLiveRegion = false;
};

// The main window, created by the application object at start-up.
extern TForm1* Form1;
