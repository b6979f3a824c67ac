#pragma once

#include <memory>

class AnimatorController;

// The animator controller of every character: the int parameter "State" selects the state of the
// same AnimationType value from any state; the float "Speed" paces the climbing clips.
std::shared_ptr<const AnimatorController> CharacterAnimatorController();

// Registers the character templates "Player" and "Bot": body trigger volume, animator, movement,
// inventory, carried-ladder stack, death timer, crown child, spine point and name label. Both start
// unable to move; the race start releases them. Bots get their controller with the bots.
void RegisterCharacterTemplates();
