/*
 * Walks the controls as a ring, at most once round, so `from` itself is tested last.
 */
#include "ui/focus_order.h"

#include "ui/control_model.h"

namespace qorvel::ui {

int NextTabStop(const ControlModel& model, int from, bool forward) {
    const int count = static_cast<int>(kControlCount);
    int index = from;
    for (int step = 0; step < count; ++step) {
        if (index < 0) {
            index = forward ? 0 : count - 1;
        } else {
            // Adding count - 1 steps back without a negative remainder: from 0, 12 % 13 gives 12.
            index = (index + (forward ? 1 : count - 1)) % count;
        }
        if (model.Control(index).record->tabStop && model.IsEffectivelyEnabled(index)) return index;
    }
    return -1;
}

}  // namespace qorvel::ui
