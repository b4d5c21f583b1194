/*
 * Puts corrected accessibility facts in front of the system's standard object for a window.
 * PresentAccessibly subclasses the window; when a client then asks for its client object, the
 * subclass procedure wraps a new standard object in a CorrectedAccessible and hands that out. The
 * wrapper answers from the facts where they have something to say about the control itself and
 * forwards the rest. The facts are shared between the control and the wrappers, since a client may
 * hold a wrapper longer than the control exists.
 */
#include "ui/win32/win32_accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>

namespace qorvel::ui::win32 {
namespace {

// Procedure and id together identify a subclass, so setting it again on the same window replaces
// the facts pointer instead of stacking a second subclass.
constexpr UINT_PTR kAccessibleSubclassId = 3;

// True when the request is about the control as a whole; other child values name an element inside
// it, about which the facts say nothing.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Allocates a string that the COM caller must free. Empty text gives a null string and S_FALSE,
// the MSAA way to say there is no such property, while a failed allocation is an error.
HRESULT ToBstr(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

#if defined(__GNUC__)
// A COM object is deleted by its own Release, never through an interface pointer, so the
// interfaces rightly have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The system's standard object for the window, with the name, description, role and state the
// facts give in their place. Everything else (place, parent, navigation, hit-testing, value,
// focus) is the standard object's.
class CorrectedAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to `standard` without adding one; the destructor releases
    // it.
    CorrectedAccessible(HWND window, IAccessible* standard, std::shared_ptr<const AccessibleFacts> facts)
        : window_(window), standard_(standard), facts_(std::move(facts)) {}
    // A copy would release the standard object a second time.
    CorrectedAccessible(const CorrectedAccessible&) = delete;
    CorrectedAccessible& operator=(const CorrectedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // Both bases derive from IUnknown, so the cast has to choose one. Answering IUnknown
        // through the same base each time also keeps the object's COM identity, which clients
        // compare by that pointer.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (id == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied because the member no longer exists after the delete.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow: lets a client find the window the object stands for.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: what the facts correct.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Unlike the description and value, an empty name is not passed on to the standard object:
        // the control is then presented as having no name.
        if (!IsSelf(child)) return standard_->get_accName(child, name);
        return ToBstr(facts_->name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        // An empty description in the facts means no correction, so the system's own answer
        // stands.
        if (!IsSelf(child) || facts_->description.empty()) return standard_->get_accDescription(child, description);
        return ToBstr(facts_->description, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // Role 0 likewise stands for no correction; the values MsaaRole returns are all nonzero.
        if (!IsSelf(child) || facts_->role == 0) return standard_->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = facts_->role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // The standard object answers first because its state is live, with focus and the like.
        // The facts can only add bits, never clear them: focusable (0x100000) with read-only
        // (0x40) added gives 0x100040.
        const HRESULT result = standard_->get_accState(child, state);
        if (IsSelf(child) && SUCCEEDED(result) && state != nullptr && state->vt == VT_I4) {
            state->lVal |= facts_->addedState;
        }
        return result;
    }

    // IAccessible: the standard object's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // A value in the facts takes the place of the standard object's for the control itself.
        if (!IsSelf(child) || facts_->value.empty()) return standard_->get_accValue(child, value);
        return ToBstr(facts_->value, value);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return standard_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    // This leaves the facts as they are, so get_accName goes on answering with their name for the
    // control.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can live only on the heap and end only through Release.
    ~CorrectedAccessible() { standard_->Release(); }

    HWND window_;
    IAccessible* standard_;
    // Shared ownership keeps the texts valid for a client that still holds this object after the
    // control has let go of them.
    std::shared_ptr<const AccessibleFacts> facts_;
    // The count starts with the creator's own reference, which AccessibleProcedure gives up once
    // the object is handed over.
    ULONG references_ = 1;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Answers a request for the client object; any other request is the system's.
LRESULT CALLBACK AccessibleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data) {
    switch (message) {
        case WM_GETOBJECT: {
            // Object ids are negative 32-bit numbers, so only the low 32 bits are compared; the
            // upper half of a 64-bit lParam need not be sign-extended.
            if (static_cast<LONG>(lParam) != OBJID_CLIENT) break;
            IAccessible* standard = nullptr;
            // On failure the request goes down the subclass chain, and the client still gets the
            // system's uncorrected answer.
            if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&standard)))) {
                break;
            }
            const auto* facts = reinterpret_cast<const AccessibleFacts*>(data);
            // shared_from_this requires that a shared_ptr already owns the facts. The nothrow form
            // turns a failed allocation into a null pointer instead of an exception.
            auto* corrected = new (std::nothrow) CorrectedAccessible(window, standard, facts->shared_from_this());
            if (corrected == nullptr) {
                // No wrapper exists to take over this reference, so it is released here.
                standard->Release();
                break;
            }
            // LresultFromObject takes the reference the client needs, so the creator's is dropped
            // afterwards. If it fails, that release destroys the wrapper and the error code is
            // returned to the client.
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(corrected));
            corrected->Release();
            return result;
        }
        // A subclass must be removed before its window is gone; the message still travels on to
        // the procedures below.
        case WM_NCDESTROY: RemoveWindowSubclass(window, AccessibleProcedure, id); break;
        default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

LONG MsaaRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::StaticText: return ROLE_SYSTEM_STATICTEXT;
        case AccessibleRole::EditableText: return ROLE_SYSTEM_TEXT;
        case AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case AccessibleRole::Grouping: return ROLE_SYSTEM_GROUPING;
        case AccessibleRole::Client: return ROLE_SYSTEM_CLIENT;
    }
    return ROLE_SYSTEM_CLIENT;
}

// Gives bits to be added to the system's state, so 0 leaves that state unchanged.
LONG MsaaAddedState(const AccessiblePresentation& presentation) {
    LONG state = 0;
    if (presentation.readOnly) state |= STATE_SYSTEM_READONLY;
    if (presentation.hidden) state |= STATE_SYSTEM_INVISIBLE;
    return state;
}

// The system raises the event when one of its own controls changes its window text. That covers
// the accessible name only if the name is that very caption.
bool SystemAnnouncesNameChange(ControlClass controlClass, const AccessiblePresentation& presentation) {
    // Labels and the transparent label are our own window classes.
    return presentation.name == NameSource::OwnCaption && controlClass != ControlClass::Label &&
           controlClass != ControlClass::TransLabel;
}

bool PresentAccessibly(HWND window, const std::shared_ptr<AccessibleFacts>& facts) {
    // The subclass takes no share in the facts: the caller must keep them alive until the window
    // is destroyed or other facts are set. The call has to come from the thread that owns the
    // window, as subclassing does not work across threads.
    return SetWindowSubclass(window, AccessibleProcedure, kAccessibleSubclassId,
                             reinterpret_cast<DWORD_PTR>(facts.get())) != FALSE;
}

}  // namespace qorvel::ui::win32
