#pragma once

#include <memory>

class AnimatorController;

// The animator controller of every character: a state per AnimationType value, named as the value;
// a change of the int parameter "State" enters the state of the new value within two animator
// steps. The float "Speed" paces the climbing clips.
std::shared_ptr<const AnimatorController> CharacterAnimatorController();

// Registers the character templates "Player" and "Bot": body trigger volume, animator, movement,
// inventory, carried-ladder stack, death timer, crown child, spine point and name label. Both start
// unable to move; the race start releases them. Bots get their controller with the bots.
void RegisterCharacterTemplates();
