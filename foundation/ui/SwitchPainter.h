#pragma once

class QImage;
class TSchalter;

// Draws the switch into the image: off position (knob left) when isLeft, on position
// otherwise. A disabled switch is filled with the background and has a hollow knob.
// Recomputes the hit rectangles first when a setter changed the geometry.
void DrawSwitch(TSchalter& sw, QImage& image, bool isLeft);
