#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Text;

// A label showing the string table's text for Key, read again whenever the language changes.
class LocalisedText : public Component {
public:
    std::string Key;
    Ref<Text> Label;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Refresh();

    int _generation = -1;
};
