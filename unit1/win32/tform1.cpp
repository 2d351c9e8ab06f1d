// SPDX-License-Identifier: MIT
#include "unit1/win32/tform1.h"

#include "unit1/win32/controls/announcer.h"

#include "appshell/delivermessage.h"
#include "appshell/dpi.h"

#include "appcore/utf16.h"

#include "unit1/tform1definition.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

const auto& definition = unit1::TForm1Definition;

template <typename Control>
Control& named(std::string_view name, std::initializer_list<std::pair<std::string_view, Control*>> controls)
{
    for (const auto& [controlName, control] : controls)
        if (controlName == name)
            return *control;
    throw std::runtime_error("the window definition names a control the window does not have: " + std::string(name));
}

}  // namespace

TForm1::TForm1(TForm1*& reference)
{
    reference = this;
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TForm1::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The title bar's icons at the system's DPI; applyDpi gives the
        // window its own at another DPI.
        windowClass.hIcon =
            static_cast<HICON>(LoadImageW(windowClass.hInstance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                          GetSystemMetrics(SM_CYICON), LR_SHARED));
        windowClass.hIconSm =
            static_cast<HICON>(LoadImageW(windowClass.hInstance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("cannot register the main window's class");

    const unit1::Rgb& sky = definition.window.background;
    m_background.reset(CreateSolidBrush(RGB(sky.red, sky.green, sky.blue)));
    // The outer frame's corner stays where the definition puts it. The
    // window is created at its size for the system's DPI, and resized only
    // on a monitor of another DPI: under Wine every resize of the main
    // window goes to the X server too.
    const auto outerSize = [](UINT dpi) {
        return dpi::OuterSize(dpi::Scale(definition.window.clientWidth, dpi),
                              dpi::Scale(definition.window.clientHeight, dpi), kStyle, kExStyle, dpi);
    };
    const UINT systemDpi = dpi::ForSystem();
    const SIZE created = outerSize(systemDpi);
    m_window = CreateWindowExW(kExStyle, kClassName, appcore::ToUtf16(definition.window.caption).c_str(), kStyle,
                               definition.window.left, definition.window.top, created.cx, created.cy, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
    if (!m_window)
        throw std::runtime_error("cannot create the main window");
    // The controls too are created at their places for the system's DPI, and
    // moved only on a monitor of another DPI.
    createControls(systemDpi);
    // The instruction, read with the caption when the window opens.
    m_accessibleTexts.Set(m_window, {}, definition.window.accessibleDescription);
    const UINT windowDpi = dpi::ForWindow(m_window);
    if (windowDpi == systemDpi) {
        applyIcons(systemDpi);
        return;
    }
    applyDpi(windowDpi);
    const SIZE outer = outerSize(m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm1::~TForm1()
{
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void TForm1::createControls(UINT dpi)
{
    m_dpi = dpi;
    const LOGFONTW messageFont = dpi::MessageFont(dpi);
    m_messageFont.reset(CreateFontIndirectW(&messageFont));
    // Created in their stacking order: each new control goes below the ones
    // before it, so nothing is restacked afterwards.
    std::map<int, HWND> tabOrder;
    for (const unit1::ControlDefinition* control : stackingOrder()) {
        switch (control->kind) {
        case unit1::ControlKind::Edit: {
            auto& edit =
                named<controls::TEdit>(control->name, {{"Edit1", &Edit1}, {"Edit2", &Edit2}, {"Edit3", &Edit3}});
            edit.Create(m_window, *control, m_accessibleTexts, dpi, m_messageFont.get());
            tabOrder[control->tabOrder] = edit.Handle();
            break;
        }
        case unit1::ControlKind::Button: {
            auto& button = named<controls::TButton>(control->name, {{"Button1", &Button1}, {"Button2", &Button2}});
            button.Create(m_window, *control, *this, dpi, m_messageFont.get());
            tabOrder[control->tabOrder] = button.Handle();
            break;
        }
        case unit1::ControlKind::Label: {
            auto& label = named<controls::TLabel>(control->name, {{"Label1", &Label1},
                                                                  {"Label2", &Label2},
                                                                  {"Label3", &Label3},
                                                                  {"Label4", &Label4},
                                                                  {"Label5", &Label5},
                                                                  {"Label6", &Label6}});
            label.Create(m_window, *control, *this, dpi);
            break;
        }
        case unit1::ControlKind::Image: {
            auto& image = named<controls::TImage>(control->name, {{"Image1", &Image1}});
            image.Create(m_window, *control, *this, m_accessibleTexts, dpi);
            break;
        }
        }
    }
    // The scene paints the drawn controls in the definition's order.
    for (const unit1::ControlDefinition& control : definition.controls) {
        if (control.kind == unit1::ControlKind::Label)
            m_drawn.push_back(&named<controls::TLabel>(control.name, {{"Label1", &Label1},
                                                                      {"Label2", &Label2},
                                                                      {"Label3", &Label3},
                                                                      {"Label4", &Label4},
                                                                      {"Label5", &Label5},
                                                                      {"Label6", &Label6}}));
        else if (control.kind == unit1::ControlKind::Image)
            m_drawn.push_back(&Image1);
    }
    for (const auto& [position, window] : tabOrder)
        m_tabOrder.push_back(window);
}

// The stacking order, top first, is the order in which a screen reader walks
// the controls, and the system names a field after the label just before it
// there. So: the drawn controls above the first field or button (title,
// instruction) from the top down; then the fields and buttons in tab order,
// each field after its caption (the label that reads as the field's name);
// then the other drawn controls, the later ones above the earlier (the
// picture above the result line it covers). The drawn controls paint the
// same scene whatever their order; a field or button stays above every
// drawn control that could overlap it (a caption lies beside its field).
std::vector<const unit1::ControlDefinition*> TForm1::stackingOrder()
{
    std::map<int, const unit1::ControlDefinition*> focusable;
    std::vector<const unit1::ControlDefinition*> drawn;
    for (const unit1::ControlDefinition& control : definition.controls) {
        if (control.kind == unit1::ControlKind::Edit || control.kind == unit1::ControlKind::Button)
            focusable[control.tabOrder] = &control;
        else
            drawn.push_back(&control);
    }
    std::vector<const unit1::ControlDefinition*> stacking;
    const auto take = [&](const auto& matches) {
        for (auto it = drawn.begin(); it != drawn.end();) {
            if (matches(**it)) {
                stacking.push_back(*it);
                it = drawn.erase(it);
            } else {
                ++it;
            }
        }
    };
    int firstTop = std::numeric_limits<int>::max();
    for (const auto& [position, control] : focusable)
        firstTop = std::min(firstTop, control->bounds.top);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const unit1::ControlDefinition* a, const unit1::ControlDefinition* b) {
                         return a->bounds.top < b->bounds.top;
                     });
    take([&](const unit1::ControlDefinition& c) { return c.bounds.top + c.bounds.height <= firstTop; });
    for (const auto& [position, control] : focusable) {
        const std::string_view name = control->accessibleName;
        take([&](const unit1::ControlDefinition& c) {
            return !name.empty() && c.kind == unit1::ControlKind::Label && c.text == name;
        });
        stacking.push_back(control);
    }
    // The rest in the definition's order (the order of their definitions in
    // memory), the later ones on top.
    std::sort(drawn.begin(), drawn.end(), std::greater<>());
    stacking.insert(stacking.end(), drawn.begin(), drawn.end());
    return stacking;
}

void TForm1::applyDpi(UINT dpi)
{
    m_dpi = dpi;
    const LOGFONTW messageFont = dpi::MessageFont(dpi);
    ScopedFont font(CreateFontIndirectW(&messageFont));
    for (controls::TEdit* edit : {&Edit1, &Edit2, &Edit3})
        edit->Place(dpi, font.get());
    for (controls::TButton* button : {&Button1, &Button2})
        button->Place(dpi, font.get());
    // The controls use the new font now: the old one may go.
    m_messageFont = std::move(font);
    for (controls::TLabel* label : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6})
        label->Place(dpi);
    Image1.Place(dpi);
    applyIcons(dpi);
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The title bar's and the task bar's icons at the sizes for this DPI. At the
// system's DPI the class's icons are those (under Wine WM_SETICON converts
// the icons for the X desktop at once, which held up the first paint).
void TForm1::applyIcons(UINT dpi)
{
    const int small = dpi::Scale(16, dpi);
    const int big = dpi::Scale(32, dpi);
    if (!m_bigIcon.get() && small == GetSystemMetrics(SM_CXSMICON) && big == GetSystemMetrics(SM_CXICON))
        return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    m_smallIcon.reset(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, small, small, LR_DEFAULTCOLOR)));
    m_bigIcon.reset(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, big, big, LR_DEFAULTCOLOR)));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.get()));
    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.get()));
}

