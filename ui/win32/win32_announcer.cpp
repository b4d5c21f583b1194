#include "ui/win32/win32_announcer.h"

#include <oleauto.h>
#include <uiautomationcore.h>

#include <new>

namespace qorvel::ui::win32 {
namespace {

// The values of the system's NotificationKind and NotificationProcessing, which SDK headers
// older than Windows 10 1709 (and mingw-w64's) do not declare.
constexpr int kActionCompleted = 2;     // NotificationKind_ActionCompleted
constexpr int kImportantMostRecent = 1; // NotificationProcessing_ImportantMostRecent

// Groups the program's notifications, so a screen reader drops one not yet said for the next.
constexpr wchar_t kActivity[] = L"Qorvel.Game";

using RaiseNotification = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using DisconnectProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*);

// Looks a function up by name in `library`.
template <typename Function>
Function Find(HMODULE library, const char* name) {
    // GetProcAddress hands back every function as the same generic pointer type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

struct Announcer::Api {
    RaiseNotification raise = nullptr;
    HostProvider host = nullptr;
    DisconnectProvider disconnect = nullptr;  // Windows 8 and later
};

#if defined(__GNUC__)
// A COM object is deleted by its own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The element the notifications come from: the main window itself, as the system's own
// provider for the window presents it (name, place, window handle), with nothing of its own.
class Announcer::Element final : public IRawElementProviderSimple {
public:
    Element(HWND window, HostProvider host) : window_(window), host_(host) {}
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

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
        if (options == nullptr) return E_POINTER;
        // Called on the window's own thread through COM, as its other objects are.
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override {
        if (pattern == nullptr) return E_POINTER;
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* value) override {
        if (value == nullptr) return E_POINTER;
        value->vt = VT_EMPTY;  // every property is the host's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (host == nullptr) return E_POINTER;
        *host = nullptr;
        if (!IsWindow(window_)) return E_FAIL;  // the window is gone
        return host_(window_, host);
    }

private:
    ~Element() = default;

    HWND window_;
    HostProvider host_;
    LONG references_ = 1;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

Announcer::Announcer(HWND window) {
    // Only the system's own copy, never one a stranger left beside the program.
    HMODULE library = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return;
    auto api = std::make_unique<Api>();
    api->raise = Find<RaiseNotification>(library, "UiaRaiseNotificationEvent");
    api->host = Find<HostProvider>(library, "UiaHostProviderFromHwnd");
    api->disconnect = Find<DisconnectProvider>(library, "UiaDisconnectProvider");
    if (api->raise == nullptr || api->host == nullptr) {
        FreeLibrary(library);
        return;
    }
    element_ = new (std::nothrow) Element(window, api->host);
    if (element_ == nullptr) return;
    // The library stays loaded while the process lives: screen readers may still hold the
    // element after the window has gone.
    api_ = std::move(api);
}

Announcer::~Announcer() {
    if (element_ == nullptr) return;
    if (api_ != nullptr && api_->disconnect != nullptr) api_->disconnect(element_);
    element_->Release();
}

bool Announcer::Available() const { return api_ != nullptr && element_ != nullptr; }

void Announcer::Announce(std::wstring_view words) {
    if (!Available() || words.empty()) return;
    BSTR text = SysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
    BSTR activity = SysAllocString(kActivity);
    if (text != nullptr && activity != nullptr) api_->raise(element_, kActionCompleted, kImportantMostRecent, text, activity);
    SysFreeString(activity);
    SysFreeString(text);
}

}  // namespace qorvel::ui::win32
