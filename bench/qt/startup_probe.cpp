// The program exactly as app/main.cpp starts it, ended after its first paint.
#include "board/handlers.h"
#include "first_paint.h"
#include "ui/platform_backend.h"
#include "ui/runtime.h"

int main(int argc, char** argv) {
    auto backend = qorvel::ui::CreatePlatformBackend(argc, argv);
    if (!backend) return 1;
    qorvel::bench::QuitAfterFirstPaint();
    return qorvel::ui::RunProgram(backend.get(), qorvel::board::Handlers());
}