void TForm1::Show()
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    // Focus rectangles and access keys start hidden after mouse input and
    // shown after keyboard input, as the system decides from the last input.
    SendMessageW(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    focusLastOrFirst();
    UpdateWindow(m_window);
}

bool TForm1::PreTranslateMessage(const MSG& message)
{
    using controls::Modifier::Alt;
    using controls::Modifier::Control;
    using controls::Modifier::Shift;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
        const unsigned held = controls::HeldModifiers();
        if ((held & (Control | Alt)) == 0) {
            MoveFocus(GetFocus(), (held & Shift) == 0);
            return true;
        }
    }
    if (message.message == WM_SYSKEYDOWN && message.wParam == VK_MENU)
        SendMessageW(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
    return false;
}

void TForm1::MoveFocus(HWND from, bool forward)
{
    const auto count = static_cast<std::ptrdiff_t>(m_tabOrder.size());
    if (count == 0)
        return;
    const auto found = std::find(m_tabOrder.begin(), m_tabOrder.end(), from);
    const std::ptrdiff_t start = found != m_tabOrder.end() ? found - m_tabOrder.begin() : (forward ? -1 : count);
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const std::ptrdiff_t index = ((start + (forward ? step : -step)) % count + count) % count;
        const HWND candidate = m_tabOrder[static_cast<std::size_t>(index)];
        if (IsWindowEnabled(candidate) && IsWindowVisible(candidate)) {
            SetFocus(candidate);
            controls::ShowFocusCues(candidate);
            return;
        }
    }
}

