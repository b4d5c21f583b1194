// Arbitrary event sequences through the headless runtime with the real form and handlers.
//
// This file only decodes the input into events; the checked session works out what each
// event must do and checks it (fuzz/checked_session.h). Any difference aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/checked_session.h"
#include "ui/form.h"

namespace {

using namespace qorvel;

void Step(fuzz::CheckedSession& session, FuzzedDataProvider& in) {
    const int index = in.ConsumeIntegralInRange<int>(0, static_cast<int>(ui::kControlCount) - 1);
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: session.Click(index); break;
        case 1: {
            const int overlay = ui::ControlIndex(ui::MainWindowForm(), 透明标签1);
            const int pressed = in.ConsumeBool() ? overlay : index;
            const int32_t h = in.ConsumeIntegral<int32_t>();
            const int32_t v = in.ConsumeIntegral<int32_t>();
            session.Press(pressed, h, v, in.ConsumeIntegral<int32_t>());
            break;
        }
        case 2: session.DoubleClick(index); break;
        case 3: session.Type(index, in.ConsumeRandomLengthString(6)); break;
        case 4: session.Paste(index, in.ConsumeRandomLengthString(6)); break;
        case 5: {
            const ControlId box = in.ConsumeBool() ? 编辑框1 : 编辑框2;
            std::string text = in.ConsumeRandomLengthString(8);
            text = text.substr(0, text.find('\0'));  // a handler's texts end at a NUL
            session.WriteBox(box, text, text.empty() && in.ConsumeBool());
            break;
        }
        case 6: {
            // Point numbers as a player types them, to reach real moves quickly; mostly a
            // few points near the corner, so that moves meet stones already there.
            const int top = in.ConsumeBool() ? 3 : 21;
            const std::string x = std::to_string(in.ConsumeIntegralInRange<int>(-1, top));
            const std::string y = std::to_string(in.ConsumeIntegralInRange<int>(-1, top));
            session.WritePoint(x, y);
            break;
        }
        default: session.HoldEvents(in.ConsumeBool()); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::CheckedSession session;
    for (int events = 0; events < 512 && in.remaining_bytes() > 0; ++events) Step(session, in);
    session.CheckEverything();
    return 0;
}
