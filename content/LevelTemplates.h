#pragma once

class LevelGenerator;
class Transform;

// Registers the level templates: "LadderColumn" (a column with its Ladder), "LadderSegment" (the
// look of one ladder segment, drawn per segment of a column), "LadderPickup" (a pickup with its
// trigger) and "SpineLadder" (one carried-ladder copy).
void RegisterLevelTemplates();

// Builds the level objects under parent: the tower body (with its CylinderScaler), the cap and
// the multiplier column, and the generator bound to the body. The body, cap and column are the
// generator's siblings, not its children, so the generator's global destroy leaves them.
LevelGenerator& BuildLevelObjects(Transform& parent);
