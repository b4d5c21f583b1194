// A stand-in for the system's uiautomationcore.dll, for the end-to-end run only. Wine 8's own
// has no UiaRaiseNotificationEvent and no UI Automation client can watch notifications there,
// so this one takes the program's notifications as the system's would and writes each one,
// as it arrives, to the file QORVEL_UIA_LOG names: a line of UTF-8 with the window that hosts
// the element, the kind, the processing, the words and the activity, tab-separated. It holds
// only the functions the program looks up. run-e2e.sh puts it in a prefix's system32.
#include <windows.h>
#include <oleauto.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <string>

namespace {

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The provider UiaHostProviderFromHwnd gives: it only remembers its window.
class HostElement final : public IRawElementProviderSimple {
public:
    explicit HostElement(HWND window) : window_(window) {}
    HWND Window() const { return window_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (id != __uuidof(IUnknown) && id != __uuidof(IRawElementProviderSimple)) return E_NOINTERFACE;
        *object = static_cast<IRawElementProviderSimple*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override {
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* value) override {
        value->vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        *host = nullptr;
        return S_OK;
    }

private:
    ~HostElement() = default;
    HWND window_;
    LONG references_ = 1;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

std::string Utf8(const wchar_t* text, std::size_t length) {
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

std::string Utf8(BSTR text) { return text == nullptr ? "(null)" : Utf8(text, SysStringLen(text)); }

void WriteLine(const std::string& line) {
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QORVEL_UIA_LOG", path, MAX_PATH) == 0) return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The window whose host provider `provider` names, as a screen reader would find the element;
// null when it names none of ours.
HWND HostWindow(IRawElementProviderSimple* provider) {
    if (provider == nullptr) return nullptr;
    ProviderOptions options{};
    if (FAILED(provider->get_ProviderOptions(&options)) || (options & ProviderOptions_ServerSideProvider) == 0) {
        return nullptr;
    }
    IRawElementProviderSimple* host = nullptr;
    if (FAILED(provider->get_HostRawElementProvider(&host)) || host == nullptr) return nullptr;
    HWND window = static_cast<HostElement*>(host)->Window();  // every host provider is made below
    host->Release();
    return window;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider) {
    if (provider == nullptr) return E_INVALIDARG;
    *provider = nullptr;
    if (!IsWindow(window)) return E_INVALIDARG;
    *provider = new HostElement(window);
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI UiaRaiseNotificationEvent(IRawElementProviderSimple* provider, int kind,
                                                                         int processing, BSTR words, BSTR activity) {
    char window[32];
    std::snprintf(window, sizeof window, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(HostWindow(provider))));
    WriteLine(std::string(window) + "\t" + std::to_string(kind) + "\t" + std::to_string(processing) + "\t" +
              Utf8(words) + "\t" + Utf8(activity));
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI UiaDisconnectProvider(IRawElementProviderSimple* provider) {
    return provider != nullptr ? S_OK : E_INVALIDARG;
}
