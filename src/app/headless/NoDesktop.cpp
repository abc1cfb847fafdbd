// Built instead of the desktop front end when it is configured off: no window, ever.
#include "app/desktop/Desktop.h"

#include <iostream>

namespace qb::desktop {

struct DriverPreload::Impl {};
DriverPreload::DriverPreload() = default;
DriverPreload::~DriverPreload() = default;

bool Available() {
    return false;
}

int Run(Engine&, const DesktopOptions&) {
    std::cerr << "quillbark was built without the desktop front end\n";
    return 2;
}

} // namespace qb::desktop
