#pragma once

class SceneObject;

// The "TutorialManager" template: an overlay canvas with the finger hint (hand, click ripple and
// trail), invisible until a hint message shows it.
void RegisterTutorialHint(SceneObject& root);
