// SPDX-License-Identifier: MIT
#include "appshell/comcalls.h"

#include "appcore/fpmode.h"

#include <objbase.h>

namespace comcalls {

namespace {

using CoInitializeExFn = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFn = void(WINAPI*)();
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);
using SysFreeStringFn = void(WINAPI*)(BSTR);

template <typename Function>
void lookUp(Function& function, HMODULE module, const char* name)
{
    if (module)
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HMODULE loadSystemLibrary(const wchar_t* name)
{
    const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // A library may set the x87 unit to its own liking as it loads.
    appcore::SetFloatingPointMode();
    return module;
}

struct Ole32 {
    CoInitializeExFn CoInitializeEx = nullptr;
    CoUninitializeFn CoUninitialize = nullptr;
    CoCreateInstanceFn CoCreateInstance = nullptr;
};

const Ole32& ole32()
{
    static const Ole32 calls = [] {
        Ole32 loaded;
        const HMODULE module = loadSystemLibrary(L"ole32.dll");
        lookUp(loaded.CoInitializeEx, module, "CoInitializeEx");
        lookUp(loaded.CoUninitialize, module, "CoUninitialize");
        lookUp(loaded.CoCreateInstance, module, "CoCreateInstance");
        return loaded;
    }();
    return calls;
}

struct OleAut32 {
    SysAllocStringLenFn SysAllocStringLen = nullptr;
    SysFreeStringFn SysFreeString = nullptr;
};

const OleAut32& oleaut32()
{
    static const OleAut32 calls = [] {
        OleAut32 loaded;
        const HMODULE module = loadSystemLibrary(L"oleaut32.dll");
        lookUp(loaded.SysAllocStringLen, module, "SysAllocStringLen");
        lookUp(loaded.SysFreeString, module, "SysFreeString");
        return loaded;
    }();
    return calls;
}

enum class State { NotStarted, Running, Failed };
State state = State::NotStarted;

}  // namespace

bool Start()
{
    if (state == State::NotStarted) {
        const Ole32& calls = ole32();
        state = calls.CoInitializeEx && calls.CoUninitialize && calls.CoCreateInstance &&
                        SUCCEEDED(calls.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
                    ? State::Running
                    : State::Failed;
        appcore::SetFloatingPointMode();
    }
    return state == State::Running;
}

void Stop()
{
    if (state == State::Running)
        ole32().CoUninitialize();
    state = State::NotStarted;
}

HRESULT CreateInstance(REFCLSID server, REFIID kind, void** object)
{
    *object = nullptr;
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
    return allocate ? allocate(text.data(), static_cast<UINT>(text.size())) : nullptr;
}

void FreeString(BSTR text)
{
    const auto free = oleaut32().SysFreeString;
    if (text && free)
        free(text);
}

}  // namespace comcalls