void TForm1::focusLastOrFirst()
{
    if (m_lastFocus && IsWindow(m_lastFocus) && IsChild(m_window, m_lastFocus) && IsWindowEnabled(m_lastFocus)) {
        SetFocus(m_lastFocus);
        return;
    }
    MoveFocus(nullptr, true);
}

LRESULT CALLBACK TForm1::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    DeliverMessage([&] { result = form->handleMessage(message, wParam, lParam); });
    return result;
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        const ScopedPaint paint(m_window);
        PaintScene(paint.dc(), paint.area());
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT paints every pixel
    case WM_PRINTCLIENT: {
        // A themed button asks for what lies behind its rounded corners.
        RECT client{};
        GetClientRect(m_window, &client);
        PaintScene(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        focusLastOrFirst();
        return 0;
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_CLOSE:
        // Closing the main window ends the program; the window itself goes
        // with the application object.
        Application->Terminate();
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETOBJECT:
        controls::AccessibleQueryArrived();
        return DefWindowProcW(m_window, message, wParam, lParam);
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void TForm1::onActivate(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus))
            m_lastFocus = focus;
        // Once the user has left the window, coming back to it reads the
        // caption alone; the instruction line itself stays there to be read.
        if (std::exchange(m_describesInstruction, false))
            m_accessibleTexts.ClearDescription(m_window);
    } else if (!HIWORD(wParam)) {  // not minimised
        focusLastOrFirst();
    }
}

void TForm1::onCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return;
    const auto sender = reinterpret_cast<HWND>(lParam);
    if (sender == Button1.Handle())
        DeliverMessage([this] { Button1Click(&Button1); });
    else if (sender == Button2.Handle())
        DeliverMessage([this] { Button2Click(&Button2); });
}

void TForm1::onDpiChanged(WPARAM wParam, const RECT& suggested)
{
    applyDpi(LOWORD(wParam));
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::PaintScene(HDC dc, const RECT& area)
{
    FillRect(dc, &area, m_background.get());
    for (const controls::Drawn* drawn : m_drawn) {
        const RECT bounds = drawn->Bounds();
        RECT overlap{};
        // The window's own painting is clipped to the parts that no control
        // covers, and each drawn element has a control of its own over it:
        // there it would draw nothing that shows.
        if (IntersectRect(&overlap, &bounds, &area) && RectVisible(dc, &overlap))
            drawn->Draw(dc);
    }
}

void TForm1::Button1Click(const void* /*Sender*/)
{
    unit1::Solve(*this);
}

void TForm1::Button2Click(const void* /*Sender*/)
{
    unit1::ClearFields(*this);
}

controls::TEdit& TForm1::field(unit1::Field which)
{
    switch (which) {
    case unit1::Field::Edit1:
        return Edit1;
    case unit1::Field::Edit2:
        return Edit2;
    case unit1::Field::Edit3:
        break;
    }
    return Edit3;
}

const controls::TEdit& TForm1::field(unit1::Field which) const
{
    return const_cast<TForm1*>(this)->field(which);
}

std::string TForm1::Text(unit1::Field which) const
{
    return field(which).Text();
}

void TForm1::Clear(unit1::Field which)
{
    field(which).Clear();
}

void TForm1::SetResultCaption(const std::string& caption)
{
    Label4.SetCaption(caption);
}

void TForm1::AnnounceResult(const std::string& caption)
{
    // Set with the first result rather than at start-up: a reader asks for
    // it when the live-region event comes.
    if (!std::exchange(m_resultIsLiveRegion, true))
        m_accessibleTexts.SetPoliteLiveRegion(Label4.Handle());
    controls::Announce(Label4.Handle(), caption);
}
