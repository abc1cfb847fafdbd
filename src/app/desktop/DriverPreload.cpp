// Loading the GL driver's libraries ahead of the window. Creating the first GL window loads
// the EGL vendor library and the driver behind it (Mesa's, with its LLVM: tens of megabytes
// to map and relocate); done on a thread started right after SDL's video (started sooner,
// both wait on the same library-loading lock), that overlaps with opening the settings and
// building the first scene.
#include "app/desktop/Desktop.h"

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <thread>

namespace qb::desktop {

namespace {

// The libraries are opened as the window's creation will open them and never closed: the
// second open only counts a reference.
void* Open(const std::string& file) {
    return dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

// Where Mesa looks for its drivers: LIBGL_DRIVERS_PATH's first folder, else "dri" beside
// its own EGL library.
std::string DriverFolder(void* vendor) {
    if (const char* env = std::getenv("LIBGL_DRIVERS_PATH"); env && *env) {
        const std::string all(env);
        return all.substr(0, all.find(':'));
    }
    char origin[4096] = {};
    if (!vendor || dlinfo(vendor, RTLD_DI_ORIGIN, origin) != 0)
        return {};
    return std::string(origin) + "/dri";
}

void Preload() {
    // SDL opens the EGL dispatcher by this name; it picks Mesa's vendor library.
    Open("libEGL.so.1");
    void* vendor = Open("libEGL_mesa.so.0");
    const std::string folder = DriverFolder(vendor);
    // Mesa's drivers are one file under several names on Debian; the software one is what
    // a machine without a GPU uses, and the same library as the others.
    if (!folder.empty())
        Open(folder + "/swrast_dri.so");
}

} // namespace

struct DriverPreload::Impl {
    std::thread thread{Preload};
};

DriverPreload::DriverPreload() : impl_(std::make_unique<Impl>()) {}

DriverPreload::~DriverPreload() {
    if (impl_->thread.joinable())
        impl_->thread.join();
}

} // namespace qb::desktop
