// SPDX-License-Identifier: MIT
#include "appshell/comcalls.h"

#include "appshell/systemlibrary.h"

#include "appcore/fpmode.h"

#include <objbase.h>

namespace comcalls {

namespace {

using CoInitializeExFn = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFn = void(WINAPI*)();
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);
using SysFreeStringFn = void(WINAPI*)(BSTR);

using systemlibrary::LookUp;

// Entry points looked up in ole32.dll at run time. Start requires all three to be non-null before
// it reports Running, and CreateInstance and Stop rely on that.
struct Ole32 {
    CoInitializeExFn CoInitializeEx = nullptr;
    CoUninitializeFn CoUninitialize = nullptr;
    CoCreateInstanceFn CoCreateInstance = nullptr;
};

// The library is loaded on the first call; later calls return the same table.
const Ole32& ole32()
{
    static const Ole32 calls = [] {
        Ole32 loaded;
        const HMODULE module = systemlibrary::Load(L"ole32.dll");
        LookUp(loaded.CoInitializeEx, module, "CoInitializeEx");
        LookUp(loaded.CoUninitialize, module, "CoUninitialize");
        LookUp(loaded.CoCreateInstance, module, "CoCreateInstance");
        return loaded;
    }();
    return calls;
}

// Kept apart from Ole32, so strings can be allocated and freed without Start.
struct OleAut32 {
    SysAllocStringLenFn SysAllocStringLen = nullptr;
    SysFreeStringFn SysFreeString = nullptr;
};

const OleAut32& oleaut32()
{
    static const OleAut32 calls = [] {
        OleAut32 loaded;
        const HMODULE module = systemlibrary::Load(L"oleaut32.dll");
        LookUp(loaded.SysAllocStringLen, module, "SysAllocStringLen");
        LookUp(loaded.SysFreeString, module, "SysFreeString");
        return loaded;
    }();
    return calls;
}

enum class State { NotStarted, Running, Failed };
// Failed differs from NotStarted so that a failed start is not tried again until Stop resets it.
State state = State::NotStarted;

}  // namespace

bool Start()
{
    if (state == State::NotStarted) {
        const Ole32& calls = ole32();
        // The pointers are tested before the call goes through one of them. SUCCEEDED also accepts
        // S_FALSE, COM already being initialised on this thread, which needs its own
        // CoUninitialize too.
        state = calls.CoInitializeEx && calls.CoUninitialize && calls.CoCreateInstance &&
                        SUCCEEDED(calls.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
                    ? State::Running
                    : State::Failed;
        // Done after a failed start as well, since the libraries may have been loaded by then.
        appcore::SetFloatingPointMode();
    }
    return state == State::Running;
}

void Stop()
{
    // CoUninitialize may balance only a successful CoInitializeEx, so a Failed state is just
    // reset.
    if (state == State::Running)
        ole32().CoUninitialize();
    state = State::NotStarted;
}

HRESULT CreateInstance(REFCLSID server, REFIID kind, void** object)
{
    *object = nullptr;
    // COM starts on first use here; on failure the caller finds *object already null.
    if (!Start())
        return CO_E_NOTINITIALIZED;
    const HRESULT result = ole32().CoCreateInstance(server, nullptr, CLSCTX_INPROC_SERVER, kind, object);
    // The server's library has just been loaded.
    appcore::SetFloatingPointMode();
    return result;
}

BSTR AllocString(std::wstring_view text)
{
    const auto allocate = oleaut32().SysAllocStringLen;
    // The length is passed along, so text needs no terminator and may contain null characters.
    return allocate ? allocate(text.data(), static_cast<UINT>(text.size())) : nullptr;
}

void FreeString(BSTR text)
{
    const auto free = oleaut32().SysFreeString;
    if (text && free)
        free(text);
}

}  // namespace comcalls
