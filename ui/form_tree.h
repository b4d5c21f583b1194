// How the form's controls nest and stack: decided once from the form description, so every
// backend builds the same tree and the model knows which group boxes hold a control.
#pragma once

#include <array>
#include <string_view>

#include "ui/form.h"

namespace qorvel::ui {

struct FormTree {
    // For each control (creation order), the group box it lies in, or -1 for the window.
    std::array<int, kControlCount> parents{};
    // All controls from the bottom of the stacking order to its top. Among the children of one
    // parent the control created last lies on top, each earlier one directly below the next.
    std::array<int, kControlCount> stacking{};
    // The name of the first control whose parent is neither the window nor a group box made
    // before it, or "" when every control has its place. Such a form cannot be built; the
    // control is left under the window.
    std::string_view misplaced;

    int ParentOf(int index) const { return parents[static_cast<std::size_t>(index)]; }
};

FormTree TreeOf(const FormDescription& form);

}  // namespace qorvel::ui
