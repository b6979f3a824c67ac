#pragma once

#include <vector>

#include "platform/ui/Button.h"

// A button whose state tint applies to every graphic under its target graphic (the label and the
// icons too), cross-faded on unscaled time, alpha included.
class MultiImageButton : public Button {
public:
    // On first use: every active graphic in the target graphic's subtree, the target included.
    const std::vector<Ref<Graphic>>& Graphics();

    void DoStateTransition(SelectionState state, bool instant) override;

private:
    void ColorTween(const Color& targetColor, bool instant);

    std::vector<Ref<Graphic>> m_graphics;
    bool _warnedTransition = false;
};
