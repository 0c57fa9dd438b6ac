#include "platform/Window.h"

#include "platform/Locale.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;

void SetContextAttributes(const WindowConfig& config, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// SDL falls back on a driver without a window (offscreen, dummy) when no display answers: the
// game would run unseen. It runs so only when SDL_VIDEODRIVER asks for a driver.
bool FellBackOnNoWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool windowless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return windowless && (!asked || !*asked);
}

// Why no display answered: what DISPLAY and WAYLAND_DISPLAY name.
std::string NoDisplayReason() {
    const auto named = [](const char* variable) {
        const char* value = SDL_getenv(variable);
        return std::string(variable) + (value && *value ? " (" + std::string(value) + ")" : " (not set)");
    };
    return "no display answers at " + named("DISPLAY") + " or " + named("WAYLAND_DISPLAY") +
           "; set SDL_VIDEODRIVER=offscreen to run without a window";
}

// Whether the first display offers a mode of that size.
bool DisplayHasMode(int32_t width, int32_t height) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
    }
    return false;
}

// Where the window opens, how big, and how it fills the display.
struct Placement {
    int x, y, width, height;
    Uint32 fullScreenFlag;
};

// Windowed: the configured size, centred. Fullscreen: over the first display, from its corner,
// in its mode of the configured size, or else at the desktop's size (a display that has no such
// mode, or cannot switch: a virtual display, a remote desktop). Opened there, the window covers
// the display even where no window manager makes it fullscreen.
Placement PlaceWindow(const WindowConfig& config) {
    if (!config.fullScreen) return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height, 0};
    SDL_Rect display{0, 0, config.width, config.height};
    SDL_GetDisplayBounds(0, &display);
    if (DisplayHasMode(config.width, config.height)) {
        return {display.x, display.y, config.width, config.height, SDL_WINDOW_FULLSCREEN};
    }
    return {display.x, display.y, display.w, display.h, SDL_WINDOW_FULLSCREEN_DESKTOP};
}

}  // namespace

// Owns the video subsystem reference, the SDL window and its GL context.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullScreen = false;
    // SDL's offscreen driver draws into a pbuffer, whose swap shows nothing and does not even end
    // the frame: the software GL driver would keep every frame's unfinished work and grow by
    // hundreds of KB a frame. The swap there finishes the frame instead, as a shown one would be.
    bool swapShowsNothing = false;

    ~Impl() {
        Close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Opens the window and its context with the given sample count; on failure nothing stays open.
    bool Open(const WindowConfig& config, int samples, std::string& error) {
        SetContextAttributes(config, samples);
        const Placement place = PlaceWindow(config);
        window = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.width, place.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | place.fullScreenFlag);
        if (!window) {
            error = std::string("Cannot create the window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
            Close();
            return false;
        }
        if (epoxy_gl_version() < kGlMajor * 10 + kGlMinor) {
            error = "OpenGL 3.3 is not available, the driver offers " +
                    std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            Close();
            return false;
        }
        // A driver that cannot change it keeps its own; the game runs either way.
        SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
        fullScreen = config.fullScreen;
        const char* driver = SDL_GetCurrentVideoDriver();
        swapShowsNothing = driver && std::strcmp(driver, "offscreen") == 0;
        return true;
    }

    void Close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }
};

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string& error) {
    if (config.width <= 0 || config.height <= 0) {
        error = "Invalid window size " + std::to_string(config.width) + "x" + std::to_string(config.height);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("Cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    if (FellBackOnNoWindow()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = NoDisplayReason();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Multisampling is a wish: without it the game still runs.
    const bool opened =
        impl->Open(config, config.multisample, error) || (config.multisample > 0 && impl->Open(config, 0, error));
    if (!opened) return nullptr;
    SDL_StartTextInput();
    KeepNumericLocaleC();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

int32_t Window::ClientWidth() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
    return width;
}

int32_t Window::ClientHeight() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
    return height;
}

bool Window::IsFullScreen() const { return impl_->fullScreen; }

int32_t Window::SwapInterval() const { return SDL_GL_GetSwapInterval(); }

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
    if (impl_->swapShowsNothing) glFinish();
}

void Window::SetRelativeMouse(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

void* Window::Handle() const { return impl_->window; }

}  // namespace platform
