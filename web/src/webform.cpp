// SPDX-License-Identifier: MIT
// The calculator's window for the web page: the page hands the three fields'
// texts over, runs the shared actions here and shows what they wrote. Plain C
// functions, so the page needs no binding library; every text is UTF-8 in the
// module's memory.
#include "appcore/apptitle.h"
#include "appcore/errortext.h"
#include "appcore/exceptions.h"
#include "numtext/numtext.h"
#include "unit1/tform1actions.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// What one press did, for the page to show. Flags of pytagoras_solve and
// pytagoras_clear.
enum PressOutcome : std::uint32_t {
    kResultWritten = 1,  // the result line's caption is pytagoras_caption()
    kFailed = 2,         // the error box's text is pytagoras_error_text()
    kEdit1Cleared = 4,
    kEdit2Cleared = 8,
    kEdit3Cleared = 16,
};

// The window as the actions see it: the texts the page passed in, and what
// the actions write back. One press at a time, on the page's one thread.
class PageForm final : public unit1::TForm1Controls {
public:
    std::string Text(unit1::Field field) const override { return m_fields[index(field)]; }

    void Clear(unit1::Field field) override
    {
        m_fields[index(field)].clear();
        m_outcome |= kEdit1Cleared << index(field);
    }

    void SetResultCaption(const std::string& caption) override
    {
        m_caption = caption;
        m_outcome |= kResultWritten;
    }

    // The page announces the result line after every press that wrote it.
    void AnnounceResult(const std::string&) override {}

    char* fieldBuffer(int field, std::size_t bytes)
    {
        std::string& text = m_fields.at(static_cast<std::size_t>(field));
        text.assign(bytes, '\0');
        return text.data();
    }

    template <typename Action>
    std::uint32_t press(Action action)
    {
        m_outcome = 0;
        try {
            action(*this);
        } catch (const Exception& error) {
            m_errorText = appcore::ErrorBoxText(error.Message());
            m_outcome |= kFailed;
        }
        return m_outcome;
    }

    const std::string& caption() const { return m_caption; }
    const std::string& errorText() const { return m_errorText; }

private:
    static std::size_t index(unit1::Field field) { return static_cast<std::size_t>(field); }

    std::array<std::string, 3> m_fields;
    std::string m_caption;
    std::string m_errorText;
    std::uint32_t m_outcome = 0;
};

PageForm form;
std::string title;

}  // namespace

extern "C" {

// Start-up: the browser's separators (one Unicode character each) and the
// path of the module's file, whose name without extension is the
// application's title, as an executable's is on the desktop.
EMSCRIPTEN_KEEPALIVE void pytagoras_start(std::uint32_t decimalSeparator, std::uint32_t thousandSeparator,
                                          const char* modulePath)
{
    numtext::DefaultFormatSettings = {char32_t(decimalSeparator), char32_t(thousandSeparator)};
    title = appcore::TitleFromPath(modulePath);
}

// Room for the UTF-8 text of a field (0 to 2 for Edit1 to Edit3), to be
// filled by the page before a press; stays valid until the next call.
EMSCRIPTEN_KEEPALIVE char* pytagoras_field(int field, std::size_t bytes)
{
    return form.fieldBuffer(field, bytes);
}

// The press of Button1: the flags of PressOutcome.
EMSCRIPTEN_KEEPALIVE std::uint32_t pytagoras_solve()
{
    return form.press(unit1::Solve);
}

// The press of Button2: the flags of the fields cleared.
EMSCRIPTEN_KEEPALIVE std::uint32_t pytagoras_clear()
{
    return form.press(unit1::ClearFields);
}

EMSCRIPTEN_KEEPALIVE const char* pytagoras_caption()
{
    return form.caption().c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pytagoras_error_text()
{
    return form.errorText().c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pytagoras_title()
{
    return title.c_str();
}

}  // extern "C"
