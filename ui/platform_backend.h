// The backend this build is made with (one per platform, chosen by CMake).
#pragma once

#include <memory>

#include "ui/backend.h"

namespace qorvel::ui {

// Prepares the window system. When it cannot be used (no display, say), prints one line
// that says what is wrong and what to do, and returns null.
std::unique_ptr<Backend> CreatePlatformBackend(int argc, char** argv);

}  // namespace qorvel::ui
