/*
 * Keeps a label on the current language: each refresh lets Localisation::Sync choose the table,
 * then rewrites the text only if the generation moved.
 */
#include "content/LocalisedText.h"

#include "content/Localisation.h"
#include "platform/ui/Text.h"
#include "utils/StringTable.h"

void LocalisedText::OnEnable() {
    Refresh();
}

void LocalisedText::LateUpdate() {
    Refresh();
}

void LocalisedText::Refresh() {
    Localisation::Sync();
    if (_generation == StringTable::Generation()) {
        return;
    }
    _generation = StringTable::Generation();
    if (Text* label = Label.Get()) {
        label->SetText(StringTable::Get(Key));
    }
}
