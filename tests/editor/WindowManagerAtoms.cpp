// Real windows under a bare X server (Xvfb in CI, no window manager): the framework
// uses the window-manager atoms it looks up at start-up (WM_PROTOCOLS on every new window,
// WM_STATE when asking whether one is minimised) without checking that they exist, and an
// X server without a window manager has never heard of them, so the first window would
// end the process with BadAtom. A window manager registers these atoms; here they are
// registered before the framework opens its display.
//
// Xlib is reached through dlopen, as the framework itself does, so the tests need no
// X11 development package. The connection stays open until the process exits: the
// server forgets its atoms when its last client disconnects.

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace
{
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;

        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (xlib == nullptr)
            return;

        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
        if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
            return;

        display = openDisplay(nullptr);
        if (display == nullptr)
            return;

        // Each call is a round trip, so the atoms exist once it returns.
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
            internAtom(display, name, 0);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay(display);
    }

    using CloseDisplay = int (*)(void*);
    CloseDisplay closeDisplay = nullptr;
    void* display = nullptr;
};

const WindowManagerAtoms windowManagerAtoms;
} // namespace
