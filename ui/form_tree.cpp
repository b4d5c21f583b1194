/*
 * Resolves each control's parent identity to an index and stacks the controls in creation order,
 * keeping the first misplaced name.
 */
#include "ui/form_tree.h"

namespace qorvel::ui {

FormTree TreeOf(const FormDescription& form) {
    FormTree tree;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlRecord& record = form.controls[i];
        tree.parents[i] = -1;
        if (record.parent != kWindowParent) {
            const int parent = ControlIndex(form, record.parent);
            // Requiring a smaller index puts each parent before its children and rules out cycles,
            // including a control that names itself.
            const bool placed = parent >= 0 && parent < static_cast<int>(i) &&
                                form.controls[static_cast<std::size_t>(parent)].controlClass == ControlClass::GroupBox;
            if (placed) tree.parents[i] = parent;
            if (!placed && tree.misplaced.empty()) tree.misplaced = record.name;
        }
        tree.stacking[i] = static_cast<int>(i);
    }
    return tree;
}

}  // namespace qorvel::ui
