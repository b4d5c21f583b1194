// The program's entry: the window-system backend of this build, the form runtime and the
// game's handlers, wired together.
#include "board/handlers.h"
#include "ui/platform_backend.h"
#include "ui/runtime.h"

int main(int argc, char** argv) {
    auto backend = qorvel::ui::CreatePlatformBackend(argc, argv);
    if (!backend) return 1;
    return qorvel::ui::RunProgram(backend.get(), qorvel::board::Handlers());
}
