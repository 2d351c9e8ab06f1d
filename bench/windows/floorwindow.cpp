// SPDX-License-Identifier: MIT
// The floor the Windows program's start-up is compared against: a bare Win32
// window of the same client size, position and background, holding the same
// kinds of controls (labels, three fields, two buttons, a picture drawn in
// code), with the same common-controls manifest and no logic of its own,
// except that the compute button writes a fixed text into the result line,
// so that a timed press has something to wait for.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <string>

namespace {

// Puts up one fixed-size window with child controls and a painted triangle, then runs a message
// loop until it is closed. wWinMain owns a Floor on its stack and passes its address to
// CreateWindowExW; windowProcedure picks it up at WM_CREATE, stores it in the window's user data
// and has the controls built. Later messages read the brush, the result label and the press count
// back through that pointer, so the Floor has to outlive the window.
constexpr COLORREF skyBlue = RGB(166, 202, 240);
constexpr int clientWidth = 480;
constexpr int clientHeight = 353;
constexpr int computeId = 101;
constexpr int resultId = 102;

// Owns the two fonts. The controls only borrow them through WM_SETFONT, so they must live as long
// as the controls do. Both stay null if WM_CREATE never ran, hence the checks.
struct Fonts {
    HFONT label = nullptr;
    HFONT message = nullptr;
    ~Fonts()
    {
        if (label)
            DeleteObject(label);
        if (message)
            DeleteObject(message);
    }
};

struct Floor {
    Fonts fonts;
    HBRUSH background = CreateSolidBrush(skyBlue);
    HWND result = nullptr;
    int presses = 0;
    ~Floor() { DeleteObject(background); }
};

// The RECT's right and bottom are passed on as width and height, not as edges. For a child window
// the menu argument carries the control id, which comes back in the low word of WM_COMMAND.
HWND makeChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, RECT r, HFONT font, int id = 0)
{
    HWND child =
        CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right, r.bottom, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// Laid out like the calculator, so that the sample points in the margins fall
// on bare background in both windows. Rectangles are left, top, width, height.
void addControls(HWND window, Floor& floor)
{
    LOGFONTW face{};
    // A negative height asks for 16 units of character height, without the internal leading a
    // positive value would include.
    face.lfHeight = -16;
    face.lfCharSet = 238;
    face.lfPitchAndFamily = FF_ROMAN;
    lstrcpyW(face.lfFaceName, L"Times New Roman");
    floor.fonts.label = CreateFontIndirectW(&face);
    NONCLIENTMETRICSW metrics{};
    // SystemParametersInfoW needs the size filled in before the call.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    floor.fonts.message = CreateFontIndirectW(&metrics.lfMessageFont);

    const struct {
        const wchar_t* text;
        RECT bounds;
    } labels[] = {
        {L"Strana a", {8, 119, 76, 20}},
        {L"Strana b", {8, 159, 76, 20}},
        {L"Strana c", {8, 200, 76, 20}},
        {L"Trojuholn\u00EDk", {104, 8, 264, 43}},
        {L"Zadajte dve strany.", {8, 72, 456, 20}},
    };
    for (const auto& label : labels)
        makeChild(window, L"STATIC", label.text, 0, label.bounds, floor.fonts.label);
    floor.result = makeChild(window, L"STATIC", L"Hotovo", 0, {8, 272, 236, 20}, floor.fonts.label, resultId);
    // Tab order follows creation order: the three fields from top to bottom, then the two buttons.
    for (const int top : {119, 159, 200})
        makeChild(window, L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {96, top, 80, 23},
                  floor.fonts.message);
    makeChild(window, L"BUTTON", L"Prepo\u010D\u00EDta\u0165", WS_TABSTOP | BS_PUSHBUTTON, {96, 232, 80, 25},
              floor.fonts.message, computeId);
    makeChild(window, L"BUTTON", L"Znovu", WS_TABSTOP | BS_PUSHBUTTON, {96, 312, 80, 24}, floor.fonts.message);
}

// The picture's stand-in, drawn in code so that the floor reads no file.
void paintTriangle(HDC dc)
{
    const RECT frame{250, 150, 410, 270};
    FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 139));
    HBRUSH fill = CreateSolidBrush(RGB(255, 255, 200));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    const POINT corners[] = {{262, 258}, {398, 258}, {262, 162}};
    Polygon(dc, corners, 3);
    // A 12 by 12 square in the corner at (262, 258), marking the triangle's right angle.
    Rectangle(dc, 262, 246, 274, 258);
    // The old pen and brush go back first, because a GDI object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(fill);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_CREATE has stored the pointer; the messages sent before that go to
    // DefWindowProcW, which doesn't need it.
    auto* floor = reinterpret_cast<Floor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_CREATE: {
        floor = static_cast<Floor*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(floor));
        addControls(window, *floor);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, floor->background);
        // Nonzero tells Windows the background is already erased; the class has no brush of its
        // own to do it.
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        paintTriangle(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The system does not free the returned brush, so the one Floor owns can serve every
        // label.
        return reinterpret_cast<LRESULT>(floor->background);
    case WM_COMMAND:
        // The other button has id 0 and falls through without effect. The count makes each text
        // differ from the last: the first press ends in 1, the second in 2.
        if (LOWORD(wParam) == computeId && HIWORD(wParam) == BN_CLICKED) {
            const std::wstring text = L"Prepona je dlh\u00E1: " + std::to_wstring(++floor->presses);
            SetWindowTextW(floor->result, text.c_str());
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"FloorWindow";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Starts as the client area and is grown by the caption and borders; left and top turn
    // negative, so the outer size is taken as differences.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    Floor floor;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Floor", style, 371, 116, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, &floor);
    if (!window)
        return 1;
    ShowWindow(window, show);
    MSG message;
    // Stops on WM_QUIT (0) and on an error (-1) alike.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab between the controls. A message it has processed must not be dispatched a
        // second time.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
